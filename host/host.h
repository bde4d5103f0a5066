// The one way the engine reaches the windows. It owns the control registry and
// promises the semantics the engine was designed for: message boxes and popups
// that run to completion before returning, a screen surface that holds exactly
// what the user sees, immediate repaints. Two implementations: the Qt shell and
// the headless host of zodu-tool and the tests. It never includes a toolkit.
#pragma once
#include <cstdint>
#include <string>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "host/controls.h"

enum class MessageKind { Warning, Information, Confirmation, Error };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };
// What the engine asks of the shell's music player: the tune at the start of
// play (silent where there is no audio device), played or stopped by the
// Music item, and stopped as the window closes.
enum class MusicCall { Start, Play, Stop, StopAtClose };

enum class CursorKind {
  Default,
  Hourglass,
  Grab,
  SizeNS,
  SizeWE,
  SizeNWSE,
  SizeNESW,
  SizeAll,
  HandPoint
};

class Host {
public:
  virtual ~Host();

  Controls& Ctl() { return FControls; }
  const Controls& Ctl() const { return FControls; }

  // Modal calls.
  virtual Answer Message(MessageKind kind, const std::string& text, MessageButtons buttons) = 0;
  // Opens the named popup menu at a screen point; the chosen item's command
  // has run when this returns.
  virtual void Popup(const std::string& menu, gfx::Point screen) = 0;
  virtual Answer ShowModal(const std::string& form) = 0;

  // The front buffer: the board's size, exactly what the user sees.
  virtual gfx::Bitmap& Screen() = 0;
  // Shows that rectangle of the screen surface now.
  virtual void Present(const gfx::Rect& rect) = 0;
  // Paints that rectangle later, without erasing.
  virtual void Invalidate(const gfx::Rect& rect) = 0;
  // Repaints the named control at once (the status line while the caller is busy).
  virtual void UpdateNow(const std::string& control) = 0;
  virtual gfx::Point BoardToScreen(gfx::Point board) = 0;

  // Time and input.
  virtual void ProcessMessages() = 0;
  virtual bool MouseButtonWaiting() = 0;
  virtual bool IsShiftDown() = 0;
  virtual bool IsCtrlDown() = 0;
  virtual bool IsLeftButtonDown() = 0;
  virtual void SetScreenCursor(CursorKind cursor) = 0;
  virtual void SetBoardCursor(CursorKind cursor) = 0;
  virtual int ScreenColorDepth() = 0;
  // The largest board the screen has room for beside the window's other
  // parts: a board size a saved game asks for is followed only that far. A
  // host without a screen takes any size.
  virtual gfx::Point LargestBoard() { return {INT32_MAX, INT32_MAX}; }
  // The play clock runs while one of the play windows (the main window, the
  // solve window, the picture window) is the active window, or while
  // auto-solve runs and the application as a whole is not active.
  virtual bool IsPlayWindowActive() = 0;
  virtual bool IsApplicationActive() = 0;
  // The current value of a system colour (index as in 0x80000000 | index).
  virtual uint32_t SystemColor(int index);

  // Sound and music; the music player lives in the shell.
  virtual void PlaySoundSlot(int slot) = 0;
  virtual void Music(MusicCall call) { (void)call; }

  // The picture was cut anew (a start, a new scale): the picture window shows it.
  virtual void PictureChanged() {}
  // File > Exit: the main window closes as its close box closes it.
  virtual void CloseMainWindow() {}

  // The trays' bar buttons changed (made, freed, pressed, their picture or
  // place): the shell shows them anew from the game's trays.
  virtual void TrayButtonsChanged() {}

  // The gift's tune extracted to a file of its own ("" when the gift has
  // none). The engine sets it, the shell plays it; the host owns the file and
  // deletes it when another takes its place and when the host goes.
  const std::string& MusicFile() const { return FMusicFile; }
  void SetMusicFile(const std::string& path);

  // The status line's progress starts again as for a new host (for tests).
  void ResetProgress() { FLastPercent = 1; }

private:
  friend void ShowProgress(Host& host, int done, int total, const std::string& prefix);

  Controls FControls;
  std::string FMusicFile;
  // The last percentage the progress display saw.
  int FLastPercent = 1;
};

// Sets the status line to text and repaints it at once.
void SetStatusText(Host& host, const std::string& text);

// Status-line progress for long work: prefix + percent + "%" whenever the
// percentage changes to a multiple of 5.
void ShowProgress(Host& host, int done, int total, const std::string& prefix);
void ClearStatus(Host& host);
