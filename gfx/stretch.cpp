#include "gfx/stretch.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "util/error.h"

namespace gfx {

namespace {

constexpr int WeightBits = 14;
constexpr uint32_t One = 1u << WeightBits;
// The horizontal pass keeps this many fraction bits per channel for the vertical one.
constexpr int MiddleBits = 8;

// For each target position, the source positions it takes and their weights
// (summing to One).
struct Taps {
  std::vector<int> First; // index into Index/Weight, one more entry than positions
  std::vector<int> Index;
  std::vector<uint32_t> Weight;

  int Lowest() const { return Index.empty() ? 0 : *std::min_element(Index.begin(), Index.end()); }
  int Highest() const { return Index.empty() ? 0 : *std::max_element(Index.begin(), Index.end()); }
};

// Area average of the source pixels under target pixel i, in units of 1/D of a source pixel.
void AreaTaps(long long s, long long d, long long i, Taps& taps) {
  const long long begin = i * s, end = (i + 1) * s;
  const size_t start = taps.Index.size();
  uint32_t sum = 0;
  for (long long k = begin / d; k * d < end; ++k) {
    const long long overlap = std::min((k + 1) * d, end) - std::max(k * d, begin);
    const auto weight = static_cast<uint32_t>(overlap * One / s);
    taps.Index.push_back(static_cast<int>(k));
    taps.Weight.push_back(weight);
    sum += weight;
  }
  // Give what rounding lost to the heaviest tap, so the weights sum to One exactly.
  auto heaviest = std::max_element(taps.Weight.begin() + start, taps.Weight.end());
  *heaviest += One - sum;
}

// Linear interpolation between the two source pixel centres around the centre
// of target pixel i; beyond the outer centres the edge pixel holds.
void LinearTaps(long long s, long long d, long long i, Taps& taps) {
  const long long num = (2 * i + 1) * s - d; // source position times 2d, from the first centre
  const long long den = 2 * d;
  const long long k = num <= 0 ? 0 : num / den;
  const long long frac = num <= 0 ? 0 : num % den;
  if (k >= s - 1 || frac == 0) {
    taps.Index.push_back(static_cast<int>(std::min(k, s - 1)));
    taps.Weight.push_back(One);
    return;
  }
  const auto far = static_cast<uint32_t>((frac * One + den / 2) / den);
  taps.Index.push_back(static_cast<int>(k));
  taps.Weight.push_back(One - far);
  taps.Index.push_back(static_cast<int>(k + 1));
  taps.Weight.push_back(far);
}

// Taps of target positions [first, last) of a run of d pixels drawn from s.
Taps BuildTaps(int s, int d, int first, int last) {
  Taps taps;
  for (int i = first; i < last; ++i) {
    taps.First.push_back(static_cast<int>(taps.Index.size()));
    if (s > d)
      AreaTaps(s, d, i, taps);
    else
      LinearTaps(s, d, i, taps);
  }
  taps.First.push_back(static_cast<int>(taps.Index.size()));
  return taps;
}

// Pixel I/O of both kinds of bitmap, so one filter serves them all.
uint32_t PixelAt(const Bitmap& source, int y, int x) {
  return source.Row(y)[x];
}
uint32_t PixelAt(const Bitmap24& source, int y, int x) {
  return LoadPixel24(source.Row(y) + 3 * x);
}
void PutPixel(Bitmap& dest, int y, int x, uint32_t pixel) {
  dest.Row(y)[x] = pixel;
}
void PutPixel(Bitmap24& dest, int y, int x, uint32_t pixel) {
  StorePixel24(dest.Row(y) + 3 * x, pixel);
}

template <class Dest, class Source>
void StretchAny(Dest& dest, const Rect& to, const Source& source, const Rect& from,
                const ClipRect& clip) {
  if (from.IsEmpty() || to.IsEmpty()) return;
  ZODU_ASSERT(Intersect(from, source.Bounds()) == from);
  const Rect visible = ClipToTarget(to, dest.Bounds(), clip);
  if (visible.IsEmpty()) return;

  const int width = visible.Width();
  const Taps columns =
      BuildTaps(from.Width(), to.Width(), visible.Left - to.Left, visible.Right - to.Left);
  const Taps rows =
      BuildTaps(from.Height(), to.Height(), visible.Top - to.Top, visible.Bottom - to.Top);

  // Horizontal pass over the source rows the visible target rows need:
  // three channels per target column, with MiddleBits of fraction.
  const int firstRow = rows.Lowest();
  const int rowCount = rows.Highest() - firstRow + 1;
  const size_t middleStride = static_cast<size_t>(width) * 3;
  std::vector<uint16_t> middle(middleStride * rowCount);
  constexpr uint32_t horizontalHalf = 1u << (WeightBits - MiddleBits - 1);
  for (int r = 0; r < rowCount; ++r) {
    const int sy = from.Top + firstRow + r;
    uint16_t* out = middle.data() + middleStride * r;
    for (int x = 0; x < width; ++x) {
      uint32_t red = 0, green = 0, blue = 0;
      for (int t = columns.First[x]; t < columns.First[x + 1]; ++t) {
        const uint32_t p = PixelAt(source, sy, from.Left + columns.Index[t]);
        const uint32_t w = columns.Weight[t];
        red += w * ((p >> 16) & 0xFF);
        green += w * ((p >> 8) & 0xFF);
        blue += w * (p & 0xFF);
      }
      constexpr int shift = WeightBits - MiddleBits;
      out[3 * x] = static_cast<uint16_t>((red + horizontalHalf) >> shift);
      out[3 * x + 1] = static_cast<uint16_t>((green + horizontalHalf) >> shift);
      out[3 * x + 2] = static_cast<uint16_t>((blue + horizontalHalf) >> shift);
    }
  }

  // Vertical pass: weighted sums of middle rows, rounded back to bytes.
  constexpr int finalShift = WeightBits + MiddleBits;
  constexpr uint32_t finalHalf = 1u << (finalShift - 1);
  std::vector<uint32_t> sums(middleStride);
  for (int y = 0; y < visible.Height(); ++y) {
    std::fill(sums.begin(), sums.end(), finalHalf);
    for (int t = rows.First[y]; t < rows.First[y + 1]; ++t) {
      const uint16_t* in = middle.data() + middleStride * (rows.Index[t] - firstRow);
      const uint32_t w = rows.Weight[t];
      for (size_t e = 0; e < middleStride; ++e)
        sums[e] += w * in[e];
    }
    for (int x = 0; x < width; ++x) {
      const uint32_t red = std::min<uint32_t>(sums[3 * x] >> finalShift, 255);
      const uint32_t green = std::min<uint32_t>(sums[3 * x + 1] >> finalShift, 255);
      const uint32_t blue = std::min<uint32_t>(sums[3 * x + 2] >> finalShift, 255);
      PutPixel(dest, visible.Top + y, visible.Left + x, RGBPixel(red, green, blue));
    }
  }
}

template <class Pixels> Pixels StretchedAny(const Pixels& source, int width, int height) {
  Pixels result(width, height);
  StretchAny(result, result.Bounds(), source, source.Bounds(), std::nullopt);
  return result;
}

} // namespace

void StretchCopy(Bitmap& dest, const Rect& to, const Bitmap& source, const Rect& from,
                 const ClipRect& clip) {
  StretchAny(dest, to, source, from, clip);
}
void StretchCopy(Bitmap& dest, const Rect& to, const Bitmap24& source, const Rect& from,
                 const ClipRect& clip) {
  StretchAny(dest, to, source, from, clip);
}

Bitmap Stretched(const Bitmap& source, int width, int height) {
  return StretchedAny(source, width, height);
}
Bitmap24 Stretched(const Bitmap24& source, int width, int height) {
  return StretchedAny(source, width, height);
}

} // namespace gfx
