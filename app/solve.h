// TSolveDlg: the solve window "Set speed", a tool window on top with the pie
// gauge of the puzzle's progress, "Stop!" and the speed bar. It follows the
// "SolveDlg." controls: the engine shows and hides it, the gauge's Tag is the
// percentage, the speed bar's Tag its position, which the bar writes back.
// Closing it (Stop! or its close box) stops auto-solve; it starts nothing.
#pragma once
#include <QWidget>
#include <functional>

class QtHost;
class QSlider;
class TJigsaw;

// The pie gauge: a disc that fills clockwise from the top in its colour on
// the button face as the percentage grows, the percentage in its middle.
class TPieGauge : public QWidget {
  Q_OBJECT
public:
  explicit TPieGauge(QWidget* parent);
  void SetProgress(int percent);
  void SetColor(const QColor& color);
  int Progress() const { return FProgress; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  int FProgress = 0;
  QColor FColor;
};

class TSolveDlg : public QWidget {
  Q_OBJECT
public:
  // game: the jigsaw being played, or nullptr (asked for at every close).
  TSolveDlg(QtHost& host, QWidget* owner, std::function<TJigsaw*()> game);

  TPieGauge* SolveGauge() const { return FGauge; }
  QSlider* SpeedBar() const { return FSpeedBar; }

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  QtHost& FHost;
  std::function<TJigsaw*()> FGame;
  TPieGauge* FGauge = nullptr;
  QSlider* FSpeedBar = nullptr;
  bool FPlaced = false;
};
