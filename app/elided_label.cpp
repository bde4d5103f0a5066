#include "app/elided_label.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cmath>

TElidedLabel::TElidedLabel(QWidget* parent) : QLabel(parent) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TElidedLabel::WantWholeText(int least, int air) {
  if (FWholeText && least == FLeast && air == FAir) return;
  FWholeText = true;
  FLeast = least;
  FAir = air;
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  updateGeometry();
}

QString TElidedLabel::ShownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, TextArea().width());
}

QSize TElidedLabel::minimumSizeHint() const {
  return FWholeText ? sizeHint() : QSize(0, QLabel::minimumSizeHint().height());
}

QSize TElidedLabel::sizeHint() const {
  const int height = QLabel::sizeHint().height();
  if (!FWholeText) return {0, height};
  // Rounded up: a width rounded down has the text elided at its own width.
  const int drawn = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text())));
  const int textWidth = std::max(FLeast, drawn);
  return {textWidth + 2 * (frameWidth() + margin() + FAir), height};
}

void TElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawFrame(&painter);
  style()->drawItemText(&painter, TextArea(), static_cast<int>(alignment()), palette(), isEnabled(),
                        ShownText(), foregroundRole());
}

QRect TElidedLabel::TextArea() const {
  const int side = margin() + FAir;
  return contentsRect().adjusted(side, margin(), -side, -margin());
}
