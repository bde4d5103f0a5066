// A pen-and-brush canvas over a colour Bitmap with the classic desktop meaning:
// thin lines leave out their end point, wide pens have round ends and joins,
// Rectangle frames inside its bounds, and the not-xor mode makes a second
// drawing undo the first. Colours are Windows values 0x00BBGGRR, system colours
// resolved by the caller. It never draws outside its clip rectangle or the bitmap.
#pragma once
#include <cstdint>
#include <span>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "gfx/raster.h"

namespace gfx {

enum class PenStyle { Solid, InsideFrame };
enum class PenMode { Copy, NotXor };
enum class BrushStyle { Solid, Clear };

// What Pixel answers for a point outside the bitmap.
inline constexpr uint32_t InvalidColor = 0xFFFFFFFF;

class Canvas {
public:
  explicit Canvas(Bitmap& target) : FTarget(target) {}

  Bitmap& Target() { return FTarget; }

  void SetPenColor(uint32_t color);
  uint32_t PenColor() const { return FPenColor; }
  // A width below 1 draws as 1.
  void SetPenWidth(int width) { FPenWidth = width < 1 ? 1 : width; }
  int PenWidth() const { return FPenWidth; }
  void SetPenStyle(PenStyle style) { FPenStyle = style; }
  PenStyle GetPenStyle() const { return FPenStyle; }
  void SetPenMode(PenMode mode) { FPenMode = mode; }
  PenMode GetPenMode() const { return FPenMode; }

  void SetBrushColor(uint32_t color);
  uint32_t BrushColor() const { return FBrushColor; }
  void SetBrushStyle(BrushStyle style) { FBrushStyle = style; }
  BrushStyle GetBrushStyle() const { return FBrushStyle; }

  // Limits every drawing call; no clip means the whole bitmap.
  void SetClipRect(const ClipRect& clip) { FClip = clip; }
  const ClipRect& GetClipRect() const { return FClip; }

  void MoveTo(int x, int y) { FPenPos = {x, y}; }
  // Draws from the pen position to (x, y), which becomes the pen position.
  void LineTo(int x, int y);
  Point PenPos() const { return FPenPos; }
  // Connected lines through the points; the pen position is left alone.
  void Polyline(std::span<const Point> points);
  // The pen frame inside [left, right) x [top, bottom) (corners in any order)
  // and the brush inside the frame. The pen must be one pixel wide or inside frame.
  void Rectangle(int left, int top, int right, int bottom);
  void Rectangle(const Rect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  // Fills with the brush (nothing with a clear brush), whatever the pen mode.
  void FillRect(const Rect& r);

  // The colour at (x, y), InvalidColor outside the bitmap.
  uint32_t Pixel(int x, int y) const;
  void SetPixel(int x, int y, uint32_t color);

private:
  Rect Limit() const { return ClipToTarget(FTarget.Bounds(), FTarget.Bounds(), FClip); }
  void PaintSpan(int y, int left, int right, uint32_t pixel);
  void StrokePath(std::span<const Point> points);

  Bitmap& FTarget;
  uint32_t FPenColor = 0x000000;
  int FPenWidth = 1;
  PenStyle FPenStyle = PenStyle::Solid;
  PenMode FPenMode = PenMode::Copy;
  uint32_t FBrushColor = 0xFFFFFF;
  BrushStyle FBrushStyle = BrushStyle::Solid;
  ClipRect FClip;
  Point FPenPos;
};

} // namespace gfx
