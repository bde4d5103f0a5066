#include "app/picture_box.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

TPictureBox::TPictureBox(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPictureBox::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (width() != FBitmap.Width() || height() != FBitmap.Height())
    FBitmap.SetSize(width(), height());
  if (FBitmap.IsEmpty() || !OnPaint || !OnPaint(FBitmap)) {
    painter.fillRect(event->rect(), palette().window());
    return;
  }
  // The bitmap's pixels are RGB32 already: wrap them, never copy.
  QImage image(reinterpret_cast<const uchar*>(FBitmap.Bits()), FBitmap.Width(), FBitmap.Height(),
               FBitmap.Width() * 4, QImage::Format_RGB32);
  painter.drawImage(event->rect().topLeft(), image, event->rect());
}
