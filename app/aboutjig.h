// TAboutJigDlg: the about-this-jigsaw window: the jigsaw's title, creator,
// statistics and progress, and its description. Made once and shown modally
// for each opening; every showing fills it anew from the game being played.
// Every control is bound to the "AboutJigDlg." entries of the control registry.
#pragma once
#include <QDialog>
#include <functional>

class QtHost;
class TJigsaw;

class TAboutJigDlg : public QDialog {
  Q_OBJECT
public:
  // game: the jigsaw being played, or nullptr while none is.
  TAboutJigDlg(QtHost& host, QWidget* owner, std::function<TJigsaw*()> game);

protected:
  void showEvent(QShowEvent* event) override;

private:
  void BindControls();
  void FormShow();

  QtHost& FHost;
  std::function<TJigsaw*()> FGame;
};
