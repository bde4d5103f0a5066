// TSplashForm: the welcome window at start (shown while the jigsaw is cut,
// then modally with the gift's welcome text) and, as a second instance, the
// farewell window at close with its "Save game..." box. Every control is bound
// to the "SplashForm." entries of the control registry, which the gift loader
// fills; making a window resets those entries to the design.
#pragma once
#include <QDialog>

class QtHost;
class QCheckBox;
class QToolButton;

class TSplashForm : public QDialog {
  Q_OBJECT
public:
  // The welcome window resets the "SplashForm." entries to the design; the
  // farewell shows the entries as the session set them, with a Close button.
  enum TKind { Welcome, Farewell };
  TSplashForm(QtHost& host, QWidget* parent, TKind kind = Welcome);

  // The shorter "&Play..." button's look, glyph right, beside "Resume game...".
  void ShortenOkButton();
  void CenterOnScreen();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void FormCreate(TKind kind);
  void BindControls();
  // "&Close" button of the farewell window: cancel button, glyph right.
  void MakeCloseButton();
  void WebBtnClick();
  void OrderBtnClick();

  QtHost& FHost;
  QToolButton* FWebBtn = nullptr;
  QToolButton* FOrderBtn = nullptr;
  QToolButton* FOkBtn = nullptr;
  QCheckBox* FSaveResumeBox = nullptr;
  bool FCloseKind = false;
  // Play or Escape was pressed before the button could take it.
  bool FPressWaiting = false;
};
