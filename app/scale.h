// TPieceSizeDlg: the piece size and shape dialog's window around the engine's
// TPieceSizeChooser, which it owns: the preview of one piece, the six style
// buttons with their lamps, the scale and oddness bars with their labels,
// Apply, OK and Cancel. Every control is bound to the "PieceSizeDlg." entries;
// a bar moved or a button pressed is handed to the chooser, which decides.
// Made once at start and shown modally as the host's "PieceSizeDlg".
#pragma once
#include <QDialog>
#include <functional>

#include "game/scale.h"

class QtHost;
class QWidget;

class TPieceSizeDlg : public QDialog {
  Q_OBJECT
public:
  // chooser: the session's piece size engine, which the dialog's controls drive.
  TPieceSizeDlg(QtHost& host, QWidget* owner, TPieceSizeChooser& chooser);

  TPieceSizeChooser& Chooser() { return FChooser; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void BindControls();
  void BindStyleButtons();
  void BindBars();
  // A call into the chooser from a control, with the preview painted after
  // it and its errors reported.
  void Act(const std::function<void()>& action);

  QtHost& FHost;
  TPieceSizeChooser& FChooser;
  QWidget* PaintBox1 = nullptr;
};
