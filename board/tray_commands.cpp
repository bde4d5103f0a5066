// The tray commands: a new tray, its pieces selected, dropped onto the board
// or gathered from it, its place in the stack, its description and colour,
// and its deletion. Every change repaints what it touched and keeps the
// pieces' relative places, so a save brings them back where they lie.
#include <algorithm>
#include <cmath>
#include <set>

#include "board/move.h"
#include "board/tray_frame.h"
#include "gfx/bitmap.h"
#include "gfx/raster.h"
#include "pieces/color_sort.h"
#include "pieces/config.h"
#include "util/jiginfo.h"

namespace {

gfx::Rect PiecesBounds(const TPieceList& list) {
  gfx::Rect r;
  TMove::UnionPieceRects(list, r);
  return r;
}

// Moves r by the least amount that keeps it on area, its top-left winning
// when it is larger than the area.
gfx::Rect KeptInside(gfx::Rect r, const gfx::Rect& area) {
  if (r.Right > area.Right) r = r.Offset(area.Right - r.Right, 0);
  if (r.Bottom > area.Bottom) r = r.Offset(0, area.Bottom - r.Bottom);
  if (r.Left < area.Left) r = r.Offset(area.Left - r.Left, 0);
  if (r.Top < area.Top) r = r.Offset(0, area.Top - r.Top);
  return r;
}

int64_t Distance2(uint32_t a, uint32_t b) {
  int64_t sum = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int64_t d = static_cast<int64_t>((a >> shift) & 0xFF) - ((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

} // namespace

void TMove::ArrangeTaken(TBox& tray, bool byShape, bool byColor) {
  ArrangeInGrid(tray, byShape, byColor);
  // A grid packed tighter than the pieces' size leaves the last row hanging
  // out of the tray, where a resume would pull it in: it is pulled in now.
  FitPiecesInTray(tray);
  UpdateRelativePositions(tray);
  RepaintRect(tray.BoundsRect());
}

int TMove::FreeTrayNumber() const {
  std::set<int> used;
  for (const auto& tray : FTrays)
    used.insert(tray->FNumber);
  int n = 1;
  while (used.count(n) != 0)
    ++n;
  return n;
}

TBox& TMove::NewTray(gfx::Point at, const TPieceList& pieces, bool byShape, bool byColor) {
  auto made = MakeTray(FreeTrayNumber());
  TBox& tray = *made;
  // The grid starts at a spacing of one and a half cells: a tray of four
  // by three cells holds four pieces at it, a larger one is made for more;
  // none covers more than half the board each way.
  const int n = static_cast<int>(pieces.size());
  const int scale = std::max(1, static_cast<int>(std::ceil(1.5 * std::sqrt(n / 12.0))));
  const int cell = std::max<int>(1, FJigInfo.CellSize);
  const gfx::Rect area = Board().BoundsRect();
  const int width = std::clamp(4 * scale * cell + 16, 100, std::max(100, area.Width() / 2));
  const int height = std::clamp(3 * scale * cell + 32, 75, std::max(75, area.Height() / 2));
  gfx::Rect place = KeptInside(gfx::RectOfSize(at.X, at.Y, width, height), area);
  // A tray made again at the same place (Ctrl+T with no new press) steps
  // aside, so that none hides another exactly.
  for (size_t tries = 0; tries < FTrays.size(); ++tries) {
    const bool taken = std::any_of(FTrays.begin() + 1, FTrays.end(), [&](const auto& other) {
      return other->FLeft == place.Left && other->FTop == place.Top;
    });
    if (!taken) break;
    // Down and right, or up and left where the board ends.
    const gfx::Rect next = KeptInside(place.Offset(20, 20), area);
    place = next != place ? next : KeptInside(place.Offset(-20, -20), area);
  }
  tray.SetBounds(place);
  tray.FButton.Hint = tray.FDescription + "|";
  FTrays.push_back(std::move(made));
  SortTrays(0);

  gfx::Rect changed = tray.BoundsRect();
  if (!pieces.empty()) {
    changed = gfx::Union(changed, PiecesBounds(pieces));
    MovePiecesToTray(pieces, tray);
    SetPlaced(pieces, false);
    ArrangeTaken(tray, byShape, byColor);
  }
  RepaintRect(changed);
  LayoutTrayBar(true);
  PlaySound(4);
  return tray;
}

void TMove::SendTrayToBack(TBox& tray) {
  if (tray.FNumber == 0) return;
  // Stamps stay above the board's 0: the others move up by one, and the
  // counter stays above every stamp.
  int32_t top = 0;
  for (const auto& other : FTrays) {
    if (other->FNumber == 0) continue;
    if (other.get() != &tray) ++other->FStamp;
    top = std::max(top, other->FStamp);
  }
  tray.FStamp = 1;
  FJigState.TrayStackCounter = std::max(FJigState.TrayStackCounter, top + 1);
  SortTrays(0);
  RepaintRect(tray.BoundsRect());
}

bool TMove::SelectTrayPieces(TBox& tray) {
  if (tray.PieceCount() == 0 || !tray.FOpen) return false;
  FMoving = tray.Pieces();
  FMoveRect = PiecesBounds(FMoving);
  Restack();
  BuildSprite();
  return true;
}

void TMove::DropTrayPieces(TBox& tray) {
  if (tray.FNumber == 0 || tray.PieceCount() == 0) return;
  TLongWork work(FView, tray.PieceCount() > 1, TLongWork::KeepStatusLine);
  const TPieceList list = tray.Pieces();
  const gfx::Rect before = PiecesBounds(list);
  TBox& board = Board();
  MovePiecesToTray(list, board);
  // As pieces dropped from a tray, they come on top of the board's.
  FMoving = list;
  SortPieces(FMoving, smGroup);
  Restack();
  FMoving.clear();
  SetPlaced(list, false);
  FitPiecesInRect(board, board.InnerRect(), false);
  UpdateRelativePositions(board);
  RepaintRect(gfx::Union(gfx::Union(before, PiecesBounds(list)), tray.BoundsRect()));
}

void TMove::GrabLoosePieces(TBox& tray, bool byShape, bool byColor) {
  if (tray.FNumber == 0) return;
  TPieceList loose;
  for (TFormPiece* piece : Board().Pieces())
    if (!piece->Joined && !piece->Placed) loose.push_back(piece);
  if (loose.empty()) return;
  TLongWork work(FView, true, TLongWork::KeepStatusLine);
  if (!tray.FOpen) ToggleMinimised(tray);
  const gfx::Rect before = PiecesBounds(loose);
  MovePiecesToTray(loose, tray);
  ArrangeTaken(tray, byShape, byColor);
  UpdateRelativePositions(Board());
  RepaintRect(gfx::Union(before, tray.BoundsRect()));
}

void TMove::SetTrayDescription(TBox& tray, const std::string& text) {
  if (tray.FNumber == 0) return;
  tray.SetDescription(text);
  tray.FButton.Hint = tray.FDescription + "|";
  RepaintRect(tray.BoundsRect());
  FView.TrayButtonsChanged();
}

void TMove::SetTrayColor(TBox& tray, uint32_t color) {
  if (tray.FNumber == 0) return;
  tray.FColor = color & 0x00FFFFFFu;
  RepaintRect(tray.BoundsRect());
}

uint32_t TMove::MatchingTrayColor(const TBox& tray) const {
  uint64_t red = 0, green = 0, blue = 0, count = 0;
  // Every fourth pixel of each piece's box in the picture, as the colour keys sample.
  for (const TFormPiece* p : tray.Pieces()) {
    const int right = std::min<int>(p->HomeX + p->Width, FPicture.Width());
    const int bottom = std::min<int>(p->HomeY + p->Height, FPicture.Height());
    for (int y = std::max<int>(p->HomeY, 0) + 2; y < bottom; y += 4) {
      const uint8_t* row = FPicture.Row(y);
      for (int x = std::max<int>(p->HomeX, 0) + 2; x < right; x += 4) {
        const uint32_t pixel = gfx::LoadPixel24(row + 3 * x);
        red += (pixel >> 16) & 0xFF;
        green += (pixel >> 8) & 0xFF;
        blue += pixel & 0xFF;
        ++count;
      }
    }
  }
  if (count == 0) return tray.FColor;
  return static_cast<uint32_t>(red / count + (green / count) * 256 + (blue / count) * 65536);
}

uint32_t TMove::ContrastingTrayColor(const TBox& tray) const {
  // The window's colour may be a system colour, which names no red, green and blue.
  const uint32_t board = ResolveColor(FView, FView.MainColor());
  const uint32_t pieces = MatchingTrayColor(tray);
  uint32_t best = 0;
  int64_t bestDistance = -1;
  for (uint32_t b : {0u, 128u, 255u})
    for (uint32_t g : {0u, 128u, 255u})
      for (uint32_t r : {0u, 128u, 255u}) {
        const uint32_t color = r | g << 8 | b << 16;
        const int64_t d = std::min(Distance2(color, board), Distance2(color, pieces));
        if (d > bestDistance) {
          bestDistance = d;
          best = color;
        }
      }
  return best;
}

void TMove::DeleteTray(TBox& tray) {
  if (tray.FNumber == 0) return;
  DropTrayPieces(tray);
  const gfx::Rect bounds = tray.BoundsRect();
  std::erase_if(FTrays, [&](const std::unique_ptr<TBox>& t) { return t.get() == &tray; });
  RepaintRect(bounds);
  LayoutTrayBar(true);
  PlaySound(4);
}

void TBoxes::ScrollTrayBar(int steps) {
  // The layout holds the first button where the last tray's still shows.
  FJigState.FirstTrayButton = static_cast<uint16_t>(std::max(1, FJigState.FirstTrayButton + steps));
  LayoutTrayBar(true);
}
