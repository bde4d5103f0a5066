// TZoomForm: the whole picture over the whole primary screen, on black, until
// the next click or key (a modifier alone counts). Made for one showing, shown
// modally over its owner and freed when it closes.
#pragma once
#include <QDialog>

#include "host/host.h"

class TJigsaw;
class TPictureBox;

class TZoomForm : public QDialog {
  Q_OBJECT
public:
  TZoomForm(QWidget* owner, const TJigsaw& jigsaw);

protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void FormShow();

  const TJigsaw& FJigsaw;
  TPictureBox* PaintBox1 = nullptr;
  // A click closes on its release, so that the release cannot reach the board below.
  bool FPressed = false;
};

// Makes the zoom window, shows it modally and frees it, however the showing ends.
Answer ShowZoomForm(QWidget* owner, const TJigsaw& jigsaw);
