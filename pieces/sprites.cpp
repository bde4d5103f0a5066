#include "pieces/sprites.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "util/byte_scan.h"

namespace {

void Put32(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
  at[2] = static_cast<uint8_t>(value >> 16);
  at[3] = static_cast<uint8_t>(value >> 24);
}

uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint32_t AddClamped(uint32_t pixel, int offset) {
  const int r = std::clamp(static_cast<int>((pixel >> 16) & 0xFF) + offset, 0, 255);
  const int g = std::clamp(static_cast<int>((pixel >> 8) & 0xFF) + offset, 0, 255);
  const int b = std::clamp(static_cast<int>(pixel & 0xFF) + offset, 0, 255);
  return static_cast<uint32_t>(r << 16 | g << 8 | b);
}

// Calls run(x, length, drawn) for every run of a row of width pixels, left to
// right. Eight pixels are classed at a time: a run ends before every pixel
// whose kind differs from the kind of the pixel before it.
template <typename Run>
void ForEachRun(const uint8_t* row, int width, uint8_t transparent, Run&& run) {
  const uint64_t clear = scan::OneInEveryByte * transparent;
  int start = 0;
  bool drawn = row[0] != transparent;
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const uint64_t word = scan::Load64(row + x);
    if (!drawn && word == clear) continue; // inside a transparent run, the common case
    const uint64_t kinds = scan::NonZeroBytes(word ^ clear);
    const uint64_t before = kinds << 8 | (drawn ? 0x80 : 0);
    for (uint64_t ends = kinds ^ before; ends != 0; ends &= ends - 1) {
      const int at = x + std::countr_zero(ends) / 8;
      run(start, at - start, drawn);
      start = at;
      drawn = !drawn;
    }
  }
  for (; x < width; ++x)
    if ((row[x] != transparent) != drawn) {
      run(start, x - start, drawn);
      start = x;
      drawn = !drawn;
    }
  run(start, width - start, drawn);
}

// The bytes a row of width pixels takes in sprite data: its header, a header
// a run and one byte a drawn pixel. Runs are one more than the changes of kind
// from a pixel to the next, so the count needs no branch a word.
size_t RowBytes(const uint8_t* row, int width, uint8_t transparent) {
  const uint64_t clear = scan::OneInEveryByte * transparent;
  size_t drawn = 0, changes = 0;
  uint64_t last = row[0] != transparent ? 0x80 : 0; // the previous pixel's kind, at bit 7
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const uint64_t kinds = scan::NonZeroBytes(scan::Load64(row + x) ^ clear);
    drawn += static_cast<size_t>(scan::CountHighBits(kinds));
    changes += static_cast<size_t>(scan::CountHighBits(kinds ^ (kinds << 8 | last)));
    last = kinds >> 56;
  }
  for (; x < width; ++x) {
    const uint64_t kind = row[x] != transparent ? 0x80 : 0;
    drawn += kind >> 7;
    changes += (kind ^ last) >> 7;
    last = kind;
  }
  return 4 + 4 * (changes + 1) + drawn;
}

} // namespace

void TSprite::SetPalette(std::span<const uint32_t> palette) {
  const size_t count = std::min<size_t>(palette.size(), 255);
  std::copy_n(palette.begin(), count, Palette.begin());
}

size_t TSprite::EncodeSprite(int width, int height, TSpriteData& target, const uint8_t* source,
                             int sourceRowLength) const {
  target.clear();
  if (width < 1 || height < 1) return 0;
  auto row = [&](int y) { return source + static_cast<size_t>(y) * sourceRowLength; };
  // A first pass measures the runs, so the buffer is allocated once at its
  // exact size and no encoding can exceed it.
  size_t total = 0;
  for (int y = 0; y < height; ++y)
    total += RowBytes(row(y), width, Transparent);
  // Eight bytes of room past the end, so that a short drawn run is copied as
  // one word; the size is set back to the exact count at the end.
  constexpr int Slack = 8;
  target.resize(total + Slack);
  uint8_t* const out = target.data();
  size_t at = 0;
  for (int y = 0; y < height; ++y) {
    const uint8_t* pixels = row(y);
    const size_t rowStart = at;
    at += 4;
    ForEachRun(pixels, width, Transparent, [&](int x, int length, bool drawn) {
      Put32(out + at, static_cast<uint32_t>(length) | (drawn ? DrawnRun : TransparentRun) << 16);
      at += 4;
      if (!drawn) return;
      // A short run with eight pixels of its row from its start is copied as
      // one word, whose bytes past the run the next header overwrites.
      if (length <= Slack && x + Slack <= width)
        std::memcpy(out + at, pixels + x, Slack);
      else
        std::memcpy(out + at, pixels + x, static_cast<size_t>(length));
      at += static_cast<size_t>(length);
    });
    Put32(out + rowStart, static_cast<uint32_t>(at - rowStart));
  }
  target.resize(total);
  return at;
}

void TSprite::DrawSprite(const TSpriteData& data, gfx::Bitmap& bitmap, int x, int y, int width,
                         int height, const gfx::Rect* clip) const {
  // The sprite may reach the last column and row of the bitmap: the limits are
  // the bitmap itself, narrowed by the clip.
  gfx::Rect limit = bitmap.Bounds();
  if (clip) limit = gfx::Intersect(limit, *clip);
  int skipX = 0, skipY = 0;
  if (x < limit.Left) {
    skipX = limit.Left - x;
    width -= skipX;
    x = limit.Left;
  }
  if (x + width > limit.Right) width = limit.Right - x;
  if (y < limit.Top) {
    skipY = limit.Top - y;
    height -= skipY;
    y = limit.Top;
  }
  if (y + height > limit.Bottom) height = limit.Bottom - y;
  if (width < 1 || height < 1 || limit.IsEmpty()) return;

  const uint8_t* p = data.data();
  const uint8_t* end = p + data.size();
  for (int row = 0; row < skipY && p + 4 <= end; ++row)
    p += Get32(p);
  for (int row = 0; row < height && p + 4 <= end; ++row) {
    const uint8_t* next = p + Get32(p);
    const uint8_t* run = p + 4;
    uint32_t* target = bitmap.Row(y + row) + x;
    int toSkip = skipX, left = width;
    while (left > 0 && run + 4 <= next) {
      const uint32_t header = Get32(run);
      const int length = static_cast<int>(header & 0xFFFF);
      const bool drawn = (header >> 16) == DrawnRun;
      const uint8_t* values = run + 4;
      run = values + (drawn ? length : 0);
      if (toSkip >= length) {
        toSkip -= length;
        continue;
      }
      const int count = std::min(length - toSkip, left);
      if (drawn) {
        const uint8_t* v = values + toSkip;
        if (AddMode)
          for (int k = 0; k < count; ++k)
            target[k] = AddClamped(target[k], static_cast<int8_t>(v[k]));
        else
          for (int k = 0; k < count; ++k)
            target[k] = Palette[v[k]];
      }
      target += count;
      left -= count;
      toSkip = 0;
    }
    p = next;
  }
}
