// TMove: the layer over the trays that keeps the board buffer and the screen
// in step. It owns the mural, the clean copy with its dirty rectangles and the
// moving image with its mask. The screen surface receives only copies of board
// buffer rectangles, so the board never flickers. The game's state stays the
// caller's: entry points that differ in and out of play are told which.
#pragma once
#include <functional>

#include "board/boxes.h"
#include "board/dirty.h"
#include "board/mural.h"
#include "gfx/mono_bitmap.h"

class TMove : public TBoxes {
public:
  explicit TMove(Host& host);
  ~TMove() override;

  // The clean copy restarted from the whole board buffer.
  void ResetDirty();
  // Copies rect of the board buffer into the screen surface and has the
  // host paint it later, without erasing.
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

protected:
  // The whole board buffer from the mural and every tray, then ResetDirty.
  void DrawBoard();
  // The main window's colour, the board colour of the mural.
  uint32_t MainColor() const;

  gfx::Bitmap FImage;    // the moving image, built when pieces or a tray are lifted
  gfx::MonoBitmap FMask; // black where the moving image is opaque
  TDirty FDirty;
  TMural FMural;
};
