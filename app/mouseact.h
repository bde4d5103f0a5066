// TMouseDlg: the right mouse button's action, default or alternative, in a
// radio group whose selected index is the "MouseDlg.MouseAction" entry's Tag.
// It has no logic of its own: RightMouseButtonClick presets and reads it. Made
// once at start and shown modally as the host's "MouseDlg"; Help opens the
// quick help window, which lists what the mouse does.
#pragma once
#include <QDialog>

class QtHost;

class TMouseDlg : public QDialog {
  Q_OBJECT
public:
  TMouseDlg(QtHost& host, QWidget* owner);

private:
  void BindControls();

  QtHost& FHost;
};
