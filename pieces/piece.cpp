#include "pieces/piece.h"

#include <cmath>
#include <cstdlib>

#include "gfx/raster.h"
#include "util/error.h"
#include "util/jiginfo.h"
#include "util/random.h"

namespace {

// Round half to even in extended precision, as the board's positions always were.
int RoundExtended(long double value) {
  return static_cast<int>(std::nearbyintl(value));
}

} // namespace

void TFormPiece::RelativeToBoard(const gfx::Rect& c, const TPictureSize& picture) {
  // A picture without size has no units to map from: the piece keeps the
  // container's corner instead of dividing by zero.
  if (picture.Width == 0 || picture.Height == 0) {
    Left = c.Left;
    Top = c.Top;
    return;
  }
  Left = c.Left + RoundExtended((static_cast<long double>(RelX) - c.Left) * (c.Right - c.Left) /
                                picture.Width);
  Top = c.Top + RoundExtended((static_cast<long double>(RelY) - c.Top) * (c.Bottom - c.Top) /
                              picture.Height);
}

void TFormPiece::BoardToRelative(const gfx::Rect& c, const TPictureSize& picture) {
  const int32_t spanX = c.Right - c.Left, spanY = c.Bottom - c.Top;
  // A container without width or height maps every position onto its corner.
  RelX =
      spanX == 0 ? c.Left : static_cast<double>(picture.Width * (Left - c.Left)) / spanX + c.Left;
  RelY = spanY == 0 ? c.Top : static_cast<double>(picture.Height * (Top - c.Top)) / spanY + c.Top;
}

void TFormPiece::SetPosition(int x, int y, const gfx::Rect& container,
                             const TPictureSize& picture) {
  Left = x;
  Top = y;
  BoardToRelative(container, picture);
}

std::optional<gfx::Point> FitPosition(const TFormPiece& a, const TFormPiece& b) {
  const int dx = a.HomeX - b.HomeX, dy = a.HomeY - b.HomeY;
  switch (b.Rotation) {
  case 0:
    return gfx::Point{b.Left + dx, b.Top + dy};
  case 1:
    return gfx::Point{b.Left + b.Width - dy - a.Width, b.Top + dx};
  case 2:
    return gfx::Point{b.Left + b.Width - dx - a.Width, b.Top + b.Height - dy - a.Height};
  case 3:
    return gfx::Point{b.Left + dy, b.Top + b.Height - dx - a.Height};
  default:
    return std::nullopt;
  }
}

uint8_t ShapeClassOf(int k, int n, int c) {
  if (k == 0 || k == c - 1 || k == n - 1 || k == n - c) return scCorner;
  if (k < c) return scTopEdge;
  if (k % c == c - 1) return scRightEdge;
  if (k > n - c - 1) return scBottomEdge;
  if (k % c == 0) return scLeftEdge;
  return scInterior;
}

TPieces::TPieces(TWorkReport& report) : FReport(report), FConfig(std::make_unique<TJigConfig>()) {
  LoadWoodTexture();
}

TPieces::~TPieces() = default;

void TPieces::CreatePieceList() {
  FPieces.clear();
  FPieces.reserve(FJigInfo.PieceCount);
  for (int i = 0; i < FJigInfo.PieceCount; ++i) {
    FPieces.push_back(std::make_unique<TFormPiece>());
    FPieces.back()->Index = i;
  }
}

void TPieces::FreePieceList() {
  FPieces.clear();
}

TPieceList TPieces::AllPieces() const {
  TPieceList list;
  list.reserve(FPieces.size());
  for (const auto& piece : FPieces)
    list.push_back(piece.get());
  return list;
}

bool TPieces::IsInside(const TFormPiece& piece, int x, int y) const {
  return IsMarked(FShapeMask, x + piece.SheetX - piece.Left, y + piece.SheetY - piece.Top);
}

void TPieces::OffsetPieces(const TPieceList& list, int dx, int dy) {
  for (TFormPiece* piece : list)
    piece->MoveBy(dx, dy);
}

void TPieces::SetHidden(const TPieceList& list, bool value) {
  for (TFormPiece* piece : list)
    piece->Hidden = value;
}

void TPieces::SetPlaced(const TPieceList& list, bool value) {
  for (TFormPiece* piece : list)
    piece->Placed = value;
}

void TPieces::FillArea(gfx::Bitmap& bitmap, const gfx::Rect& rect, uint32_t colour) {
  gfx::FillRect(bitmap, rect, gfx::PixelFromColor(colour));
}

void TPieces::StampShapes(const TPieceList& list, gfx::Bitmap& bitmap) const {
  for (const TFormPiece* piece : list)
    gfx::CopyRect(bitmap, {piece->Left, piece->Top}, FShapeMask,
                  gfx::RectOfSize(piece->SheetX, piece->SheetY, piece->Width, piece->Height),
                  gfx::CopyMode::SrcAnd);
}

bool TPieces::KeepInArea(gfx::Rect& r, const gfx::Rect& a) const {
  const int c = FJigInfo.CellSize / 2, b = FJigInfo.PieceExtent / 2;
  int dx = 0, dy = 0;
  if (r.Right < a.Left + c) dx = a.Left + c - r.Right;
  if (r.Bottom < a.Top + b) dy = a.Top + b - r.Bottom;
  if (r.Left > a.Right - c) dx = a.Right - c - r.Left;
  if (r.Top > a.Bottom - b) dy = a.Bottom - b - r.Top;
  int ex = 0, ey = 0;
  if (r.Left < a.Left - c) ex = a.Left - c - r.Left;
  if (r.Right > a.Right + c) ex = a.Right + c - r.Right;
  if (r.Top < a.Top - b) ey = a.Top - b - r.Top;
  if (r.Bottom > a.Bottom + b) ey = a.Bottom + b - r.Bottom;
  if (ex != 0 && ey != 0) {
    if (std::abs(ex) <= std::abs(ey))
      dx = ex;
    else
      dy = ey;
  }
  if (dx == 0 && dy == 0) return false;
  r = r.Offset(dx, dy);
  return true;
}

void TPieces::ClassifyShapes(const TPieceList& list) {
  for (TFormPiece* piece : list)
    piece->ShapeClass = ShapeClassOf(piece->Index, FJigInfo.PieceCount, FJigInfo.Columns);
}

void TPieces::Scatter(const TPieceList& list, const gfx::Rect& rect) {
  const int half = FJigInfo.CellSize / 2;
  for (TFormPiece* piece : list) {
    if (piece->Joined) continue;
    piece->Group = FJigInfo.NextGroupId++;
    if (FConfig->AllowRotation) piece->PendingTurns = static_cast<uint8_t>(Random(4));
    piece->Left = rect.Left + static_cast<int>(
                                  Random(static_cast<uint32_t>(rect.Right - rect.Left - half + 1)));
    piece->Top = rect.Top +
                 static_cast<int>(Random(static_cast<uint32_t>(rect.Bottom - rect.Top - half + 1)));
    gfx::Rect r = piece->PieceRect();
    KeepInArea(r, rect);
    piece->SetPosition(r.Left, r.Top, rect, PictureSize());
    piece->Placed = false;
    piece->RandomKey = static_cast<uint16_t>(Random(65535));
  }
  ClassifyShapes(list);
  RotatePieces(list, 0, FConfig->AllowRotation);
}

TCutProducts TPieces::SetCutAside() {
  TCutProducts saved;
  saved.Picture = std::move(FPicture);
  saved.MaskBuffer = std::move(FMaskBuffer);
  // The mask sheets wrap the buffer set aside: they are wrapped again when a
  // cut or the restore gives them a buffer.
  FOutlineMask = gfx::MonoBitmap();
  FShapeMask = gfx::MonoBitmap();
  saved.Pieces.reserve(FPieces.size());
  for (auto& piece : FPieces)
    saved.Pieces.push_back(std::move(*piece));
  saved.Info = FJigInfo;
  saved.RandomState = RandomState;
  saved.BevelWidth = FBevelWidth;
  saved.WoodDepth = FWoodDepth;
  FPicture = gfx::Bitmap24();
  FMaskBuffer.clear();
  return saved;
}

void TPieces::RestoreCut(TCutProducts&& saved) {
  ZODU_ASSERT(saved.Pieces.size() == FPieces.size());
  FPicture = std::move(saved.Picture);
  FMaskBuffer = std::move(saved.MaskBuffer);
  for (size_t k = 0; k < FPieces.size(); ++k)
    *FPieces[k] = std::move(saved.Pieces[k]);
  FJigInfo = saved.Info;
  RandomState = saved.RandomState;
  FBevelWidth = saved.BevelWidth;
  FWoodDepth = saved.WoodDepth;
  // The failed cut may have left its maps and its own mask sheets behind.
  FPieceMap.clear();
  FPieceMap.shrink_to_fit();
  FSeeds.Clear();
  const size_t half = FMaskBuffer.size() / 2;
  FOutlineMask =
      gfx::MonoBitmap::Wrap(FMaskBuffer.data(), half, FJigInfo.SheetWidth, FJigInfo.SheetHeight);
  FShapeMask = gfx::MonoBitmap::Wrap(FMaskBuffer.data() + half, half, FJigInfo.SheetWidth,
                                     FJigInfo.SheetHeight);
}
