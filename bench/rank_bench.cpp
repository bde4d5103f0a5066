// Colour ranking of 5000 pieces (a 100 x 50 grid of 48-pixel boxes over the
// sample photo at 4000 x 2000): RankColors measures every piece and chains
// the colours, PieceCount^2 / 2 distances. Printed as ratios to baselines of
// the same run: one SortRecords of the 5000 pieces by colour key, and one
// pass measuring every piece's colour.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "gfx/image_io.h"
#include "gfx/jpeg.h"
#include "gfx/stretch.h"
#include "host/headless_host.h"
#include "pieces/color_sort.h"
#include "pieces/piece.h"
#include "util/jiginfo.h"
#include "util/random.h"

namespace {

constexpr int Columns = 100, Rows = 50, Cell = 40, Box = 48;

class BenchPieces : public TPieces {
public:
  explicit BenchPieces(Host& host) : TPieces(host) {
    ResetJigRecords();
    JigInfo.Columns = Columns;
    JigInfo.Rows = Rows;
    JigInfo.PieceCount = Columns * Rows;
    const gfx::Bitmap photo =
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
};

BenchPieces& Pieces() {
  static HeadlessHost host;
  static BenchPieces pieces(host);
  return pieces;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The best of a few runs of work, in seconds.
template <class Work> double Best(int runs, const Work& work) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(best, Seconds(start));
  }
  return best;
}

// The pieces in a shuffled order, by the program's own generator.
TPieceList Shuffled() {
  TPieceList list = Pieces().AllPieces();
  RandomState = 1;
  for (size_t k = list.size(); k > 1; --k)
    std::swap(list[k - 1], list[Random(static_cast<uint32_t>(k))]);
  return list;
}

double SortSeconds() {
  static const double seconds = [] {
    Pieces().RankColors();
    const TPieceList shuffled = Shuffled();
    return Best(20, [&] {
      TPieceList list = shuffled;
      SortPieces(list, smColor);
      benchmark::DoNotOptimize(list.data());
    });
  }();
  return seconds;
}

double MeasureSeconds() {
  static const double seconds = Best(20, [] { Pieces().MeasureColors(); });
  return seconds;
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

void BM_RankColors(benchmark::State& state) {
  const double sort = SortSeconds(), measure = MeasureSeconds();
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Pieces().RankColors();
    total += Seconds(start);
    ++runs;
  }
  state.counters["rank_over_sort"] = total / runs / sort;
  state.counters["rank_over_measure"] = total / runs / measure;
}
BENCHMARK(BM_RankColors)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
