#include "pieces/bezier.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

double Binomial(int n, int j) {
  int value = 1;
  for (int k = 1; k <= j; ++k)
    value = value * (n - k + 1) / k;
  return value;
}

} // namespace

void TBezier::SetupCurves(uint8_t* buffer, int width, TCurveCanvas* canvas, int columns,
                          int height) {
  FBuffer = buffer;
  FCanvas = canvas;
  FWidth = width;
  FHeight = height;
  if (FBuffer && width > 0 && height > 0)
    std::memset(FBuffer, 0, static_cast<size_t>(width) * static_cast<size_t>(height));
  const int cellWidth = columns > 0 ? width / columns : width;
  FSteps = std::clamp(cellWidth / 2, 1, MaxSteps);
  // Each weight is a product stored as a double after every factor, so the
  // table (and with it every curve pixel) is the same on every machine.
  for (int n = 1; n <= 4; ++n)
    for (int j = 0; j <= n; ++j)
      for (int k = 0; k <= MaxSteps; ++k) {
        const double t = static_cast<double>(k) / FSteps;
        const double u = 1.0 - t;
        double weight = Binomial(n, j);
        for (int m = 0; m < j; ++m)
          weight = weight * t;
        for (int m = 0; m < n - j; ++m)
          weight = weight * u;
        FBasis[j][n][k] = weight;
      }
}

void TBezier::MoveTo(int x, int y) {
  FCurrentX = x;
  FCurrentY = y;
  if (!FBuffer && FCanvas) FCanvas->MoveTo(x, y);
}

void TBezier::LineTo(int x1, int y1) {
  if (!FBuffer) {
    if (FCanvas) FCanvas->LineTo(x1, y1);
    FCurrentX = x1;
    FCurrentY = y1;
    return;
  }
  int x = FCurrentX, y = FCurrentY;
  const int dx = x1 - x, dy = y1 - y;
  const int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
  const int ax = std::abs(dx), ay = std::abs(dy);
  Plot(x, y);
  if (ay < ax) {
    int error = 2 * ay - ax;
    for (int step = 0; step < ax; ++step) {
      x += sx;
      if (error < 0) {
        error += 2 * ay;
      } else {
        error += 2 * (ay - ax);
        y += sy;
      }
      Plot(x, y);
    }
  } else {
    int error = 2 * ax - ay;
    for (int step = 0; step < ay; ++step) {
      y += sy;
      if (error < 0) {
        error += 2 * ax;
      } else {
        error += 2 * (ax - ay);
        x += sx;
      }
      Plot(x, y);
    }
  }
  FCurrentX = x1;
  FCurrentY = y1;
}

void TBezier::DrawLine(int x1, int y1, int x2, int y2) {
  MoveTo(x1, y1);
  LineTo(x2, y2);
}

void TBezier::DrawCurve(const gfx::Point* points, int count) {
  const int degree = count - 1;
  if (degree < 2 || degree > 3) return;
  for (int i = 0; i <= FSteps; ++i) {
    double x = 0.0, y = 0.0;
    for (int j = 0; j < count; ++j) {
      x = x + points[j].X * FBasis[j][degree][i];
      y = y + points[j].Y * FBasis[j][degree][i];
    }
    // The default rounding mode rounds halves to even.
    const int px = static_cast<int>(std::nearbyint(x));
    const int py = static_cast<int>(std::nearbyint(y));
    if (i == 0)
      MoveTo(px, py);
    else
      LineTo(px, py);
  }
}
