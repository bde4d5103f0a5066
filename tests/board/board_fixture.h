// Boards for the board tests: pieces laid out by hand as solid rectangles of
// their own colour (outline style None, so no sprites), or cut for real from
// a small synthetic picture; trays added at given places; the full redraw a
// correct partial redraw must equal.
#pragma once
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/move.h"
#include "game/host_view.h"
#include "gfx/raster.h"
#include "host/headless_host.h"
#include "util/jiginfo.h"
#include "util/random.h"

struct HandPiece {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int Group = 0;
  uint32_t Pixel = 0; // 0x00RRGGBB, not black
};

class TestBoard : public TOverHost<TMove> {
public:
  explicit TestBoard(HeadlessHost& host) : TOverHost<TMove>(host), Host(host) {}

  // Where the k-th piece's box of the picture lies, the picture being each
  // box in its piece's colour: where the piece lies, so that pieces of one
  // group fit there, unless HomesApart names another place, as pieces that
  // overlap need.
  std::map<int, gfx::Point> HomesApart;
  gfx::Point HomeOf(int k, const HandPiece& h) const {
    const auto apart = HomesApart.find(k);
    return apart != HomesApart.end() ? apart->second : gfx::Point{h.Left, h.Top};
  }

  // A board of boardW x boardH in play with the pieces on it, every piece in
  // its own cell of cell x cell; the picture is at least pictureW x pictureH.
  void LayOut(const std::vector<HandPiece>& pieces, int boardW, int boardH, int pictureW = 200,
              int pictureH = 100, int cell = 40) {
    FJigInfo = TJigInfo{};
    FJigState = TJigState{};
    const int n = static_cast<int>(pieces.size());
    FJigInfo.PieceCount = FJigInfo.Columns = static_cast<uint16_t>(n);
    FJigInfo.Rows = 1;
    FJigInfo.PictureWidth = FJigInfo.ScaledWidth = static_cast<uint16_t>(pictureW);
    FJigInfo.PictureHeight = FJigInfo.ScaledHeight = static_cast<uint16_t>(pictureH);
    FJigInfo.CellSize = FJigInfo.PieceExtent = static_cast<uint16_t>(cell);
    FJigInfo.SheetWidth = static_cast<uint16_t>(n * cell);
    FJigInfo.SheetHeight = static_cast<uint16_t>(cell);
    FConfig->OutlineStyle = osNone;
    Host.Ctl().Change("Outlines", [](ControlState& s) { s.Tag = osNone; });
    // Each piece's box of the picture is its own colour.
    int pictureRight = pictureW, pictureBottom = pictureH;
    int index = 0;
    for (const HandPiece& h : pieces) {
      const gfx::Point home = HomeOf(index++, h);
      pictureRight = std::max(pictureRight, home.X + h.Width);
      pictureBottom = std::max(pictureBottom, home.Y + h.Height);
    }
    FPicture.SetSize(pictureRight, pictureBottom);
    FShapeMask.SetSize(n * cell, cell);
    CreatePieceList();
    for (int k = 0; k < n; ++k) {
      const HandPiece& h = pieces[static_cast<size_t>(k)];
      TFormPiece& p = Piece(k);
      p.Left = h.Left;
      p.Top = h.Top;
      p.Width = static_cast<uint16_t>(h.Width);
      p.Height = static_cast<uint16_t>(h.Height);
      p.Group = h.Group;
      p.SheetX = k * cell;
      const gfx::Point home = HomeOf(k, h);
      p.HomeX = home.X;
      p.HomeY = home.Y;
      const gfx::Rect cellRect = gfx::RectOfSize(p.SheetX, 0, h.Width, h.Height);
      gfx::FillRect(FPicture, gfx::RectOfSize(p.HomeX, p.HomeY, h.Width, h.Height), h.Pixel);
      gfx::FillRect(FShapeMask, cellRect, false);
    }
    SetBoardSize(boardW, boardH);
    CreateBoard();
    SortByGroup(Board().Pieces());
    UpdateRelativePositions(Board());
    ResizeBoard(boardW, boardH, true);
  }

  // A real cut of a synthetic picture, scattered over a board in play.
  void Cut(int pictureW, int pictureH, int columns, int rows, int outline, int boardW, int boardH) {
    FJigInfo = TJigInfo{};
    FJigState = TJigState{};
    FJigInfo.PictureWidth = FJigInfo.ScaledWidth = static_cast<uint16_t>(pictureW);
    FJigInfo.PictureHeight = FJigInfo.ScaledHeight = static_cast<uint16_t>(pictureH);
    FJigInfo.Columns = static_cast<uint16_t>(columns);
    FJigInfo.Rows = static_cast<uint16_t>(rows);
    FJigInfo.PieceCount = static_cast<uint16_t>(columns * rows);
    FJigInfo.CutStyle = 1;
    FJigInfo.Oddness = 1;
    FJigInfo.Seed = 12345;
    FConfig->OutlineStyle = outline;
    Host.Ctl().Change("Outlines", [&](ControlState& s) { s.Tag = outline; });
    FPicture.SetSize(pictureW, pictureH);
    for (int y = 0; y < pictureH; ++y)
      for (int x = 0; x < pictureW; ++x)
        FPicture.SetPixel(x, y,
                          gfx::RGBPixel(1 + (x * 7) % 255, 1 + (y * 5) % 255, 1 + (x + y) % 200));
    RandomState = static_cast<uint32_t>(FJigInfo.Seed);
    BuildPieceMap(false);
    CreatePieceList();
    BuildMaskBuffer();
    BuildPieceImages(FMaskBuffer);
    SetBoardSize(boardW, boardH);
    CreateBoard();
    Scatter(AllPieces(), Board().InnerRect());
    SortByGroup(Board().Pieces());
    UpdateRelativePositions(Board());
    ResizeBoard(boardW, boardH, true);
  }

  // The paint box and the screen surface at a new size, as the shell sets them.
  void SetBoardSize(int w, int h) {
    Host.Ctl().Change("PaintBox1", [&](ControlState& s) {
      s.Width = w;
      s.Height = h;
    });
    Host.Screen().SetSize(w, h);
    FConfig->BoardWidth = w;
    FConfig->BoardHeight = h;
  }

  // A framed tray at rect holding the given pieces (moved from the board).
  TBox& AddTray(int number, const gfx::Rect& rect, const std::vector<int>& pieces = {}) {
    FTrays.push_back(MakeTray(number));
    TBox& tray = *FTrays.back();
    tray.SetBounds(rect);
    TPieceList list;
    for (int k : pieces)
      list.push_back(&Piece(k));
    MovePiecesToTray(list, tray);
    SortByGroup(tray.Pieces());
    return tray;
  }

  // What the whole board buffer holds after a full redraw.
  gfx::Bitmap FullRedraw() {
    gfx::Bitmap b = Mural().Bitmap();
    DrawTrays(b, nullptr);
    return b;
  }

  using TMove::DrawBoard;
  using TMove::FBoardBuffer;
  using TMove::FCascadePosition;
  using TMove::FConfig;
  using TMove::FMaskBuffer;
  using TMove::FPicture;
  using TMove::FShapeMask;
  using TMove::FTrays;

  HeadlessHost& Host;
};

// The first pixel where two bitmaps differ, as text; "" when they are equal.
inline std::string FirstDifference(const gfx::Bitmap& a, const gfx::Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return "sizes differ";
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y))
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
  return "";
}
