#include "gfx/raster.h"

#include <algorithm>
#include <cstring>

#include <immintrin.h>

#include "util/error.h"

namespace gfx {

namespace {

constexpr uint32_t White = 0x00FFFFFF;

// The destination rectangle left after clipping and the source pixel that
// lands on its top-left corner.
struct CopyArea {
  Rect Dest;
  Point Source;
};

bool ClipCopy(const Rect& destBounds, Point at, const Rect& sourceBounds, const Rect& from,
              const ClipRect& clip, CopyArea& area) {
  const Rect source = Intersect(from, sourceBounds);
  if (source.IsEmpty()) return false;
  const Rect dest = source.Offset(at.X - from.Left, at.Y - from.Top);
  area.Dest = ClipToTarget(dest, destBounds, clip);
  if (area.Dest.IsEmpty()) return false;
  area.Source = {area.Dest.Left - at.X + from.Left, area.Dest.Top - at.Y + from.Top};
  return true;
}

Rect InvertTarget(Point at, const Rect& from) {
  return RectOfSize(at.X, at.Y, from.Width(), from.Height());
}

bool Overlaps(const void* a, size_t aSize, const void* b, size_t bSize) {
  const auto* pa = static_cast<const uint8_t*>(a);
  const auto* pb = static_cast<const uint8_t*>(b);
  return aSize > 0 && bSize > 0 && pa < pb + bSize && pb < pa + aSize;
}

// Colour rows -------------------------------------------------------------

void ColourRow(uint32_t* d, const uint32_t* s, int count, CopyMode mode) {
  switch (mode) {
  case CopyMode::SrcCopy:
    std::memcpy(d, s, static_cast<size_t>(count) * sizeof(uint32_t));
    break;
  case CopyMode::SrcAnd:
    for (int i = 0; i < count; ++i)
      d[i] &= s[i];
    break;
  case CopyMode::SrcPaint:
    for (int i = 0; i < count; ++i)
      d[i] |= s[i];
    break;
  case CopyMode::DstInvert:
    break;
  }
}

// Mono to colour rows: whole source bytes expand through a table of eight pixels each.

struct ExpandTable {
  uint32_t Pixels[256][8];
};

const ExpandTable& Expansion() {
  static const ExpandTable table = [] {
    ExpandTable t{};
    for (int byte = 0; byte < 256; ++byte)
      for (int bit = 0; bit < 8; ++bit)
        t.Pixels[byte][bit] = ((byte >> (7 - bit)) & 1) ? White : 0;
    return t;
  }();
  return table;
}

template <class Op>
void MonoToColourRow(uint32_t* d, const uint8_t* row, int sx, int count, Op op) {
  int i = 0;
  for (; i < count && ((sx + i) & 7) != 0; ++i) {
    const int x = sx + i;
    op(d[i], ((row[x >> 3] >> (7 - (x & 7))) & 1) ? White : 0u);
  }
  const ExpandTable& table = Expansion();
  for (; count - i >= 8; i += 8) {
    const uint32_t* eight = table.Pixels[row[(sx + i) >> 3]];
    for (int k = 0; k < 8; ++k)
      op(d[i + k], eight[k]);
  }
  for (; i < count; ++i) {
    const int x = sx + i;
    op(d[i], ((row[x >> 3] >> (7 - (x & 7))) & 1) ? White : 0u);
  }
}

// Eight pixels of a masked copy; the pointers never alias, so each loop
// becomes a few vector operations.
inline void KeepAndPaintEight(uint32_t* __restrict d, const uint32_t* __restrict s,
                              const uint32_t* __restrict keep) {
  for (int k = 0; k < 8; ++k)
    d[k] = (d[k] & keep[k]) | s[k];
}

inline void PaintEight(uint32_t* __restrict d, const uint32_t* __restrict s) {
  for (int k = 0; k < 8; ++k)
    d[k] |= s[k];
}

inline void KeepAndPaintEightOver(uint32_t* __restrict d, const uint32_t* __restrict b,
                                  const uint32_t* __restrict s, const uint32_t* __restrict keep) {
  for (int k = 0; k < 8; ++k)
    d[k] = (b[k] & keep[k]) | s[k];
}

inline void PaintEightOver(uint32_t* __restrict d, const uint32_t* __restrict b,
                           const uint32_t* __restrict s) {
  for (int k = 0; k < 8; ++k)
    d[k] = b[k] | s[k];
}

void MonoToColourRow(uint32_t* d, const uint8_t* row, int sx, int count, CopyMode mode) {
  switch (mode) {
  case CopyMode::SrcCopy:
    MonoToColourRow(d, row, sx, count, [](uint32_t& t, uint32_t s) { t = s; });
    break;
  case CopyMode::SrcAnd:
    MonoToColourRow(d, row, sx, count, [](uint32_t& t, uint32_t s) { t &= s; });
    break;
  case CopyMode::SrcPaint:
    MonoToColourRow(d, row, sx, count, [](uint32_t& t, uint32_t s) { t |= s; });
    break;
  case CopyMode::DstInvert:
    break;
  }
}

// Mono rows: dest bytes are visited once each with the mask of the bits that
// lie in [x0, x1).

template <class Op> void ForEachMaskedByte(uint8_t* row, int x0, int x1, Op op) {
  const int first = x0 >> 3;
  const int last = (x1 - 1) >> 3;
  for (int b = first; b <= last; ++b) {
    uint8_t mask = 0xFF;
    if (b == first) mask &= static_cast<uint8_t>(0xFF >> (x0 & 7));
    if (b == last) mask &= static_cast<uint8_t>(0xFF << (7 - ((x1 - 1) & 7)));
    op(row[b], mask, b);
  }
}

// Eight source bits starting at bit position pos; bits beyond the row come as
// white and are always masked off by the caller.
uint8_t FetchEight(const uint8_t* row, int rowBytes, int pos) {
  const int byte = pos >> 3;
  const int shift = pos & 7;
  const unsigned hi = (byte >= 0 && byte < rowBytes) ? row[byte] : 0xFFu;
  if (shift == 0) return static_cast<uint8_t>(hi);
  const unsigned lo = (byte + 1 >= 0 && byte + 1 < rowBytes) ? row[byte + 1] : 0xFFu;
  return static_cast<uint8_t>((hi << shift) | (lo >> (8 - shift)));
}

void MonoRow(uint8_t* d, int x0, int x1, const uint8_t* s, int sBytes, int offset, CopyMode mode) {
  switch (mode) {
  case CopyMode::SrcCopy:
    ForEachMaskedByte(d, x0, x1, [&](uint8_t& t, uint8_t m, int b) {
      t = static_cast<uint8_t>((t & ~m) | (FetchEight(s, sBytes, b * 8 + offset) & m));
    });
    break;
  case CopyMode::SrcAnd:
    ForEachMaskedByte(d, x0, x1, [&](uint8_t& t, uint8_t m, int b) {
      t = static_cast<uint8_t>(t & (FetchEight(s, sBytes, b * 8 + offset) | ~m));
    });
    break;
  case CopyMode::SrcPaint:
    ForEachMaskedByte(d, x0, x1, [&](uint8_t& t, uint8_t m, int b) {
      t = static_cast<uint8_t>(t | (FetchEight(s, sBytes, b * 8 + offset) & m));
    });
    break;
  case CopyMode::DstInvert:
    break;
  }
}

} // namespace

Rect ClipToTarget(const Rect& rect, const Rect& bounds, const ClipRect& clip) {
  Rect r = Intersect(rect, bounds);
  if (clip) r = Intersect(r, *clip);
  return r;
}

void CopyRect(Bitmap& dest, Point at, const Bitmap& source, const Rect& from, CopyMode mode,
              const ClipRect& clip) {
  if (mode == CopyMode::DstInvert) return InvertRect(dest, InvertTarget(at, from), clip);
  CopyArea area;
  if (!ClipCopy(dest.Bounds(), at, source.Bounds(), from, clip, area)) return;
  const int width = area.Dest.Width();
  if (&dest == &source) {
    // Read the source whole first, so overlapping rows never see their own writes.
    Bitmap copy(width, area.Dest.Height());
    CopyRect(copy, {0, 0}, source, RectOfSize(area.Source.X, area.Source.Y, width, copy.Height()),
             CopyMode::SrcCopy);
    return CopyRect(dest, {area.Dest.Left, area.Dest.Top}, copy, copy.Bounds(), mode, clip);
  }
  if (mode == CopyMode::SrcCopy && width <= 8) {
    // Narrow strips (the edges of a moved image's old place) copy a few
    // pixels a row, where a call per row would cost more than the copy.
    for (int y = area.Dest.Top; y < area.Dest.Bottom; ++y) {
      const uint32_t* s = source.Row(area.Source.Y + (y - area.Dest.Top)) + area.Source.X;
      uint32_t* d = dest.Row(y) + area.Dest.Left;
      for (int i = 0; i < width; ++i)
        d[i] = s[i];
    }
    return;
  }
  for (int y = area.Dest.Top; y < area.Dest.Bottom; ++y) {
    const uint32_t* s = source.Row(area.Source.Y + (y - area.Dest.Top)) + area.Source.X;
    ColourRow(dest.Row(y) + area.Dest.Left, s, width, mode);
  }
}

void CopyRect(Bitmap& dest, Point at, const MonoBitmap& source, const Rect& from, CopyMode mode,
              const ClipRect& clip) {
  if (mode == CopyMode::DstInvert) return InvertRect(dest, InvertTarget(at, from), clip);
  CopyArea area;
  if (!ClipCopy(dest.Bounds(), at, source.Bounds(), from, clip, area)) return;
  const int width = area.Dest.Width();
  for (int y = area.Dest.Top; y < area.Dest.Bottom; ++y) {
    const uint8_t* s = source.Row(area.Source.Y + (y - area.Dest.Top));
    MonoToColourRow(dest.Row(y) + area.Dest.Left, s, area.Source.X, width, mode);
  }
}

void CopyRect(MonoBitmap& dest, Point at, const MonoBitmap& source, const Rect& from, CopyMode mode,
              const ClipRect& clip) {
  if (mode == CopyMode::DstInvert) return InvertRect(dest, InvertTarget(at, from), clip);
  CopyArea area;
  if (!ClipCopy(dest.Bounds(), at, source.Bounds(), from, clip, area)) return;
  if (Overlaps(dest.Bits(), dest.ByteSize(), source.Bits(), source.ByteSize())) {
    // The two may be views of one mask buffer: read the source whole first.
    MonoBitmap copy(area.Dest.Width(), area.Dest.Height());
    CopyRect(copy, {0, 0}, source,
             RectOfSize(area.Source.X, area.Source.Y, copy.Width(), copy.Height()),
             CopyMode::SrcCopy);
    return CopyRect(dest, {area.Dest.Left, area.Dest.Top}, copy, copy.Bounds(), mode, clip);
  }
  const int offset = area.Source.X - area.Dest.Left;
  for (int y = area.Dest.Top; y < area.Dest.Bottom; ++y) {
    const uint8_t* s = source.Row(area.Source.Y + (y - area.Dest.Top));
    MonoRow(dest.Row(y), area.Dest.Left, area.Dest.Right, s, source.Stride(), offset, mode);
  }
}

namespace {

// Image pixels of either depth as 32-bit ones: a 32-bit row is read in place,
// a 24-bit one widened into the caller's room for eight pixels.
inline const uint32_t* ImagePixels(const Bitmap& image, int y) {
  return image.Row(y);
}
inline const uint8_t* ImagePixels(const Bitmap24& image, int y) {
  return image.Row(y);
}
inline uint32_t ImagePixel(const uint32_t* row, int x) {
  return row[x];
}
inline uint32_t ImagePixel(const uint8_t* row, int x) {
  return LoadPixel24(row + 3 * x);
}
inline const uint32_t* EightPixels(const uint32_t* row, int x, uint32_t*) {
  return row + x;
}
inline const uint32_t* EightPixels(const uint8_t* row, int x, uint32_t* room) {
  const uint8_t* from = row + 3 * x;
  // Four bytes a load where the fourth is still the next pixel's.
  for (int k = 0; k < 7; ++k) {
    uint32_t pixel;
    std::memcpy(&pixel, from + 3 * k, sizeof pixel);
    room[k] = pixel & White;
  }
  room[7] = LoadPixel24(from + 21);
  return room;
}

// The same with a byte shuffle for each four pixels, where the processor has
// one: the 24 bytes come in two loads that stay inside the eight pixels.
[[gnu::target("ssse3")]] inline const uint32_t* EightPixelsShuffled(const uint8_t* row, int x,
                                                                    uint32_t* room) {
  const uint8_t* from = row + 3 * x;
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 8));
  const __m128i first = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i last = _mm_setr_epi8(4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(room), _mm_shuffle_epi8(low, first));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(room + 4), _mm_shuffle_epi8(high, last));
  return room;
}

inline void KeepAndTakeEight(uint32_t* __restrict d, const uint32_t* __restrict s,
                             const uint32_t* __restrict keep) {
  for (int k = 0; k < 8; ++k)
    d[k] = (d[k] & keep[k]) | (s[k] & ~keep[k]);
}

// The rows of a masked copy. The image's pixel for mask pixel (x, y) lies at
// (x + shift.X, y + shift.Y). A black-outside image (an image sheet) is ORed
// in where the mask is white; any other image is not read there.
template <class Image, bool Shuffled = false>
[[gnu::always_inline]] inline void CopyMaskedRows(Bitmap& dest, const CopyArea& area,
                                                  const Image& image, Point shift,
                                                  const MonoBitmap& mask, bool blackOutside) {
  const int width = area.Dest.Width();
  const ExpandTable& table = Expansion();
  const uint32_t outside = blackOutside ? White : 0u;
  uint32_t room[8];
  for (int y = area.Dest.Top; y < area.Dest.Bottom; ++y) {
    const int sy = area.Source.Y + (y - area.Dest.Top);
    const uint8_t* m = mask.Row(sy);
    const auto* s = ImagePixels(image, sy + shift.Y);
    const int sx = area.Source.X;
    uint32_t* d = dest.Row(y) + area.Dest.Left;
    auto single = [&](int k, uint32_t keep) {
      d[k] = (d[k] & keep) | (ImagePixel(s, sx + k + shift.X) & (~keep | outside));
    };
    int i = 0;
    for (; i < width && ((sx + i) & 7) != 0; ++i) {
      const int x = sx + i;
      single(i, ((m[x >> 3] >> (7 - (x & 7))) & 1) ? White : 0u);
    }
    // Whole mask bytes: inside the shape the image replaces the target.
    for (; width - i >= 8; i += 8) {
      const uint8_t bits = m[(sx + i) >> 3];
      if (bits == 0xFF && !blackOutside) continue;
      const uint32_t* eight;
      if constexpr (Shuffled)
        eight = EightPixelsShuffled(s, sx + i + shift.X, room);
      else
        eight = EightPixels(s, sx + i + shift.X, room);
      if (bits == 0x00) {
        std::memcpy(d + i, eight, 8 * sizeof(uint32_t));
      } else if (bits == 0xFF) {
        PaintEight(d + i, eight);
      } else if (blackOutside) {
        KeepAndPaintEight(d + i, eight, table.Pixels[bits]);
      } else {
        KeepAndTakeEight(d + i, eight, table.Pixels[bits]);
      }
    }
    // The last pixels take their part of one more mask byte.
    if (i < width) {
      const uint32_t* keep = table.Pixels[m[(sx + i) >> 3]];
      for (int k = 0; i + k < width; ++k)
        single(i + k, keep[k]);
    }
  }
}

[[gnu::target("ssse3")]] void CopyMaskedRowsShuffled(Bitmap& dest, const CopyArea& area,
                                                     const Bitmap24& image, Point shift,
                                                     const MonoBitmap& mask, bool blackOutside) {
  CopyMaskedRows<Bitmap24, true>(dest, area, image, shift, mask, blackOutside);
}

// 24-bit images are widened with the byte shuffle where the processor has it.
void CopyMaskedRows24(Bitmap& dest, const CopyArea& area, const Bitmap24& image, Point shift,
                      const MonoBitmap& mask, bool blackOutside) {
  static const bool shuffle = __builtin_cpu_supports("ssse3");
  if (shuffle)
    CopyMaskedRowsShuffled(dest, area, image, shift, mask, blackOutside);
  else
    CopyMaskedRows(dest, area, image, shift, mask, blackOutside);
}

} // namespace

void CopyRect(Bitmap& dest, Point at, const Bitmap24& source, const Rect& from,
              const ClipRect& clip) {
  CopyArea area;
  if (!ClipCopy(dest.Bounds(), at, source.Bounds(), from, clip, area)) return;
  for (int y = area.Dest.Top; y < area.Dest.Bottom; ++y)
    WidenRow(dest.Row(y) + area.Dest.Left,
             source.Row(area.Source.Y + (y - area.Dest.Top)) + 3 * area.Source.X,
             area.Dest.Width());
}

void CopyMasked(Bitmap& dest, Point at, const Bitmap& image, const MonoBitmap& mask,
                const Rect& from, const ClipRect& clip) {
  CopyArea area;
  const Rect sources = Intersect(image.Bounds(), mask.Bounds());
  if (!ClipCopy(dest.Bounds(), at, sources, from, clip, area)) return;
  if (&dest == &image) {
    Bitmap copy(area.Dest.Width(), area.Dest.Height());
    CopyRect(copy, {0, 0}, image,
             RectOfSize(area.Source.X, area.Source.Y, copy.Width(), copy.Height()),
             CopyMode::SrcCopy);
    CopyRect(dest, {area.Dest.Left, area.Dest.Top}, mask,
             RectOfSize(area.Source.X, area.Source.Y, copy.Width(), copy.Height()),
             CopyMode::SrcAnd, clip);
    return CopyRect(dest, {area.Dest.Left, area.Dest.Top}, copy, copy.Bounds(), CopyMode::SrcPaint,
                    clip);
  }
  CopyMaskedRows(dest, area, image, {0, 0}, mask, true);
}

void CopyMasked(Bitmap& dest, Point at, const Bitmap24& image, const MonoBitmap& mask,
                const Rect& from, const ClipRect& clip) {
  CopyArea area;
  if (!ClipCopy(dest.Bounds(), at, Intersect(image.Bounds(), mask.Bounds()), from, clip, area))
    return;
  CopyMaskedRows24(dest, area, image, {0, 0}, mask, true);
}

void CopyThroughMask(Bitmap& dest, Point at, const Bitmap24& image, Point imageFrom,
                     const MonoBitmap& mask, const Rect& from, const ClipRect& clip) {
  const Point shift{imageFrom.X - from.Left, imageFrom.Y - from.Top};
  // The mask's rectangle limited to where the image has pixels too.
  const Rect imageBounds = image.Bounds().Offset(-shift.X, -shift.Y);
  CopyArea area;
  if (!ClipCopy(dest.Bounds(), at, Intersect(imageBounds, mask.Bounds()), from, clip, area)) return;
  CopyMaskedRows24(dest, area, image, shift, mask, false);
}

namespace {

// One row of a masked copy over a background: inside the shape the image,
// outside the background with the image ORed in (black there), as the
// two-step copy gives. sx is the first pixel's column in image and mask.
inline void MaskedOverRow(uint32_t* d, const uint32_t* b, const uint32_t* s, const uint8_t* m,
                          int sx, int width) {
  const ExpandTable& table = Expansion();
  int i = 0;
  for (; i < width && ((sx + i) & 7) != 0; ++i) {
    const int x = sx + i;
    d[i] = (b[i] & (((m[x >> 3] >> (7 - (x & 7))) & 1) ? White : 0u)) | s[i];
  }
  for (; width - i >= 8; i += 8) {
    const uint8_t bits = m[(sx + i) >> 3];
    if (bits == 0x00)
      std::memcpy(d + i, s + i, 8 * sizeof(uint32_t));
    else if (bits == 0xFF)
      PaintEightOver(d + i, b + i, s + i);
    else
      KeepAndPaintEightOver(d + i, b + i, s + i, table.Pixels[bits]);
  }
  // The last pixels take their part of one more mask byte.
  if (i < width) {
    const uint32_t* keep = table.Pixels[m[(sx + i) >> 3]];
    for (int k = 0; i + k < width; ++k)
      d[i + k] = (b[i + k] & keep[k]) | s[i + k];
  }
}

// Pixels copied in place. The strips beside a moved image and a moved piece's
// rows are a few hundred bytes, shorter than a call to memcpy is worth, so
// those go eight at a time.
inline void CopyPixels(uint32_t* __restrict d, const uint32_t* __restrict s, int count) {
  if (count > 64) return static_cast<void>(std::memcpy(d, s, count * sizeof(uint32_t)));
  int i = 0;
  for (; count - i >= 8; i += 8)
    std::memcpy(d + i, s + i, 8 * sizeof(uint32_t));
  for (; i < count; ++i)
    d[i] = s[i];
}

} // namespace

void CopyMaskedOver(Bitmap& dest, Point at, const Bitmap& background, const Bitmap& image,
                    const MonoBitmap& mask, const Rect& from, const ClipRect& clip) {
  ZODU_ASSERT(background.Width() == dest.Width() && background.Height() == dest.Height());
  ZODU_ASSERT(&dest != &image && &background != &image);
  CopyArea area;
  const Rect sources = Intersect(image.Bounds(), mask.Bounds());
  if (!ClipCopy(dest.Bounds(), at, sources, from, clip, area)) return;
  const int width = area.Dest.Width(), left = area.Dest.Left;
  for (int y = area.Dest.Top; y < area.Dest.Bottom; ++y) {
    const int sy = area.Source.Y + (y - area.Dest.Top);
    MaskedOverRow(dest.Row(y) + left, background.Row(y) + left, image.Row(sy) + area.Source.X,
                  mask.Row(sy), area.Source.X, width);
  }
}

void PutMaskedOver(Bitmap& dest, Bitmap& mirror, const Rect& area, const Bitmap& background,
                   Point at, const Bitmap& image, const MonoBitmap& mask, const Rect& from) {
  ZODU_ASSERT(background.Width() == dest.Width() && background.Height() == dest.Height());
  ZODU_ASSERT(&dest != &image && &background != &image);
  ZODU_ASSERT(mirror.Width() == dest.Width() && mirror.Height() == dest.Height() &&
              &mirror != &dest && &mirror != &background);
  const Rect a = Intersect(area, dest.Bounds());
  if (a.IsEmpty()) return;
  CopyArea drawn;
  if (!ClipCopy(dest.Bounds(), at, Intersect(image.Bounds(), mask.Bounds()), from, a, drawn))
    drawn.Dest = {a.Left, a.Top, a.Left, a.Top}; // no row of the area meets the image
  const Rect& r = drawn.Dest;
  for (int y = a.Top; y < a.Bottom; ++y) {
    uint32_t* d = dest.Row(y);
    const uint32_t* b = background.Row(y);
    if (y >= r.Top && y < r.Bottom) {
      const int sy = drawn.Source.Y + (y - r.Top);
      CopyPixels(d + a.Left, b + a.Left, r.Left - a.Left);
      MaskedOverRow(d + r.Left, b + r.Left, image.Row(sy) + drawn.Source.X, mask.Row(sy),
                    drawn.Source.X, r.Width());
      CopyPixels(d + r.Right, b + r.Right, a.Right - r.Right);
    } else {
      CopyPixels(d + a.Left, b + a.Left, a.Width());
    }
    CopyPixels(mirror.Row(y) + a.Left, d + a.Left, a.Width());
  }
}

void InvertRect(Bitmap& dest, const Rect& rect, const ClipRect& clip) {
  const Rect r = ClipToTarget(rect, dest.Bounds(), clip);
  if (r.IsEmpty()) return;
  for (int y = r.Top; y < r.Bottom; ++y) {
    uint32_t* d = dest.Row(y) + r.Left;
    for (int i = 0; i < r.Width(); ++i)
      d[i] ^= White;
  }
}

void InvertRect(MonoBitmap& dest, const Rect& rect, const ClipRect& clip) {
  const Rect r = ClipToTarget(rect, dest.Bounds(), clip);
  if (r.IsEmpty()) return;
  for (int y = r.Top; y < r.Bottom; ++y)
    ForEachMaskedByte(dest.Row(y), r.Left, r.Right,
                      [](uint8_t& t, uint8_t m, int) { t = static_cast<uint8_t>(t ^ m); });
}

void FillRect(Bitmap& dest, const Rect& rect, uint32_t pixel, const ClipRect& clip) {
  const Rect r = ClipToTarget(rect, dest.Bounds(), clip);
  if (r.IsEmpty()) return;
  for (int y = r.Top; y < r.Bottom; ++y)
    std::fill_n(dest.Row(y) + r.Left, r.Width(), pixel);
}

void FillRect(Bitmap24& dest, const Rect& rect, uint32_t pixel, const ClipRect& clip) {
  const Rect r = ClipToTarget(rect, dest.Bounds(), clip);
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      dest.SetPixel(x, y, pixel);
}

void FillRect(MonoBitmap& dest, const Rect& rect, bool white, const ClipRect& clip) {
  const Rect r = ClipToTarget(rect, dest.Bounds(), clip);
  if (r.IsEmpty()) return;
  for (int y = r.Top; y < r.Bottom; ++y)
    ForEachMaskedByte(dest.Row(y), r.Left, r.Right, [white](uint8_t& t, uint8_t m, int) {
      t = static_cast<uint8_t>(white ? (t | m) : (t & ~m));
    });
}

Bitmap ToBitmap(const MonoBitmap& mono) {
  Bitmap result(mono.Width(), mono.Height());
  CopyRect(result, {0, 0}, mono, mono.Bounds(), CopyMode::SrcCopy);
  return result;
}

} // namespace gfx
