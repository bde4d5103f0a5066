// TSession: the engine's one face, the only thing a shell talks to. It owns
// the game object for as long as the gift is played (Restart replaces it) and
// the life of a jigsaw: reading the gift, the start once the windows show
// with the welcome window and its resume offer, Restart with its question, the
// close with its farewell and save rule, the save on a termination signal, the
// once-a-second tick, the board's mouse and key events, and every menu item,
// speed button and popup entry by its item name. A shell translates widgets
// and events into these calls and shows the windows the Host asks for; it
// strings no engine steps together. Errors a user can act on arrive as
// ZoduError (or std::bad_alloc); anything else is a fault of the program.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/jigsaw.h"
#include "game/scale.h"

class TSession {
public:
  // giftFile: the gift to play (the running program, or one named on the command line).
  TSession(Host& host, std::string giftFile);
  ~TSession();
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  // ---- The life of the jigsaw ----
  // Reads the gift, once the main window is on the screen. A gift that
  // cannot be played raises its error; the session then has no jigsaw and
  // its timer is not to be started.
  void OpenGift();
  // The start of the jigsaw, as soon as the windows are shown: the
  // hourglass, the cut with the welcome window up and its buttons off, the
  // saved game resumed or a new layout; then the buttons come back and the
  // welcome window ("SplashForm", modal) waits for its answer (a press made
  // during the cut counts), its unticked "Resume game..." box throwing the
  // resumed game away; then the music. mayResume false starts a new layout
  // whatever is saved. Once only; a failure raises its error.
  void Start(bool mayResume = true);
  // The main window's once-a-second timer: the play loop, once a jigsaw plays.
  void Tick();
  // The close of the main window: auto-solve stopped, the music stopped, the
  // farewell window ("FarewellForm", modal) with its "Save game..." box when a
  // jigsaw started whole, and the save when that box is ticked.
  void Close();
  // A termination signal: the save a default close makes, with no window.
  // Every later event does nothing.
  void EndOnSignal();
  bool IsEnding() const { return FEnding; }

  // ---- Commands ----
  // Runs the item's command as a click on it would (menu items, speed buttons
  // and popup entries, aliases included); false when the item has no command
  // or its control is disabled. A disabled or unknown item keeps its state.
  bool Run(const std::string& item);
  static bool HasCommand(const std::string& item);
  // Whether the name is an item of the menus, the toolbar or the popups: one
  // with a command, or one the design leaves without (Run does nothing).
  static bool IsItem(const std::string& name);
  // Every item name that runs a command.
  static std::vector<std::string> CommandNames();

  // ---- Board events, forwarded while a jigsaw plays ----
  // A press with the buttons held after it (TShiftBits).
  void MouseDown(TMouseButton button, uint8_t buttonsHeld, int x, int y);
  // A move with the keys and buttons held (TShiftBits): a change of them shows its hint.
  void MouseMove(int x, int y, uint8_t shift);
  // A release; only the left button's reaches the board.
  void MouseUp(TMouseButton button, int x, int y);
  // A key went down or up: the keys and buttons held now (TShiftBits); a
  // change of them shows its hint.
  void ModifiersChanged(uint8_t shift);
  // The tray bar's button of the tray numbered number clicked, pressed with
  // the right button at a screen point, and the bar at a new width.
  void TrayButtonClick(int number);
  void TrayButtonRightPress(int number, gfx::Point screen);
  void TrayBarResized();
  // The paint box's paint event for an area, and its new size.
  void Paint(const gfx::Rect& area);
  void Resize(int width, int height);

  // The game object while a jigsaw plays (events are forwarded), else nullptr.
  TJigsaw* PlayingGame() const { return FPlaying ? FGame.get() : nullptr; }
  // The game object whatever its state (the zoom and about windows read it).
  TJigsaw& Game() const { return *FGame; }
  bool IsPlaying() const { return FPlaying; }
  // The main window's RightMouseAction: 0 default, 1 alternative.
  int RightMouseAction() const { return FRightMouseAction; }
  // The piece size dialog's engine, which the shell's dialog drives.
  TPieceSizeChooser& PieceSizeChooser() { return FPieceSize; }
  Host& GetHost() const { return FHost; }

private:
  // The cut, the resume or a new layout and the picture window: the start
  // shared by the start, a declined resume and Restart.
  bool StartJigsaw(bool mayResume);
  void ShowPictureWindowIfChecked();
  void Restart();
  void FlipCheck(const std::string& item);
  // The window commands by item name; the board's are game/commands.h.
  bool RunWindowCommand(const std::string& item);

  Host& FHost;
  std::string FGiftFile;
  std::unique_ptr<TJigsaw> FGame;
  TPieceSizeChooser FPieceSize;
  bool FGiftRead = false;
  bool FPlaying = false;
  bool FStartDone = false;
  bool FEnding = false;
  int FRightMouseAction = 0;
  uint8_t FLastShift = 0;
};
