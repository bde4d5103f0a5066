#include "board/move.h"

#include <algorithm>
#include <cstdlib>

#include "gfx/raster.h"
#include "pieces/color_sort.h"
#include "pieces/config.h"
#include "util/jiginfo.h"
#include "util/parallel.h"

TMove::TMove(TBoardView& view) : TBoxes(view), FMural(view) {
  const gfx::Point board = view.BoardSize();
  FMural.SetSize(board.X, board.Y);
  FMural.Render(false, FPicture, view.MainColor(), 0);
}

TMove::~TMove() = default;

void TMove::ResetDirty() {
  FDirty.Reset(FBoardBuffer);
}

void TMove::InvalidateBoardRect(const gfx::Rect& rect) {
  const gfx::Rect r = gfx::Intersect(rect, FBoardBuffer.Bounds());
  if (r.IsEmpty()) return;
  gfx::CopyRect(FView.Screen(), {r.Left, r.Top}, FBoardBuffer, r, gfx::CopyMode::SrcCopy);
  FView.Invalidate(r);
}

void TMove::ComposeRect(const gfx::Rect& r) {
  // The mural and the board's own pieces go in horizontal bands side by side:
  // every band is a clip, so no two bands write the same pixel and the result
  // is that of one pass. The framed trays lie above the board and follow.
  const int workers = static_cast<int64_t>(r.Width()) * r.Height() >= 1 << 16 ? WorkerCount() : 1;
  const TPieceList& boardPieces = Board().Pieces();
  ParallelForEach(workers, workers, [&](int, int k) {
    const gfx::Rect band{r.Left, r.Top + r.Height() * k / workers, r.Right,
                         r.Top + r.Height() * (k + 1) / workers};
    if (band.IsEmpty()) return;
    FMural.PaintTo(band, FBoardBuffer);
    DrawPieces(boardPieces, FBoardBuffer, &band);
  });
  DrawTraysAboveBoard(FBoardBuffer, &r);
}

void TMove::RedrawRect(const gfx::Rect& rect) {
  // The clip is an argument of every drawing call, so nothing needs
  // restoring when drawing fails half-way.
  const gfx::Rect r = gfx::Intersect(rect, FBoardBuffer.Bounds());
  if (r.IsEmpty()) return;
  ComposeRect(r);
  FDirty.Commit(r);
}

void TMove::RepaintRect(const gfx::Rect& rect) {
  RedrawRect(rect);
  InvalidateBoardRect(rect);
}

void TMove::DrawBoard() {
  ComposeRect(FBoardBuffer.Bounds());
  ResetDirty();
}

void TMove::PaintBoard(bool playing, const gfx::Rect& area, const std::function<void()>& recut) {
  if (!playing) {
    PaintBeforeGame(area);
    return;
  }
  TJigConfig& config = Config();
  const bool ghost = FView.MenuGhostPicture();
  if (ghost != config.GhostPicture || FGhostIntensity != config.GhostIntensity) {
    config.GhostPicture = ghost;
    config.GhostIntensity = FGhostIntensity;
    FMural.Render(ghost, FPicture, FView.MainColor(), FGhostIntensity);
    DrawBoard();
  }
  const int style = FView.MenuOutlineStyle();
  if (style != config.OutlineStyle) {
    const bool wasWood = config.IsWoodOutline();
    config.OutlineStyle = style;
    BuildOutlineSprites(FMaskBuffer);
    // Sprites are built for unturned shapes: turned pieces need a new cut.
    if (config.AllowRotation && style != osNone) {
      recut();
    } else if (wasWood) {
      // The wood side hung below the pieces: the board is rebuilt whole.
      const gfx::Point board = FView.BoardSize();
      ResizeBoard(board.X, board.Y, true);
    } else {
      DrawBoard();
    }
  }
  const gfx::Rect r = gfx::Intersect(area, FBoardBuffer.Bounds());
  if (!r.IsEmpty())
    gfx::CopyRect(FView.Screen(), {r.Left, r.Top}, FBoardBuffer, r, gfx::CopyMode::SrcCopy);
}

void TMove::ResizeBoard(int width, int height, bool playing) {
  if (!playing) {
    FMural.SetSize(width, height);
    FMural.Render(false, FPicture, FView.MainColor(), FGhostIntensity);
    LayoutTrayBar(false);
    return;
  }
  TLongWork work(FView, true, TLongWork::KeepStatusLine);
  TJigConfig& config = Config();
  config.BoardWidth = width;
  config.BoardHeight = height;
  FBoardBuffer.SetSize(width, height);
  if (HasTrays()) Board().SetBounds({0, 0, width, height});
  FMural.SetSize(width, height);
  FMural.Render(config.GhostPicture, FPicture, FView.MainColor(), config.GhostIntensity);
  FitTraysToBoard();
  // In bands side by side, as every redraw: a new game's first board draws
  // each of its pieces, which one thread takes long over at a picture's size.
  DrawBoard();
  LayoutTrayBar(true);
}

void TMove::PaintBeforeGame(const gfx::Rect& area) {
  const gfx::Bitmap& mural = FMural.Bitmap();
  const gfx::Rect r = gfx::Intersect(area, mural.Bounds());
  if (!r.IsEmpty())
    gfx::CopyRect(FView.Screen(), {r.Left, r.Top}, mural, r, gfx::CopyMode::SrcCopy);
}

// ---- Lifting, dragging and dropping ----

namespace {

// The piece first, then, when it is joined, every other piece of its group
// in Index order.
TPieceList GroupOf(TFormPiece& piece, const TPieceList& all) {
  TPieceList group{&piece};
  if (!piece.Joined) return group;
  for (TFormPiece* other : all)
    if (other != &piece && other->Group == piece.Group) group.push_back(other);
  return group;
}

// Moves r by the least amount that keeps it within left, top, right and
// bottom; the left and top limits win when r is larger than the room.
gfx::Rect Confined(gfx::Rect r, int left, int top, int right, int bottom) {
  if (r.Right > right) r = r.Offset(right - r.Right, 0);
  if (r.Bottom > bottom) r = r.Offset(0, bottom - r.Bottom);
  if (r.Left < left) r = r.Offset(left - r.Left, 0);
  if (r.Top < top) r = r.Offset(0, top - r.Top);
  return r;
}

// True while the clock has not reached deadline, also across its wrap at 2^32.
bool Before(uint32_t now, uint32_t deadline) {
  return static_cast<int32_t>(now - deadline) < 0;
}

} // namespace

void TMove::UnionPieceRects(const TPieceList& list, gfx::Rect& rect) {
  for (const TFormPiece* piece : list)
    rect = gfx::Union(rect, piece->PieceRect());
}

void TMove::StampMask(const TPieceList& list) {
  for (const TFormPiece* piece : list)
    gfx::CopyRect(FMask, {piece->Left, piece->Top}, FShapeMask,
                  gfx::RectOfSize(piece->SheetX, piece->SheetY, piece->Width, piece->Height),
                  gfx::CopyMode::SrcAnd);
}

void TMove::Restack() {
  if (FMoving.empty()) return;
  int32_t next = FJigInfo.NextGroupId;
  int32_t previous = FMoving.front()->Group;
  for (TFormPiece* piece : FMoving) {
    if (piece->Group != previous) ++next;
    previous = piece->Group;
    piece->Group = next;
  }
  FJigInfo.NextGroupId = next + 1;
  // The lifted pieces now come last in their tray's stacking order; the list
  // is sorted at once, so every tray list stays in (Group, Index) order.
  SortPieces(TrayByNumber(static_cast<int>(FMoving.front()->Tray)).Pieces(), smGroup);
}

void TMove::LiftPiece(TFormPiece& piece) {
  FMoving = {&piece};
  FMoveRect = piece.PieceRect();
  BuildSprite();
}

void TMove::LiftGroup(TFormPiece& piece) {
  FMoving = GroupOf(piece, AllPieces());
  FMoveRect = {};
  UnionPieceRects(FMoving, FMoveRect);
  TLongWork work(FView, FMoving.size() > 1, TLongWork::KeepStatusLine);
  Restack();
  BuildSprite();
}

bool TMove::PickAt(const TBox& tray, int x, int y) {
  TFormPiece* piece = PieceAt(tray, x, y, true);
  if (piece == nullptr) return false;
  LiftGroup(*piece);
  return true;
}

bool TMove::SelectInRect(int trayNumber, const gfx::Rect& rect) {
  FMoving.clear();
  FMoveRect = {};
  for (const auto& piece : FPieces) {
    if (piece->Joined || piece->Tray != static_cast<uint32_t>(trayNumber)) continue;
    if (gfx::Union(piece->PieceRect(), rect) != rect) continue;
    FMoving.push_back(piece.get());
    FMoveRect = gfx::Union(FMoveRect, piece->PieceRect());
  }
  if (FMoving.empty()) return false;
  SortPieces(FMoving, smGroup);
  Restack();
  BuildSprite();
  return true;
}

void TMove::BuildSprite() {
  const TJigConfig& config = Config();
  const bool wood = config.IsWoodOutline();
  if (config.ShowShadows) {
    FShadow = std::clamp(FJigInfo.PieceExtent / 10, 2, 10);
    FMoveRect.Right += FShadow;
    FMoveRect.Bottom += FShadow;
  }
  if (wood) FMoveRect.Bottom += FWoodDepth;
  FLiftPos = {FMoveRect.Left, FMoveRect.Top};
  const int w = FMoveRect.Width(), h = FMoveRect.Height();
  // A new image is black (nothing drawn) and a new mask white (transparent).
  FImage.SetSize(w + 1, h + 1);
  FMask.SetSize(w + 1, h + 1);

  OffsetPieces(FMoving, -FLiftPos.X, -FLiftPos.Y);
  DrawPieces(FMoving, FImage, nullptr);
  StampMask(FMoving);
  if (config.ShowShadows) {
    // The shadow is the shapes once more in black, right and down, below
    // the wood side when there is one.
    const int down = FShadow + (wood ? FWoodDepth : 0);
    OffsetPieces(FMoving, FShadow, down);
    StampMask(FMoving);
    OffsetPieces(FMoving, -FShadow, -down);
  }
  if (wood) {
    for (int k = 0; k < FWoodDepth; ++k) {
      OffsetPieces(FMoving, 0, 1);
      StampMask(FMoving);
    }
    OffsetPieces(FMoving, 0, -FWoodDepth);
  }
  OffsetPieces(FMoving, FLiftPos.X, FLiftPos.Y);

  SetHidden(FMoving, true);
  RepaintRect({FMoveRect.Left, FMoveRect.Top - FWoodDepth, FMoveRect.Right, FMoveRect.Bottom});
  FDirty.Clear();
  FDirty.DrawMasked(FMoveRect, FImage, gfx::RectOfSize(0, 0, w, h), FMask);
  FDirty.Flush(FView);
  FGrabPending = true;
  DragAnchor = nullptr;
}

void TMove::TrackMouse(int x, int y) {
  FMousePos = {x, y};
  if (!FGrabPending) return;
  FGrabOffset = {x - FMoveRect.Left, y - FMoveRect.Top};
  FGrabPending = false;
}

void TMove::DragTo(int x, int y, TDragState state) {
  TrackMouse(x, y);
  FMoveRect =
      FMoveRect.Offset(x - FGrabOffset.X - FMoveRect.Left, y - FGrabOffset.Y - FMoveRect.Top);
  const int c = FJigInfo.CellSize / 2, b = FJigInfo.PieceExtent / 2;
  if (state == dsDragPieces) {
    // The board as the lifted pieces, which have not moved, see it.
    const gfx::Rect board = Board().BoundsRect();
    const gfx::Rect seen = board.Offset(FLiftPos.X - FMoveRect.Left, FLiftPos.Y - FMoveRect.Top);
    const gfx::Rect core{seen.Left + c, seen.Top + b, seen.Right - c, seen.Bottom - b};
    auto inside = [&](size_t k) {
      return !gfx::Intersect(FMoving[k]->PieceRect(), core).IsEmpty();
    };
    // Both ends first: a large group usually has a piece inside at one of them.
    TFormPiece* found = nullptr;
    for (size_t lo = 0, hi = FMoving.size(); lo < hi && !found; ++lo, --hi) {
      if (inside(lo))
        found = FMoving[lo];
      else if (hi - 1 != lo && inside(hi - 1))
        found = FMoving[hi - 1];
    }
    if (found != nullptr) {
      DragAnchor = found;
    } else if (DragAnchor == nullptr) {
      KeepInArea(FMoveRect, board);
    } else {
      gfx::Rect r = DragAnchor->PieceRect();
      const gfx::Point before{r.Left, r.Top};
      if (KeepInArea(r, seen)) FMoveRect = FMoveRect.Offset(r.Left - before.X, r.Top - before.Y);
    }
    MoveSpriteTo(FMoveRect.Left, FMoveRect.Top);
  } else if (state == dsDragSelection) {
    const TJigConfig& config = Config();
    FMoveRect = Confined(FMoveRect, -c, -b, config.BoardWidth + c, config.BoardHeight + b);
    MoveSpriteTo(FMoveRect.Left, FMoveRect.Top);
  } else if (state == dsDragTray) {
    const gfx::Point board = FView.BoardSize();
    KeepTrayOnBoard(FMoveRect, {0, 0, board.X, board.Y});
    MoveTraySpriteTo(FMoveRect.Left, FMoveRect.Top);
  }
}

void TMove::MoveSpriteTo(int x, int y) {
  FMoveRect = FMoveRect.Offset(x - FMoveRect.Left, y - FMoveRect.Top);
  FDirty.MoveMasked(FMoveRect, FImage, gfx::RectOfSize(0, 0, FMoveRect.Width(), FMoveRect.Height()),
                    FMask, FView);
}

void TMove::DropPieces(TBox* tray, bool join) {
  if (FMoving.empty()) return;
  TBox& target = tray != nullptr ? *tray : TrayAt(FMousePos.X, FMousePos.Y);
  MovePiecesToTray(FMoving, target);
  SetHidden(FMoving, false);
  OffsetPieces(FMoving, FMoveRect.Left - FLiftPos.X, FMoveRect.Top - FLiftPos.Y);
  if (join) JoinNeighbours(FMoving, FMoveRect);
  SortPieces(target.Pieces(), smGroup);
  UpdateRelativePositions(target);
  if (target.FNumber != 0) {
    FitPiecesInTray(target);
    SetPlaced(FMoving, false);
  }
  UnionPieceRects(FMoving, FMoveRect);
  RepaintRect(FMoveRect);
  FMoving.clear();
}

void TMove::Release() {
  if (FMoving.empty()) return;
  SetHidden(FMoving, false);
  // The image may have left the pieces' place (an aborted glide): both are shown.
  gfx::Rect r = FMoveRect;
  UnionPieceRects(FMoving, r);
  RepaintRect(r);
  FMoving.clear();
}

TFormPiece* TMove::HitSelection(int x, int y) const {
  for (size_t k = FMoving.size(); k-- > 0;) {
    TFormPiece* piece = FMoving[k];
    if (piece->PieceRect().Contains({x, y}) && IsInside(*piece, x, y)) return piece;
  }
  return nullptr;
}

void TMove::RotateGroup(TFormPiece& piece, int quarterTurns, bool join) {
  // A piece lifted for the popup is put back first, so its shadow goes too.
  Release();
  FView.PaintBoardNow();
  const int wood = Config().IsWoodOutline() ? FWoodDepth : 0;
  FMoving = GroupOf(piece, AllPieces());
  FMoveRect = {};
  UnionPieceRects(FMoving, FMoveRect);
  FMoveRect.Bottom += wood;
  SetHidden(FMoving, true);
  RepaintRect(FMoveRect);
  try {
    RotatePieces(FMoving, quarterTurns, false);
    // The group turns about the piece's top-left corner, which stays.
    FMoveRect = piece.PieceRect();
    for (size_t k = 1; k < FMoving.size(); ++k) {
      SnapTo(*FMoving[k], piece);
      FMoveRect = gfx::Union(FMoveRect, FMoving[k]->PieceRect());
    }
    TBox& tray = TrayByNumber(static_cast<int>(piece.Tray));
    KeepTurnedGroupInReach(tray);
    FMoveRect.Bottom += wood;
    if (join) {
      JoinNeighbours(FMoving, FMoveRect);
      SortPieces(tray.Pieces(), smGroup);
      UpdateRelativePositions(tray);
    }
  } catch (...) {
    Release();
    throw;
  }
  Release();
}

void TMove::KeepTurnedGroupInReach(const TBox& tray) {
  // A large group turned about a piece near the edge could land wholly
  // outside its tray, where nothing can take it again: as a drag keeps it,
  // half a cell of it stays inside.
  const gfx::Rect area = tray.InnerRect();
  const int c = FJigInfo.CellSize / 2, b = FJigInfo.PieceExtent / 2;
  const gfx::Rect core{area.Left + c, area.Top + b, area.Right - c, area.Bottom - b};
  for (const TFormPiece* p : FMoving)
    if (!gfx::Intersect(p->PieceRect(), core).IsEmpty()) return;
  gfx::Rect r = FMoveRect;
  if (!KeepInArea(r, area)) return;
  OffsetPieces(FMoving, r.Left - FMoveRect.Left, r.Top - FMoveRect.Top);
  FMoveRect = r;
}

bool TMove::GlideTo(int fromX, int fromY, int toX, int toY, int speed, bool abortable) {
  const int dx = toX - fromX, dy = toY - fromY;
  const int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
  const int ax = std::abs(dx), ay = std::abs(dy);
  const bool xMajor = ay < ax;
  const int n = xMajor ? ax : ay;
  int err = xMajor ? 2 * ay - ax : 2 * ax - ay;
  const int small = xMajor ? 2 * ay : 2 * ax;
  const int big = xMajor ? 2 * (ay - ax) : 2 * (ax - ay);

  MoveSpriteTo(fromX, fromY);
  const uint32_t frame = static_cast<uint32_t>(10 - speed);
  uint32_t deadline = FTimer.GetTime() + frame;
  int x = fromX, y = fromY, counter = 0;
  for (int step = 0; step <= n; ++step) {
    if (++counter == speed) {
      counter = 0;
      if (Before(FTimer.GetTime(), deadline)) MoveSpriteTo(x, y);
      if (speed != 10) {
        // A press waiting stops the glide also when this frame is late.
        do {
          if (abortable && FView.MouseButtonWaiting()) return false;
        } while (Before(FTimer.GetTime(), deadline));
      }
      deadline += frame;
    }
    if (xMajor)
      x += sx;
    else
      y += sy;
    if (err < 0) {
      err += small;
    } else {
      err += big;
      if (xMajor)
        y += sy;
      else
        x += sx;
    }
  }
  MoveSpriteTo(toX, toY);
  return true;
}
