// The dialogs of a scripted session (zodu-tool play): the main window's dialog
// commands (piece size, right mouse button, background colour, quick help,
// order form, about box) run on the real engine, and what a script does inside
// a dialog, given by `dialog NAME FIELD [VALUE]` lines: queued until that
// dialog opens, then done in order before the dialog takes its answer.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/piece_size.h"

class HeadlessHost;
class TJigsaw;

class TScriptedDialogs {
public:
  TScriptedDialogs(HeadlessHost& host, TJigsaw& jigsaw);

  static bool IsCommand(const std::string& item);
  // Runs the item's command as a click on it would; false when its control is disabled.
  bool RunCommand(const std::string& item);
  // The words of a `dialog` line after "dialog"; false when they name no
  // dialog, field or value this language knows.
  bool Queue(const std::vector<std::string>& words);

  // The main window's RightMouseAction: 0 default, 1 alternative.
  int RightMouseAction() const { return FRightMouseAction; }

private:
  void Opened(const std::string& form);

  HeadlessHost& FHost;
  TJigsaw& FJigsaw;
  TPieceSizeChooser FPieceSize;
  int FRightMouseAction = 0;
  std::map<std::string, std::vector<std::function<void()>>> FSteps;
};
