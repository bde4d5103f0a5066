// TQuickHelpDlg: the quick help window, the mouse's gestures and what each
// does over a piece and over the board. Every control is bound to the
// "QuickHelpDlg." entries. Made once at start, its texts given the desktop's
// colours then, and shown modally as the host's "QuickHelpDlg"; the other
// dialogs' Help buttons open it too.
#pragma once
#include <QDialog>

class QtHost;

class TQuickHelpDlg : public QDialog {
  Q_OBJECT
public:
  TQuickHelpDlg(QtHost& host, QWidget* owner);

private:
  void BindControls();

  QtHost& FHost;
};
