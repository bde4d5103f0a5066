#include "board/boxes.h"

#include <algorithm>
#include <limits>
#include <set>

#include "board/band.h"
#include "board/tray_frame.h"
#include "gfx/canvas.h"
#include "gfx/raster.h"
#include "gfx/text.h"
#include "pieces/color_sort.h"
#include "pieces/config.h"
#include "util/colors.h"
#include "util/error.h"
#include "util/jiginfo.h"
#include "util/sort.h"

namespace {

template <class T> T Clamped(int64_t value) {
  return static_cast<T>(
      std::clamp<int64_t>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// Byte offsets of a saved tray record.
enum TrayRecordOffset : size_t {
  trNumber = 0,
  trLeft = 2,
  trTop = 4,
  trWidth = 6,
  trHeight = 8,
  trStamp = 10,
  trColor = 14,
  trOpen = 18,
  trDescription = 19
};
static_assert(trDescription + TBox::DescriptionCapacity + 1 == TrayRecordSize);

// The record's fields once, for both directions.
template <class Coder, class Tray> void TrayFields(Coder& c, Tray& t) {
  c.U16(trNumber, t.Number);
  c.I16(trLeft, t.Left);
  c.I16(trTop, t.Top);
  c.U16(trWidth, t.Width);
  c.U16(trHeight, t.Height);
  c.I32(trStamp, t.Stamp);
  c.U32(trColor, t.Color);
  c.Bool(trOpen, t.Open);
  c.ShortString(trDescription, TBox::DescriptionCapacity, t.Description);
}

void EncodeTray(const TBox& tray, std::span<uint8_t> b) {
  const TSavedTray saved{Clamped<uint16_t>(tray.FNumber),
                         Clamped<int16_t>(tray.FLeft),
                         Clamped<int16_t>(tray.FTop),
                         tray.FWidth,
                         tray.FHeight,
                         tray.FStamp,
                         tray.FColor,
                         tray.FOpen,
                         tray.FDescription};
  record::TWriter writer(b);
  TrayFields(writer, saved);
}

} // namespace

TSavedTray DecodeTray(std::span<const uint8_t> b) {
  TSavedTray t;
  record::TReader reader(b);
  TrayFields(reader, t);
  return t;
}

namespace {

// The union of the pieces' rectangles.
gfx::Rect BoundsOf(const TPieceList& list, size_t first, size_t end) {
  gfx::Rect r;
  for (size_t k = first; k < end; ++k)
    r = gfx::Union(r, list[k]->PieceRect());
  return r;
}

} // namespace

// ---- TBox ----

TBox::TBox(int number, const TJigConfig& config, const gfx::Rect& buttonBounds, gfx::Point& cascade,
           int32_t& stackCounter)
    : FNumber(number) {
  FStamp = stackCounter++;
  if (number == 0) {
    cascade = {0, 0};
    FWidth = Clamped<uint16_t>(config.BoardWidth);
    FHeight = Clamped<uint16_t>(config.BoardHeight);
    FStamp = 0;
  }
  FLeft = cascade.X;
  FTop = cascade.Y;
  // A board no more than 32 pixels wide or high leaves no room to cascade:
  // the next tray starts at the corner again instead of dividing by zero.
  const int spanX = config.BoardWidth - 32, spanY = config.BoardHeight - 32;
  cascade = {spanX > 0 ? (cascade.X + 20) % spanX : 0, spanY > 0 ? (cascade.Y + 20) % spanY : 0};

  FButton.Caption = std::to_string(number);
  FButton.GroupIndex = 100 + number;
  FButton.Visible = number != 0;
  FButton.Bounds = buttonBounds;
}

gfx::Rect TBox::InnerRect() const {
  if (FNumber == 0) return BoundsRect();
  return gfx::RectOfSize(FLeft + 8, FTop + 24, FWidth - 16, FHeight - 32);
}

gfx::Rect TBox::CloseBoxRect() const {
  return {FLeft + FWidth - 23, FTop + 4, FLeft + FWidth - 7, FTop + 20};
}

gfx::Rect TBox::ButtonRect(const TTrayBarRoom& bar) const {
  return FButton.Bounds.Offset(bar.Offset.X, bar.Offset.Y);
}

void TBox::SetBounds(const gfx::Rect& rect) {
  FLeft = rect.Left;
  FTop = rect.Top;
  FWidth = Clamped<uint16_t>(rect.Width());
  FHeight = Clamped<uint16_t>(rect.Height());
}

void TBox::AddPieces(const TPieceList& list) {
  for (TFormPiece* piece : list) {
    FTrayPieces.push_back(piece);
    piece->Tray = static_cast<uint32_t>(FNumber);
  }
}

std::string TBox::Caption() const {
  std::string caption = "Tray " + std::to_string(FNumber);
  if (!FDescription.empty()) caption += ": " + FDescription;
  return caption;
}

void TBox::SetDescription(const std::string& text) {
  FDescription = text.substr(0, DescriptionCapacity);
}

void TBox::Draw(TBoardView& view, gfx::Bitmap& bitmap, const gfx::Rect* clip) const {
  if (FNumber == 0 || !FOpen || FLifted) return;
  if (clip && gfx::Intersect(*clip, BoundsRect()).IsEmpty()) return;
  gfx::Canvas canvas(bitmap);
  if (clip) canvas.SetClipRect(*clip);
  DrawTrayFrame(view, canvas, FLeft, FTop, FWidth, FHeight, 2, 4, 16, FColor, true);
  const gfx::Rect box = CloseBoxRect();
  DrawMinimizeButton(view, canvas, box.Left, box.Top, 16, 16, FCloseHot);

  const uint32_t face = ResolveColor(view, clBtnFace);
  gfx::Rect strip{FLeft + 2, FTop + 2, box.Left - 1, FTop + 18};
  if (clip) strip = gfx::Intersect(strip, *clip);
  if (strip.IsEmpty()) return;
  gfx::FillRect(bitmap, strip, gfx::PixelFromColor(face));
  gfx::Font font;
  font.Height = 16;
  font.Color = ResolveColor(view, clWindowText);
  gfx::DrawText(bitmap, {FLeft + 6, FTop + 2}, Caption(), font, strip);
}

bool TBox::HitCloseBox(int x, int y) {
  FCloseHot = FNumber != 0 && CloseBoxRect().Contains({x, y});
  return FCloseHot;
}

TrayBorder TBox::BorderAt(int x, int y) const {
  if (FNumber == 0 || !BoundsRect().Contains({x, y})) return TrayBorder::None;
  const int dx = x - FLeft, dy = y - FTop;
  const bool bottom = dy > FHeight - 8, top = !bottom && dy <= 4;
  const bool right = dx > FWidth - 8, left = !right && dx < 8;
  if ((bottom || top) && (left || right))
    return (bottom == right) ? TrayBorder::SizeNWSE : TrayBorder::SizeNESW;
  if (bottom || top) return TrayBorder::SizeNS;
  if (left || right) return TrayBorder::SizeWE;
  return TrayBorder::None;
}

void TBox::BeginResize(TBoardView& view, int x, int y, TBand& band) {
  FResize.Border = BorderAt(x, y);
  // The half of the tray the press lies in names the edge that moves.
  if (x > FLeft + FWidth / 2)
    FResize = {FResize.Border, {FLeft, 0}, {FLeft + FWidth - x, 0}};
  else
    FResize = {FResize.Border, {FLeft + FWidth, 0}, {FLeft - x, 0}};
  if (y > FTop + FHeight / 2) {
    FResize.Anchor.Y = FTop;
    FResize.Offset.Y = FTop + FHeight - y;
  } else {
    FResize.Anchor.Y = FTop + FHeight;
    FResize.Offset.Y = FTop - y;
  }
  if (FResize.Border == TrayBorder::SizeNS) FResize.Anchor.X = FLeft;
  if (FResize.Border == TrayBorder::SizeWE) FResize.Anchor.Y = FTop;
  band.Start(view, FResize.Anchor.X, FResize.Anchor.Y);
}

void TBox::TrackResize(int x, int y, TBand& band) const {
  x += FResize.Offset.X;
  y += FResize.Offset.Y;
  // A border on one side only moves that side.
  if (FResize.Border == TrayBorder::SizeNS) x = FLeft + FWidth;
  if (FResize.Border == TrayBorder::SizeWE) y = FTop + FHeight;
  x = FResize.Anchor.X != FLeft ? std::min(x, FResize.Anchor.X - 100) : std::max(x, FLeft + 100);
  y = FResize.Anchor.Y != FTop ? std::min(y, FResize.Anchor.Y - 75) : std::max(y, FTop + 75);
  band.MoveTo(x, y);
}

void TBox::DrawShadow(gfx::Bitmap& bitmap, int size) const {
  const int right = FLeft + FWidth, bottom = FTop + FHeight;
  gfx::FillRect(bitmap, {FLeft + size, bottom, right + size, bottom + size}, 0);
  gfx::FillRect(bitmap, {right, FTop + size, right + size, bottom}, 0);
}

// ---- TBoxes ----

TBoxes::TBoxes(TBoardView& view) : TPieces(view), FView(view) {}

TBoxes::~TBoxes() = default;

std::unique_ptr<TBox> TBoxes::MakeTray(int number) {
  return std::make_unique<TBox>(number, *FConfig, FView.TrayBarRoom().Button, FCascadePosition,
                                FJigState.TrayStackCounter);
}

void TBoxes::PlaySound(int slot) {
  if (FConfig->SoundOn) FView.PlaySoundSlot(slot);
}

void TBoxes::StampOnTop(TBox& tray) {
  tray.FStamp = FJigState.TrayStackCounter++;
}

bool TBoxes::IsTop(const TBox& tray) const {
  return FJigState.TrayStackCounter == tray.FStamp + 1;
}

void TBoxes::CreateBoard() {
  // The old trays point into the previous piece list: they go first.
  FTrays.clear();
  FTrays.push_back(MakeTray(0));
  FTrays.front()->AddPieces(AllPieces());
  FView.TrayButtonsChanged();
}

void TBoxes::FreeTrays() {
  FTrays.clear();
  FreePieceList();
  FView.TrayButtonsChanged();
}

TBox& TBoxes::Board() const {
  ZODU_ASSERT(!FTrays.empty());
  return *FTrays.front();
}

TBox& TBoxes::TrayAt(int x, int y) const {
  for (size_t k = FTrays.size(); k-- > 1;) {
    const TBox& tray = *FTrays[k];
    if (tray.FOpen && tray.BoundsRect().Contains({x, y})) return *FTrays[k];
  }
  return Board();
}

TBox& TBoxes::TrayByNumber(int n) const {
  for (const auto& tray : FTrays)
    if (tray->FNumber == n) return *tray;
  return Board();
}

TFormPiece* TBoxes::PieceAt(const TBox& tray, int x, int y, bool shapeTest) const {
  if (!tray.InnerRect().Contains({x, y})) return nullptr;
  const TPieceList& list = tray.Pieces();
  for (size_t k = list.size(); k-- > 0;) {
    TFormPiece* piece = list[k];
    if (!piece->PieceRect().Contains({x, y})) continue;
    if (shapeTest && !IsInside(*piece, x, y)) continue;
    return piece;
  }
  return nullptr;
}

void TBoxes::SortTrays(int mode) {
  if (FTrays.size() < 2) return;
  std::vector<TBox*> order;
  for (const auto& tray : FTrays)
    order.push_back(tray.get());
  // The board is pinned first: a saved tray whose stamp is 0 too must not
  // take its place as item 0.
  auto key = [mode](const TBox* t) -> int64_t {
    if (t->FNumber == 0) return std::numeric_limits<int64_t>::min();
    return mode == 0 ? t->FStamp : t->FNumber;
  };
  SortRecords(order.data(), order.size(), sizeof(TBox*), [&](const void* a, const void* b) {
    const int64_t ka = key(*static_cast<TBox*const*>(a)), kb = key(*static_cast<TBox*const*>(b));
    return ka < kb ? -1 : (ka > kb ? 1 : 0);
  });
  for (auto& tray : FTrays)
    (void)tray.release();
  for (size_t k = 0; k < order.size(); ++k)
    FTrays[k].reset(order[k]);
}

void TBoxes::SortByGroup(TPieceList& list) {
  if (list.empty()) return;
  SortRecords(list.data(), list.size(), sizeof(TFormPiece*), [](const void* a, const void* b) {
    const TFormPiece& p = **static_cast<TFormPiece* const*>(a);
    const TFormPiece& q = **static_cast<TFormPiece* const*>(b);
    if (p.Group != q.Group) return p.Group < q.Group ? -1 : 1;
    return p.Index < q.Index ? -1 : (p.Index > q.Index ? 1 : 0);
  });
}

void TBoxes::SortAllTrays(int mode) {
  SortTrays(0);
  for (auto& tray : FTrays)
    SortPieces(tray->Pieces(), mode);
}

void TBoxes::DrawTray(const TBox& tray, gfx::Bitmap& bitmap, const gfx::Rect* clip) const {
  if (!tray.FOpen) return;
  if (tray.FNumber == 0) {
    DrawPieces(tray.Pieces(), bitmap, clip);
    return;
  }
  tray.Draw(FView, bitmap, clip);
  const gfx::Rect inner = clip ? gfx::Intersect(tray.InnerRect(), *clip) : tray.InnerRect();
  if (!inner.IsEmpty()) DrawPieces(tray.Pieces(), bitmap, &inner);
}

void TBoxes::DrawTrays(gfx::Bitmap& bitmap, const gfx::Rect* clip) const {
  for (const auto& tray : FTrays)
    DrawTray(*tray, bitmap, clip);
}

void TBoxes::DrawTraysAboveBoard(gfx::Bitmap& bitmap, const gfx::Rect* clip) const {
  for (const auto& tray : FTrays)
    if (tray->FNumber != 0) DrawTray(*tray, bitmap, clip);
}

void TBoxes::MovePiecesToTray(const TPieceList& list, TBox& target) {
  if (list.empty()) return;
  TBox& source = TrayByNumber(static_cast<int>(list.front()->Tray));
  if (&source == &target) return;
  const std::set<const TFormPiece*> moving(list.begin(), list.end());
  TPieceList& from = source.Pieces();
  std::erase_if(from, [&](const TFormPiece* p) { return moving.count(p) != 0; });
  const bool targetWasEmpty = target.PieceCount() == 0;
  target.AddPieces(list);
  if (from.empty()) source.FButton.Glyph = TrayGlyph::Empty;
  if (targetWasEmpty) target.FButton.Glyph = TrayGlyph::Full;
  if (from.empty() || targetWasEmpty) FView.TrayButtonsChanged();
}

void TBoxes::MoveTray(TBox& tray, int dx, int dy) {
  tray.FLeft += dx;
  tray.FTop += dy;
  OffsetPieces(tray.Pieces(), dx, dy);
  UpdateRelativePositions(tray);
}

void TBoxes::SetTrayLifted(TBox& tray, bool lifted) {
  tray.FLifted = lifted;
  SetHidden(tray.Pieces(), lifted);
}

void TBoxes::UpdateRelativePositions(TBox& tray) {
  const gfx::Rect inner = tray.InnerRect();
  const TPieceList& list = tray.Pieces();
  for (size_t k = 0; k < list.size(); ++k)
    if (k == 0 || list[k]->Group != list[k - 1]->Group)
      list[k]->BoardToRelative(inner, PictureSize());
}

void TBoxes::FitPiecesInTray(TBox& tray) {
  if (tray.FNumber == 0) return;
  FitPiecesInRect(tray, tray.InnerRect(), false);
}

void TBoxes::FitPiecesInRect(TBox& tray, const gfx::Rect& rect, bool rescale) {
  const int c = FJigInfo.CellSize / 2, b = FJigInfo.PieceExtent / 2;
  const gfx::Rect core{rect.Left + c, rect.Top + b, rect.Right - c, rect.Bottom - b};
  const TPieceList& list = tray.Pieces();
  const size_t n = list.size();
  for (size_t i = 0; i < n;) {
    TFormPiece& first = *list[i];
    if (rescale) first.RelativeToBoard(rect, PictureSize());
    size_t end = i + 1;
    for (; end < n && list[end]->Group == first.Group; ++end)
      SnapTo(*list[end], first);
    // A large group usually shows a piece inside at one of its ends.
    auto meets = [&](size_t k) { return !gfx::Intersect(list[k]->PieceRect(), core).IsEmpty(); };
    bool inside = false;
    for (size_t lo = i, hi = end; lo < hi && !inside; ++lo, --hi)
      inside = meets(lo) || meets(hi - 1);
    if (!inside) {
      const gfx::Rect before = BoundsOf(list, i, end);
      gfx::Rect after = before;
      if (KeepInArea(after, rect))
        for (size_t k = i; k < end; ++k)
          list[k]->MoveBy(after.Left - before.Left, after.Top - before.Top);
    }
    i = end;
  }
}

void TBoxes::FitTraysToBoard() {
  if (FTrays.empty()) return;
  const TBox& board = Board();
  const gfx::Rect area{0, 0, board.FWidth, board.FHeight};
  for (size_t k = 1; k < FTrays.size(); ++k) {
    TBox& tray = *FTrays[k];
    gfx::Rect r = tray.BoundsRect();
    KeepTrayOnBoard(r, area);
    MoveTray(tray, r.Left - tray.FLeft, r.Top - tray.FTop);
    FitPiecesInTray(tray);
  }
  FitPiecesInRect(Board(), Board().InnerRect(), true);
}

void TBoxes::KeepTrayOnBoard(gfx::Rect& r, const gfx::Rect& a) {
  if (r.Right < a.Left + 32) r = r.Offset(a.Left + 32 - r.Right, 0);
  if (r.Left > a.Right - 32) r = r.Offset(-(r.Left - (a.Right - 32)), 0);
  if (r.Top < a.Top) r = r.Offset(0, a.Top - r.Top);
  if (r.Top > a.Bottom - 32) r = r.Offset(0, a.Bottom - 32 - r.Top);
}

void TBoxes::LayoutTrayBar(bool playing) {
  const TTrayBarRoom bar = FView.TrayBarRoom();
  const gfx::Rect& button = bar.Button;
  const int step = button.Width() + 6;
  if (playing) FVisibleButtons = std::max(0, (bar.Width - 2 * button.Left) / step);

  const int count = HasTrays() ? TrayCount() - 1 : 0;
  int first = 1;
  if (playing && count > 0) {
    SortTrays(1);
    if (count <= FVisibleButtons) FJigState.FirstTrayButton = 1;
    // A saved first button past the last tray would hide every button, and
    // nothing scrolls the bar back.
    first = std::clamp<int>(FJigState.FirstTrayButton, 1, std::max(1, count - FVisibleButtons + 1));
    FJigState.FirstTrayButton = static_cast<uint16_t>(first);
    for (int i = 1; i <= count; ++i) {
      TTrayButton& b = FTrays[static_cast<size_t>(i)]->FButton;
      b.Visible = first <= i && i < first + FVisibleButtons;
      b.Bounds = gfx::RectOfSize(button.Left + step * (i - first), button.Top, button.Width(),
                                 button.Height());
    }
    SortTrays(0);
  }
  const bool scrolls = playing && count > FVisibleButtons;
  // The bar shows the buttons that restore the trays while there are any.
  FView.ShowTrayBar(
      {playing && count > 0, scrolls && first > 1, scrolls && count - FVisibleButtons >= first});
  FView.TrayButtonsChanged();
}

std::vector<uint8_t> TBoxes::SaveTrays() const {
  std::vector<uint8_t> bytes;
  if (FTrays.size() < 2) return bytes;
  bytes.assign((FTrays.size() - 1) * TrayRecordSize, 0);
  for (size_t k = 1; k < FTrays.size(); ++k)
    EncodeTray(*FTrays[k],
               std::span<uint8_t>(bytes).subspan((k - 1) * TrayRecordSize, TrayRecordSize));
  return bytes;
}

void TBoxes::LoadTrays(std::span<const uint8_t> records) {
  // The saved game's reader refused every set of records a game cannot
  // hold (a number 0, a repeated one) before anything of it was applied.
  ZODU_ASSERT(FTrays.size() == 1);
  ZODU_ASSERT(records.size() % TrayRecordSize == 0);
  std::vector<TSavedTray> saved;
  std::set<int> numbers;
  for (size_t at = 0; at < records.size(); at += TrayRecordSize) {
    saved.push_back(DecodeTray(records.subspan(at, TrayRecordSize)));
    ZODU_ASSERT(saved.back().Number != 0 && numbers.insert(saved.back().Number).second);
  }

  // Making a tray stamps it on top; the saved counter stays the truth.
  const int32_t counter = FJigState.TrayStackCounter;
  TBox& board = Board();
  for (const TSavedTray& s : saved) {
    auto tray = MakeTray(s.Number);
    tray->FLeft = s.Left;
    tray->FTop = s.Top;
    tray->FWidth = s.Width;
    tray->FHeight = s.Height;
    tray->FStamp = s.Stamp;
    tray->FColor = s.Color;
    tray->FOpen = s.Open;
    tray->FDescription = s.Description;
    const gfx::Rect inner = tray->InnerRect();
    for (TFormPiece* piece : board.Pieces()) {
      if (piece->Tray != static_cast<uint32_t>(s.Number)) continue;
      tray->Pieces().push_back(piece);
      piece->RelativeToBoard(inner, PictureSize());
    }
    tray->FButton.Down = s.Open;
    tray->FButton.Hint = s.Description + "|";
    if (tray->PieceCount() > 0) tray->FButton.Glyph = TrayGlyph::Full;
    FTrays.push_back(std::move(tray));
  }
  FJigState.TrayStackCounter = counter;

  std::erase_if(board.Pieces(),
                [&](const TFormPiece* p) { return numbers.count(static_cast<int>(p->Tray)) != 0; });
  // A piece naming a tray the file does not hold stays where it is: on the board.
  for (TFormPiece* piece : board.Pieces())
    piece->Tray = 0;
  for (auto& tray : FTrays)
    SortByGroup(tray->Pieces());
  FView.TrayButtonsChanged();
}
