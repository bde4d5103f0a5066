// TBox and TBoxes: the tray layer. TBoxes owns the tray list, item 0 always the
// board, and the board and tray state (TJigState); further trays come from a
// saved game or the tray commands. Every piece lies in one
// tray's list, kept in (Group, Index) order. It draws trays with their pieces
// into a given bitmap, moves pieces between trays, keeps groups inside their
// tray and codes the saved trays; it never draws to the screen or makes widgets,
// and reaches the window only through its TBoardView.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "board/board_view.h"
#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "pieces/piece.h"

class TBand;
class TJigConfig;

// What a tray's toggle button on the tray bar shows. The tray windows bind it
// to a real button; the engine only keeps its state here.
enum class TrayGlyph { Template, Empty, Full };

struct TTrayButton {
  std::string Caption;
  std::string Hint;
  bool Down = true;
  bool Visible = true;
  int GroupIndex = 0;
  TrayGlyph Glyph = TrayGlyph::Template;
  gfx::Rect Bounds; // on the tray bar, as the template button BoxBtn
};

// The border of a tray under a point, by the way it resizes the tray: none,
// its top or bottom edge, its left or right edge, the top-left or
// bottom-right corner, the top-right or bottom-left corner (the sizing
// cursors' directions).
enum class TrayBorder : uint8_t { None, SizeNS, SizeWE, SizeNWSE, SizeNESW };

// A resize by a tray's border: the border taken, the corner that stays, and
// how far the press lay from the edges that move.
struct TTrayResize {
  TrayBorder Border = TrayBorder::None;
  gfx::Point Anchor;
  gfx::Point Offset;
};

class TBox {
public:
  static constexpr int DescriptionCapacity = 128;
  static constexpr uint32_t NewTrayColor = 0x00C080FF;

  // A new tray numbered number; number 0 is the board, as large as the board
  // size of config. Takes the next stamp of stackCounter and the cascade
  // place, which it moves on for the next tray (the board starts the cascade
  // at the corner); its bar button starts with the template button's bounds.
  TBox(int number, const TJigConfig& config, const gfx::Rect& buttonBounds, gfx::Point& cascade,
       int32_t& stackCounter);

  gfx::Rect BoundsRect() const { return gfx::RectOfSize(FLeft, FTop, FWidth, FHeight); }
  // Where the pieces lie: the bounds for the board, inside the frame for a tray.
  gfx::Rect InnerRect() const;
  gfx::Rect CloseBoxRect() const;
  // The bar button's bounds in board coordinates.
  gfx::Rect ButtonRect(const TTrayBarRoom& bar) const;
  // Sizes are 16-bit: a rectangle beyond that range is clamped into it.
  void SetBounds(const gfx::Rect& rect);

  int PieceCount() const { return static_cast<int>(FTrayPieces.size()); }
  TPieceList& Pieces() { return FTrayPieces; }
  const TPieceList& Pieces() const { return FTrayPieces; }
  // Appends the pieces and makes this their tray.
  void AddPieces(const TPieceList& list);

  // The frame, minimise box and caption of a tray (nothing for the board, a
  // minimised or lifted tray, or a tray outside clip); the pieces are TBoxes'.
  void Draw(TBoardView& view, gfx::Bitmap& bitmap, const gfx::Rect* clip) const;
  // Black strips size wide below and to the right of the tray.
  void DrawShadow(gfx::Bitmap& bitmap, int size) const;
  // "Tray %d" with ": " and the description when there is one.
  std::string Caption() const;
  void SetDescription(const std::string& text);

  // Whether the point lies on a tray's minimise box (never for the board);
  // the box is drawn pressed while FCloseHot says so.
  bool HitCloseBox(int x, int y);
  // The border under the point: 8 pixels at the left, right and bottom, 4 at
  // the top; none elsewhere.
  TrayBorder BorderAt(int x, int y) const;
  // A resize by the border under (x, y): the corner opposite the grabbed
  // border stays, and the band starts there.
  void BeginResize(TBoardView& view, int x, int y, TBand& band);
  // The band's moving corner follows the mouse along the grabbed border
  // only, never making the tray smaller than 100 x 75.
  void TrackResize(int x, int y, TBand& band) const;

  int32_t FNumber = 0;
  int32_t FLeft = 0, FTop = 0;
  uint16_t FWidth = 200, FHeight = 150;
  int32_t FStamp = 0;
  uint32_t FColor = NewTrayColor;
  bool FOpen = true;
  bool FLifted = false;
  bool FCloseHot = false;
  TTrayButton FButton;
  std::string FDescription;
  TPieceList FTrayPieces;
  TTrayResize FResize; // the resize in progress, never saved
};

// The size of one saved tray record.
inline constexpr size_t TrayRecordSize = 148;

// A saved tray as its record holds it, read before anything of the game changes.
struct TSavedTray {
  uint16_t Number = 0;
  int16_t Left = 0, Top = 0;
  uint16_t Width = 0, Height = 0;
  int32_t Stamp = 0;
  uint32_t Color = 0;
  bool Open = false;
  std::string Description;
};

// One tray record (TrayRecordSize bytes).
TSavedTray DecodeTray(std::span<const uint8_t> record);

class TBoxes : public TPieces {
public:
  // view is the window the board is shown in; it outlives the object.
  explicit TBoxes(TBoardView& view);
  ~TBoxes() override;

  TBoardView& View() const { return FView; }

  // The board and tray state: the tray stack's counter and the bar's first
  // button kept here, the rest kept for the saved game.
  TJigState& State() { return FJigState; }
  const TJigState& State() const { return FJigState; }

  // After the piece list is made: the tray list is replaced by the board
  // alone, holding every piece in Index order.
  void CreateBoard();
  // Every tray, then the pieces.
  void FreeTrays();
  bool HasTrays() const { return !FTrays.empty(); }
  TBox& Board() const;
  int TrayCount() const { return static_cast<int>(FTrays.size()); }
  TBox& Tray(int position) const { return *FTrays.at(static_cast<size_t>(position)); }
  // The topmost open tray containing the point; the board when none does.
  TBox& TrayAt(int x, int y) const;
  // The tray numbered n; the board when there is none.
  TBox& TrayByNumber(int n) const;
  // The topmost piece of tray under the point (with shapeTest, inside its
  // shape); nullptr outside the tray's inner rectangle or on no piece.
  TFormPiece* PieceAt(const TBox& tray, int x, int y, bool shapeTest) const;

  // The tray takes the next stamp of the stack, which puts it on top.
  void StampOnTop(TBox& tray);
  bool IsTop(const TBox& tray) const;
  // Mode 0 by stamp, 1 by number; the board stays first either way.
  void SortTrays(int mode);
  // The trays by stamp, then every tray's pieces in the sort mode given
  // (SortPieces; mode 0 is the (Group, Index) order every list is kept in).
  void SortAllTrays(int mode);
  // A list in (Group, Index) order, the order trays are drawn and kept in.
  static void SortByGroup(TPieceList& list);

  // A tray with its pieces into bitmap, limited to clip (all when nullptr).
  void DrawTray(const TBox& tray, gfx::Bitmap& bitmap, const gfx::Rect* clip) const;
  // Every tray in list order, the board first.
  void DrawTrays(gfx::Bitmap& bitmap, const gfx::Rect* clip) const;
  // The framed trays only, in stamp order: everything DrawTrays draws above the board.
  void DrawTraysAboveBoard(gfx::Bitmap& bitmap, const gfx::Rect* clip) const;

  // Plays a sound slot when sound effects are on.
  void PlaySound(int slot);

  // Moves the pieces, all of the first piece's tray, into target.
  void MovePiecesToTray(const TPieceList& list, TBox& target);
  void MoveTray(TBox& tray, int dx, int dy);
  void SetTrayLifted(TBox& tray, bool lifted);

  // The relative place of every group's first piece inside the tray.
  void UpdateRelativePositions(TBox& tray);
  // Groups of a tray pulled back into its inner rectangle (nothing for the board).
  void FitPiecesInTray(TBox& tray);
  // Walks the tray's groups: with rescale each group's first piece comes
  // from its relative place in rect, the rest snap to it; a group with no
  // piece inside rect by half a cell is moved back in as a whole.
  void FitPiecesInRect(TBox& tray, const gfx::Rect& rect, bool rescale);
  // After the board changed size: trays kept on it, every board group back
  // at its relative place.
  void FitTraysToBoard();
  // Moves r so that 32 pixels of it stay inside area sideways and its top
  // lies between area's top and 32 pixels above its bottom.
  static void KeepTrayOnBoard(gfx::Rect& r, const gfx::Rect& area);

  // The trays' buttons along the bar at the bottom of the window, from the
  // first visible one (FirstTrayButton) as many as fit, and the scroll
  // buttons enabled where there are more; the bar shows while the game has
  // trays. Out of play only the scroll buttons are disabled.
  void LayoutTrayBar(bool playing);
  // The bar's first visible button moved by steps (a scroll button's click),
  // never before the first tray; then the bar laid out in play
  // (board/tray_commands.cpp).
  void ScrollTrayBar(int steps);

  // The trays after the board, TrayRecordSize bytes each, in list order.
  std::vector<uint8_t> SaveTrays() const;
  // Restores trays from saved records onto a board that holds every piece:
  // each piece whose Tray names a record moves to that tray at its relative
  // place; every list ends in (Group, Index) order. The records are the
  // saved game's reader's, checked whole: a number 0 or a repeated one is a
  // broken contract here.
  void LoadTrays(std::span<const uint8_t> records);

  int32_t FVisibleButtons = 0;

protected:
  // A new tray numbered number, stamped on top, at the next cascade place.
  std::unique_ptr<TBox> MakeTray(int number);

  TBoardView& FView;
  TJigState FJigState;
  std::vector<std::unique_ptr<TBox>> FTrays;
  // Where the next new tray is placed.
  gfx::Point FCascadePosition;
};
