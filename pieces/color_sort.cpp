#include "pieces/color_sort.h"

#include <algorithm>
#include <bit>
#include <climits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "util/error.h"
#include "util/sort.h"

namespace {

int Channel(int32_t colour, int shift) {
  return (colour >> shift) & 0xFF;
}

template <typename T> int Order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// The colours not yet ranked, in index order, a channel an array. A ranked
// colour stays in its place with a red that no colour is near, so no array
// is shifted on every step; the arrays are closed up when half of them is
// ranked.
class TColoursLeft {
public:
  explicit TColoursLeft(const std::vector<int32_t>& colours) {
    const size_t n = colours.size();
    for (size_t k = 1; k < n; ++k) {
      FIndex.push_back(static_cast<int>(k));
      FRed.push_back(static_cast<int16_t>(Channel(colours[k], 0)));
      FGreen.push_back(static_cast<int16_t>(Channel(colours[k], 8)));
      FBlue.push_back(static_cast<int16_t>(Channel(colours[k], 16)));
    }
    FLive = FIndex.size();
  }

  // The index of the colour nearest colour, the first in index order of
  // equally near ones, taken out of those left.
  int TakeNearest(int32_t colour) {
    const TTarget target(colour);
    const size_t j = FirstAt(target, NearestDistance(target));
    const int index = FIndex[j];
    FRed[j] = Taken;
    if (--FLive <= FIndex.size() / 2) CloseUp();
    return index;
  }

private:
  // A red 745 or more from every channel value: a taken colour's distance
  // exceeds that of every colour left (at most 3 * 255^2).
  static constexpr int16_t Taken = 1000;

  // The colour the distances are taken to, its channels also in every lane.
  struct TTarget {
    explicit TTarget(int32_t colour)
        : R(Channel(colour, 0)), G(Channel(colour, 8)), B(Channel(colour, 16)) {}
    int R, G, B;
#if defined(__SSE2__)
    __m128i Reds = _mm_set1_epi16(static_cast<int16_t>(R));
    __m128i Greens = _mm_set1_epi16(static_cast<int16_t>(G));
    __m128i Blues = _mm_set1_epi16(static_cast<int16_t>(B));
#endif
  };

  int Distance(size_t j, const TTarget& t) const {
    const int dr = FRed[j] - t.R, dg = FGreen[j] - t.G, db = FBlue[j] - t.B;
    return dr * dr + dg * dg + db * db;
  }

#if defined(__SSE2__)
  // The squared distances of colours j .. j + 7 to (cr, cg, cb), in two
  // halves of four: the channels' differences fit 16 bits, their squares and
  // sums 32.
  void Distances8(size_t j, const TTarget& t, __m128i& low, __m128i& high) const {
    auto load = [j](const std::vector<int16_t>& v) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v.data() + j));
    };
    const __m128i dr = _mm_sub_epi16(load(FRed), t.Reds),
                  dg = _mm_sub_epi16(load(FGreen), t.Greens);
    const __m128i db = _mm_sub_epi16(load(FBlue), t.Blues), zero = _mm_setzero_si128();
    const __m128i rgLow = _mm_unpacklo_epi16(dr, dg), rgHigh = _mm_unpackhi_epi16(dr, dg);
    const __m128i bLow = _mm_unpacklo_epi16(db, zero), bHigh = _mm_unpackhi_epi16(db, zero);
    low = _mm_add_epi32(_mm_madd_epi16(rgLow, rgLow), _mm_madd_epi16(bLow, bLow));
    high = _mm_add_epi32(_mm_madd_epi16(rgHigh, rgHigh), _mm_madd_epi16(bHigh, bHigh));
  }

  static __m128i Min32(__m128i a, __m128i b) {
    const __m128i aGreater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(aGreater, b), _mm_andnot_si128(aGreater, a));
  }
#endif

  int NearestDistance(const TTarget& t) const {
    const size_t n = FIndex.size();
    size_t j = 0;
    int best = INT_MAX;
#if defined(__SSE2__)
    __m128i least = _mm_set1_epi32(INT_MAX);
    for (; j + 8 <= n; j += 8) {
      __m128i low, high;
      Distances8(j, t, low, high);
      least = Min32(least, Min32(low, high));
    }
    alignas(16) int lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), least);
    for (const int lane : lanes)
      best = std::min(best, lane);
#endif
    for (; j < n; ++j)
      best = std::min(best, Distance(j, t));
    return best;
  }

  size_t FirstAt(const TTarget& t, int distance) const {
    const size_t n = FIndex.size();
    size_t j = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi32(distance);
    for (; j + 8 <= n; j += 8) {
      __m128i low, high;
      Distances8(j, t, low, high);
      const int hits = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(low, wanted))) |
                       _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(high, wanted))) << 4;
      if (hits != 0) return j + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(hits)));
    }
#endif
    for (; j < n; ++j)
      if (Distance(j, t) == distance) return j;
    ZODU_ASSERT(false);
    return 0;
  }

  void CloseUp() {
    size_t to = 0;
    for (size_t j = 0; j < FIndex.size(); ++j) {
      if (FRed[j] == Taken) continue;
      FIndex[to] = FIndex[j];
      FRed[to] = FRed[j];
      FGreen[to] = FGreen[j];
      FBlue[to] = FBlue[j];
      ++to;
    }
    for (auto* v : {&FRed, &FGreen, &FBlue})
      v->resize(to);
    FIndex.resize(to);
  }

  std::vector<int> FIndex;
  std::vector<int16_t> FRed, FGreen, FBlue;
  size_t FLive = 0;
};

} // namespace

void RankColorChain(std::vector<int32_t>& colours, const std::function<void(int, int)>& progress) {
  const int n = static_cast<int>(colours.size());
  if (n == 0) return;
  TColoursLeft left(colours);
  int32_t current = colours[0];
  colours[0] = ColorRankBit;
  for (int rank = 1; rank < n; ++rank) {
    const size_t k = static_cast<size_t>(left.TakeNearest(current));
    current = colours[k];
    colours[k] = rank + ColorRankBit;
    if (progress) progress(rank + 1, n);
  }
}

void TPieces::RankColors() {
  TLongWork work(FReport, true);
  MeasureColors();
  std::vector<int32_t> colours;
  colours.reserve(FPieces.size());
  for (const auto& piece : FPieces)
    colours.push_back(piece->ColorKey);
  RankColorChain(
      colours, [this](int done, int total) { FReport.Progress(done, total, "Sorting colors: "); });
  for (size_t k = 0; k < FPieces.size(); ++k)
    FPieces[k]->ColorKey = colours[k];
}

int ComparePieces(const TFormPiece& a, const TFormPiece& b, int mode) {
  switch (mode & 0x7F) {
  case smGroup:
    if (int c = Order(a.Group, b.Group)) return c;
    return Order(a.Index, b.Index);
  case smShape:
    return Order(a.ShapeClass, b.ShapeClass);
  case smColor:
    return Order(a.ColorKey, b.ColorKey);
  case smShapeColor:
    if (int c = Order(a.ShapeClass, b.ShapeClass)) return c;
    return Order(a.ColorKey, b.ColorKey);
  case smRandom:
    return Order(a.RandomKey, b.RandomKey);
  default:
    return 0;
  }
}

void SortPieces(TPieceList& list, int mode) {
  mode &= 0x7F;
  if (mode > smRandom || list.empty()) return;
  SortRecords(list.data(), list.size(), sizeof(TFormPiece*), [mode](const void* a, const void* b) {
    return ComparePieces(**static_cast<TFormPiece* const*>(a), **static_cast<TFormPiece* const*>(b),
                         mode);
  });
}
