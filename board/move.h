// TMove: the layer over the trays that keeps board buffer and screen in step
// and moves pieces. It owns the mural, the clean copy, the moving image with
// its mask and the lifted pieces; it lifts, drags (within the board), drops,
// joins, turns and glides them. The screen gets only copies of board buffer
// rectangles, so the board never flickers; the game's state is the caller's.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "board/band.h"
#include "board/boxes.h"
#include "board/dirty.h"
#include "board/mural.h"
#include "gfx/mono_bitmap.h"
#include "util/mmtimer.h"

// The board's mouse states: what a press started and a release ends.
enum TDragState : uint8_t {
  dsIdle = 0,
  dsSelected = 1,
  dsBand = 2,
  dsDragPieces = 3,
  dsDragSelection = 4,
  dsDragTray = 5,
  dsBorderHover = 6,
  dsResizeTray = 7,
  dsCloseBoxDown = 8
};

// Mouse buttons as the board's events name them.
enum TMouseButton : uint8_t { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

// The keys and buttons held during an event (the platform's shift-state bits).
enum TShiftBits : uint8_t {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64
};

// One grid neighbour of a piece with the box its top-left must lie in to snap.
struct TSnapTarget {
  TFormPiece* Neighbour = nullptr; // none at the picture's border
  gfx::Rect Snap;
};

// The longest run of one group in the board's list (FindLargestGroup).
struct TLargestGroup {
  int Start = 0;
  int Length = 0;
  int OpenCount = 0; // pieces of the run whose Surrounded is clear
  int32_t Group = 0;
};

class TMove : public TBoxes {
public:
  // The mural starts at the view's board size in the main window's colour.
  explicit TMove(TBoardView& view);
  ~TMove() override;

  // ---- Redraw ----

  // The clean copy restarted from the whole board buffer.
  void ResetDirty();
  // Copies rect of the board buffer into the screen surface and has the
  // view paint it later, without erasing.
  void InvalidateBoardRect(const gfx::Rect& rect);
  // Rect of the board buffer composed again (mural, then the trays with
  // their pieces, nothing outside rect) and committed to the clean copy.
  void RedrawRect(const gfx::Rect& rect);
  // RedrawRect, then InvalidateBoardRect: the call after any change on the board.
  void RepaintRect(const gfx::Rect& rect);

  // The board's paint handler: in play, first rebuilds what depends on the
  // menus' ghost mark and outline style when they differ from the options
  // (recut cuts the puzzle again at the current scale, for turned pieces);
  // then area of the board buffer (the mural out of play) goes into the
  // screen surface. The paint in progress shows it, so nothing is presented.
  void PaintBoard(bool playing, const gfx::Rect& area, const std::function<void()>& recut);
  // Everything rebuilt for a board of width x height; out of play only the mural.
  void ResizeBoard(int width, int height, bool playing);
  // Area of the mural into the screen surface, while no jigsaw is in play.
  void PaintBeforeGame(const gfx::Rect& area);

  const gfx::Bitmap& BoardBuffer() const { return FBoardBuffer; }
  const TMural& Mural() const { return FMural; }
  TDirty& Dirty() { return FDirty; }

  // The main window's GhostIntensity: no command changes it from 0.
  int32_t FGhostIntensity = 0;

  // ---- Lifting, dragging and dropping (board/move.cpp) ----

  // Lifts exactly this piece, without its group and without restacking.
  void LiftPiece(TFormPiece& piece);
  // Lifts the piece with its whole group and puts them on top of the stack.
  void LiftGroup(TFormPiece& piece);
  // LiftGroup on the topmost piece under the point by its shape; true if one was there.
  bool PickAt(const TBox& tray, int x, int y);
  // Lifts every piece of the tray numbered trayNumber that is not Joined
  // and lies wholly inside rect; true when any was.
  bool SelectInRect(int trayNumber, const gfx::Rect& rect);
  // The moving image of the lifted pieces, shown in their place.
  void BuildSprite();
  // Remembers the mouse; the first position after a lift fixes the grab offset.
  void TrackMouse(int x, int y);
  // The image follows a mouse move, kept on the board as state requires.
  void DragTo(int x, int y, TDragState state);
  // The image drawn with its top-left at (x, y) and the changes shown.
  void MoveSpriteTo(int x, int y);
  gfx::Point GetSpritePos() const { return {FMoveRect.Left, FMoveRect.Top}; }
  // Puts the lifted pieces down where the image is, into tray (the tray
  // under the mouse when nullptr), joining them when join is set.
  void DropPieces(TBox* tray, bool join);
  // Shows the lifted pieces again where they lie; nothing when none is lifted.
  void Release();
  // The topmost lifted piece whose shape holds the point, or nullptr.
  TFormPiece* HitSelection(int x, int y) const;
  static void UnionPieceRects(const TPieceList& list, gfx::Rect& rect);
  // Turns the piece with its group by quarter turns clockwise about the
  // piece's top-left corner, joining afterwards when join is set.
  void RotateGroup(TFormPiece& piece, int quarterTurns, bool join);
  // Walks the image from one top-left to another, one frame every speed
  // pixels on a 10 - speed millisecond grid, late frames skipped. An
  // abortable glide stops at the first mouse press waiting; false then.
  bool GlideTo(int fromX, int fromY, int toX, int toY, int speed, bool abortable);

  const TPieceList& Moving() const { return FMoving; }
  const gfx::Rect& MoveRect() const { return FMoveRect; }
  const TFormPiece* GetDragAnchor() const { return DragAnchor; }
  int Shadow() const { return FShadow; }

  // ---- Tray windows (board/tray_windows.cpp) ----

  // The tray with its pieces (and its shadow) becomes the moving image, and
  // the board is shown without it.
  void LiftTray(TBox& tray);
  // The lifted tray is put down where its image lies.
  void DropTray(TBox& tray);
  // The tray comes on top of every other and is shown at once; nothing for
  // the board or the top tray.
  void RaiseTray(TBox& tray);
  // The tray's image drawn with its top-left at (x, y) and the changes shown.
  void MoveTraySpriteTo(int x, int y);
  // The tray's image onto r; with a shadow, the two corner squares where no
  // shadow falls are left showing the board.
  void DrawTraySprite(const gfx::Rect& r, int shadow);
  // A tray minimised or restored: restacked on top when it opens, shown,
  // with sound 4 and the zoom between it and its bar button.
  void ToggleMinimised(TBox& tray);
  // Every open tray but the board that holds no piece is minimised.
  void MinimiseEmptyTrays();
  // The end of a resize: the tray takes the band's rectangle, its pieces
  // pulled back inside, and the old and new places are shown.
  void EndResize(TBox& tray, TBand& band);

  // ---- Tray commands (board/tray_commands.cpp) ----

  // The lowest tray number no tray holds, from 1.
  int FreeTrayNumber() const;
  // A new open tray on top, numbered FreeTrayNumber, its top-left at the
  // point, kept on the board and aside from a tray with the same top-left,
  // about four cells by three inside (more for many pieces); pieces move
  // into it, arranged in its grid.
  TBox& NewTray(gfx::Point at, const TPieceList& pieces, bool byShape, bool byColor);
  // The tray drawn below every other tray; the board stays first.
  void SendTrayToBack(TBox& tray);
  // Every piece of the tray lifted as a band selection would; false for none.
  bool SelectTrayPieces(TBox& tray);
  // Every piece of the tray onto the board where it lies, groups kept and on
  // top of the board's pieces, each group kept within the board.
  void DropTrayPieces(TBox& tray);
  // Every loose piece of the board into the tray, arranged in its grid.
  void GrabLoosePieces(TBox& tray, bool byShape, bool byColor);
  // The description cut to its capacity: the caption and the button's hint follow.
  void SetTrayDescription(TBox& tray, const std::string& text);
  void SetTrayColor(TBox& tray, uint32_t color);
  // The mean colour (0x00BBGGRR) of the tray's pieces in the picture; the
  // tray's own colour when it holds none.
  uint32_t MatchingTrayColor(const TBox& tray) const;
  // The colour of a grid over the colour cube farthest from both the board's
  // colour and the tray's matching colour.
  uint32_t ContrastingTrayColor(const TBox& tray) const;
  // The tray's pieces dropped onto the board, then the tray goes; its
  // number is free again. Nothing for the board.
  void DeleteTray(TBox& tray);

  // ---- Joining (board/join.cpp) ----

  // The four grid neighbours (up, right, down, left) with their snap boxes;
  // sets the piece's Surrounded.
  std::array<TSnapTarget, 4> SnapTargets(TFormPiece& piece);
  // Joins a's group with b: a's group moves onto a joined b, a lone b onto
  // a. Area grows by everything moved; the join sound plays.
  void JoinPieces(TFormPiece& a, TFormPiece& b, gfx::Rect& area);
  int GroupSize(const TFormPiece& piece) const;
  // Tries every piece of list against its neighbours, smaller groups first.
  void JoinNeighbours(const TPieceList& list, gfx::Rect& area);
  // Takes the piece out of its group and puts it on top of the stack.
  void UnlockFromGroup(TFormPiece& piece);
  TLargestGroup FindLargestGroup() const;
  bool JoinPending() const { return FJoinPending; }

  // ---- Arranging (board/arrange.cpp) ----

  // The loose pieces of tray laid out along its border, or in rows, in
  // the sort order the two flags choose; the tray's list ends in
  // (Group, Index) order and its bounds are repainted. Nothing for an empty tray.
  void ArrangeAtEdge(TBox& tray, bool byShape, bool byColor);
  void ArrangeInGrid(TBox& tray, bool byShape, bool byColor);
  // Every piece of tray that is not Joined scattered anew, or with rotation
  // only turned at random where it lies.
  void DisarrangeTray(TBox& tray, bool withRotation);

protected:
  // The pieces a tray took laid in its grid and kept inside it.
  void ArrangeTaken(TBox& tray, bool byShape, bool byColor);
  // The whole board buffer from the mural and every tray, then ResetDirty.
  void DrawBoard();
  // Rect of the board buffer from the mural, the board's pieces and the trays above.
  void ComposeRect(const gfx::Rect& r);
  // Blackens every piece's shape at its rectangle in the image's mask.
  void StampMask(const TPieceList& list);
  // New stacking numbers from NextGroupId for the runs of equal Group in
  // FMoving, so the lifted pieces lie on top; the tray's list is kept sorted.
  void Restack();
  // A turned group (FMoving, within FMoveRect) wholly outside the tray's
  // inner rectangle is moved back in by the keep-inside rule.
  void KeepTurnedGroupInReach(const TBox& tray);
  // How many loose pieces of tray, and the sort before the arrangement.
  int PrepareArrangement(TBox& tray, bool byShape, bool byColor);

  gfx::Bitmap FImage;    // the moving image, built when pieces or a tray are lifted
  gfx::MonoBitmap FMask; // black where the moving image is opaque
  TDirty FDirty;
  TMural FMural;

  TPieceList FMoving;   // the lifted pieces, in drawing order
  gfx::Rect FMoveRect;  // where the moving image lies on the board
  gfx::Point FLiftPos;  // the top-left of FMoveRect when the image was built
  gfx::Point FMousePos; // the last mouse position given to TrackMouse
  gfx::Point FGrabOffset;
  bool FGrabPending = false;
  int32_t FShadow = 0;
  // The last lifted piece found inside the board while a group was dragged;
  // every lift forgets it, so a drag is never steered by a piece of another.
  TFormPiece* DragAnchor = nullptr;
  // Auto-solve is running: a drop joins its first candidate at once.
  bool FSolving = false;
  THRTimer FTimer{10};
};
