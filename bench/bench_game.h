// The game the board benchmarks measure, and the report they share: the seeding photo scaled to
// four fifths of a 1920 x 1080 or 3840 x 2160 board, asked for 1000 Card pieces, cut and scattered
// as a new game does it, on a headless host of that size.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/move.h"
#include "cut_records.h"
#include "game/host_view.h"
#include "gfx/image_io.h"
#include "gfx/jpeg.h"
#include "gfx/stretch.h"
#include "host/headless_host.h"
#include "paired.h"
#include "pieces/grid.h"
#include "util/jiginfo.h"
#include "util/random.h"

struct BoardSize {
  int Width, Height;
  std::string Name() const { return std::to_string(Width) + "x" + std::to_string(Height); }
};
inline constexpr BoardSize Sizes[] = {{1920, 1080}, {3840, 2160}};

inline const gfx::Bitmap24& Photo() {
  static const gfx::Bitmap24 photo =
      gfx::DecodeJpeg(gfx::ReadFileBytes(ZODU_SOURCE_DIR "/assets/seeding.jpg"));
  return photo;
}

class BenchGame : public TOverHost<TMove> {
public:
  static constexpr int Requested = 1000;

  BenchGame(HeadlessHost& host, BoardSize size) : TOverHost<TMove>(host) {
    const int w = size.Width * 4 / 5, h = size.Height * 4 / 5;
    FPicture = gfx::Stretched(Photo(), w, h);
    SetUpCutRecords(FJigInfo, w, h, Requested);
    FJigInfo.Seed = 20240601;
    FConfig->OutlineStyle = osCard;
    host.Ctl().Change("Outlines", [](ControlState& s) { s.Tag = osCard; });
    host.Ctl().Change("PaintBox1", [&](ControlState& s) {
      s.Width = size.Width;
      s.Height = size.Height;
    });
    host.Screen().SetSize(size.Width, size.Height);
    FConfig->BoardWidth = size.Width;
    FConfig->BoardHeight = size.Height;

    RandomState = static_cast<uint32_t>(FJigInfo.Seed);
    BuildPieceMap(false);
    CreatePieceList();
    BuildMaskBuffer();
    BuildPieceImages(FMaskBuffer);
    CreateBoard();
    Scatter(AllPieces(), Board().InnerRect());
  }
};

// A board of one of the Sizes with its headless host, built once per program
// and kept for every benchmark of that size.
template <class BoardType> struct BenchGameOf {
  HeadlessHost Host;
  std::unique_ptr<BoardType> Board;
};

template <class BoardType> BenchGameOf<BoardType>& GameFor(int k) {
  static std::map<int, std::unique_ptr<BenchGameOf<BoardType>>> games;
  auto& game = games[k];
  if (!game) {
    game = std::make_unique<BenchGameOf<BoardType>>();
    game->Board = std::make_unique<BoardType>(game->Host, Sizes[k]);
  }
  return *game;
}

// Every benchmark whose time enters a ratio runs Repetitions times and its
// median counts, so that one run disturbed by the rest of the machine moves
// no ratio.
inline constexpr int Repetitions = 9;
inline benchmark::internal::Benchmark* Steady(benchmark::internal::Benchmark* b) {
  return b->Repetitions(Repetitions)->ReportAggregatesOnly(true)->MinTime(0.05);
}

// A baseline of a few microseconds is mostly the clock's and the loop's own
// noise: it is timed over Times copies in one run and reported per copy.
template <class Copy> void TimeRepeated(benchmark::State& state, int times, Copy&& copy) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < times; ++i)
      copy(i);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count() / times);
  }
}

// Runs the registered benchmarks; false on an unknown argument.
inline bool RunBenchmarks(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return true;
}
