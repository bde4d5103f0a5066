#include "app/program_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>

namespace {

// One edge from a to b: flat (0), a knob outwards (1) or a socket inwards (-1).
// Outwards is to the left of the direction of travel, as the pieces are
// traced clockwise on the screen.
void AddEdge(QPainterPath& path, QPointF a, QPointF b, int knob) {
  if (knob == 0) {
    path.lineTo(b);
    return;
  }
  const QPointF d = b - a;
  const QPointF out = QPointF(d.y(), -d.x()) * knob;
  auto at = [&](double along, double across) { return a + d * along + out * across; };
  path.lineTo(at(0.40, 0));
  path.cubicTo(at(0.44, 0.06), at(0.28, 0.24), at(0.50, 0.24));
  path.cubicTo(at(0.72, 0.24), at(0.56, 0.06), at(0.60, 0));
  path.lineTo(b);
}

// The piece in column c and row r of two by two, its inner edges interlocking.
QPainterPath PiecePath(int c, int r, double size) {
  const double x0 = c * size, y0 = r * size, x1 = x0 + size, y1 = y0 + size;
  const int top = r == 1 ? (c == 0 ? -1 : 1) : 0;
  const int right = c == 0 ? (r == 0 ? 1 : -1) : 0;
  const int bottom = r == 0 ? (c == 0 ? 1 : -1) : 0;
  const int left = c == 1 ? (r == 0 ? -1 : 1) : 0;
  QPainterPath path({x0, y0});
  AddEdge(path, {x0, y0}, {x1, y0}, top);
  AddEdge(path, {x1, y0}, {x1, y1}, right);
  AddEdge(path, {x1, y1}, {x0, y1}, bottom);
  AddEdge(path, {x0, y1}, {x0, y0}, left);
  path.closeSubpath();
  return path;
}

// The whole picture over 2 size x 2 size: sky, sun, hills and a meadow.
void PaintLandscape(QPainter& p, double size) {
  const double w = 2 * size;
  QLinearGradient sky(0, 0, 0, w);
  sky.setColorAt(0, QColor(70, 130, 220));
  sky.setColorAt(0.6, QColor(170, 210, 250));
  p.fillRect(QRectF(0, 0, w, w), sky);
  QRadialGradient sun(QPointF(w * 0.70, w * 0.28), w * 0.16);
  sun.setColorAt(0, QColor(255, 250, 190));
  sun.setColorAt(0.7, QColor(255, 205, 60));
  sun.setColorAt(1, QColor(255, 205, 60, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(sun);
  p.drawEllipse(QPointF(w * 0.70, w * 0.28), w * 0.16, w * 0.16);
  QPainterPath far({0, w * 0.62});
  far.cubicTo(w * 0.25, w * 0.45, w * 0.45, w * 0.50, w * 0.62, w * 0.60);
  far.cubicTo(w * 0.80, w * 0.52, w * 0.92, w * 0.50, w, w * 0.56);
  far.lineTo(w, w);
  far.lineTo(0, w);
  p.setBrush(QColor(60, 150, 75));
  p.drawPath(far);
  QPainterPath near({0, w * 0.80});
  near.cubicTo(w * 0.35, w * 0.66, w * 0.65, w * 0.90, w, w * 0.74);
  near.lineTo(w, w);
  near.lineTo(0, w);
  p.setBrush(QColor(120, 190, 70));
  p.drawPath(near);
}

void PaintPiece(QPainter& p, const QPainterPath& piece, double size) {
  p.save();
  p.setClipPath(piece);
  PaintLandscape(p, size);
  p.restore();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 255, 255, 150), size * 0.03));
  p.drawPath(piece.translated(size * 0.015, size * 0.015));
  p.setPen(QPen(QColor(40, 40, 60), size * 0.03));
  p.drawPath(piece);
}

} // namespace

TProgramIcon::TProgramIcon(QWidget* parent) : QWidget(parent) {}

void TProgramIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The puzzle and the lifted piece's lift fit in the smaller side, centred.
  const double lift = 0.22;
  const double size = std::min(width(), height()) / (2 + lift + 0.1);
  const double extent = size * (2 + lift);
  p.translate((width() - extent) / 2, (height() - extent) / 2);

  for (int k = 0; k < 3; ++k)
    PaintPiece(p, PiecePath(k % 2, k / 2, size), size);

  // The last piece hovers over its place, with its shadow on the others.
  const QPainterPath last = PiecePath(1, 1, size);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 70));
  p.drawPath(last.translated(size * 0.06, size * 0.08));
  const QPointF centre(1.5 * size + size * lift * 0.6, 1.5 * size + size * lift);
  p.translate(centre);
  p.rotate(6);
  p.translate(-1.5 * size, -1.5 * size);
  PaintPiece(p, last, size);
}
