#include "app/qt_text.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "app/qt_host.h"

namespace {

QFont FontOf(const gfx::Font& font) {
  FontSpec design;
  design.Name = font.Name;
  design.Height = font.Height;
  return ToQFont(design);
}

} // namespace

void QtTextRenderer::DrawText(gfx::Bitmap& target, gfx::Point origin, const std::string& text,
                              const gfx::Font& font, const gfx::Rect& clip) {
  gfx::Rect area = gfx::Intersect(clip, target.Bounds());
  if (area.IsEmpty() || text.empty()) return;
  QImage image(reinterpret_cast<uchar*>(target.Bits()), target.Width(), target.Height(),
               target.Width() * 4, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setClipRect(area.Left, area.Top, area.Width(), area.Height());
  QFont qfont = FontOf(font);
  painter.setFont(qfont);
  uint32_t c = font.Color;
  painter.setPen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
  painter.drawText(QPoint(origin.X, origin.Y + QFontMetrics(qfont).ascent()),
                   QString::fromStdString(text));
}

gfx::TextSize QtTextRenderer::MeasureText(const std::string& text, const gfx::Font& font) {
  QFontMetrics metrics(FontOf(font));
  return {metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}
