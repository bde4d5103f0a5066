#include "pieces/color_sort.h"

#include <climits>

#include "host/host.h"
#include "util/sort.h"

namespace {

int Channel(int32_t colour, int shift) {
  return (colour >> shift) & 0xFF;
}

template <typename T> int Order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

void RankColorChain(std::vector<int32_t>& colours, const std::function<void(int, int)>& progress) {
  const int n = static_cast<int>(colours.size());
  if (n == 0) return;
  // The colours not yet ranked, split into channels and kept in index order,
  // so the scan for the nearest is a plain loop over three arrays.
  std::vector<int> index, red, green, blue;
  index.reserve(static_cast<size_t>(n));
  for (int k = 1; k < n; ++k) {
    index.push_back(k);
    red.push_back(Channel(colours[static_cast<size_t>(k)], 0));
    green.push_back(Channel(colours[static_cast<size_t>(k)], 8));
    blue.push_back(Channel(colours[static_cast<size_t>(k)], 16));
  }
  int32_t current = colours[0];
  colours[0] = ColorRankBit;
  for (int rank = 1; rank < n; ++rank) {
    const int cr = Channel(current, 0), cg = Channel(current, 8), cb = Channel(current, 16);
    const size_t left = index.size();
    size_t nearest = 0;
    int best = INT_MAX;
    for (size_t j = 0; j < left; ++j) {
      const int dr = red[j] - cr, dg = green[j] - cg, db = blue[j] - cb;
      const int d = dr * dr + dg * dg + db * db;
      if (d < best) {
        best = d;
        nearest = j;
      }
    }
    const size_t k = static_cast<size_t>(index[nearest]);
    current = colours[k];
    colours[k] = rank + ColorRankBit;
    const auto at = static_cast<std::ptrdiff_t>(nearest);
    index.erase(index.begin() + at);
    red.erase(red.begin() + at);
    green.erase(green.begin() + at);
    blue.erase(blue.begin() + at);
    if (progress) progress(rank + 1, n);
  }
}

void TPieces::RankColors() {
  TLongWork work(FHost, true);
  MeasureColors();
  std::vector<int32_t> colours;
  colours.reserve(FPieces.size());
  for (const auto& piece : FPieces)
    colours.push_back(piece->ColorKey);
  RankColorChain(colours, [this](int done, int total) {
    ShowProgress(FHost, done, total, "Sorting colors: ");
  });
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
