#include "app/glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "game/scale.h"
#include "gfx/canvas.h"
#include "util/colors.h"

namespace {

const QColor Ink(48, 48, 56);
const QColor PieceFace(222, 160, 64);

// A jigsaw piece in a cell at (x, y) of side s: a knob out on the right and
// a hole in the top, as the classic cut makes them.
QPainterPath PiecePath(qreal x, qreal y, qreal s) {
  const qreal knob = s * 0.22;
  QPainterPath path;
  path.moveTo(x, y);
  path.lineTo(x + s * 0.36, y);
  path.arcTo(x + s / 2 - knob, y - knob, 2 * knob, 2 * knob, 180, 180);
  path.lineTo(x + s, y);
  path.lineTo(x + s, y + s * 0.36);
  path.arcTo(x + s - knob, y + s / 2 - knob, 2 * knob, 2 * knob, 90, -180);
  path.lineTo(x + s, y + s);
  path.lineTo(x, y + s);
  path.closeSubpath();
  return path;
}

void DrawPicture(QPainter& p) {
  p.setPen(QPen(Ink, 1.5));
  p.setBrush(QColor(150, 200, 250));
  p.drawRect(QRectF(1.75, 3.75, 16.5, 12.5));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 210, 40));
  p.drawEllipse(QPointF(13.5, 7.5), 2, 2);
  QPainterPath hills;
  hills.moveTo(2.5, 15.5);
  hills.lineTo(7.5, 9);
  hills.lineTo(11, 13);
  hills.lineTo(13, 11);
  hills.lineTo(17.5, 15.5);
  hills.closeSubpath();
  p.setBrush(QColor(60, 150, 70));
  p.drawPath(hills);
}

void DrawPieceSize(QPainter& p) {
  p.setPen(QPen(Ink, 1));
  p.setBrush(PieceFace);
  p.drawPath(PiecePath(2.5, 8.5, 9));
  // The arrow of a size change, from the piece's corner outward.
  p.setPen(QPen(Ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(QPointF(13, 7), QPointF(18, 2));
  p.drawPolyline(QPolygonF({QPointF(14.5, 2), QPointF(18, 2), QPointF(18, 5.5)}));
}

void DrawArrangeAtEdge(QPainter& p) {
  p.setPen(QPen(Ink, 1));
  p.setBrush(PieceFace);
  // Small pieces along the four sides of the board, the middle left free.
  for (int k = 0; k < 4; ++k) {
    const qreal at = 1.5 + 4.5 * k;
    p.drawRect(QRectF(at, 1.5, 3, 3));
    p.drawRect(QRectF(at, 15.5, 3, 3));
  }
  for (int k = 1; k < 3; ++k) {
    const qreal at = 1.5 + 4.5 * k;
    p.drawRect(QRectF(1.5, at, 3, 3));
    p.drawRect(QRectF(15.5, at, 3, 3));
  }
}

void DrawArrangeInGrid(QPainter& p) {
  p.setPen(QPen(Ink, 1));
  p.setBrush(PieceFace);
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      p.drawRect(QRectF(1.5 + 6 * column, 1.5 + 6 * row, 5, 5));
}

void DrawSound(QPainter& p) {
  QPainterPath speaker;
  speaker.moveTo(2, 7.5);
  speaker.lineTo(5.5, 7.5);
  speaker.lineTo(10, 3);
  speaker.lineTo(10, 17);
  speaker.lineTo(5.5, 12.5);
  speaker.lineTo(2, 12.5);
  speaker.closeSubpath();
  p.setPen(QPen(Ink, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(QColor(120, 130, 150));
  p.drawPath(speaker);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Ink, 1.5, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(QRectF(8, 6, 6, 8), -60 * 16, 120 * 16);
  p.drawArc(QRectF(7, 3, 11, 14), -60 * 16, 120 * 16);
}

void DrawMusic(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(Ink);
  // Two beamed eighth notes.
  p.save();
  for (const QPointF head : {QPointF(5, 15.5), QPointF(14, 13.5)}) {
    p.save();
    p.translate(head);
    p.rotate(-20);
    p.drawEllipse(QPointF(0, 0), 2.6, 1.9);
    p.restore();
  }
  p.restore();
  p.setPen(QPen(Ink, 1.5, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(7.2, 15), QPointF(7.2, 4.5));
  p.drawLine(QPointF(16.2, 13), QPointF(16.2, 2.5));
  p.setPen(QPen(Ink, 2.5, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(6.5, 4.8), QPointF(16.9, 2.8));
}

void DrawHelp(QPainter& p) {
  p.setPen(QPen(QColor(20, 60, 150), 1));
  p.setBrush(QColor(40, 110, 210));
  p.drawEllipse(QRectF(1.5, 1.5, 17, 17));
  QFont font("DejaVu Sans");
  font.setPixelSize(14);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRectF(1.5, 1.5, 17, 17), Qt::AlignCenter, "?");
}

QPixmap Painted(TGlyph glyph, qreal ratio) {
  const int side = static_cast<int>(ToolbarGlyphSize * ratio);
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.scale(ratio, ratio);
  switch (glyph) {
  case TGlyph::Picture:
    DrawPicture(p);
    break;
  case TGlyph::PieceSize:
    DrawPieceSize(p);
    break;
  case TGlyph::ArrangeAtEdge:
    DrawArrangeAtEdge(p);
    break;
  case TGlyph::ArrangeInGrid:
    DrawArrangeInGrid(p);
    break;
  case TGlyph::Sound:
    DrawSound(p);
    break;
  case TGlyph::Music:
    DrawMusic(p);
    break;
  case TGlyph::Help:
    DrawHelp(p);
    break;
  }
  p.end();
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

// The engine's preview piece of the style in a cell of two thirds of the
// glyph's side, drawn pixel for pixel at each scale, with a dark outline.
QPixmap StylePixmap(int style, int ratio) {
  const int side = StyleGlyphSize * ratio;
  gfx::Bitmap bitmap(side, side);
  gfx::Canvas canvas(bitmap);
  canvas.SetPenColor(clWhite);
  canvas.SetBrushColor(clWhite);
  canvas.Rectangle(0, 0, side, side);
  const int cell = side * 2 / 3;
  DrawPreviewPiece(canvas, cell, cell, style, 1);
  QImage image(side, side, QImage::Format_ARGB32);
  const QRgb face = PieceFace.rgb();
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      image.setPixel(x, y, bitmap.Pixel(x, y) == gfx::PixelFromColor(clRed) ? face : 0);
  // The outline: every piece pixel beside an empty one.
  QImage outlined = image;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      if (qAlpha(image.pixel(x, y)) == 0) continue;
      const bool edge = x == 0 || y == 0 || x == side - 1 || y == side - 1 ||
                        qAlpha(image.pixel(x - 1, y)) == 0 || qAlpha(image.pixel(x + 1, y)) == 0 ||
                        qAlpha(image.pixel(x, y - 1)) == 0 || qAlpha(image.pixel(x, y + 1)) == 0;
      if (edge) outlined.setPixel(x, y, Ink.rgb());
    }
  QPixmap pixmap = QPixmap::fromImage(outlined);
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

} // namespace

QIcon ToolbarGlyph(TGlyph glyph) {
  QIcon icon;
  for (qreal ratio : {1.0, 2.0})
    icon.addPixmap(Painted(glyph, ratio));
  return icon;
}

QIcon StyleGlyph(int style) {
  QIcon icon;
  for (int ratio : {1, 2})
    icon.addPixmap(StylePixmap(style, ratio));
  return icon;
}
