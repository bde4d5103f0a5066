// TMainForm: the main window. It owns the session and the Qt host, holds the
// menus, the speed bar, the board, the status line and the timer, and turns
// each widget's event into one call on the session; it shows the windows the
// session asks for and plays the music. No game rule lives here.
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
#include "game/session.h"

class TAboutJigDlg;
class TOverlayForm;
class TSplashForm;
class TBoardWidget;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;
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
  // The game being played; nullptr before a jigsaw has started.
  TJigsaw* PlayingJigsaw() const { return FSession ? FSession->PlayingGame() : nullptr; }
  QtHost& GetHost() { return FHost; }
  TSession& Session() { return *FSession; }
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
  // The windows and the music the session asks for through the host.
  void BindSessionWindows();
  void MusicCall1(MusicCall call);
  void ReportError(const std::exception& error, const std::string& doing = "do that");
  // Runs a session call; a user-facing error (or want of memory) is shown in
  // an error box, what it was doing named. Any other error is a fault of the
  // program and goes on to the last-resort handler.
  void RunGuarded(const std::function<void()>& action, const std::string& doing = "do that");
  void PaintBox1Paint(const gfx::Rect& area);
  void PaintBox1MouseDown(QMouseEvent* event);
  void PaintBox1MouseMove(QMouseEvent* event);
  void PaintBox1MouseUp(QMouseEvent* event);
  void BuildPopups();
  QMenu* AddPopup(const std::string& name, const std::vector<std::string>& items);
  // Checkable items of menu drawn as radio items of one group.
  void AddRadioItems(QMenu* menu, const std::vector<std::string>& items);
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
  QToolButton* AddSpeedButton(const std::string& name, TGlyph glyph, bool toggle);
  void RunCommand(const std::string& name);

  QtHost FHost;
  QtTextRenderer FTextRenderer;
  std::string FGiftFile;
  std::unique_ptr<TSession> FSession;
  bool FShown = false;
  std::vector<std::string> SoundSlots;
  std::unique_ptr<TMusicPlayer> MediaPlayer1;

  QPointer<TSplashForm> FSplash;
  QPointer<TOverlayForm> FOverlay;
  QPointer<TSolveDlg> FSolveDlg;
  TTrayBar* BoxBar = nullptr;
  QPointer<TAboutJigDlg> FAboutJig;
  QFrame* FSpeedBar = nullptr;
  TBoardWidget* PaintBox1 = nullptr;
  QFrame* StatusLine = nullptr;
  QLabel* FStatusCaption = nullptr;
  QTimer Timer1;
};
