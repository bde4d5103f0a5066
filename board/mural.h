// TMural: the board's background picture. It owns one colour bitmap of the
// board's size holding a vertical gradient in the board colour (dithered
// below 24 bits of screen colour) and, with the ghost on, a faint copy of the
// jigsaw picture blended into its middle. It reads the screen depth from the
// board view; it never draws anywhere but its own bitmap and the target of
// PaintTo.
#pragma once
#include <cstdint>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"

class TBoardView;

class TMural {
public:
  explicit TMural(TBoardView& view);

  // Resizes the bitmap; its contents are undefined until the next Render.
  void SetSize(int width, int height);
  // The gradient in colour (a Windows colour value, system colours resolved
  // here), then with ghost the picture centred and blended at intensity.
  void Render(bool ghost, const gfx::Bitmap24& picture, uint32_t colour, int intensity);
  // Copies rect of the mural onto the same rectangle of target.
  void PaintTo(const gfx::Rect& rect, gfx::Bitmap& target) const;

  const gfx::Bitmap& Bitmap() const { return FBitmap; }

  // The background of row y of a board height high in colour (0x00BBGGRR),
  // before any dithering: the full colour at the top, about half at the bottom.
  static uint32_t RowColor(uint32_t colour, int y, int height);

private:
  void BlendGhost(const gfx::Bitmap24& picture, uint32_t colour, int intensity);

  TBoardView& FView;
  gfx::Bitmap FBitmap;
};
