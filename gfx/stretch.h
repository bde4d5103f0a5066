// Scaled copies of colour pictures, each direction filtered on its own: area
// averaging where it shrinks, linear interpolation between pixel centres where
// it enlarges, an exact copy at equal size. Whole-number weights sum to one
// exactly, so a flat colour stays that colour. Only the part of the target
// inside the clip and the bitmap is computed and written.
#pragma once
#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "gfx/raster.h"

namespace gfx {

// Draws the rectangle from of source scaled onto the rectangle to of dest.
// from must lie within source; an empty from or to draws nothing.
void StretchCopy(Bitmap& dest, const Rect& to, const Bitmap& source, const Rect& from,
                 const ClipRect& clip = std::nullopt);
void StretchCopy(Bitmap& dest, const Rect& to, const Bitmap24& source, const Rect& from,
                 const ClipRect& clip = std::nullopt);

// A new bitmap of width x height holding the whole of source scaled.
Bitmap Stretched(const Bitmap& source, int width, int height);
Bitmap24 Stretched(const Bitmap24& source, int width, int height);

} // namespace gfx
