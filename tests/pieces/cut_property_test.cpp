// Seeded property tests of the cut's word-at-a-time steps: on random shapes and
// maps, each must give exactly what the plain pixel walk of its definition
// gives. Every failure prints the seed and trial that found it.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "game/host_view.h"
#include "host/headless_host.h"
#include "pieces/edges.h"
#include "pieces/extract.h"
#include "pieces/piece.h"
#include "util/jiginfo.h"

namespace {

constexpr unsigned Seed = 424242;

// The sprite encoder's definition: runs of pixels of one kind, pixel by pixel.
TSpriteData PlainEncode(int width, int height, const uint8_t* source, int rowLength,
                        uint8_t transparent) {
  TSpriteData data;
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      data[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = source + static_cast<size_t>(y) * rowLength;
    const size_t rowStart = data.size();
    data.resize(data.size() + 4);
    for (int x = 0; x < width;) {
      const bool drawn = row[x] != transparent;
      int run = 1;
      while (x + run < width && (row[x + run] != transparent) == drawn)
        ++run;
      const size_t at = data.size();
      data.resize(at + 4);
      put32(at, static_cast<uint32_t>(run) | (drawn ? 2u : 1u) << 16);
      if (drawn) data.insert(data.end(), row + x, row + x + run);
      x += run;
    }
    put32(rowStart, static_cast<uint32_t>(data.size() - rowStart));
  }
  return data;
}

TEST(CutProperties, SpriteEncoderMatchesThePlainRunWalk) {
  std::mt19937 random(Seed);
  for (int trial = 0; trial < 3000; ++trial) {
    const int width = 1 + static_cast<int>(random() % 90),
              height = 1 + static_cast<int>(random() % 4);
    const int rowLength = width + static_cast<int>(random() % 9);
    const uint8_t transparent = static_cast<uint8_t>(random() % 3);
    // Runs of random lengths, so runs end inside words and on their borders.
    std::vector<uint8_t> source(static_cast<size_t>(rowLength) * height);
    uint8_t value = 0;
    for (uint8_t& v : source) {
      if (random() % 5 == 0) value = static_cast<uint8_t>(random() % 4);
      v = value;
    }
    const TSprite painter(true, transparent);
    TSpriteData data;
    const size_t size = painter.EncodeSprite(width, height, data, source.data(), rowLength);
    ASSERT_EQ(data, PlainEncode(width, height, source.data(), rowLength, transparent))
        << "seed " << Seed << " trial " << trial;
    ASSERT_EQ(size, data.size());
  }
}

// The piece layer with a chosen bevel width, wood depth and a random texture.
class ShapePieces : public TOverHost<TPieces> {
public:
  explicit ShapePieces(Host& host) : TOverHost<TPieces>(host) {}
  void Set(int bevelWidth, int woodDepth, gfx::PaletteImage texture) {
    FBevelWidth = bevelWidth;
    FWoodDepth = woodDepth;
    FWoodTexture = std::move(texture);
  }
};

// The piece's shape as bytes (1 inside) the way the walks read it: pixels
// outside the mask count as outside.
std::vector<uint8_t> Inside(const gfx::MonoBitmap& mask, int x0, int y0, int width, int height) {
  std::vector<uint8_t> inside(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      inside[static_cast<size_t>(y) * width + x] = IsMarked(mask, x0 + x, y0 + y);
  return inside;
}

// The bevel's definition: a walk along every down-right diagonal with the
// lit band, the pixels after it and the shade written at the run's end.
std::vector<uint8_t> PlainBevel(const std::vector<uint8_t>& inside, int W, int H, int bevel) {
  std::vector<uint8_t> work(static_cast<size_t>(W) * H, 0);
  auto put = [&](int x, int y, uint8_t v) { work[static_cast<size_t>(y) * W + x] = v; };
  for (int j = 0; j <= W + H - 2; ++j) {
    const int sx = j < H ? 0 : j - H + 1, sy = j < H ? H - 1 - j : 0;
    const int length = j < H ? std::min(j + 1, W) : std::min(W - sx, H);
    int s = 0, lit = 0, after = 0;
    for (int k = 1; k <= length; ++k) {
      const int x = sx + k - 1, y = sy + k - 1;
      const bool in = inside[static_cast<size_t>(y) * W + x] != 0;
      if (!in || k == length) {
        if (s != 0) {
          const int n = (lit + std::min(bevel, after) + 1) / 2, last = in ? k : k - 1;
          for (int m = std::max(1, last - n + 1); m <= last; ++m)
            put(sx + m - 1, sy + m - 1, 186);
        }
        s = 0;
      } else if (s == 0) {
        put(x, y, 50);
        lit = 1;
        after = 0;
        s = 1;
      } else if (s == 1 && lit < bevel) {
        ++lit;
        put(x, y, 50);
      } else if (s == 1) {
        s = 2;
      } else {
        ++after;
      }
    }
  }
  return work;
}

// The wood side's definition: down every column, depth pixels of grain below
// each inside pixel, stopped by the next inside pixel.
std::vector<uint8_t> PlainWood(const std::vector<uint8_t>& inside, int W, int H, int depth,
                               const gfx::PaletteImage& texture, int x0) {
  const int rows = H + depth;
  std::vector<uint8_t> work(static_cast<size_t>(W) * rows, 0);
  for (int i = 0; i < W; ++i) {
    int left = 0;
    for (int j = 0; j < rows; ++j) {
      if (j < H && inside[static_cast<size_t>(j) * W + i] != 0) {
        left = depth;
      } else if (left > 0) {
        work[static_cast<size_t>(j) * W + i] =
            texture.Indexes[static_cast<size_t>(j % texture.Height) * texture.Width +
                            (x0 + i) % texture.Width];
        --left;
      }
    }
  }
  return work;
}

TEST(CutProperties, BevelAndWoodSpritesMatchTheirPixelWalks) {
  HeadlessHost host;
  ShapePieces pieces(host);
  std::mt19937 random(Seed);
  for (int trial = 0; trial < 1500; ++trial) {
    const int W = 1 + static_cast<int>(random() % 140), H = 1 + static_cast<int>(random() % 140);
    const int cell = ((W + 7) & ~7) + 8 * static_cast<int>(random() % 2);
    gfx::MonoBitmap mask(2 * cell + 16, H + 4);
    // Speckle, a disc and a full block: thin runs, long runs, runs that
    // reach the box's right and bottom edges.
    const int kind = static_cast<int>(random() % 3), density = static_cast<int>(random() % 100);
    for (int y = 0; y < mask.Height(); ++y)
      for (int x = 0; x < mask.Width(); ++x) {
        const int dx = x - cell, dy = y - H / 2;
        const bool in = kind == 0   ? static_cast<int>(random() % 100) < density
                        : kind == 1 ? dx * dx + dy * dy < density * (W * W + H * H) / 200
                                    : true;
        mask.SetBit(x, y, !in);
      }
    // Mostly a cell on a mask byte, sometimes anywhere, even half off the mask.
    const bool aligned = random() % 4 != 0;
    const int x0 = aligned ? 8 * static_cast<int>(random() % 3) : static_cast<int>(random() % 20);
    const int y0 = static_cast<int>(random() % 8) - 2;
    const int bevel = 1 + static_cast<int>(random() % 6),
              depth = 1 + static_cast<int>(random() % 20);
    gfx::PaletteImage texture;
    texture.Width = 1 + static_cast<int>(random() % 40);
    texture.Height = 1 + static_cast<int>(random() % 40);
    texture.Indexes.resize(static_cast<size_t>(texture.Width) * texture.Height);
    for (uint8_t& v : texture.Indexes)
      v = static_cast<uint8_t>(random() % 256);
    pieces.Set(bevel, depth, texture);
    pieces.Info() = TJigInfo{};
    pieces.Info().CellSize = static_cast<uint16_t>(cell);

    TFormPiece piece;
    piece.Width = static_cast<uint16_t>(W);
    piece.Height = static_cast<uint16_t>(H);
    std::vector<uint8_t> work(static_cast<size_t>(cell) * (H + depth), 0);
    pieces.BuildBevelSprite(piece, mask, x0, y0, work);
    pieces.BuildWoodSprite(piece, mask, x0, y0, work);
    const auto inside = Inside(mask, x0, y0, W, H);
    const std::string where = "seed " + std::to_string(Seed) + " trial " + std::to_string(trial);
    ASSERT_EQ(piece.BevelSprite, PlainEncode(W, H, PlainBevel(inside, W, H, bevel).data(), W, 0))
        << where;
    ASSERT_EQ(piece.WoodSprite,
              PlainEncode(W, H + depth, PlainWood(inside, W, H, depth, texture, x0).data(), W, 0))
        << where;
    ASSERT_TRUE(std::all_of(work.begin(), work.end(), [](uint8_t v) { return v == 0; })) << where;
  }
}

// A random byte map of lines: 0 empty, 16 .. 19 line codes.
std::vector<uint8_t> RandomMap(std::mt19937& random, int W, int H) {
  const int density = static_cast<int>(random() % 70);
  std::vector<uint8_t> map(static_cast<size_t>(W) * H);
  for (uint8_t& v : map)
    v = static_cast<int>(random() % 100) < density ? static_cast<uint8_t>(16 + random() % 4) : 0;
  return map;
}

// The fill's definition: the run through the seed (its right walk from x + 1),
// then every empty pixel 4-connected to it.
bool PlainFill(std::vector<uint8_t>& map, int W, int H, int x, int y, uint8_t code, TFillBox& box) {
  if (x < 0 || y < 0 || x >= W || y >= H) return false;
  auto at = [&](int px, int py) -> uint8_t& { return map[static_cast<size_t>(py) * W + px]; };
  std::deque<gfx::Point> queue;
  auto take = [&](int px, int py) {
    at(px, py) = code;
    box.Left = std::min(box.Left, px);
    box.Right = std::max(box.Right, px);
    box.Top = std::min(box.Top, py);
    box.Bottom = std::max(box.Bottom, py);
    queue.push_back({px, py});
  };
  for (int px = x; px >= 0 && at(px, y) == 0; --px)
    take(px, y);
  for (int px = x + 1; px < W && at(px, y) == 0; ++px)
    take(px, y);
  if (queue.empty()) return false;
  while (!queue.empty()) {
    const gfx::Point p = queue.front();
    queue.pop_front();
    const gfx::Point next[4] = {{p.X - 1, p.Y}, {p.X + 1, p.Y}, {p.X, p.Y - 1}, {p.X, p.Y + 1}};
    for (const gfx::Point& q : next)
      if (q.X >= 0 && q.Y >= 0 && q.X < W && q.Y < H && at(q.X, q.Y) == 0) take(q.X, q.Y);
  }
  return true;
}

// The box growth's definition: every pixel of the code in the window, with
// the box's own either-or widening.
gfx::Rect PlainExpandBox(const std::vector<uint8_t>& map, int W, int H, uint8_t code,
                         TFillBox box) {
  if (box.Right <= box.Left) box.Right = std::min(box.Left + 8, W - 1);
  if (box.Bottom <= box.Top) box.Bottom = std::min(box.Top + 8, H - 1);
  box.Left = std::clamp(box.Left, 0, W - 1);
  box.Top = std::clamp(box.Top, 0, H - 1);
  const int mx = (box.Right - box.Left + 1) * 20 / 100, my = (box.Bottom - box.Top + 1) * 20 / 100;
  const int x0 = std::max(0, box.Left - mx), x1 = std::min(W - 1, box.Right + mx);
  const int y0 = std::max(0, box.Top - my), y1 = std::min(H - 1, box.Bottom + my);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      if (map[static_cast<size_t>(y) * W + x] != code) continue;
      if (x < box.Left)
        box.Left = x;
      else if (x > box.Right)
        box.Right = x;
      if (y < box.Top)
        box.Top = y;
      else if (y > box.Bottom)
        box.Bottom = y;
    }
  return {box.Left, box.Top, box.Right + 1, box.Bottom + 1};
}

TEST(CutProperties, FillAndBoxGrowthMatchTheirPixelWalks) {
  std::mt19937 random(Seed);
  for (int trial = 0; trial < 4000; ++trial) {
    const int W = 1 + static_cast<int>(random() % 80), H = 1 + static_cast<int>(random() % 50);
    std::vector<uint8_t> fast = RandomMap(random, W, H), plain = fast;
    const TMapView view{fast.data(), W, H};
    const std::string where = "seed " + std::to_string(Seed) + " trial " + std::to_string(trial);
    // Several pieces in turn, each seeded anywhere, also off the map.
    for (uint8_t code = 20; code < 24; ++code) {
      const int x = static_cast<int>(random() % (W + 4)) - 2,
                y = static_cast<int>(random() % (H + 4)) - 2;
      TFillBox fastBox{W, H, 0, 0}, plainBox{W, H, 0, 0};
      const bool filled = Fill(view, x, y, code, fastBox);
      ASSERT_EQ(filled, PlainFill(plain, W, H, x, y, code, plainBox)) << where;
      ASSERT_EQ(fast, plain) << where;
      ASSERT_EQ(std::tie(fastBox.Left, fastBox.Top, fastBox.Right, fastBox.Bottom),
                std::tie(plainBox.Left, plainBox.Top, plainBox.Right, plainBox.Bottom))
          << where;
      if (filled) {
        ASSERT_EQ(ExpandBox(view, code, fastBox), PlainExpandBox(plain, W, H, code, plainBox))
            << where;
      }
      // A line code's own pixels around a box anywhere in the map.
      const TFillBox any{static_cast<int>(random() % W), static_cast<int>(random() % H),
                         static_cast<int>(random() % W), static_cast<int>(random() % H)};
      const uint8_t line = static_cast<uint8_t>(16 + random() % 4);
      ASSERT_EQ(ExpandBox(view, line, any), PlainExpandBox(plain, W, H, line, any)) << where;
    }
  }
}

TEST(CutProperties, PinholesCloseAsThePlainPassClosesThem) {
  std::mt19937 random(Seed);
  for (int trial = 0; trial < 3000; ++trial) {
    const int W = 1 + static_cast<int>(random() % 70), H = 1 + static_cast<int>(random() % 20);
    std::vector<uint8_t> fast = RandomMap(random, W, H), plain = fast;
    FillPinholes(fast.data(), W, H);
    for (int y = 1; y <= H - 2; ++y)
      for (int x = 1; x <= W - 2; ++x) {
        uint8_t* p = plain.data() + static_cast<size_t>(y) * W + x;
        if (*p == 0 && p[-1] != 0 && p[1] != 0 && p[-W] != 0 && p[W] != 0) *p = p[-1];
      }
    ASSERT_EQ(fast, plain) << "seed " << Seed << " trial " << trial;
  }
}

} // namespace
