// Games for the moving and joining tests, over any layer from TMove up:
// a grid of hand-made rectangular pieces that fit at known home places (each
// with a transparent notch in its top-left corner), or a real cut of a small
// synthetic picture; trays at given places; an invariant check of the play
// state that every event must keep.
#pragma once
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/move.h"
#include "board_fixture.h"
#include "gfx/raster.h"
#include "host/headless_host.h"
#include "pieces/config.h"
#include "util/jiginfo.h"
#include "util/random.h"
#include "util/sizes.h"

// A distinct, never black colour for piece k.
inline uint32_t PiecePixel(int k) {
  return gfx::RGBPixel(40 + (k * 53) % 200, 40 + (k * 97) % 200, 40 + (k * 31) % 200);
}

// A headless host that records where each presented rectangle lay.
class RecordingHost : public HeadlessHost {
public:
  void Present(const gfx::Rect& rect) override {
    Shown.push_back(rect);
    HeadlessHost::Present(rect);
  }
  std::vector<gfx::Rect> Shown;
};

template <class Base> class HandLaid : public Base {
public:
  template <class... Args>
  explicit HandLaid(HeadlessHost& host, Args&&... args)
      : Base(host, std::forward<Args>(args)...), Host(host) {}

  // columns x rows pieces of w x h; piece k = row * columns + column has its
  // home at (column * w, row * h) and lies at places[k] (at its home plus
  // (10, 10) when places is shorter), each in a group of its own, on a board
  // of boardW x boardH. Shapes are the rectangle without a w/4 x h/4 notch
  // at the top-left; outline None, sound on, snap divisor 4.
  void LayOutGrid(int columns, int rows, int w, int h, int boardW, int boardH,
                  const std::vector<gfx::Point>& places = {}) {
    PutDown();
    this->FJigInfo = TJigInfo{};
    this->FJigState = TJigState{};
    const int n = columns * rows;
    const int cell = RoundUp8(std::max(w, h));
    this->FJigInfo.PieceCount = static_cast<uint16_t>(n);
    this->FJigInfo.Columns = static_cast<uint16_t>(columns);
    this->FJigInfo.Rows = static_cast<uint16_t>(rows);
    this->FJigInfo.PictureWidth = this->FJigInfo.ScaledWidth = static_cast<uint16_t>(columns * w);
    this->FJigInfo.PictureHeight = this->FJigInfo.ScaledHeight = static_cast<uint16_t>(rows * h);
    this->FJigInfo.CellSize = this->FJigInfo.PieceExtent = static_cast<uint16_t>(cell);
    this->FJigInfo.SheetWidth = static_cast<uint16_t>(n * cell);
    this->FJigInfo.SheetHeight = static_cast<uint16_t>(cell);
    UsePlainPieces();
    this->FPicture.SetSize(columns * w, rows * h);
    this->FShapeMask.SetSize(n * cell, cell);
    this->FOutlineMask.SetSize(n * cell, cell);
    this->CreatePieceList();
    for (int k = 0; k < n; ++k) {
      TFormPiece& p = this->Piece(k);
      p.Width = static_cast<uint16_t>(w);
      p.Height = static_cast<uint16_t>(h);
      p.HomeX = (k % columns) * w;
      p.HomeY = (k / columns) * h;
      const gfx::Point at = k < static_cast<int>(places.size())
                                ? places[static_cast<size_t>(k)]
                                : gfx::Point{p.HomeX + 10, p.HomeY + 10};
      p.Left = at.X;
      p.Top = at.Y;
      p.Group = k;
      p.SheetX = k * cell;
      const gfx::Rect cellRect = gfx::RectOfSize(p.SheetX, 0, w, h);
      gfx::FillRect(this->FPicture, gfx::RectOfSize(p.HomeX, p.HomeY, w, h), PiecePixel(k));
      gfx::FillRect(this->FShapeMask, cellRect, false);
      // The notch: outside the shape, as a cut leaves it.
      gfx::FillRect(this->FShapeMask, gfx::RectOfSize(p.SheetX, 0, w / 4, h / 4), true);
    }
    this->FJigInfo.NextGroupId = n;
    StartPlay(boardW, boardH);
  }

  // A real cut of a synthetic picture, scattered over a board in play.
  void Cut(int pictureW, int pictureH, int columns, int rows, int outline, int boardW, int boardH) {
    PutDown();
    this->FJigInfo = TJigInfo{};
    this->FJigState = TJigState{};
    this->FJigInfo.PictureWidth = this->FJigInfo.ScaledWidth = static_cast<uint16_t>(pictureW);
    this->FJigInfo.PictureHeight = this->FJigInfo.ScaledHeight = static_cast<uint16_t>(pictureH);
    this->FJigInfo.Columns = static_cast<uint16_t>(columns);
    this->FJigInfo.Rows = static_cast<uint16_t>(rows);
    this->FJigInfo.PieceCount = static_cast<uint16_t>(columns * rows);
    this->FJigInfo.CutStyle = 1;
    this->FJigInfo.Oddness = 1;
    this->FJigInfo.Seed = 12345;
    this->FConfig->OutlineStyle = outline;
    Host.Ctl().Change("Outlines", [&](ControlState& s) { s.Tag = outline; });
    this->FConfig->SnapDivisor = PlayingSnapDivisor;
    this->FPicture.SetSize(pictureW, pictureH);
    for (int y = 0; y < pictureH; ++y)
      for (int x = 0; x < pictureW; ++x)
        this->FPicture.SetPixel(
            x, y, gfx::RGBPixel(1 + (x * 7) % 255, 1 + (y * 5) % 255, 1 + (x + y) % 200));
    RandomState = static_cast<uint32_t>(this->FJigInfo.Seed);
    this->BuildPieceMap(false);
    this->CreatePieceList();
    this->BuildMaskBuffer();
    this->BuildPieceImages(this->FMaskBuffer);
    this->MeasureColors();
    SetBoardSize(boardW, boardH);
    this->CreateBoard();
    this->Scatter(this->AllPieces(), this->Board().InnerRect());
    this->SortByGroup(this->Board().Pieces());
    this->UpdateRelativePositions(this->Board());
    this->ResizeBoard(boardW, boardH, true);
    this->InvalidateBoardRect({0, 0, boardW, boardH});
  }

  // The paint box and the screen surface at a new size, as the shell sets them.
  void SetBoardSize(int w, int h) {
    Host.Ctl().Change("PaintBox1", [&](ControlState& s) {
      s.Width = w;
      s.Height = h;
    });
    Host.Screen().SetSize(w, h);
    this->FConfig->BoardWidth = w;
    this->FConfig->BoardHeight = h;
  }

  // A framed tray at rect holding the given pieces (moved from the board).
  TBox& AddTray(int number, const gfx::Rect& rect, const std::vector<int>& pieces = {}) {
    this->FTrays.push_back(this->MakeTray(number));
    TBox& tray = *this->FTrays.back();
    tray.SetBounds(rect);
    TPieceList list;
    for (int k : pieces)
      list.push_back(&this->Piece(k));
    if (!list.empty()) this->MovePiecesToTray(list, tray);
    this->SortByGroup(tray.Pieces());
    this->UpdateRelativePositions(tray);
    this->RepaintRect(tray.BoundsRect());
    return tray;
  }

  // Pieces k form one joined group (numbered as the first), each at its
  // fitting place against the first; the solved count follows.
  void Join(const std::vector<int>& pieces) {
    TFormPiece& first = this->Piece(pieces.front());
    for (int k : pieces) {
      TFormPiece& p = this->Piece(k);
      SnapTo(p, first);
      p.Group = first.Group;
      p.Joined = pieces.size() > 1;
    }
    Recount();
  }

  void Recount() {
    int joined = 0;
    for (int k = 0; k < this->PieceTotal(); ++k)
      joined += this->Piece(k).Joined ? 1 : 0;
    this->FJigInfo.SolvedCount = static_cast<uint16_t>(joined);
    for (int t = 0; t < this->TrayCount(); ++t)
      this->SortByGroup(this->Tray(t).Pieces());
    this->RepaintRect(this->Board().BoundsRect());
  }

  // What the whole board buffer holds after a full redraw.
  gfx::Bitmap FullRedraw() {
    gfx::Bitmap b = this->Mural().Bitmap();
    this->DrawTrays(b, nullptr);
    return b;
  }

  // The point in the middle of piece k, always inside its shape.
  gfx::Point Middle(int k) {
    const gfx::Rect r = this->Piece(k).PieceRect();
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }

  using Base::FConfig;
  using Base::FImage;
  using Base::FLiftPos;
  using Base::FMask;
  using Base::FShapeMask;
  using Base::FSolving;
  using Base::FTrays;
  using Base::FWoodDepth;

  HeadlessHost& Host;

private:
  // Whatever is lifted goes back before the pieces are made anew.
  void PutDown() {
    if constexpr (requires { this->EndSelection(); }) this->EndSelection();
    this->Release();
  }

  void UsePlainPieces() {
    this->FConfig->OutlineStyle = osNone;
    Host.Ctl().Change("Outlines", [](ControlState& s) { s.Tag = osNone; });
    this->FConfig->SnapDivisor = PlayingSnapDivisor;
  }

  void StartPlay(int boardW, int boardH) {
    SetBoardSize(boardW, boardH);
    this->CreateBoard();
    this->SortByGroup(this->Board().Pieces());
    this->UpdateRelativePositions(this->Board());
    this->ResizeBoard(boardW, boardH, true);
    // The first paint: the screen shows the whole board.
    this->InvalidateBoardRect({0, 0, boardW, boardH});
  }
};

using MoveBoard = HandLaid<TOverHost<TMove>>;

// The first broken rule of the play state, "" when all hold: every piece in
// exactly one tray list, the one its Tray names; every list in (Group,
// Index) order; SolvedCount equal to the number of joined pieces; Joined
// exactly for the pieces of groups of two or more, whose pieces share tray
// and rotation and lie at their fitting places; every board group with a
// piece on the board; with nothing lifted, no piece hidden but in a lifted tray.
inline std::string CheckPlayInvariants(TMove& game) {
  const int n = game.PieceTotal();
  std::map<const TFormPiece*, int> seen;
  for (int t = 0; t < game.TrayCount(); ++t) {
    const TBox& tray = game.Tray(t);
    const TPieceList& list = tray.Pieces();
    for (size_t k = 0; k < list.size(); ++k) {
      const TFormPiece* p = list[k];
      if (++seen[p] > 1) return "piece " + std::to_string(p->Index) + " is in two lists";
      if (p->Tray != static_cast<uint32_t>(tray.FNumber))
        return "piece " + std::to_string(p->Index) + " names tray " + std::to_string(p->Tray) +
               " but lies in tray " + std::to_string(tray.FNumber);
      if (k > 0) {
        const TFormPiece* q = list[k - 1];
        if (q->Group > p->Group || (q->Group == p->Group && q->Index >= p->Index))
          return "tray " + std::to_string(tray.FNumber) + " is out of order at position " +
                 std::to_string(k);
      }
    }
  }
  if (static_cast<int>(seen.size()) != n) return "a piece lies in no tray";

  std::map<int32_t, std::vector<TFormPiece*>> groups;
  int joined = 0;
  for (int k = 0; k < n; ++k) {
    TFormPiece& p = game.Piece(k);
    groups[p.Group].push_back(&p);
    joined += p.Joined ? 1 : 0;
  }
  if (game.Info().SolvedCount != joined)
    return "SolvedCount " + std::to_string(game.Info().SolvedCount) + " but " +
           std::to_string(joined) + " joined";
  const gfx::Rect board = game.Board().BoundsRect();
  for (const auto& [group, members] : groups) {
    const TFormPiece& first = *members.front();
    bool onBoard = false;
    for (const TFormPiece* p : members) {
      const std::string name = "piece " + std::to_string(p->Index);
      if (p->Joined != (members.size() > 1))
        return name + " has Joined wrong for a group of " + std::to_string(members.size());
      if (p->Tray != first.Tray || p->Rotation != first.Rotation)
        return name + " differs from its group";
      const auto fit = FitPosition(*p, first);
      if (!fit || fit->X != p->Left || fit->Y != p->Top)
        return name + " is not at its place in group " + std::to_string(group);
      onBoard = onBoard || !gfx::Intersect(p->PieceRect(), board).IsEmpty();
    }
    if (first.Tray == 0 && !onBoard) return "group " + std::to_string(group) + " is off the board";
  }
  if (game.Moving().empty())
    for (int k = 0; k < n; ++k) {
      const TFormPiece& p = game.Piece(k);
      // A lifted tray hides its pieces with it.
      if (p.Hidden && !game.TrayByNumber(static_cast<int>(p.Tray)).FLifted)
        return "piece " + std::to_string(k) + " is hidden with nothing lifted";
    }
  return "";
}
