// TBezier: the curve drawer of the cut. It owns a table of Bernstein weights
// and a pen, and draws one-pixel lines and quadratic or cubic curves either as
// bytes into a piece map or through a canvas (the piece size preview). Every
// point is computed exactly as documented (running double sums, ties to even),
// so the same edges always give the same pixels; it never writes outside the map.
#pragma once
#include <cstdint>

#include "gfx/geometry.h"

// Where curves go when there is no map: the preview's pen.
class TCurveCanvas {
public:
  virtual ~TCurveCanvas() = default;
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
};

class TBezier {
public:
  static constexpr int MaxSteps = 40;

  // buffer: width x height bytes, zero-filled here; nil draws on canvas instead.
  // The curve resolution follows the cell width: (width div columns) div 2
  // segments, at most 40 and at least 1 (cells of one pixel still draw).
  void SetupCurves(uint8_t* buffer, int width, TCurveCanvas* canvas, int columns, int height);
  void SetPen(uint8_t value) { FPen = value; }
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void DrawLine(int x1, int y1, int x2, int y2);
  // A quadratic (3 points) or cubic (4 points) curve as Steps() line segments.
  void DrawCurve(const gfx::Point* points, int count);

  int Steps() const { return FSteps; }
  gfx::Point Current() const { return {FCurrentX, FCurrentY}; }
  double Basis(int point, int degree, int sample) const { return FBasis[point][degree][sample]; }

private:
  void Plot(int x, int y) {
    if (x >= 0 && x < FWidth && y >= 0 && y < FHeight)
      FBuffer[static_cast<int64_t>(y) * FWidth + x] = FPen;
  }

  uint8_t* FBuffer = nullptr;
  TCurveCanvas* FCanvas = nullptr;
  int FWidth = 0;
  int FHeight = 0;
  int FCurrentX = 0;
  int FCurrentY = 0;
  int FSteps = 1;
  uint8_t FPen = 0;
  double FBasis[5][5][MaxSteps + 1] = {};
};
