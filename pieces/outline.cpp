// Outline styles of the piece layer: bevel and wood sprites, and drawing
// pieces with them into a colour bitmap.
#include <algorithm>

#include "gfx/raster.h"
#include "pieces/piece.h"
#include "util/jiginfo.h"
#include "util/error.h"
#include "util/resources.h"

namespace {

constexpr uint8_t LitValue = 50;
constexpr uint8_t ShadeValue = 186; // -70 as a signed byte

// The piece's shape as one byte per pixel (1 inside), row after row: the
// sprite builders walk diagonals and columns, which a byte grid of one piece
// serves from the cache where the bit rows of the whole sheet would not.
void UnpackShape(const gfx::MonoBitmap& mask, int x0, int y0, int width, int height,
                 std::vector<uint8_t>& inside) {
  inside.assign(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    if (y0 + y < 0 || y0 + y >= mask.Height()) continue;
    const uint8_t* row = mask.Row(y0 + y);
    uint8_t* out = inside.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const int mx = x0 + x;
      if (mx >= 0 && mx < mask.Width()) out[x] = (row[mx >> 3] & (0x80 >> (mx & 7))) == 0;
    }
  }
}

} // namespace

int TPieces::BevelWidthFor(int outlineStyle, int cellSize) {
  if (outlineStyle == osPaper) return 1;
  return std::clamp(cellSize / 40, 2, 6);
}

int TPieces::WoodDepthFor(int pieceExtent) { return std::clamp(pieceExtent / 15, 1, 20); }

void TPieces::LoadWoodTexture() {
  std::vector<uint8_t> stream;
  LoadResourceStream("SOLID", "JPG", stream);
  gfx::PaletteImage texture = gfx::DecodeJpegPalette(stream, 256);
  FWoodPainter.SetPalette(texture.Palette);
  FWoodTexture = std::move(texture);
}

void TPieces::BuildOutlineSprites(std::vector<uint8_t>& maskBuffer) {
  const int style = FConfig->OutlineStyle;
  const int CS = JigInfo.CellSize, PE = JigInfo.PieceExtent, C = JigInfo.Columns, R = JigInfo.Rows;
  FBevelWidth = BevelWidthFor(style, CS);
  FWoodDepth = WoodDepthFor(PE);
  std::vector<uint8_t> work(static_cast<size_t>(CS) * (PE + FWoodDepth), 0);
  // The whole buffer as one mask: the shape half follows the outline half.
  const gfx::MonoBitmap mask = gfx::MonoBitmap::Wrap(maskBuffer.data(), maskBuffer.size(),
                                                     JigInfo.SheetWidth, 2 * JigInfo.SheetHeight);
  for (int k = 0; k < PieceTotal(); ++k) {
    TFormPiece& p = Piece(k);
    const int x0 = (k % C) * CS, y0 = (k / C + R) * PE;
    if (style != osNone)
      BuildBevelSprite(p, mask, x0, y0, work);
    else
      TSpriteData().swap(p.BevelSprite);
    if (style == osWood)
      BuildWoodSprite(p, mask, x0, y0, work);
    else
      TSpriteData().swap(p.WoodSprite);
  }
}

void TPieces::BuildBevelSprite(TFormPiece& piece, const gfx::MonoBitmap& mask, int x0, int y0,
                               std::vector<uint8_t>& work) {
  const int W = piece.Width, H = piece.Height, CS = JigInfo.CellSize, BW = FBevelWidth;
  ZODU_ASSERT(W <= CS && work.size() >= static_cast<size_t>(CS) * H);
  auto put = [&](int x, int y, uint8_t value) { work[static_cast<size_t>(y) * CS + x] = value; };
  std::vector<uint8_t> shape;
  UnpackShape(mask, x0, y0, W, H, shape);
  // Light from the upper left: every run of a down-right diagonal through the
  // piece starts lit and ends shaded.
  for (int j = 0; j <= W + H - 2; ++j) {
    int sx, sy, length;
    if (j < H) {
      sx = 0;
      sy = H - 1 - j;
      length = std::min(j + 1, W);
    } else {
      sx = j - H + 1;
      sy = 0;
      length = std::min(W - (j - H + 1), H);
    }
    int s = 0, lit = 0, after = 0;
    for (int k = 1; k <= length; ++k) {
      const int x = sx + k - 1, y = sy + k - 1;
      const bool inside = shape[static_cast<size_t>(y) * W + x] != 0;
      if (!inside || k == length) {
        if (s == 1 || s == 2) {
          const int n = (lit + std::min(BW, after) + 1) / 2;
          const int last = inside ? k : k - 1;
          for (int m = std::max(1, last - n + 1); m <= last; ++m) put(sx + m - 1, sy + m - 1, ShadeValue);
        }
        s = 0;
      } else if (s == 0) {
        put(x, y, LitValue);
        lit = 1;
        after = 0;
        s = 1;
      } else if (s == 1) {
        if (lit < BW) {
          ++lit;
          put(x, y, LitValue);
        } else {
          s = 2;
        }
      } else {
        ++after;
      }
    }
  }
  FBevelPainter.EncodeSprite(W, H, piece.BevelSprite, work.data(), CS);
  for (int y = 0; y < H; ++y) std::fill_n(work.begin() + static_cast<std::ptrdiff_t>(y) * CS, W, 0);
}

void TPieces::BuildWoodSprite(TFormPiece& piece, const gfx::MonoBitmap& mask, int x0, int y0,
                              std::vector<uint8_t>& work) {
  const int W = piece.Width, H = piece.Height, CS = JigInfo.CellSize, depth = FWoodDepth;
  const int rows = H + depth;
  ZODU_ASSERT(W <= CS && work.size() >= static_cast<size_t>(CS) * rows);
  const int texW = FWoodTexture.Width, texH = FWoodTexture.Height;
  ZODU_ASSERT(texW > 0 && texH > 0);
  std::vector<uint8_t> shape;
  UnpackShape(mask, x0, y0, W, H, shape);
  // Below every inside pixel with outside pixels beneath it hang up to depth
  // pixels of grain, anchored to the cell's column and the box's top.
  for (int i = 0; i < W; ++i) {
    int e = 0;
    const int column = (x0 + i) % texW;
    int textureRow = 0;
    for (int j = 0; j < rows; ++j) {
      if (j >= H || shape[static_cast<size_t>(j) * W + i] == 0) {
        if (e > 0) {
          work[static_cast<size_t>(j) * CS + i] =
              FWoodTexture.Indexes[static_cast<size_t>(textureRow) * texW + column];
          --e;
        }
      } else {
        e = depth;
      }
      if (++textureRow == texH) textureRow = 0;
    }
  }
  FWoodPainter.EncodeSprite(W, rows, piece.WoodSprite, work.data(), CS);
  for (int y = 0; y < rows; ++y) std::fill_n(work.begin() + static_cast<std::ptrdiff_t>(y) * CS, W, 0);
}

void TPieces::DrawPiece(const TFormPiece& piece, gfx::Bitmap& bitmap, const gfx::Rect* clip) const {
  if (piece.Hidden) return;
  // The shape mask ANDed in (black inside clears the target), then the image
  // ORed in (black outside the shape changes nothing); the clip limits only
  // the sprites.
  const gfx::Rect cell = gfx::RectOfSize(piece.SheetX, piece.SheetY, piece.Width, piece.Height);
  const gfx::Point at{piece.Left, piece.Top};
  gfx::CopyRect(bitmap, at, FShapeMask, cell, gfx::CopyMode::SrcAnd);
  gfx::CopyRect(bitmap, at, FImageSheet, cell, gfx::CopyMode::SrcPaint);
  if (FConfig->OutlineStyle != osNone)
    FBevelPainter.DrawSprite(piece.BevelSprite, bitmap, piece.Left, piece.Top, piece.Width,
                             piece.Height, clip);
}

void TPieces::DrawWoodSide(const TFormPiece& piece, gfx::Bitmap& bitmap, const gfx::Rect* clip) const {
  if (piece.Hidden) return;
  FWoodPainter.DrawSprite(piece.WoodSprite, bitmap, piece.Left, piece.Top, piece.Width,
                          piece.Height + FWoodDepth, clip);
}

void TPieces::DrawPieces(const TPieceList& list, gfx::Bitmap& bitmap, const gfx::Rect* clip) const {
  const bool wood = FConfig->IsWoodOutline();
  gfx::Rect test;
  if (clip) {
    test = *clip;
    // Pieces just above the clip hang their wood into it.
    if (wood) test.Top -= FWoodDepth;
  }
  auto meets = [&](const TFormPiece* p) {
    return !clip || !gfx::Intersect(p->PieceRect(), test).IsEmpty();
  };
  const size_t n = list.size();
  size_t i = 0;
  while (i < n) {
    if (!meets(list[i])) {
      ++i;
      continue;
    }
    if (!wood) {
      DrawPiece(*list[i], bitmap, clip);
      ++i;
      continue;
    }
    // A group's faces cover its own wood sides: sides of the whole run first.
    size_t end = i + 1;
    while (end < n && list[end]->Group == list[i]->Group) ++end;
    for (size_t k = i; k < end; ++k)
      if (meets(list[k])) DrawWoodSide(*list[k], bitmap, clip);
    for (size_t k = i; k < end; ++k)
      if (meets(list[k])) DrawPiece(*list[k], bitmap, clip);
    i = end;
  }
}
