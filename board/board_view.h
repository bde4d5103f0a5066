// TBoardView: what the board layer asks of the window it is shown in. The
// screen surface holds exactly what the user sees and is shown at once or
// later; the board's size and colour, the menus' ghost mark and outline style,
// the screen's colours, a mouse press waiting, the sounds, and the tray bar's
// room and buttons are read or told through it. The game implements it over
// the Host; the board never sees a control or a window.
#pragma once
#include <cstdint>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "pieces/work_report.h"

// The tray bar as the window lays it out.
struct TTrayBarRoom {
  int Width = 0;
  gfx::Point Offset; // the bar's top-left less the board's
  gfx::Rect Button;  // the template button's bounds on the bar; empty without one
};

// What the bar shows after a layout.
struct TTrayBarShown {
  bool Visible = false;       // while the game has trays
  bool ScrollBack = false;    // the buttons that scroll toward the first tray
  bool ScrollForward = false; // and toward the last
};

class TBoardView : public TWorkReport {
public:
  // The screen surface: the board's size, exactly what the user sees.
  virtual gfx::Bitmap& Screen() = 0;
  // Shows that rectangle of the screen surface now.
  virtual void Present(const gfx::Rect& rect) = 0;
  // Paints that rectangle later, without erasing.
  virtual void Invalidate(const gfx::Rect& rect) = 0;
  // Repaints the board at once.
  virtual void PaintBoardNow() = 0;
  // Whether a mouse press waits to be handled.
  virtual bool MouseButtonWaiting() = 0;

  // The board's size as the window lays it out (X wide, Y high).
  virtual gfx::Point BoardSize() = 0;
  // The main window's colour, the board colour of the mural.
  virtual uint32_t MainColor() = 0;
  // The menus' ghost picture mark and outline style, which the paint follows.
  virtual bool MenuGhostPicture() = 0;
  virtual int MenuOutlineStyle() = 0;
  // The current value of a system colour (index as in 0x80000000 | index).
  virtual uint32_t SystemColor(int index) = 0;
  virtual int ScreenColorDepth() = 0;
  virtual void PlaySoundSlot(int slot) = 0;

  virtual TTrayBarRoom TrayBarRoom() = 0;
  virtual void ShowTrayBar(const TTrayBarShown& bar) = 0;
  // The trays' bar buttons changed (made, freed, pressed, their picture or
  // place): the window shows them anew from the game's trays.
  virtual void TrayButtonsChanged() = 0;
};
