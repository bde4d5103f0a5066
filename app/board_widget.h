// PaintBox1: the board. An opaque widget that paints only from the host's
// screen surface (never erases), so what it shows is exactly that surface;
// its mouse events of the left, right and middle buttons go to the main
// window's handlers, the side buttons' never.
#pragma once
#include <QWidget>
#include <functional>

#include "gfx/geometry.h"

class QtHost;

class TBoardWidget : public QWidget {
  Q_OBJECT
public:
  TBoardWidget(QtHost& host, QWidget* parent);

  std::function<void(QMouseEvent*)> OnMouseDown, OnMouseMove, OnMouseUp;
  // Fills an area of the screen surface before it is shown; the parts the
  // engine presented since the last paint are shown as they are.
  std::function<void(const gfx::Rect& area)> OnPaint;
  std::function<void()> OnResize;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  QtHost& FHost;
};
