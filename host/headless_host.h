// The host without windows, for zodu-tool and the tests: the control registry,
// a screen surface in memory, answers to modal calls taken from queues that a
// script or a test fills, and a record of every text shown and sound played.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "host/host.h"

class HeadlessHost : public Host {
public:
  HeadlessHost();

  Answer Message(MessageKind kind, const std::string& text, MessageButtons buttons) override;
  void Popup(const std::string& menu, gfx::Point screen) override;
  Answer ShowModal(const std::string& form) override;

  gfx::Bitmap& Screen() override { return FScreen; }
  void Present(const gfx::Rect& rect) override;
  void Invalidate(const gfx::Rect& rect) override;
  void UpdateNow(const std::string& control) override;
  gfx::Point BoardToScreen(gfx::Point board) override { return board; }

  void ProcessMessages() override;
  bool MouseButtonWaiting() override { return MouseWaiting; }
  bool IsShiftDown() override { return ShiftDown; }
  bool IsCtrlDown() override { return CtrlDown; }
  bool IsLeftButtonDown() override { return LeftDown; }
  void SetScreenCursor(CursorKind cursor) override;
  void SetBoardCursor(CursorKind cursor) override { BoardCursor = cursor; }
  int ScreenColorDepth() override { return ColorDepth; }
  bool IsPlayWindowActive() override { return PlayWindowActive; }
  bool IsApplicationActive() override { return ApplicationActive; }

  void PlaySoundSlot(int slot) override { Sounds.push_back(slot); }
  void Music(MusicCall call) override { MusicCalls.push_back(call); }
  void CloseMainWindow() override { CloseAsked = true; }

  // Answers for the next message boxes and modal forms; an empty queue gives
  // the box's first button (OK or Yes).
  std::deque<Answer> Answers;
  // Item names chosen from the next popups; "none" or an empty queue chooses nothing.
  std::deque<std::string> PopupChoices;
  // Runs the command of a chosen popup item (set by whoever owns the commands).
  std::function<void(const std::string& item)> RunCommand;
  // Called when a modal form opens, before its answer is taken: what a script
  // does inside the form (moving its bars, pressing its buttons).
  std::function<void(const std::string& form)> OnShowModal;
  // Called when the engine lets the application process its messages (auto-
  // solve between its steps): what the user does meanwhile. Without it
  // nothing happens, and the keys and buttons stay as they are.
  std::function<void()> OnProcessMessages;

  // What was shown: message texts, modal forms, popups opened, slots played,
  // every status-line text painted at once, and every cursor set.
  std::vector<std::string> Messages;
  std::vector<std::string> ModalForms;
  std::vector<std::string> PopupsOpened;
  std::vector<int> Sounds;
  std::vector<MusicCall> MusicCalls;
  // File > Exit asked the main window to close.
  bool CloseAsked = false;
  std::vector<std::string> StatusTexts;
  std::vector<CursorKind> ScreenCursors;
  CursorKind ScreenCursor = CursorKind::Default;
  CursorKind BoardCursor = CursorKind::Default;
  gfx::Rect InvalidRect;
  int Presents = 0;

  bool ShiftDown = false, CtrlDown = false, LeftDown = false, MouseWaiting = false;
  int ColorDepth = 32;
  bool PlayWindowActive = false, ApplicationActive = false;

private:
  Answer NextAnswer(MessageButtons buttons);
  gfx::Bitmap FScreen;
};
