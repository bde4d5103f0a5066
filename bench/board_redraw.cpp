// The board's redraw with 1000 Card pieces scattered on a 1920 x 1080 and a
// 3840 x 2160 board: a full redraw (RedrawRect of the whole board), the trays
// and pieces alone, and a ResizeBoard of the same game, each printed as a
// ratio to one plain copy of the board buffer measured in the same run.
// Target: the full redraw costs at most 12 plain copies. Every time is the
// median of repeated runs, the copy's timed over 16 copies a run; the ratios
// are measured side by side, each round of copies followed by a round of the
// measured operation, and the median round's counts. The picture
// is the seeding photo scaled to four fifths of the board, cut as a new game
// cuts it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "bench_game.h"
#include "gfx/raster.h"
#include "util/jiginfo.h"

namespace {

// A game in play: the cut of a new game, scattered over the whole board.
class BenchBoard : public BenchGame {
public:
  BenchBoard(HeadlessHost& host, BoardSize size) : BenchGame(host, size) {
    SortByGroup(Board().Pieces());
    UpdateRelativePositions(Board());
    ResizeBoard(size.Width, size.Height, true);
  }
};

using Game = BenchGameOf<BenchBoard>;

// One copy of the board buffer to the screen, timed over 16 copies a run.
void PlainCopy(benchmark::State& state, int k) {
  Game& game = GameFor<BenchBoard>(k);
  const gfx::Bitmap& buffer = game.Board->BoardBuffer();
  gfx::Bitmap& screen = game.Host.Screen();
  TimeRepeated(state, 16, [&](int) {
    gfx::CopyRect(screen, {0, 0}, buffer, buffer.Bounds(), gfx::CopyMode::SrcCopy);
    benchmark::DoNotOptimize(screen.Bits());
    benchmark::ClobberMemory();
  });
}

void FullRedraw(benchmark::State& state, int k) {
  Game& game = GameFor<BenchBoard>(k);
  const gfx::Rect whole = game.Board->BoardBuffer().Bounds();
  for (auto _ : state) {
    game.Board->RedrawRect(whole);
    benchmark::ClobberMemory();
  }
  state.counters["pieces"] = game.Board->PieceTotal();
}

// The trays and pieces alone, without the mural and the clean copy: the part
// of the redraw that the piece layer's drawing costs.
void PiecesOnly(benchmark::State& state, int k) {
  Game& game = GameFor<BenchBoard>(k);
  gfx::Bitmap target = game.Board->BoardBuffer();
  for (auto _ : state) {
    game.Board->DrawTrays(target, nullptr);
    benchmark::ClobberMemory();
  }
}

void Resize(benchmark::State& state, int k) {
  Game& game = GameFor<BenchBoard>(k);
  for (auto _ : state) {
    game.Board->ResizeBoard(Sizes[k].Width, Sizes[k].Height, true);
    benchmark::ClobberMemory();
  }
}

} // namespace

int main(int argc, char** argv) {
  // --ratios-only skips the Google Benchmark runs and prints the ratios alone.
  const bool ratiosOnly = argc == 2 && std::strcmp(argv[1], "--ratios-only") == 0;
  for (int k = 0; k < 2; ++k) {
    const std::string size = Sizes[k].Name();
    Steady(benchmark::RegisterBenchmark(("PlainCopy/" + size).c_str(), PlainCopy, k))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    Steady(benchmark::RegisterBenchmark(("FullRedraw/" + size).c_str(), FullRedraw, k))
        ->Unit(benchmark::kMillisecond);
    Steady(benchmark::RegisterBenchmark(("PiecesOnly/" + size).c_str(), PiecesOnly, k))
        ->Unit(benchmark::kMillisecond);
    Steady(benchmark::RegisterBenchmark(("ResizeBoard/" + size).c_str(), Resize, k))
        ->Unit(benchmark::kMillisecond);
  }
  if (!ratiosOnly && !RunBenchmarks(argc, argv)) return 1;

  std::printf("\nRatios to one plain copy of the board buffer, measured side by side:\n");
  for (int k = 0; k < 2; ++k) {
    Game& game = GameFor<BenchBoard>(k);
    BenchBoard& board = *game.Board;
    const gfx::Bitmap& buffer = board.BoardBuffer();
    gfx::Bitmap& screen = game.Host.Screen();
    gfx::Bitmap target = buffer;
    const gfx::Rect whole = buffer.Bounds();
    auto copy = [&](int) {
      gfx::CopyRect(screen, {0, 0}, buffer, whole, gfx::CopyMode::SrcCopy);
      benchmark::ClobberMemory();
    };
    const std::pair<const char*, std::function<void(int)>> measured[] = {
        {"FullRedraw", [&](int) { board.RedrawRect(whole); }},
        {"PiecesOnly", [&](int) { board.DrawTrays(target, nullptr); }},
        {"ResizeBoard", [&](int) { board.ResizeBoard(Sizes[k].Width, Sizes[k].Height, true); }},
    };
    for (const auto& [name, run] : measured) {
      const double ratio = PairedRatio(16, copy, 2, run);
      std::printf("  %-12s %-10s %7.2f x%s\n", name, Sizes[k].Name().c_str(), ratio,
                  std::string(name) == "FullRedraw" ? "  (target: at most 12 x)" : "");
    }
  }
  return 0;
}
