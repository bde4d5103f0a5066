// Colour ranking of 5000 pieces (a 100 x 50 grid of 48-pixel boxes over the
// sample photo at 4000 x 2000): RankColors measures every piece and chains
// the colours, PieceCount^2 / 2 distances. Printed as ratios to baselines
// measured side by side with it: one SortRecords of the 5000 pieces by colour
// key, and one pass measuring every piece's colour on one thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "game/host_view.h"
#include "gfx/image_io.h"
#include "gfx/jpeg.h"
#include "gfx/stretch.h"
#include "host/headless_host.h"
#include "paired.h"
#include "pieces/color_sort.h"
#include "pieces/piece.h"
#include "util/jiginfo.h"
#include "util/random.h"

namespace {

constexpr int Columns = 100, Rows = 50, Cell = 40, Box = 48;

class BenchPieces : public TOverHost<TPieces> {
public:
  explicit BenchPieces(Host& host) : TOverHost<TPieces>(host) {
    FJigInfo.Columns = Columns;
    FJigInfo.Rows = Rows;
    FJigInfo.PieceCount = Columns * Rows;
    const gfx::Bitmap24 photo =
        gfx::DecodeJpeg(gfx::ReadFileBytes(ZODU_SOURCE_DIR "/assets/seeding.jpg"));
    FPicture = gfx::Stretched(photo, Columns * Cell, Rows * Cell);
    CreatePieceList();
    for (TFormPiece* p : AllPieces()) {
      // Boxes overlap their neighbours by their tabs, as cut pieces do.
      p->HomeX = std::clamp(p->Index % Columns * Cell - (Box - Cell) / 2, 0, Columns * Cell - Box);
      p->HomeY = std::clamp(p->Index / Columns * Cell - (Box - Cell) / 2, 0, Rows * Cell - Box);
      p->Width = p->Height = Box;
    }
  }

  // Every piece's colour measured on this thread alone: a baseline whose
  // cost is the same from one run to the next, which a pass spread over the
  // workers is not (much of it is waking them).
  void MeasureColorsHere() {
    for (TFormPiece* p : AllPieces())
      MeasureColor(*p);
  }
};

BenchPieces& Pieces() {
  static HeadlessHost host;
  static BenchPieces pieces(host);
  return pieces;
}

// The pieces in a shuffled order, by the program's own generator.
TPieceList Shuffled() {
  TPieceList list = Pieces().AllPieces();
  RandomState = 1;
  for (size_t k = list.size(); k > 1; --k)
    std::swap(list[k - 1], list[Random(static_cast<uint32_t>(k))]);
  return list;
}

void BM_SortByColor(benchmark::State& state) {
  Pieces().RankColors();
  const TPieceList shuffled = Shuffled();
  for (auto _ : state) {
    TPieceList list = shuffled;
    SortPieces(list, smColor);
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_SortByColor)->Unit(benchmark::kMicrosecond);

// The ratios are measured side by side: rounds of the baseline (20 sorts, or
// 4 measures on one thread) each followed by one ranking, the median round's
// ratio.
void BM_RankColors(benchmark::State& state) {
  for (auto _ : state)
    Pieces().RankColors();
  const TPieceList shuffled = Shuffled();
  auto rank = [](int) { Pieces().RankColors(); };
  state.counters["rank_over_sort"] = PairedRatio(
      20,
      [&](int) {
        TPieceList list = shuffled;
        SortPieces(list, smColor);
        benchmark::DoNotOptimize(list.data());
      },
      1, rank);
  state.counters["rank_over_measure"] = PairedRatio(
      4, [](int) { Pieces().MeasureColorsHere(); }, 1, rank);
}
BENCHMARK(BM_RankColors)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
