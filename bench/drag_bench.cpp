// The cost of moving pieces on a 1920 x 1080 and a 3840 x 2160 board of 1000
// Card pieces, printed as ratios to baselines measured in the same run:
// - one drag step (DragTo) of a lifted single piece and of a lifted group of
//   500 pieces, over one plain copy of that moving image's rectangle from
//   the board buffer to the screen, at the same places (target: at most 4 x),
//   the copy timed over 64 copies a run;
// - the whole drop of the 500-piece group, with its join of a neighbour and
//   the repaint, over one full redraw of the board (target: at most 2 x).
// Every time is the median of repeated runs; the ratios are measured side by
// side, each round of the baseline followed by a round of the measured
// operation, and the median round's counts. The picture is the seeding photo
// scaled to four fifths of the board, cut as a new game cuts it; the group is
// the first 500 pieces, joined in place.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench_game.h"
#include "gfx/raster.h"
#include "pieces/color_sort.h"
#include "util/jiginfo.h"

namespace {

constexpr int GroupPieces = 500;

// A game in play: the cut of a new game scattered over the board, with its
// first 500 pieces joined into one group near the top-left corner and the
// piece below the group's first column lying loose where it fits.
class DragBoard : public BenchGame {
public:
  DragBoard(HeadlessHost& host, BoardSize size) : BenchGame(host, size) {
    FConfig->ShowShadows = true;
    FConfig->SoundOn = false;
    FConfig->SnapDivisor = PlayingSnapDivisor;

    TFormPiece& first = Piece(0);
    first.Left = 40;
    first.Top = 40;
    for (int k = 0; k < GroupPieces; ++k) {
      TFormPiece& p = Piece(k);
      SnapTo(p, first);
      p.Group = first.Group;
      p.Joined = true;
    }
    FJigInfo.SolvedCount = GroupPieces;
    PlaceNeighbour();
    // The board's groups keep their relative places through the resize.
    UpdateRelativePositions(Board());
    ResizeBoard(size.Width, size.Height, true);
  }

  // The piece below the group's last piece, loose, 3 pixels off its fitting place.
  TFormPiece& Neighbour() { return Piece(GroupPieces - 1 + FJigInfo.Columns); }
  void PlaceNeighbour() {
    TFormPiece& n = Neighbour();
    const TFormPiece& above = Piece(n.Index - FJigInfo.Columns);
    SnapTo(n, above);
    n.MoveBy(3, 3);
    SortPieces(Board().Pieces(), smGroup);
  }

  // Lifts piece k with its group and holds it by its top-left corner.
  void Hold(int k) {
    LiftGroup(Piece(k));
    TrackMouse(Piece(k).Left, Piece(k).Top);
  }

  // The group lifted again with its neighbour loose beside it, as before a drop.
  void LiftGroupToDrop() {
    TFormPiece& n = Neighbour();
    if (n.Joined) UnlockFromGroup(n);
    PlaceNeighbour();
    Hold(0);
  }
};

using Game = BenchGameOf<DragBoard>;

// The piece lifted by each drag benchmark: a lone one, or the group's first.
int LiftedPiece(bool group) {
  return group ? 0 : GroupPieces + 1;
}

// Where the k-th drag step takes the image, relative to where it was lifted:
// a few pixels back and forth, as a mouse delivers them.
gfx::Point StepOffset(int k) {
  const int d = (k % 8) - 4;
  return {3 * d, 2 * d};
}

// One plain copy of the rectangle the lifted image covers, at each place the
// drag steps take it, so that the copy meets the caches as the steps do;
// timed over 64 copies (eight rounds of the steps) a run.
void ImageCopy(benchmark::State& state, int k, bool group) {
  Game& game = GameFor<DragBoard>(k);
  game.Board->Hold(LiftedPiece(group));
  const gfx::Rect r = game.Board->MoveRect();
  game.Board->Release();
  const gfx::Bitmap& buffer = game.Board->BoardBuffer();
  gfx::Bitmap& screen = game.Host.Screen();
  TimeRepeated(state, 64, [&](int step) {
    const gfx::Point d = StepOffset(step);
    const gfx::Rect at = r.Offset(d.X, d.Y);
    gfx::CopyRect(screen, {at.Left, at.Top}, buffer, at, gfx::CopyMode::SrcCopy);
    benchmark::DoNotOptimize(screen.Bits());
    benchmark::ClobberMemory();
  });
  state.counters["pixels"] = static_cast<double>(r.Width()) * r.Height();
}

void DragStep(benchmark::State& state, int k, bool group) {
  Game& game = GameFor<DragBoard>(k);
  DragBoard& board = *game.Board;
  const int piece = LiftedPiece(group);
  board.Hold(piece);
  const gfx::Point grab{board.Piece(piece).Left, board.Piece(piece).Top};
  int step = 0;
  for (auto _ : state) {
    const gfx::Point d = StepOffset(step++);
    board.DragTo(grab.X + d.X, grab.Y + d.Y, dsDragPieces);
    benchmark::ClobberMemory();
  }
  board.Release();
}

void FullRedraw(benchmark::State& state, int k) {
  Game& game = GameFor<DragBoard>(k);
  const gfx::Rect whole = game.Board->BoardBuffer().Bounds();
  for (auto _ : state) {
    game.Board->RedrawRect(whole);
    benchmark::ClobberMemory();
  }
}

// The group put down where it was lifted: every piece tried against its
// neighbours, the loose neighbour joined, the list sorted, the area repainted.
void GroupDrop(benchmark::State& state, int k) {
  Game& game = GameFor<DragBoard>(k);
  DragBoard& board = *game.Board;
  int joins = 0;
  for (auto _ : state) {
    state.PauseTiming();
    board.LiftGroupToDrop();
    state.ResumeTiming();
    board.DropPieces(nullptr, true);
    benchmark::ClobberMemory();
    joins += board.Neighbour().Joined ? 1 : 0;
  }
  state.counters["joined"] = benchmark::Counter(joins, benchmark::Counter::kAvgIterations);
}

// A drag step over one copy of the image's rectangle at the same place,
// measured side by side: rounds of 64 copies, then 64 steps.
double SideBySideDragRatio(int k, bool group) {
  Game& game = GameFor<DragBoard>(k);
  DragBoard& board = *game.Board;
  const int piece = LiftedPiece(group);
  board.Hold(piece);
  const gfx::Rect r = board.MoveRect();
  const gfx::Point grab{board.Piece(piece).Left, board.Piece(piece).Top};
  const gfx::Bitmap& buffer = board.BoardBuffer();
  gfx::Bitmap& screen = game.Host.Screen();
  const int times = group ? 8 : 64;
  const double ratio = PairedRatio(
      times,
      [&](int step) {
        const gfx::Point d = StepOffset(step);
        const gfx::Rect at = r.Offset(d.X, d.Y);
        gfx::CopyRect(screen, {at.Left, at.Top}, buffer, at, gfx::CopyMode::SrcCopy);
        benchmark::ClobberMemory();
      },
      times,
      [&](int step) {
        const gfx::Point d = StepOffset(step);
        board.DragTo(grab.X + d.X, grab.Y + d.Y, dsDragPieces);
        benchmark::ClobberMemory();
      });
  board.Release();
  return ratio;
}

// The group's drop over one full redraw of the board, measured side by side:
// rounds of two redraws, then two drops, the group lifted again before each
// outside its time.
double SideBySideDropRatio(int k) {
  Game& game = GameFor<DragBoard>(k);
  DragBoard& board = *game.Board;
  const gfx::Rect whole = board.BoardBuffer().Bounds();
  return PreparedPairedRatio(
      2,
      [&](int) {
        board.RedrawRect(whole);
        benchmark::ClobberMemory();
      },
      2, [&](int) { board.LiftGroupToDrop(); },
      [&](int) {
        board.DropPieces(nullptr, true);
        benchmark::ClobberMemory();
      });
}

} // namespace

int main(int argc, char** argv) {
  // --ratios-only skips the Google Benchmark runs (minutes) and prints the
  // side-by-side ratios alone, for quick turns while tuning them.
  const bool ratiosOnly = argc == 2 && std::strcmp(argv[1], "--ratios-only") == 0;
  for (int k = 0; k < 2; ++k) {
    const std::string size = Sizes[k].Name();
    for (bool group : {false, true}) {
      const std::string lifted = group ? "Group500/" : "Piece/";
      Steady(
          benchmark::RegisterBenchmark(("ImageCopy/" + lifted + size).c_str(), ImageCopy, k, group))
          ->UseManualTime()
          ->Unit(benchmark::kMicrosecond);
      Steady(
          benchmark::RegisterBenchmark(("DragStep/" + lifted + size).c_str(), DragStep, k, group))
          ->Unit(benchmark::kMicrosecond);
    }
    Steady(benchmark::RegisterBenchmark(("FullRedraw/" + size).c_str(), FullRedraw, k))
        ->Unit(benchmark::kMillisecond);
    Steady(benchmark::RegisterBenchmark(("GroupDrop/" + size).c_str(), GroupDrop, k))
        ->Unit(benchmark::kMillisecond);
  }
  if (!ratiosOnly && !RunBenchmarks(argc, argv)) return 1;

  std::printf("\nRatios to baselines, measured side by side:\n");
  for (int k = 0; k < 2; ++k) {
    const std::string size = Sizes[k].Name();
    for (bool group : {false, true}) {
      const std::string name = std::string("DragStep/") + (group ? "Group500/" : "Piece/") + size;
      const double ratio = SideBySideDragRatio(k, group);
      std::printf("  %-28s %7.2f x  (target: at most 4 x one copy of the image)\n", name.c_str(),
                  ratio);
    }
    std::printf("  %-28s %7.2f x  (target: at most 2 x one full redraw)\n",
                ("GroupDrop/" + size).c_str(), SideBySideDropRatio(k));
  }
  return 0;
}
