// QtHost: the Host of the real windows. It keeps the control registry and the
// widgets and actions bound to it in step, shows message boxes and popups,
// keeps the screen surface the board widget shows, and answers the engine's
// questions about keys, buttons and the screen. Where it can, the screen
// surface lies in the board's part of the window's backing store, so that the
// engine draws straight into what the window system is shown: the store is
// the size of the window, and a surface of its own would be one more copy of
// the board. The store takes it where it holds the board's rows end to end, in
// the surface's pixel format (the board as wide as a window of opaque 32-bit
// pixels, one pixel a device pixel); elsewhere, and between a resize and the
// next paint, the surface has pixels of its own, which the paint copies.
#pragma once
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/host.h"

class QAction;
class QImage;
class QWidget;
class QMenu;

class QtHost : public Host {
public:
  QtHost();

  // Binds a registry name to a widget or action owned by owner; the binder
  // applies a state to it, at once and after every change, until owner is gone.
  void Bind(QObject* owner, const std::string& name,
            std::function<void(const ControlState&)> apply);
  // Applies the registry's state to the bound widgets again.
  void Refresh(const std::string& name) { Apply(name, Ctl().Get(name)); }
  void BindAction(const std::string& name, QAction* action);
  void BindPopup(const std::string& menu, QMenu* popup);
  void SetBoard(QWidget* board) { FBoard = board; }
  void SetStatusWidget(QWidget* status) { FStatus = status; }
  void SetDialogParent(QWidget* parent) { FParent = parent; }
  void SetModalForm(const std::string& name, std::function<Answer()> show);
  void SetSoundPlayer(std::function<void(int)> play) { FPlaySound = std::move(play); }
  void SetMusicPlayer(std::function<void(MusicCall)> music) { FMusic = std::move(music); }
  void SetPictureChanged(std::function<void()> changed) { FPictureChanged = std::move(changed); }
  void SetCloseMainWindow(std::function<void()> close) { FCloseMainWindow = std::move(close); }
  // A widget's hint for the status line while the mouse is on it; an empty
  // tip takes away only a hint this showed, never what the engine put there
  // since (a message of the start, a progress), nor another window's hint.
  void ShowTip(const std::string& tip);
  // A menu just closed: the window under it shows its pixels until it is
  // painted again, so the next painting at once paints the whole window.
  void NoteMenuClosed() { FWindowStale = true; }
  // The windows whose activity runs the play clock (main, solve, picture).
  void SetPlayWindows(std::vector<QPointer<QWidget>> windows) { FPlayWindows = std::move(windows); }
  // Where MouseButtonWaiting reads which of the left, middle and right
  // buttons are down (bits 0, 1, 2): the window system's pointer, or a test's.
  void SetPointerButtons(std::function<uint32_t()> read) { FPointerButtons = std::move(read); }
  // What to do when the engine says the trays' bar buttons changed.
  void SetTrayButtonsChanged(std::function<void()> changed) {
    FTrayButtonsChanged = std::move(changed);
  }

  Answer Message(MessageKind kind, const std::string& text, MessageButtons buttons) override;
  void Popup(const std::string& menu, gfx::Point screen) override;
  Answer ShowModal(const std::string& form) override;

  gfx::Bitmap& Screen() override;
  // For the board's paint: puts the screen surface into the backing store if
  // it can lie there (copying its pixels in); true when it lies there.
  bool PlaceScreenInStore();
  // The board takes a new size: a surface in the store is left empty for the
  // board's resize handler to size anew, as it would clear one of its own.
  void BoardResizing();
  void Present(const gfx::Rect& rect) override;
  // The parts of the screen surface presented since the board's last paint:
  // they are shown as the engine left them, not filled by the paint hook.
  QRegion TakePresented() { return std::exchange(FPresented, QRegion()); }
  void Invalidate(const gfx::Rect& rect) override;
  void UpdateNow(const std::string& control) override;
  gfx::Point BoardToScreen(gfx::Point board) override;

  void ProcessMessages() override;
  bool MouseButtonWaiting() override;
  bool IsShiftDown() override;
  bool IsCtrlDown() override;
  bool IsLeftButtonDown() override;
  void SetScreenCursor(CursorKind cursor) override;
  void SetBoardCursor(CursorKind cursor) override;
  int ScreenColorDepth() override;
  gfx::Point LargestBoard() override;
  bool IsPlayWindowActive() override;
  bool IsApplicationActive() override;
  uint32_t SystemColor(int index) override;

  void PlaySoundSlot(int slot) override;
  void Music(MusicCall call) override {
    if (FMusic) FMusic(call);
  }
  void PictureChanged() override {
    if (FPictureChanged) FPictureChanged();
  }
  void CloseMainWindow() override {
    if (FCloseMainWindow) FCloseMainWindow();
  }
  void TrayButtonsChanged() override;

private:
  void Apply(const std::string& name, const ControlState& state);

  // The board's window's backing store, where it is an image.
  const QImage* StoreImage() const;
  // The board's rows in that store, as the store has them now.
  struct StorePlace {
    const QImage* Image;
    const uchar* StoreBits;
    QSize StoreSize;
    uint32_t* Pixels;
    int Width, Height;
    bool operator==(const StorePlace&) const = default;
  };
  // None where the store cannot hold the surface.
  std::optional<StorePlace> BoardInStore() const;

  struct Binder {
    QPointer<QObject> Owner;
    std::function<void(const ControlState&)> Apply;
  };
  std::multimap<std::string, Binder> FBinders;
  std::map<std::string, QPointer<QMenu>> FPopups;
  std::map<std::string, std::function<Answer()>> FModalForms;
  std::function<void(int)> FPlaySound;
  std::function<void(MusicCall)> FMusic;
  std::function<void()> FPictureChanged;
  std::function<void()> FCloseMainWindow;
  std::string FTipShown;
  bool FWindowStale = false;
  std::vector<QPointer<QWidget>> FPlayWindows;
  gfx::Bitmap FScreen;
  std::optional<StorePlace> FScreenPlace; // where FScreen borrows the store's pixels
  QRegion FPresented;
  QPointer<QWidget> FBoard;
  QPointer<QWidget> FStatus;
  QPointer<QWidget> FParent;
  bool FHourglass = false;
  std::function<uint32_t()> FPointerButtons;
  uint32_t FButtonsSeen = 0;
  // When the pointer was last read: a glide asks all the time it waits.
  int64_t FButtonsReadAt = 0;
  // When the status line was last painted at once: see UpdateNow.
  int64_t FStatusPaintedAt = 0;
  std::function<void()> FTrayButtonsChanged;
};

// Shared look helpers of the shell.
class QFont;
class QColor;
QColor ToQColor(Host& host, uint32_t color);
QFont ToQFont(const FontSpec& design);
// The part of a hint behind the "|" (status line) and before it (tool tip).
std::string LongHint(const std::string& hint);
std::string ShortHint(const std::string& hint);
