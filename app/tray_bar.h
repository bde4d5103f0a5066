// TTrayBar: BoxBar, the tray bar along the bottom of the main window. It owns a
// toggle button per tray, kept as the engine's button states say, the scroll
// buttons and the tray glyphs. A click or a right press on a button, a scroll
// button's click and a new width of the bar go to whoever set the events (the session); the bar
// writes its place and width to "BoxBar", by which the engine lays the
// buttons out. It decides nothing itself.
#pragma once
#include <QFrame>
#include <QIcon>
#include <functional>
#include <map>
#include <string>

class QtHost;
class QToolButton;
class TJigsaw;

class TTrayBar : public QFrame {
  Q_OBJECT
public:
  // board: the board widget, whose place the bar's is measured from; game:
  // the jigsaw being played, or nullptr (asked for at every use).
  TTrayBar(QtHost& host, QWidget* parent, QWidget* board, std::function<TJigsaw*()> game);

  // The buttons made, shown and pictured as the game's trays say now.
  void Sync();
  // A Sync once the current event is done; several asks make one.
  void SyncLater();
  // The button of the tray numbered number, or nullptr.
  QToolButton* Button(int number) const;

  // A button clicked, a button pressed with the right button (at that screen
  // point), and the bar at a new width.
  std::function<void(int number)> OnButtonClick;
  std::function<void(int number, int screenX, int screenY)> OnButtonRightPress;
  std::function<void()> OnResized;
  // A scroll button clicked, by its item name (SpeedBoxLeft, ...).
  std::function<void(const std::string& item)> OnScrollClick;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The bar's place on the board's coordinates and its width into "BoxBar".
  void StoreGeometry();
  QToolButton* MakeButton(int number);

  QtHost& FHost;
  QWidget* FBoard;
  std::function<TJigsaw*()> FGame;
  std::map<int, QToolButton*> FButtons;
  QIcon FTemplateGlyph, FEmptyGlyph, FFullGlyph;
  bool FSyncPending = false;
};
