// Block copies and fills with the copy modes plain copy, source AND, source OR
// and destination inversion: colour to colour, mono to colour (bit 1 -> white,
// bit 0 -> black) and mono to mono. Every call clips to the optional clip and
// both bitmaps first and returns when nothing is left, so it never writes
// outside a bitmap; overlapping source and destination read as if copied first.
#pragma once
#include <cstdint>
#include <optional>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "gfx/mono_bitmap.h"

namespace gfx {

enum class CopyMode {
  SrcCopy,  // destination := source
  SrcAnd,   // destination := source AND destination
  SrcPaint, // destination := source OR destination
  DstInvert // destination := NOT destination (the source is not read)
};

using ClipRect = std::optional<Rect>;

// Copies the rectangle from of source onto dest with its top-left corner at at.
void CopyRect(Bitmap& dest, Point at, const Bitmap& source, const Rect& from, CopyMode mode,
              const ClipRect& clip = std::nullopt);
void CopyRect(Bitmap& dest, Point at, const MonoBitmap& source, const Rect& from, CopyMode mode,
              const ClipRect& clip = std::nullopt);
void CopyRect(MonoBitmap& dest, Point at, const MonoBitmap& source, const Rect& from, CopyMode mode,
              const ClipRect& clip = std::nullopt);
// A plain copy of 24-bit pixels into a 32-bit bitmap.
void CopyRect(Bitmap& dest, Point at, const Bitmap24& source, const Rect& from,
              const ClipRect& clip = std::nullopt);

// Destination inversion of a rectangle (colour: every channel v -> 255 - v).
// A masked picture in one pass: the same pixels as copying the rectangle from
// of mask with SrcAnd and then of image with SrcPaint (mask and image share
// their coordinates), reading and writing each destination pixel once.
void CopyMasked(Bitmap& dest, Point at, const Bitmap& image, const MonoBitmap& mask,
                const Rect& from, const ClipRect& clip = std::nullopt);
void CopyMasked(Bitmap& dest, Point at, const Bitmap24& image, const MonoBitmap& mask,
                const Rect& from, const ClipRect& clip = std::nullopt);
// The same for an image that is not black outside the mask and lies elsewhere:
// where the rectangle from of mask is black, dest takes the image's pixel from
// the same place relative to imageFrom; where it is white, dest stays.
void CopyThroughMask(Bitmap& dest, Point at, const Bitmap24& image, Point imageFrom,
                     const MonoBitmap& mask, const Rect& from, const ClipRect& clip = std::nullopt);
// The same for the box of image turned clockwise by turns quarter turns (0 ..
// 3; 0 is CopyThroughMask from the box's top-left): the rectangle from of mask
// holds the turned box's shape, its size the box's turned (width and height
// swapped on odd turns). Pixels whose source lies outside image stay as they
// are.
void CopyTurnedThroughMask(Bitmap& dest, Point at, const Bitmap24& image, const Rect& box,
                           int turns, const MonoBitmap& mask, const Rect& from,
                           const ClipRect& clip = std::nullopt);

// The same over a background of dest's size: where the mask is white dest
// takes background's pixel, where it is black the image's, so dest need not
// hold the background first.
void CopyMaskedOver(Bitmap& dest, Point at, const Bitmap& background, const Bitmap& image,
                    const MonoBitmap& mask, const Rect& from, const ClipRect& clip = std::nullopt);

// The same within a wider area of dest, in one pass: every pixel of area
// takes background's, except where the masked image lands; mirror (of dest's
// size) receives the finished area row by row while it is hot.
void PutMaskedOver(Bitmap& dest, Bitmap& mirror, const Rect& area, const Bitmap& background,
                   Point at, const Bitmap& image, const MonoBitmap& mask, const Rect& from);

void InvertRect(Bitmap& dest, const Rect& rect, const ClipRect& clip = std::nullopt);
void InvertRect(MonoBitmap& dest, const Rect& rect, const ClipRect& clip = std::nullopt);

// Fills a rectangle with a pixel value (0x00RRGGBB), or a mono rectangle with white or black.
void FillRect(Bitmap& dest, const Rect& rect, uint32_t pixel, const ClipRect& clip = std::nullopt);
void FillRect(Bitmap24& dest, const Rect& rect, uint32_t pixel,
              const ClipRect& clip = std::nullopt);
void FillRect(MonoBitmap& dest, const Rect& rect, bool white, const ClipRect& clip = std::nullopt);

// A colour copy of a mono bitmap: white where a bit is 1, black where it is 0.
Bitmap ToBitmap(const MonoBitmap& mono);

// The part of dest that a call may touch: rect within the clip and the bitmap
// bounds; empty when nothing is left.
Rect ClipToTarget(const Rect& rect, const Rect& bounds, const ClipRect& clip);

} // namespace gfx
