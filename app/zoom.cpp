#include "app/zoom.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <memory>

#include "app/picture_box.h"
#include "game/jigsaw.h"

TZoomForm::TZoomForm(QWidget* owner, const TJigsaw& jigsaw)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), FJigsaw(jigsaw) {
  setModal(true);
  setAutoFillBackground(true);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  PaintBox1 = new TPictureBox(this);
  // Clicks on the picture are the form's clicks.
  PaintBox1->setAttribute(Qt::WA_TransparentForMouseEvents);
  PaintBox1->OnPaint = [this](gfx::Bitmap& target) {
    FJigsaw.DrawZoomPicture(target);
    return true;
  };
}

void TZoomForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TZoomForm::FormShow() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  setGeometry(screen->geometry());
  // Full-screen as well, so that the desktop's panels do not cover the picture.
  setWindowState(windowState() | Qt::WindowFullScreen);
  activateWindow();
  setFocus();
}

void TZoomForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  PaintBox1->setGeometry(rect());
}

void TZoomForm::keyPressEvent(QKeyEvent*) {
  accept();
}

void TZoomForm::mousePressEvent(QMouseEvent*) {
  FPressed = true;
}

void TZoomForm::mouseReleaseEvent(QMouseEvent*) {
  if (FPressed) accept();
}

Answer ShowZoomForm(QWidget* owner, const TJigsaw& jigsaw) {
  auto form = std::make_unique<TZoomForm>(owner, jigsaw);
  form->exec();
  return Answer::Ok;
}
