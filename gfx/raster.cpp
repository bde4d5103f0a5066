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

// One row of a turned masked copy: width pixels into d where mask row m is
// black from bit mx on, the k-th from image byte s + k * step. Wide reads
// each pixel as four bytes, which the caller allows where no pixel of the
// row is the image's last.
template <bool Wide>
void CopyTurnedRow(uint32_t* d, const uint8_t* m, int mx, int width, const uint8_t* bits,
                   ptrdiff_t s, ptrdiff_t step) {
  auto load = [bits](ptrdiff_t at) {
    if constexpr (Wide) {
      uint32_t pixel;
      std::memcpy(&pixel, bits + at, sizeof pixel);
      return pixel & 0x00FFFFFFu;
    } else {
      return LoadPixel24(bits + at);
    }
  };
  int i = 0;
  auto single = [&] {
    const int x = mx + i;
    if (((m[x >> 3] >> (7 - (x & 7))) & 1) == 0) d[i] = load(s);
    ++i;
    s += step;
  };
  while (i < width && ((mx + i) & 7) != 0)
    single();
  // Whole mask bytes: eight pixels outside the shape are passed over, eight
  // inside taken without a test.
  for (; width - i >= 8; i += 8, s += 8 * step) {
    const uint8_t byte = m[(mx + i) >> 3];
    if (byte == 0xFF) continue;
    if (byte == 0) {
      for (int k = 0; k < 8; ++k)
        d[i + k] = load(s + k * step);
      continue;
    }
    for (int k = 0; k < 8; ++k)
      if (((byte >> (7 - k)) & 1) == 0) d[i + k] = load(s + k * step);
  }
  while (i < width)
    single();
}

} // namespace

void CopyTurnedThroughMask(Bitmap& dest, Point at, const Bitmap24& image, const Rect& box,
                           int turns, const MonoBitmap& mask, const Rect& from,
                           const ClipRect& clip) {
  turns &= 3;
  if (turns == 0) return CopyThroughMask(dest, at, image, {box.Left, box.Top}, mask, from, clip);
  const int w = box.Width(), h = box.Height();
  // The part of the box inside the image, relative to the box, and where the
  // turn takes it in the turned box: a pixel (x, y) of the box lands at
  // (h - 1 - y, x) after one turn, (w - 1 - x, h - 1 - y) after two and
  // (y, w - 1 - x) after three.
  const Rect in = Intersect(box, image.Bounds()).Offset(-box.Left, -box.Top);
  if (in.IsEmpty()) return;
  Rect turned;
  switch (turns) {
  case 1:
    turned = {h - in.Bottom, in.Left, h - in.Top, in.Right};
    break;
  case 2:
    turned = {w - in.Right, h - in.Bottom, w - in.Left, h - in.Top};
    break;
  default:
    turned = {in.Top, w - in.Right, in.Bottom, w - in.Left};
    break;
  }
  CopyArea area;
  const Rect sources = Intersect(turned.Offset(from.Left, from.Top), mask.Bounds());
  if (!ClipCopy(dest.Bounds(), at, sources, from, clip, area)) return;
  // Each step right in the turned box is a step through the image of dx
  // bytes, each step down one of dy (by turns, the first unturned); origin is
  // the image byte of the turned box's top-left pixel.
  const ptrdiff_t stride = static_cast<ptrdiff_t>(image.Width()) * Bitmap24::PixelBytes;
  constexpr ptrdiff_t pixel = Bitmap24::PixelBytes;
  const ptrdiff_t dx[] = {pixel, -stride, -pixel, stride};
  const ptrdiff_t dy[] = {stride, pixel, -stride, -pixel};
  const Point corner[] = {{0, 0}, {0, h - 1}, {w - 1, h - 1}, {w - 1, 0}};
  const ptrdiff_t origin =
      (box.Top + corner[turns].Y) * stride + (box.Left + corner[turns].X) * pixel;
  const ptrdiff_t imageBytes = stride * image.Height();
  const int width = area.Dest.Width();
  for (int y = area.Dest.Top; y < area.Dest.Bottom; ++y) {
    const int my = area.Source.Y + (y - area.Dest.Top);
    const int mx = area.Source.X;
    const ptrdiff_t s = origin + (mx - from.Left) * dx[turns] + (my - from.Top) * dy[turns];
    const ptrdiff_t last = std::max(s, s + (width - 1) * dx[turns]);
    uint32_t* d = dest.Row(y) + area.Dest.Left;
    if (last + 4 <= imageBytes)
      CopyTurnedRow<true>(d, mask.Row(my), mx, width, image.Bits(), s, dx[turns]);
    else
      CopyTurnedRow<false>(d, mask.Row(my), mx, width, image.Bits(), s, dx[turns]);
  }
}

namespace {

// Rows of a masked copy over a background go to d and, when Mirrored, to m
// too, each pixel stored to both while it is in a register. Unmirrored
// callers pass d again as m, which is then never touched. Every helper
// stores through its own restrict pointers in its own loop: those of a
// nested helper would not be known apart from the caller's, and the loops
// would not become vectors. The helpers are always inlined, so that they are
// compiled for each clone of the rows below.

// Pixels [from, to) of b into the rows, to - from >= 8, eight at a time; the
// last eight end at to, over pixels just written with the same values. Runs
// beside a moved image are a few pixels, where a call per run would cost
// more than the copy, and the compiler turns a loop of single pixels into
// such a call.
template <bool Mirrored>
[[gnu::always_inline]] inline void PutRun(uint32_t* __restrict d, uint32_t* __restrict m,
                                          const uint32_t* __restrict b, int from, int to) {
  const int count = to - from;
  if (count > 64) {
    std::memcpy(d + from, b + from, count * sizeof(uint32_t));
    if constexpr (Mirrored) std::memcpy(m + from, b + from, count * sizeof(uint32_t));
    return;
  }
  int i = from;
  for (; to - i >= 8; i += 8) {
    std::memcpy(d + i, b + i, 8 * sizeof(uint32_t));
    if constexpr (Mirrored) std::memcpy(m + i, b + i, 8 * sizeof(uint32_t));
  }
  if (i < to) {
    std::memcpy(d + to - 8, b + to - 8, 8 * sizeof(uint32_t));
    if constexpr (Mirrored) std::memcpy(m + to - 8, b + to - 8, 8 * sizeof(uint32_t));
  }
}

// The mask bits of pixels x .. x + 7 of a mask row, the first the most
// significant; the pixels must lie within the row.
inline unsigned MaskBits(const uint8_t* row, int x) {
  const uint8_t* p = row + (x >> 3);
  const int shift = x & 7;
  return shift == 0 ? p[0] : ((p[0] << shift) | (p[1] >> (8 - shift))) & 0xFF;
}

// The expansion of a masked copy over a background: as Expansion, except a
// mask byte wholly outside the shape keeps every bit of the background, top
// byte too, as CopyMasked's whole bytes keep the target's. Pixels of partial
// bytes keep only the colour (MaskByte::Partial), as CopyMasked's do.
constexpr ExpandTable OverExpansion = [] {
  ExpandTable t{};
  for (int byte = 0; byte < 256; ++byte)
    for (int bit = 0; bit < 8; ++bit)
      t.Pixels[byte][bit] = byte == 0xFF ? 0xFFFFFFFFu : ((byte >> (7 - bit)) & 1) ? White : 0;
  return t;
}();

enum class MaskByte { Whole, Partial };

// Eight pixels of a masked copy over a background, keep being the mask bits'
// expansion.
template <bool Mirrored, MaskByte Bytes>
[[gnu::always_inline]] inline void
OverEight(uint32_t* __restrict d, uint32_t* __restrict m, const uint32_t* __restrict b,
          const uint32_t* __restrict s, const uint32_t* __restrict keep) {
  // Unrolled, the eight pixels become a few vector operations with no loop around them.
#pragma GCC unroll 8
  for (int k = 0; k < 8; ++k) {
    const uint32_t v = (b[k] & (Bytes == MaskByte::Whole ? keep[k] : keep[k] & White)) | s[k];
    d[k] = v;
    if constexpr (Mirrored) m[k] = v;
  }
}

// One row of a masked copy over a background: inside the shape the image,
// outside the background with the image ORed in (black there), the same
// bytes as CopyMasked over the background gives. sx is the first pixel's
// column in image and mask. Every whole mask byte takes the same AND and OR
// whatever its bits: a piece's outline changes them row by row, and a test
// of the bits would mispredict there more often than the work it saves. The
// pixels of the partial bytes at either end go first, as the eight pixels
// that start and end the row; the whole bytes are then written over the
// part of those eights that is theirs.
template <bool Mirrored>
[[gnu::always_inline]] inline void MaskedOverRow(uint32_t* d, uint32_t* m, const uint32_t* b,
                                                 const uint32_t* s, const uint8_t* bits, int sx,
                                                 int width) {
  const ExpandTable& table = OverExpansion;
  if (width < 8) {
    for (int i = 0; i < width; ++i) {
      const int x = sx + i;
      const uint32_t v = (b[i] & table.Pixels[bits[x >> 3]][x & 7] & White) | s[i];
      d[i] = v;
      if constexpr (Mirrored) m[i] = v;
    }
    return;
  }
  const int lead = (8 - (sx & 7)) & 7;
  if (((width - lead) & 7) != 0) {
    const int last = width - 8;
    OverEight<Mirrored, MaskByte::Partial>(d + last, m + last, b + last, s + last,
                                           table.Pixels[MaskBits(bits, sx + last)]);
  }
  if (lead != 0)
    OverEight<Mirrored, MaskByte::Partial>(d, m, b, s, table.Pixels[MaskBits(bits, sx)]);
  const uint8_t* p = bits + ((sx + lead) >> 3);
  int i = lead;
  // A long row, a group's, holds long runs of whole bytes inside the shape:
  // they are copied from the image alone, a run at a time, with no read of
  // the background. A piece's row is too short for runs to pay for their
  // tests, which its outline would mispredict.
  constexpr int LongRow = 256;
  auto inside = [&](int at) {
    uint32_t four;
    std::memcpy(&four, bits + ((sx + at) >> 3), sizeof four);
    return four == 0;
  };
  while (width >= LongRow && width - i >= 32) {
    if (!inside(i)) {
      for (int k = 0; k < 4; ++k, i += 8, ++p)
        OverEight<Mirrored, MaskByte::Whole>(d + i, m + i, b + i, s + i, table.Pixels[*p]);
      continue;
    }
    int run = 32;
    while (width - (i + run) >= 32 && inside(i + run))
      run += 32;
    PutRun<Mirrored>(d + i, m + i, s + i, 0, run);
    i += run;
    p += run / 8;
  }
  for (int n = (width - i) >> 3; n > 0; --n, i += 8, ++p)
    OverEight<Mirrored, MaskByte::Whole>(d + i, m + i, b + i, s + i, table.Pixels[*p]);
}

// The rows of the masked copies over a background are compiled twice on
// x86-64, for AVX2 and for the baseline, and the loader picks one for the
// processor: eight pixels are then one vector operation, as wide as the
// library's own copy of a row uses. The clones are functions of this file
// alone: clang 14 mishandles the attribute on a function declared before.
// ThreadSanitizer's programs would run the loader's choice before its own
// runtime is up, and crash there: they keep the baseline.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZODU_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define ZODU_THREAD_SANITIZER 1
#endif
#if defined(__x86_64__) && !defined(ZODU_THREAD_SANITIZER)
#define ZODU_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZODU_VECTOR_CLONES
#endif

// The bitmaps' fields are read once, before the rows: a pixel store might
// alias them, so reading them each row would be redone after every store.
template <class Pixel> struct Rows {
  Pixel* Bits;
  size_t Stride;
  Pixel* Row(int y) const { return Bits + static_cast<size_t>(y) * Stride; }
};

Rows<uint32_t> RowsOf(Bitmap& bitmap) {
  return {bitmap.Bits(), static_cast<size_t>(bitmap.Width())};
}
Rows<const uint32_t> RowsOf(const Bitmap& bitmap) {
  return {bitmap.Bits(), static_cast<size_t>(bitmap.Width())};
}
Rows<const uint8_t> RowsOf(const MonoBitmap& mask) {
  return {mask.Bits(), static_cast<size_t>(mask.Stride())};
}

// CopyMaskedOver's rows, area clipped.
ZODU_VECTOR_CLONES void MaskedOverRows(Bitmap& dest, const CopyArea& area, const Bitmap& background,
                                       const Bitmap& image, const MonoBitmap& mask) {
  const auto d = RowsOf(dest);
  const auto b = RowsOf(background), s = RowsOf(image);
  const auto m = RowsOf(mask);
  const int width = area.Dest.Width(), left = area.Dest.Left;
  for (int y = area.Dest.Top; y < area.Dest.Bottom; ++y) {
    const int sy = area.Source.Y + (y - area.Dest.Top);
    uint32_t* row = d.Row(y) + left;
    MaskedOverRow<false>(row, row, b.Row(y) + left, s.Row(sy) + area.Source.X, m.Row(sy),
                         area.Source.X, width);
  }
}

// PutMaskedOver's rows: a, at least eight pixels wide, within dest; drawn,
// the image's part of it, empty when no row meets the image.
ZODU_VECTOR_CLONES void PutMaskedOverRows(Bitmap& dest, Bitmap& mirror, const Rect& a,
                                          const CopyArea& drawn, const Bitmap& background,
                                          const Bitmap& image, const MonoBitmap& mask) {
  const auto dp = RowsOf(dest), mp = RowsOf(mirror);
  const auto bp = RowsOf(background), sp = RowsOf(image);
  const auto kp = RowsOf(mask);
  const Rect r = drawn.Dest;
  uint32_t* d = dp.Row(a.Top);
  uint32_t* m = mp.Row(a.Top);
  const uint32_t* b = bp.Row(a.Top);
  // The area's rows above and below the image: the background alone.
  auto plain = [&](int rows) {
    for (; rows > 0; --rows, d += dp.Stride, m += mp.Stride, b += bp.Stride)
      PutRun<true>(d, m, b, a.Left, a.Right);
  };
  plain(r.Top - a.Top);
  // The background beside the image, in runs of at least eight that may
  // reach into the image's place: the image is written over them next.
  const bool left = r.Left > a.Left, right = a.Right > r.Right;
  const int leftEnd = std::max(r.Left, a.Left + 8), rightStart = std::min(r.Right, a.Right - 8);
  const uint32_t* s = sp.Row(drawn.Source.Y);
  const uint8_t* k = kp.Row(drawn.Source.Y);
  for (int y = r.Top; y < r.Bottom;
       ++y, d += dp.Stride, m += mp.Stride, b += bp.Stride, s += sp.Stride, k += kp.Stride) {
    if (left) PutRun<true>(d, m, b, a.Left, leftEnd);
    if (right) PutRun<true>(d, m, b, rightStart, a.Right);
    MaskedOverRow<true>(d + r.Left, m + r.Left, b + r.Left, s + drawn.Source.X, k, drawn.Source.X,
                        r.Width());
  }
  plain(a.Bottom - r.Bottom);
}

} // namespace

void CopyMaskedOver(Bitmap& dest, Point at, const Bitmap& background, const Bitmap& image,
                    const MonoBitmap& mask, const Rect& from, const ClipRect& clip) {
  ZODU_ASSERT(background.Width() == dest.Width() && background.Height() == dest.Height());
  ZODU_ASSERT(&dest != &image && &background != &image && &dest != &background);
  CopyArea area;
  const Rect sources = Intersect(image.Bounds(), mask.Bounds());
  if (!ClipCopy(dest.Bounds(), at, sources, from, clip, area)) return;
  MaskedOverRows(dest, area, background, image, mask);
}

void PutMaskedOver(Bitmap& dest, Bitmap& mirror, const Rect& area, const Bitmap& background,
                   Point at, const Bitmap& image, const MonoBitmap& mask, const Rect& from) {
  ZODU_ASSERT(background.Width() == dest.Width() && background.Height() == dest.Height());
  ZODU_ASSERT(&dest != &image && &background != &image && &dest != &background);
  ZODU_ASSERT(mirror.Width() == dest.Width() && mirror.Height() == dest.Height() &&
              &mirror != &dest && &mirror != &background && &mirror != &image);
  const Rect a = Intersect(area, dest.Bounds());
  if (a.IsEmpty()) return;
  if (a.Width() < 8) {
    // Too narrow for runs of eight: the background, the image, then the mirror.
    CopyRect(dest, {a.Left, a.Top}, background, a, CopyMode::SrcCopy);
    CopyMaskedOver(dest, at, background, image, mask, from, a);
    return CopyRect(mirror, {a.Left, a.Top}, dest, a, CopyMode::SrcCopy);
  }
  CopyArea drawn;
  if (!ClipCopy(dest.Bounds(), at, Intersect(image.Bounds(), mask.Bounds()), from, a, drawn))
    drawn = {{a.Left, a.Top, a.Left, a.Top}, {0, 0}}; // no row of the area meets the image
  PutMaskedOverRows(dest, mirror, a, drawn, background, image, mask);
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
