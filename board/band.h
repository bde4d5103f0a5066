// TBand: the rubber band, a rectangle outline inverted straight onto the board
// view's screen surface, so drawing it again removes it without a redraw. It
// owns only its corners. While shown, exactly the rectangle between the fixed
// and the moving corner is inverted and every change is presented at once; it
// relies on the surface under it staying unchanged between two drawings.
#pragma once
#include <cstdint>

#include "gfx/geometry.h"

class TBoardView;

class TBand {
public:
  // Both corners at (x, y) on the board view's screen surface; nothing is drawn.
  void Start(TBoardView& canvas, int x, int y);
  // The moving corner to (x, y), the outline following it.
  void MoveTo(int x, int y);
  // The band replaced by rect (both corners).
  void SetRect(const gfx::Rect& rect);
  // Removes the band and returns its rectangle with the corners ordered.
  gfx::Rect Finish();
  // The band grows in 20 steps of 10 ms from one rectangle to the other and
  // is gone at the end.
  void Zoom(TBoardView& canvas, const gfx::Rect& from, const gfx::Rect& to);

  int32_t FLeft = 0, FTop = 0;     // the fixed corner
  int32_t FRight = 0, FBottom = 0; // the moving corner
  TBoardView* FCanvas = nullptr;   // not owned

private:
  // Inverts the outline of the rectangle between the two corners and shows it.
  void Draw(int left, int top, int right, int bottom);
};
