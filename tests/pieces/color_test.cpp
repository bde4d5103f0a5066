#include "pieces/color_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/host_view.h"
#include "host/headless_host.h"
#include "util/jiginfo.h"

namespace {

constexpr int32_t Black = 0x000000, White = 0xFFFFFF;

std::vector<int32_t> Ranked(std::vector<int> ranks) {
  std::vector<int32_t> keys;
  for (int r : ranks)
    keys.push_back(r + ColorRankBit);
  return keys;
}

TEST(RankColorChain, StepsToTheNearestColourLeft) {
  const struct {
    std::string Name;
    std::vector<int32_t> Colours;
    std::vector<int> Ranks;
  } cases[] = {
      {"one piece", {0x123456}, {0}},
      {"the nearest to piece 0 comes next", {Black, White, 0x010101}, {0, 2, 1}},
      // Blue 16 and red 16 are equally near black: the smaller index wins,
      // and the chain goes on from blue, which reaches red 16 before red 17.
      {"ties go to the smaller index", {Black, 0x100000, 0x000010, 0x000011}, {0, 1, 2, 3}},
      // The chain jumps from the last black piece to the nearest white one.
      {"black and white",
       {Black, White, Black, White, White, Black, White, White},
       {0, 3, 1, 4, 5, 2, 6, 7}},
      // Only the colour bytes count: the green step of 3 is nearer than the red step of 4.
      {"channels", {0x000000, 0x000004, 0x000300, 0x000005}, {0, 2, 1, 3}},
  };
  for (const auto& c : cases) {
    std::vector<int32_t> keys = c.Colours;
    RankColorChain(keys, nullptr);
    EXPECT_EQ(keys, Ranked(c.Ranks)) << c.Name;
  }
}

// The chain as a plain walk: every step scans the colours left in index order
// and keeps the first of the nearest.
std::vector<int32_t> PlainChain(std::vector<int32_t> colours) {
  const size_t n = colours.size();
  std::vector<bool> taken(n, false);
  std::vector<int32_t> ranks(n);
  size_t current = 0;
  for (size_t rank = 0; rank < n; ++rank) {
    taken[current] = true;
    ranks[current] = static_cast<int32_t>(rank) + ColorRankBit;
    int best = INT_MAX;
    size_t next = current;
    for (size_t j = 0; j < n; ++j) {
      if (taken[j]) continue;
      int d = 0;
      for (int shift : {0, 8, 16}) {
        const int delta = ((colours[j] >> shift) & 0xFF) - ((colours[current] >> shift) & 0xFF);
        d += delta * delta;
      }
      if (d < best) {
        best = d;
        next = j;
      }
    }
    current = next;
  }
  return ranks;
}

TEST(RankColorChain, AgreesWithThePlainWalkOnRandomColours) {
  const unsigned seed = 20261225;
  std::mt19937 random(seed);
  for (int trial = 0; trial < 400; ++trial) {
    // Lengths past a few blocks of eight and past the closing up of the
    // colours left; few channel values, so equally near colours are common,
    // and now and then the channels' extremes.
    const size_t n = 1 + random() % 300;
    const int values = 1 + static_cast<int>(random() % 6);
    std::vector<int32_t> colours(n);
    for (int32_t& c : colours) {
      auto channel = [&] {
        return random() % 16 == 0 ? (random() % 2 ? 255 : 0)
                                  : static_cast<int>(random() % values) * 40;
      };
      c = channel() | channel() << 8 | channel() << 16;
    }
    std::vector<int32_t> keys = colours;
    RankColorChain(keys, nullptr);
    ASSERT_EQ(keys, PlainChain(colours)) << "seed " << seed << " trial " << trial;
  }
}

TEST(RankColorChain, ReportsEveryRankAndLeavesAnEmptyListAlone) {
  std::vector<int32_t> keys = {Black, White, Black, White, 0x808080};
  std::vector<std::pair<int, int>> calls;
  RankColorChain(keys, [&](int done, int total) { calls.emplace_back(done, total); });
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{2, 5}, {3, 5}, {4, 5}, {5, 5}}));

  std::vector<int32_t> none;
  RankColorChain(none, [&](int, int) { FAIL() << "no progress for no pieces"; });
  EXPECT_TRUE(none.empty());
}

// A piece layer over a picture of four flat colours, one piece box on each.
class ColorPieces : public ::testing::Test {
protected:
  void SetUp() override {
    Pieces = std::make_unique<TOverHost<TPieces>>(Host);
    Pieces->Info().PieceCount = Pieces->Info().Columns = 4;
    Pieces->Info().Rows = 1;
    Pieces->CreatePieceList();
    gfx::Bitmap24& picture = Pieces->Picture();
    picture.SetSize(40, 10);
    const uint32_t fills[] = {0x808080, 0xFFFFFF, 0x404040, 0xFF0000};
    for (int k = 0; k < 4; ++k) {
      for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
          picture.SetPixel(10 * k + x, y, fills[k]);
      TFormPiece& p = Pieces->Piece(k);
      p.HomeX = 10 * k;
      p.Width = p.Height = 10;
    }
    // At most 4 pixels wide: no sample, measured black although the picture is red.
    Pieces->Piece(3).Width = 4;
  }

  HeadlessHost Host;
  std::unique_ptr<TPieces> Pieces;
};

TEST_F(ColorPieces, RankColorsMeasuresThenChainsFromPieceZero) {
  Pieces->RankColors();
  // grey -> dark grey -> black (the unsampled piece) -> white
  std::vector<int32_t> keys;
  for (TFormPiece* p : Pieces->AllPieces())
    keys.push_back(p->ColorKey);
  EXPECT_EQ(keys, Ranked({0, 3, 1, 2}));
}

TEST_F(ColorPieces, RankColorsShowsProgressUnderTheHourglassAndClearsIt) {
  Pieces->RankColors();
  EXPECT_EQ(Host.StatusTexts,
            (std::vector<std::string>{"Sorting colors: 50%", "Sorting colors: 75%",
                                      "Sorting colors: 100%"}));
  EXPECT_EQ(Host.Ctl().Get("StatusLine").Caption, "");
  ASSERT_FALSE(Host.ScreenCursors.empty());
  EXPECT_EQ(Host.ScreenCursors.front(), CursorKind::Hourglass);
  EXPECT_EQ(Host.ScreenCursor, CursorKind::Default);
}

struct Keys {
  int32_t Group = 0;
  uint8_t Shape = 0;
  int32_t Color = 0;
  uint16_t Random = 0;
};

std::vector<int> SortedIndexes(const std::vector<Keys>& keys, int mode) {
  std::vector<TFormPiece> pieces(keys.size());
  TPieceList list;
  for (size_t k = 0; k < keys.size(); ++k) {
    TFormPiece& p = pieces[k];
    p.Index = static_cast<int32_t>(k);
    p.Group = keys[k].Group;
    p.ShapeClass = keys[k].Shape;
    p.ColorKey = keys[k].Color;
    p.RandomKey = keys[k].Random;
    list.push_back(&p);
  }
  SortPieces(list, mode);
  std::vector<int> order;
  for (const TFormPiece* p : list)
    order.push_back(p->Index);
  return order;
}

TEST(SortPieces, OrdersByTheKeysOfEachMode) {
  const std::vector<Keys> keys = {
      {2, 5, 9, 65534}, {1, 0, -3, 3}, {-1, 3, ColorRankBit + 1, 40000},
      {1, 1, 7, 0},     {1, 2, 5, 12},
  };
  const struct {
    int Mode;
    std::vector<int> Want;
  } cases[] = {
      {0, {2, 1, 3, 4, 0}}, // group (signed), then index
      {1, {1, 3, 4, 2, 0}}, // shape class
      {2, {1, 4, 3, 0, 2}}, // colour key, signed
      {3, {1, 3, 4, 2, 0}}, // shape first
      {4, {3, 1, 4, 2, 0}}, // random key, unsigned 16-bit (40000 after 12)
      {5, {0, 1, 2, 3, 4}}, // no such mode: unchanged
      {127, {0, 1, 2, 3, 4}}, {128 + 2, {1, 4, 3, 0, 2}}, // only the low 7 bits count
  };
  for (const auto& c : cases)
    EXPECT_EQ(SortedIndexes(keys, c.Mode), c.Want) << "mode " << c.Mode;
}

TEST(SortPieces, EqualFirstKeysFallToTheSecondKey) {
  const std::vector<Keys> keys = {{0, 0, 9, 0}, {0, 0, 2, 0}, {0, 0, 5, 0}};
  EXPECT_EQ(SortedIndexes(keys, 3), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(SortedIndexes(keys, 0), (std::vector<int>{0, 1, 2}));
}

TEST(SortPieces, ShapeModePutsTheFourCornersFirst) {
  HeadlessHost host;
  TOverHost<TPieces> pieces(host);
  pieces.Info().PieceCount = 12;
  pieces.Info().Columns = 4;
  pieces.Info().Rows = 3;
  pieces.CreatePieceList();
  TPieceList list = pieces.AllPieces();
  pieces.ClassifyShapes(list);
  std::reverse(list.begin(), list.end());
  SortPieces(list, smShape);
  std::vector<int> front;
  for (size_t k = 0; k < 4; ++k)
    front.push_back(list[k]->Index);
  std::sort(front.begin(), front.end());
  EXPECT_EQ(front, (std::vector<int>{0, 3, 8, 11}));
  EXPECT_EQ(list.back()->ShapeClass, scInterior);

  TPieceList empty;
  SortPieces(empty, smGroup);
  EXPECT_TRUE(empty.empty());
}

} // namespace
