// TPictureBox: the PaintBox1 of the picture windows. An opaque widget whose
// whole area is painted by the game object into a bitmap of the widget's size,
// which is then shown without a copy. When there is nothing to paint it shows
// its background colour, never stale pixels.
#pragma once
#include <QWidget>
#include <functional>

#include "gfx/bitmap.h"

class TPictureBox : public QWidget {
  Q_OBJECT
public:
  explicit TPictureBox(QWidget* parent);

  // Paints the whole bitmap (already the box's size); false when there is nothing to show.
  std::function<bool(gfx::Bitmap& target)> OnPaint;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  gfx::Bitmap FBitmap;
};
