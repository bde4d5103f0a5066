#include <gtest/gtest.h>

#include <vector>

#include "cut_fixture.h"

namespace {

TEST(Outlines, BevelWidthAndWoodDepthFollowTheCell) {
  const struct {
    int Style, CellSize, Bevel;
  } bevels[] = {{osCard, 400, 6},  {osCard, 60, 2}, {osCard, 120, 3}, {osWood, 200, 5},
                {osPaper, 400, 1}, {osPaper, 8, 1}, {osCard, 8, 2}};
  for (const auto& b : bevels)
    EXPECT_EQ(TPieces::BevelWidthFor(b.Style, b.CellSize), b.Bevel) << b.CellSize;
  const struct {
    int Extent, Depth;
  } woods[] = {{14, 1}, {15, 1}, {150, 10}, {300, 20}, {1000, 20}, {0, 1}};
  for (const auto& w : woods)
    EXPECT_EQ(TPieces::WoodDepthFor(w.Extent), w.Depth) << w.Extent;
}

// The piece layer with a synthetic 4 x 4 wood texture of indexes 1 .. 16 whose
// palette maps an index to itself, so painted wood is recognisable.
class WoodPieces : public CutPieces {
public:
  explicit WoodPieces(Host& host) : CutPieces(host) {
    FWoodTexture.Width = FWoodTexture.Height = 4;
    FWoodTexture.Indexes.resize(16);
    for (int i = 0; i < 16; ++i)
      FWoodTexture.Indexes[i] = static_cast<uint8_t>(i + 1);
    std::vector<uint32_t> palette(256);
    for (uint32_t i = 0; i < 256; ++i)
      palette[i] = i;
    FWoodPainter.SetPalette(palette);
  }
  void SetWoodDepth(int depth) { FWoodDepth = depth; }
};

constexpr uint32_t Marker = 0xFF000000;

gfx::Bitmap Marked(int width, int height, uint32_t pixel = Marker) {
  gfx::Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap.SetPixel(x, y, pixel);
  return bitmap;
}

TEST(Outlines, SquarePieceInCardIsLitTopLeftAndShadedBottomRight) {
  HeadlessHost host;
  CutPieces pieces(host);
  pieces.Cut({40, 40, 1, 1, csClassic, 0, 1, osCard});
  const TFormPiece& p = pieces.Piece(0);
  ASSERT_EQ(p.Width, 40);
  ASSERT_EQ(pieces.BevelWidth(), 2);
  gfx::Bitmap b = Marked(40, 40, gfx::RGBPixel(128, 128, 128));
  TSprite(true, 0).DrawSprite(p.BevelSprite, b, 0, 0, 40, 40, nullptr);
  const uint32_t grey = gfx::RGBPixel(128, 128, 128), lit = gfx::RGBPixel(178, 178, 178),
                 shade = gfx::RGBPixel(58, 58, 58);
  // Away from the corners, where short diagonals give thinner bands.
  for (int k = 4; k < 36; ++k) {
    for (int band : {0, 1}) {
      EXPECT_EQ(b.Pixel(band, k), lit) << "left border, row " << k;
      EXPECT_EQ(b.Pixel(k, band), lit) << "top border, column " << k;
      EXPECT_EQ(b.Pixel(39 - band, k), shade) << "right border, row " << k;
      EXPECT_EQ(b.Pixel(k, 39 - band), shade) << "bottom border, column " << k;
    }
    for (int inner : {2, 37}) {
      EXPECT_EQ(b.Pixel(inner, k), grey);
      EXPECT_EQ(b.Pixel(k, inner), grey);
    }
  }
  // The diagonal through the top-right corner is that single pixel: a run whose
  // first pixel is its diagonal's last stays unlit.
  EXPECT_EQ(b.Pixel(39, 0), grey);
  EXPECT_EQ(b.Pixel(38, 0), lit);
  EXPECT_EQ(b.Pixel(39, 1), shade);
}

TEST(Outlines, WoodHangsUnderEveryDownwardFacingBorder) {
  HeadlessHost host;
  WoodPieces pieces(host);
  pieces.Info().CellSize = 16;
  pieces.SetWoodDepth(3);
  // A 12 x 8 piece with a notch opening downward: columns 4 .. 7, rows 5 .. 7.
  std::vector<uint8_t> bits(2 * 12, 0xFF);
  gfx::MonoBitmap mask = gfx::MonoBitmap::Wrap(bits.data(), bits.size(), 16, 12);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x)
      mask.SetBit(x, y, x >= 4 && x <= 7 && y >= 5);
  TFormPiece p;
  p.Width = 12;
  p.Height = 8;
  std::vector<uint8_t> work(16 * 11, 0);
  pieces.BuildWoodSprite(p, mask, 0, 0, work);
  EXPECT_TRUE(std::all_of(work.begin(), work.end(), [](uint8_t v) { return v == 0; }))
      << "work buffer zeroed again";
  gfx::Bitmap b = Marked(12, 11);
  pieces.DrawWoodSide(p, b, nullptr);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool notch = x >= 4 && x <= 7 && y >= 5;
      const bool inside = y < 8 && !notch;
      const bool wood = (y >= 8 && y < 11 && !(x >= 4 && x <= 7)) || (notch && y < 8);
      const uint32_t texture = static_cast<uint32_t>((y % 4) * 4 + x % 4 + 1);
      EXPECT_EQ(b.Pixel(x, y), wood ? texture : Marker)
          << x << "," << y << (inside ? " inside" : "");
    }
}

TEST(Outlines, WoodOfAGroupNeverCoversItsOwnFaces) {
  HeadlessHost host;
  WoodPieces pieces(host);
  pieces.Cut({60, 120, 1, 2, csSquares, 0, 3, osWood});
  TFormPiece& upper = pieces.Piece(0);
  TFormPiece& lower = pieces.Piece(1);
  for (TFormPiece* p : {&upper, &lower}) {
    p->Left = p->HomeX;
    p->Top = p->HomeY;
  }
  ASSERT_GT(pieces.WoodDepth(), 1);
  ASSERT_FALSE(upper.WoodSprite.empty());
  gfx::Bitmap alone = Marked(60, 140);
  pieces.DrawPiece(lower, alone, nullptr);
  // One group, upper first: both sides, then both faces.
  upper.Group = lower.Group = 4;
  gfx::Bitmap together = Marked(60, 140);
  pieces.DrawPieces({&upper, &lower}, together, nullptr);
  // Upper on top as a later group: its wood lands on the lower face.
  upper.Group = 5;
  gfx::Bitmap stacked = Marked(60, 140);
  pieces.DrawPieces({&lower, &upper}, stacked, nullptr);
  int covered = 0;
  for (int y = lower.Top; y < lower.Top + lower.Height; ++y)
    for (int x = lower.Left; x < lower.Left + lower.Width; ++x) {
      if (!pieces.IsInside(lower, x, y)) continue;
      ASSERT_EQ(together.Pixel(x, y), alone.Pixel(x, y)) << x << "," << y;
      covered += stacked.Pixel(x, y) != alone.Pixel(x, y);
    }
  EXPECT_GT(covered, 0);
  // A clip just below the upper piece still draws its hanging wood.
  gfx::Bitmap clipped = Marked(60, 140);
  const gfx::Rect clip{0, upper.Top + upper.Height, 60, upper.Top + upper.Height + 2};
  pieces.DrawPieces({&upper}, clipped, &clip);
  EXPECT_NE(clipped.Pixel(30, clip.Top), Marker);
  EXPECT_EQ(clipped.Pixel(30, clip.Bottom), Marker);
}

TEST(Outlines, ChangingTheStyleRebuildsOrFreesTheSprites) {
  HeadlessHost host;
  CutPieces pieces(host);
  pieces.Cut({200, 150, 4, 3, csClassic, 3, 8, osWood});
  for (int k = 0; k < pieces.PieceTotal(); ++k) {
    EXPECT_FALSE(pieces.Piece(k).WoodSprite.empty());
    EXPECT_FALSE(pieces.Piece(k).BevelSprite.empty());
  }
  pieces.RebuildOutlines(osCard);
  for (int k = 0; k < pieces.PieceTotal(); ++k) {
    EXPECT_TRUE(pieces.Piece(k).WoodSprite.empty());
    EXPECT_FALSE(pieces.Piece(k).BevelSprite.empty());
  }
  const TSpriteData card = pieces.Piece(5).BevelSprite;
  pieces.RebuildOutlines(osPaper);
  EXPECT_EQ(pieces.BevelWidth(), 1);
  EXPECT_NE(pieces.Piece(5).BevelSprite, card);
  pieces.RebuildOutlines(osNone);
  for (int k = 0; k < pieces.PieceTotal(); ++k) {
    EXPECT_TRUE(pieces.Piece(k).WoodSprite.empty());
    EXPECT_TRUE(pieces.Piece(k).BevelSprite.empty());
  }
}

TEST(Outlines, DrawPieceShowsTheImageInsideTheShapeOnly) {
  HeadlessHost host;
  CutPieces pieces(host);
  pieces.Cut({120, 90, 3, 3, csClassic, 2, 5, osNone});
  TFormPiece& p = pieces.Piece(4);
  p.Left = 7;
  p.Top = 9;
  // The image is the piece's box of the picture, turned as the piece is: a
  // pixel (x, y) of the box shows at (h - 1 - y, x) after one clockwise turn.
  // Drawn whole, and clipped to the top half of where it lies.
  for (int turns = 0; turns < 4; ++turns) {
    if (turns > 0) pieces.RotatePieces({&p}, 1, false);
    ASSERT_EQ(p.Rotation, turns);
    const gfx::Rect box = p.HomeBox();
    const int w = box.Width(), h = box.Height();
    const gfx::Rect half{0, 0, 150, p.Top + p.Height / 2};
    for (const gfx::Rect* clip : {static_cast<const gfx::Rect*>(nullptr), &half}) {
      gfx::Bitmap b = Marked(150, 120, 0x00C0FFEE);
      pieces.DrawPiece(p, b, clip);
      for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 150; ++x) {
          const bool inside = p.PieceRect().Contains({x, y}) && pieces.IsInside(p, x, y) &&
                              (!clip || clip->Contains({x, y}));
          const int tx = x - p.Left, ty = y - p.Top;
          const gfx::Point from[] = {
              {tx, ty}, {ty, h - 1 - tx}, {w - 1 - tx, h - 1 - ty}, {w - 1 - ty, tx}};
          const gfx::Point f = from[turns];
          const uint32_t want =
              inside ? pieces.Picture().Pixel(box.Left + f.X, box.Top + f.Y) : 0x00C0FFEEu;
          ASSERT_EQ(b.Pixel(x, y), want)
              << x << "," << y << " after " << turns << " turns" << (clip ? ", clipped" : "");
        }
    }
  }
  p.Hidden = true;
  gfx::Bitmap hidden = Marked(150, 120);
  pieces.DrawPiece(p, hidden, nullptr);
  EXPECT_EQ(hidden, Marked(150, 120));
}

} // namespace
