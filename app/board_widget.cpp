#include "app/board_widget.h"

#include <QBackingStore>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>

#include "app/qt_host.h"

TBoardWidget::TBoardWidget(QtHost& host, QWidget* parent) : QWidget(parent), FHost(host) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setMinimumSize(1, 1);
}

void TBoardWidget::paintEvent(QPaintEvent* event) {
  QRect r = event->rect();
  const bool inStore = FHost.PlaceScreenInStore();
  // A presented part already holds what the engine drew there (the band's
  // inverted outline among it): the paint hook fills only the rest, as it
  // would copy the board buffer over the band.
  const QRegion fill = event->region() - FHost.TakePresented();
  if (OnPaint)
    for (const QRect& part : fill)
      OnPaint(gfx::RectOfSize(part.x(), part.y(), part.width(), part.height()));
  gfx::Bitmap& screen = FHost.Screen();
  QPainter painter(this);
  if (screen.IsEmpty()) return;
  // Painted into the backing store that holds the surface, it is in place;
  // a grab paints elsewhere.
  if (inStore && screen.IsBorrowed() && painter.paintEngine() &&
      painter.paintEngine()->paintDevice() == backingStore()->paintDevice())
    return;
  // The surface's pixels are RGB32 already: wrap them, never copy.
  QImage image(reinterpret_cast<const uchar*>(screen.Bits()), screen.Width(), screen.Height(),
               screen.Width() * 4, QImage::Format_RGB32);
  painter.drawImage(r.topLeft(), image, r);
}

void TBoardWidget::resizeEvent(QResizeEvent*) {
  FHost.BoardResizing();
  if (OnResize) OnResize();
}

namespace {

// The board knows the left, right and middle buttons; the side buttons (back,
// forward) would press as the left one and never be released.
bool BoardButton(const QMouseEvent* event) {
  return event->button() == Qt::LeftButton || event->button() == Qt::RightButton ||
         event->button() == Qt::MiddleButton;
}

} // namespace

void TBoardWidget::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown && BoardButton(event)) OnMouseDown(event);
}

void TBoardWidget::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) OnMouseMove(event);
}

void TBoardWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (OnMouseUp && BoardButton(event)) OnMouseUp(event);
}
