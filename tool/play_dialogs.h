// What a script does inside the dialogs of a scripted session (zodu-tool
// play), given by `dialog NAME FIELD [VALUE]` lines: queued until that dialog
// opens, then done in order before the dialog takes its answer. The dialogs'
// commands themselves are the session's.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/scale.h"

class HeadlessHost;

class TScriptedDialogs {
public:
  // pieceSize: the session's piece size engine, which the dialog's steps drive.
  TScriptedDialogs(HeadlessHost& host, TPieceSizeChooser& pieceSize);

  // The words of a `dialog` line after "dialog"; false when they name no
  // dialog, field or value this language knows.
  bool Queue(const std::vector<std::string>& words);

private:
  // `dialog TrayDescriptionDlg Text WORDS...`: the input box's text.
  bool QueueText(const std::vector<std::string>& words);
  void Opened(const std::string& form);

  HeadlessHost& FHost;
  TPieceSizeChooser& FPieceSize;
  std::map<std::string, std::vector<std::function<void()>>> FSteps;
};
