// TCongratsDlg: the congratulations at the end of a puzzle, with the result
// text the engine left in "CongratsDlg.JigStatus". Every control is bound to
// the "CongratsDlg." entries of the control registry. Made for one showing,
// shown modally and freed when it closes.
#pragma once
#include <QDialog>

#include "host/host.h"

class QtHost;

class TCongratsDlg : public QDialog {
  Q_OBJECT
public:
  TCongratsDlg(QtHost& host, QWidget* owner);

protected:
  void showEvent(QShowEvent* event) override;

private:
  void BindControls();

  QtHost& FHost;
};

// Makes the congratulations window, shows it modally and frees it.
Answer ShowCongratsDlg(QtHost& host, QWidget* owner);
