#include "pieces/edges.h"

#include <gtest/gtest.h>

#include <vector>

#include "util/random.h"

namespace {

// How many draws lie between two generator states.
int DrawsBetween(uint32_t from, uint32_t to) {
  int n = 0;
  while (from != to && n < 1'000'000) {
    from = from * 134775813u + 1u;
    ++n;
  }
  return n;
}

std::vector<uint8_t> MakeMap(const TGridSize& grid, int style, int oddness, bool old, uint32_t seed,
                             TSeeds& seeds) {
  std::vector<uint8_t> map(static_cast<size_t>(grid.Width) * grid.Height, 0xEE);
  RandomState = seed;
  BuildPieceMap(map.data(), grid, style, oddness, old, seeds, nullptr);
  return map;
}

TEST(PieceCodes, DifferFromAllEightNeighboursAndRepeatFourCellsApart) {
  for (int r = 1; r <= 8; ++r)
    for (int c = 1; c <= 8; ++c) {
      const uint8_t code = PieceCode(r, c);
      EXPECT_GE(code, 16);
      EXPECT_LE(code, 31);
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
          if (dr || dc) {
            EXPECT_NE(code, PieceCode(r + dr, c + dc)) << r << "," << c;
          }
        }
      EXPECT_EQ(code, PieceCode(r + 4, c));
      EXPECT_EQ(code, PieceCode(r, c + 4));
    }
}

TEST(CornerJitter, OneDrawCappedPerStyle) {
  std::vector<uint8_t> map(16, 0);
  TBezier curves;
  curves.SetupCurves(map.data(), 4, nullptr, 1, 4);
  // A state whose next draw lies high in its range, so the caps show.
  const struct {
    int Style;
    int A;
    int Cap;
  } cases[] = {{csClassic, 80, 70}, {csBlip, 80, 70},    {csMixture, 80, 70},
               {csBubbles, 80, 60}, {csSquares, 80, 80}, {csStars, 80, 80}};
  for (const auto& c : cases) {
    TEdgeGenerator generator(curves, c.Style, 50);
    const uint32_t before = 0x9Fu;
    RandomState = before;
    const uint32_t raw = Random(static_cast<uint32_t>(c.A));
    ASSERT_GT(raw, 70u);
    RandomState = before;
    const int jitter = generator.CornerJitter(c.A);
    EXPECT_EQ(DrawsBetween(before, RandomState), 1);
    EXPECT_EQ(jitter, std::min<int>(static_cast<int>(raw), c.Cap)) << "style " << c.Style;
  }
  TEdgeGenerator generator(curves, csClassic, 50);
  const uint32_t before = RandomState;
  EXPECT_EQ(generator.CornerJitter(0), 0);
  EXPECT_EQ(DrawsBetween(before, RandomState), 1) << "Random(0) still advances the state";
}

// The draws of every cell come in the documented number: corner draws only
// above irregularity 10, four shoulder draws always (Random(0) at Oddness 0),
// two sign draws above 0, and Mixture's one draw per edge it draws.
TEST(EdgeGenerators, DrawTheDocumentedNumberOfRandoms) {
  const struct {
    int Style, Oddness;
    bool Old;
  } cases[] = {{csClassic, 0, false}, {csClassic, 1, false}, {csClassic, 5, false},
               {csMixture, 5, false}, {csMixture, 0, false}, {csBubbles, 10, false},
               {csClassic, 0, true},  {csClassic, 1, true},  {csStars, 7, true}};
  const TGridSize grid{200, 150, 5, 4};
  for (const auto& c : cases) {
    const int v = 10 * c.Oddness;
    int expected = 0;
    for (int r = 1; r <= grid.Rows; ++r) {
      if (c.Old && r < grid.Rows && v > 10) ++expected;
      for (int col = 1; col <= grid.Columns; ++col) {
        if (!c.Old && r < grid.Rows && v > 10) ++expected;
        if (col < grid.Columns && v > 10) expected += (!c.Old && r == 1) ? 2 : 1;
        expected += 4;
        if (v > 0) expected += 2;
        if (!c.Old && c.Style == csMixture) expected += (r < grid.Rows) + (col < grid.Columns);
      }
    }
    TSeeds seeds;
    MakeMap(grid, c.Style, c.Oddness, c.Old, 777, seeds);
    EXPECT_EQ(DrawsBetween(777, RandomState), expected)
        << "style " << c.Style << " oddness " << c.Oddness << (c.Old ? " old" : "");
  }
}

// A 2 x 1 grid of Squares without irregularity, drawn by hand: piece 1 (code
// 21) draws the left border, its top and bottom and the line at x = 8; piece
// 2 (code 22) its top and bottom from there and the right border.
TEST(EdgeGenerators, SquaresWithoutOddnessDrawTheExactGrid) {
  TSeeds seeds;
  const auto map = MakeMap({17, 9, 2, 1}, csSquares, 0, false, 1, seeds);
  const uint8_t a = PieceCode(1, 1), b = PieceCode(1, 2);
  ASSERT_EQ(a, 21);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 17; ++x) {
      uint8_t want = 0;
      if (x == 0 || (y == 0 && x <= 8) || (x == 8 && y < 8) || (y == 8 && x < 8)) want = a;
      if (x == 16 || (y == 0 && x >= 9) || (y == 8 && x >= 8)) want = b;
      EXPECT_EQ(map[y * 17 + x], want) << "pixel " << x << "," << y;
    }
  EXPECT_EQ(seeds.At(1, 1), (gfx::Point{4, 4}));
  EXPECT_EQ(seeds.At(2, 1), (gfx::Point{8 + 4, 4}));
}

TEST(EdgeGenerators, BordersCloseTheMapWhateverTheJitter) {
  const struct {
    TGridSize Grid;
    int Style, Oddness;
    bool Old;
  } cases[] = {{{160, 120, 1, 1}, csClassic, 10, false}, {{160, 120, 2, 1}, csClassic, 10, false},
               {{160, 120, 1, 3}, csBubbles, 10, false}, {{300, 200, 6, 4}, csMixture, 10, false},
               {{300, 200, 6, 4}, csStars, 10, false},   {{300, 200, 6, 4}, csClassic, 10, true}};
  for (const auto& c : cases) {
    TSeeds seeds;
    const auto map = MakeMap(c.Grid, c.Style, c.Oddness, c.Old, 99, seeds);
    const int W = c.Grid.Width, H = c.Grid.Height;
    for (int x = 0; x < W; ++x) {
      EXPECT_NE(map[x], 0) << "top border at " << x;
      EXPECT_NE(map[(H - 1) * W + x], 0) << "bottom border at " << x;
    }
    for (int y = 0; y < H; ++y) {
      EXPECT_NE(map[y * W], 0) << "left border at " << y;
      EXPECT_NE(map[y * W + W - 1], 0) << "right border at " << y;
    }
  }
}

TEST(EdgeGenerators, OneByOneDrawsOnlyTheBorder) {
  TSeeds seeds;
  const auto map = MakeMap({40, 30, 1, 1}, csClassic, 10, false, 5, seeds);
  for (int y = 1; y < 29; ++y)
    for (int x = 1; x < 39; ++x)
      ASSERT_EQ(map[y * 40 + x], 0) << x << "," << y;
  EXPECT_EQ(seeds.At(1, 1), (gfx::Point{20, 15}));
}

TEST(EdgeGenerators, SameInputsGiveTheSameMapAndAnotherSeedAnother) {
  for (int style = csClassic; style <= csMixture; ++style)
    for (bool old : {false, true}) {
      TSeeds s1, s2, s3;
      const TGridSize grid{240, 180, 8, 6};
      const auto first = MakeMap(grid, style, 6, old, 4242, s1);
      const uint32_t after = RandomState;
      const auto second = MakeMap(grid, style, 6, old, 4242, s2);
      EXPECT_EQ(first, second) << "style " << style;
      EXPECT_EQ(after, RandomState);
      EXPECT_NE(first, MakeMap(grid, style, 6, old, 4243, s3)) << "style " << style;
    }
}

TEST(EdgeGenerators, OldGeneratorKeepsEveryRowBoundaryStraight) {
  TSeeds seeds;
  MakeMap({300, 240, 5, 4}, csClassic, 10, true, 31, seeds);
  for (int r = 1; r <= 4; ++r)
    for (int c = 2; c <= 5; ++c)
      EXPECT_EQ(seeds.At(c, r).Y, seeds.At(1, r).Y) << "row " << r;
}

TEST(FillPinholes, ClosesOnlySingleEnclosedPixels) {
  // A single hole takes its left neighbour's value; a two-pixel hole and a
  // hole on the border stay open.
  std::vector<uint8_t> map = {
      1, 0, 1, 1, 1, 1, //
      1, 2, 0, 3, 1, 1, //
      1, 1, 4, 0, 0, 1, //
      1, 1, 1, 1, 1, 1, //
  };
  FillPinholes(map.data(), 6, 4);
  EXPECT_EQ(map[1 * 6 + 2], 2);
  EXPECT_EQ(map[2 * 6 + 3], 0);
  EXPECT_EQ(map[2 * 6 + 4], 0);
  EXPECT_EQ(map[1], 0);
}

} // namespace
