// The drawn parts of a tray window: its raised frame with a caption strip and a
// sunken, shaded body, and the minimise button in its caption, drawn with the
// raster layer's canvas in the board view's button colours; below 24 bits of
// screen colour the shading is dithered. No state; nothing outside the canvas's clip.
#pragma once
#include <cstdint>

#include "gfx/canvas.h"

class TBoardView;

// A Windows colour value with system colours (0x80000000 | index) resolved
// through the board view; other colours are returned as they are.
uint32_t ResolveColor(TBoardView& view, uint32_t color);

// A tray window of w x h at (x, y) in color (a Windows colour value): a frame
// 2 * lineWidth + frameWidth wide in the button face colour with highlight and
// shadow edges, a caption strip captionHeight high, and with gradient the
// body shaded from the full colour at its top to about half of it below.
void DrawTrayFrame(TBoardView& view, gfx::Canvas& canvas, int x, int y, int w, int h, int lineWidth,
                   int frameWidth, int captionHeight, uint32_t color, bool gradient);

// A button face of w x h at (x, y) with raised (or, when down, sunken) edges.
void DrawSmallButton(TBoardView& view, gfx::Canvas& canvas, int x, int y, int w, int h, bool down);

// DrawSmallButton with the minimise bar on it.
void DrawMinimizeButton(TBoardView& view, gfx::Canvas& canvas, int x, int y, int w, int h,
                        bool down);
