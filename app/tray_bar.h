// TTrayBar: BoxBar, the tray bar along the bottom of the main window. It owns
// one toggle button per tray of the game (made, updated and removed to match
// the trays' button states, which the engine keeps), the four scroll buttons
// and the empty, full and template tray glyphs. A click minimises or restores
// the button's tray and a right press opens its popup, both through the game
// object; the bar writes its own place and width to the "BoxBar" control, which
// the engine lays the buttons out by. It decides nothing itself.
#pragma once
#include <QFrame>
#include <QIcon>
#include <functional>
#include <map>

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
