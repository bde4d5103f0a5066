// TMainForm: the main window. It owns the game object and the Qt host, holds
// the menus, the speed bar, the board, the status line and the timer, and turns
// each user action into one call on the game object or a dialog. It drives the
// start of a jigsaw on the timer's first tick and the farewell at close.
#pragma once
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/qt_host.h"
#include "app/qt_text.h"
#include "audio/music.h"

class TAboutJigDlg;
class TJigsaw;
class TOverlayForm;
class TSplashForm;
class TBoardWidget;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;
class TPieceSizeDlg;
class TSolveDlg;
class TTrayBar;
enum class TGlyph;

class TMainForm : public QMainWindow {
  Q_OBJECT
public:
  explicit TMainForm(const std::string& giftFile);
  ~TMainForm() override;

  // The start-up splash window, made after the main window and shown at once.
  void SetSplash(TSplashForm* splash) { FSplash = splash; }
  // The picture window and the about-this-jigsaw window, made by the program
  // entry in the windows' designed order.
  void SetOverlay(TOverlayForm* overlay);
  // The solve window, made by the program entry; like the picture window its
  // being active runs the play clock.
  void SetSolveDlg(TSolveDlg* solve);
  void SetAboutJigsaw(TAboutJigDlg* aboutJigsaw) { FAboutJig = aboutJigsaw; }
  // The piece size dialog, made by the program entry; its Apply repaints the picture window.
  void SetPieceSizeDlg(TPieceSizeDlg* pieceSize);
  // The game being played; nullptr before a jigsaw has started.
  TJigsaw* PlayingJigsaw() const { return Playing ? Jigsaw.get() : nullptr; }
  QtHost& GetHost() { return FHost; }
  bool IsPlayingJigsaw() const { return Playing; }
  // A termination signal: the game is kept as a default close keeps it, and
  // the program ends without showing a window.
  void EndOnSignal();

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

private:
  void FormCreate();
  void FormShow();
  void FormClose();
  void FormDestroy();
  void FormResize();
  void Timer1Timer();
  // The engine's start, the window marked playing, the picture window shown
  // when Options > Picture is checked. True when a saved game was resumed.
  bool StartJigsaw(bool mayResume);
  // The picture window after a start: the new picture, shown when Options >
  // Picture is checked.
  void PictureAfterStart();
  void Restart1Click();
  // Options > Picture's window shown or hidden while a jigsaw is played.
  void ShowPictureWindow(bool show);
  void ReportError(const std::exception& error, const std::string& doing = "do that");
  void RunGuarded(const std::function<void()>& action);
  void PaintBox1Paint(const gfx::Rect& area);
  void PaintBox1MouseDown(QMouseEvent* event);
  void PaintBox1MouseMove(QMouseEvent* event);
  void PaintBox1MouseUp(QMouseEvent* event);
  void BuildPopups();
  QMenu* AddPopup(const std::string& name, const std::vector<std::string>& items);
  // A tray popup's colour submenu of radio items.
  void AddTrayColorMenu(QMenu* popup, const std::string& name,
                        const std::vector<std::string>& items);
  // The main, picture and solve windows run the play clock while active.
  void UpdatePlayWindows();

  void BuildMenus();
  QMenu* AddMenu(QMenu* parent, const QString& caption);
  QAction* AddItem(QMenu* menu, const std::string& name, bool checkable = false);
  void BuildSpeedBar();
  void BuildStatusLine();
  QToolButton* AddSpeedButton(const std::string& name, const std::string& command, TGlyph glyph,
                              bool toggle);
  void RunCommand(const std::string& name);
  void DefineCommands();
  void FlipCheck(const std::string& name);

  QtHost FHost;
  QtTextRenderer FTextRenderer;
  std::string FGiftFile;
  std::unique_ptr<TJigsaw> Jigsaw;
  bool Playing = false;
  bool FFirstTick = true;
  bool FShown = false;
  // Set once a termination signal ends the program.
  bool FEnding = false;
  std::vector<std::string> SoundSlots;
  std::unique_ptr<TMusicPlayer> MediaPlayer1;
  int RightMouseAction = 0;
  uint8_t LastShift = 0;
  int GhostIntensity = 0;

  QPointer<TSplashForm> FSplash;
  QPointer<TOverlayForm> FOverlay;
  QPointer<TSolveDlg> FSolveDlg;
  TTrayBar* BoxBar = nullptr;
  QPointer<TAboutJigDlg> FAboutJig;
  QPointer<TPieceSizeDlg> FPieceSizeDlg;
  QFrame* FSpeedBar = nullptr;
  TBoardWidget* PaintBox1 = nullptr;
  QFrame* StatusLine = nullptr;
  QLabel* FStatusCaption = nullptr;
  QTimer Timer1;
  std::map<std::string, std::function<void()>> FCommands;
};
