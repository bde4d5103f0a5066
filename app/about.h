// TAboutBox: the program's about box: its picture, name, version, the maker's
// notice and the web site label that opens the browser. Every control is bound
// to the "AboutBox." entries, which ShowAboutBox fills for each opening. Made
// once at start and shown modally as the host's "AboutBox".
#pragma once
#include <QDialog>

class QtHost;

class TAboutBox : public QDialog {
  Q_OBJECT
public:
  TAboutBox(QtHost& host, QWidget* owner);

private:
  void BindControls();
  void WebLabClick();

  QtHost& FHost;
};
