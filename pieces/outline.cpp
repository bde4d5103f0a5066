// Outline styles of the piece layer: bevel and wood sprites, and drawing
// pieces with them into a colour bitmap.
#include <algorithm>

#include "gfx/raster.h"
#include "pieces/mask.h"
#include "pieces/piece.h"
#include "util/error.h"
#include "util/jiginfo.h"
#include "util/parallel.h"
#include "util/resources.h"

namespace {

constexpr uint8_t LitValue = 50;
constexpr uint8_t ShadeValue = 186; // -70 as a signed byte

// Light from the upper left: every run of a down-right diagonal through the
// piece starts lit and ends shaded. A run starts where the pixel up-left of an
// inside pixel is outside and ends where the pixel down-right is; rows of
// words give both for 64 pixels at a time, so only the pixels of the bands are
// ever visited. work (row length rowLength) is 0 over the box on entry.
void DrawBevel(const TShapeRows& shape, int bevelWidth, uint8_t* work, int rowLength) {
  const int W = shape.Width(), H = shape.Height(), words = shape.Words();
  if (W == 0 || H == 0) return;
  auto put = [&](int x, int y, uint8_t value) {
    work[static_cast<size_t>(y) * rowLength + x] = value;
  };
  // A run of length pixels from (x, y) down-right; atEnd when its last pixel
  // is its diagonal's last, which the walk treats as not inside for the light.
  auto band = [&](int x, int y, int length, bool atEnd) {
    const int walked = length - (atEnd ? 1 : 0);
    if (walked < 1) return; // a run begun on its diagonal's last pixel stays unlit
    const int lit = std::min(walked, bevelWidth);
    const int after = walked > bevelWidth ? walked - bevelWidth - 1 : 0;
    const int shaded = (lit + std::min(bevelWidth, after) + 1) / 2;
    for (int m = 0; m < lit; ++m)
      put(x + m, y + m, LitValue);
    for (int m = length - shaded; m < length; ++m)
      put(x + m, y + m, ShadeValue);
  };
  // The row of the latest run start on every diagonal, by x - y + H - 1.
  std::vector<int> startRow(static_cast<size_t>(W + H - 1), 0);
  std::vector<uint64_t> starts(static_cast<size_t>(words)), ends(static_cast<size_t>(words));
  for (int y = 0; y < H; ++y) {
    const uint64_t* row = shape.Row(y);
    const uint64_t* above = y > 0 ? shape.Row(y - 1) : nullptr;
    const uint64_t* below = y + 1 < H ? shape.Row(y + 1) : nullptr;
    for (int w = 0; w < words; ++w) {
      // The pixel up-left of x, moved to x; the pixel down-right, likewise.
      const uint64_t upLeft = above ? above[w] >> 1 | (w > 0 ? above[w - 1] << 63 : 0) : 0;
      const uint64_t downRight =
          below ? below[w] << 1 | (w + 1 < words ? below[w + 1] >> 63 : 0) : 0;
      starts[static_cast<size_t>(w)] = row[w] & ~upLeft;
      ends[static_cast<size_t>(w)] = row[w] & ~downRight;
    }
    ForEachBit(starts.data(), words,
               [&](int x) { startRow[static_cast<size_t>(x - y + H - 1)] = y; });
    ForEachBit(ends.data(), words, [&](int x) {
      const int top = startRow[static_cast<size_t>(x - y + H - 1)];
      band(x - (y - top), top, y - top + 1, x == W - 1 || y == H - 1);
    });
  }
}

// Below every inside pixel with outside pixels beneath it hang up to depth
// pixels of grain, anchored to the cell's column x0 and the box's top: an
// outside pixel is wood when one of the depth pixels above it is inside.
// work (row length rowLength) is 0 over the box and depth rows below on entry.
void DrawWood(const TShapeRows& shape, int depth, const gfx::PaletteImage& texture, int x0,
              uint8_t* work, int rowLength) {
  const int W = shape.Width(), H = shape.Height(), words = shape.Words();
  const int texW = texture.Width, texH = texture.Height;
  std::vector<int> column(static_cast<size_t>(W));
  for (int i = 0; i < W; ++i)
    column[static_cast<size_t>(i)] = (x0 + i) % texW;
  std::vector<uint64_t> wood(static_cast<size_t>(words));
  int textureRow = 0;
  for (int j = 0; j < H + depth; ++j) {
    for (int w = 0; w < words; ++w) {
      uint64_t hanging = 0;
      for (int t = std::max(1, j - H + 1); t <= std::min(depth, j); ++t)
        hanging |= shape.Row(j - t)[w];
      wood[static_cast<size_t>(w)] = j < H ? hanging & ~shape.Row(j)[w] : hanging;
    }
    const uint8_t* grain = texture.Indexes.data() + static_cast<size_t>(textureRow) * texW;
    uint8_t* out = work + static_cast<size_t>(j) * rowLength;
    ForEachBit(wood.data(), words, [&](int i) { out[i] = grain[column[static_cast<size_t>(i)]]; });
    if (++textureRow == texH) textureRow = 0;
  }
}

// Encodes width x rows of work into data and leaves those bytes 0 again.
void EncodeAndClear(const TSprite& painter, int width, int rows, TSpriteData& data,
                    std::vector<uint8_t>& work, int rowLength) {
  painter.EncodeSprite(width, rows, data, work.data(), rowLength);
  for (int y = 0; y < rows; ++y)
    std::fill_n(work.begin() + static_cast<std::ptrdiff_t>(y) * rowLength, width, 0);
}

} // namespace

int TPieces::BevelWidthFor(int outlineStyle, int cellSize) {
  if (outlineStyle == osPaper) return 1;
  return std::clamp(cellSize / 40, 2, 6);
}

int TPieces::WoodDepthFor(int pieceExtent) {
  return std::clamp(pieceExtent / 15, 1, 20);
}

void TPieces::LoadWoodTexture() {
  std::vector<uint8_t> stream;
  LoadResourceStream("SOLID", "JPG", stream);
  gfx::PaletteImage texture = gfx::DecodeJpegPalette(stream, 256);
  FWoodPainter.SetPalette(texture.Palette);
  FWoodTexture = std::move(texture);
}

void TPieces::BuildOutlineSprites(std::vector<uint8_t>& maskBuffer) {
  const int style = FConfig->OutlineStyle;
  const int CS = FJigInfo.CellSize, PE = FJigInfo.PieceExtent, C = FJigInfo.Columns,
            R = FJigInfo.Rows;
  FBevelWidth = BevelWidthFor(style, CS);
  FWoodDepth = WoodDepthFor(PE);
  if (style == osWood) ZODU_ASSERT(FWoodTexture.Width > 0 && FWoodTexture.Height > 0);
  // The whole buffer as one mask: the shape half follows the outline half.
  const gfx::MonoBitmap mask = gfx::MonoBitmap::Wrap(maskBuffer.data(), maskBuffer.size(),
                                                     FJigInfo.SheetWidth, 2 * FJigInfo.SheetHeight);
  // Each worker builds its pieces' sprites in its own work buffer from the
  // shape read once for both sprites.
  struct TScratch {
    std::vector<uint8_t> Work;
    TShapeRows Shape;
  };
  // Cells can be large when pieces are few: never more buffers than pieces.
  const int workers = std::min(WorkerCount(), std::max(PieceTotal(), 1));
  std::vector<TScratch> scratch(static_cast<size_t>(workers));
  for (TScratch& s : scratch)
    s.Work.assign(static_cast<size_t>(CS) * (PE + FWoodDepth), 0);
  ParallelForEach(PieceTotal(), workers, [&](int worker, int k) {
    TFormPiece& p = Piece(k);
    TScratch& s = scratch[static_cast<size_t>(worker)];
    const int x0 = (k % C) * CS, y0 = (k / C + R) * PE;
    if (style != osNone) {
      s.Shape.Read(mask, x0, y0, p.Width, p.Height);
      ZODU_ASSERT(p.Width <= CS && p.Height <= PE);
      DrawBevel(s.Shape, FBevelWidth, s.Work.data(), CS);
      EncodeAndClear(FBevelPainter, p.Width, p.Height, p.BevelSprite, s.Work, CS);
    } else {
      TSpriteData().swap(p.BevelSprite);
    }
    if (style == osWood) {
      DrawWood(s.Shape, FWoodDepth, FWoodTexture, x0, s.Work.data(), CS);
      EncodeAndClear(FWoodPainter, p.Width, p.Height + FWoodDepth, p.WoodSprite, s.Work, CS);
    } else {
      TSpriteData().swap(p.WoodSprite);
    }
  });
}

void TPieces::BuildBevelSprite(TFormPiece& piece, const gfx::MonoBitmap& mask, int x0, int y0,
                               std::vector<uint8_t>& work) {
  const int W = piece.Width, H = piece.Height, CS = FJigInfo.CellSize;
  ZODU_ASSERT(W <= CS && work.size() >= static_cast<size_t>(CS) * H);
  TShapeRows shape;
  shape.Read(mask, x0, y0, W, H);
  DrawBevel(shape, FBevelWidth, work.data(), CS);
  EncodeAndClear(FBevelPainter, W, H, piece.BevelSprite, work, CS);
}

void TPieces::BuildWoodSprite(TFormPiece& piece, const gfx::MonoBitmap& mask, int x0, int y0,
                              std::vector<uint8_t>& work) {
  const int W = piece.Width, H = piece.Height, CS = FJigInfo.CellSize;
  ZODU_ASSERT(W <= CS && work.size() >= static_cast<size_t>(CS) * (H + FWoodDepth));
  ZODU_ASSERT(FWoodTexture.Width > 0 && FWoodTexture.Height > 0);
  TShapeRows shape;
  shape.Read(mask, x0, y0, W, H);
  DrawWood(shape, FWoodDepth, FWoodTexture, x0, work.data(), CS);
  EncodeAndClear(FWoodPainter, W, H + FWoodDepth, piece.WoodSprite, work, CS);
}

void TPieces::DrawPiece(const TFormPiece& piece, gfx::Bitmap& bitmap, const gfx::Rect* clip) const {
  if (piece.Hidden) return;
  // The shape mask ANDed in (black inside clears the target), then the image
  // ORed in (black outside the shape changes nothing), in one pass; nothing
  // is drawn outside the clip.
  const gfx::Rect cell = gfx::RectOfSize(piece.SheetX, piece.SheetY, piece.Width, piece.Height);
  const gfx::Point at{piece.Left, piece.Top};
  const gfx::ClipRect limit = clip ? gfx::ClipRect(*clip) : gfx::ClipRect();
  // The image is the piece's box of the picture inside its shape, turned as
  // the shape in its cell is.
  gfx::CopyTurnedThroughMask(bitmap, at, FPicture, piece.HomeBox(), piece.Rotation, FShapeMask,
                             cell, limit);
  if (FConfig->OutlineStyle != osNone)
    FBevelPainter.DrawSprite(piece.BevelSprite, bitmap, piece.Left, piece.Top, piece.Width,
                             piece.Height, clip);
}

void TPieces::DrawWoodSide(const TFormPiece& piece, gfx::Bitmap& bitmap,
                           const gfx::Rect* clip) const {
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
    while (end < n && list[end]->Group == list[i]->Group)
      ++end;
    for (size_t k = i; k < end; ++k)
      if (meets(list[k])) DrawWoodSide(*list[k], bitmap, clip);
    for (size_t k = i; k < end; ++k)
      if (meets(list[k])) DrawPiece(*list[k], bitmap, clip);
    i = end;
  }
}
