// The game object in play over hand-made or cut pieces, with the board's
// commands wired to the headless host's popups, and mouse events sent the
// way the main window forwards them.
#pragma once
#include <string>

#include "../board/move_fixture.h"
#include "game/commands.h"
#include "game/jigsaw.h"

using MouseGame = HandLaid<TJigsaw>;

class GameMouse {
public:
  GameMouse(HeadlessHost& host, MouseGame& game) : Host(host), Game(game) {
    Host.RunCommand = [this](const std::string& item) { RunBoardCommand(Game, item); };
  }

  // A press with the keys held for it; rightAction is the main window's RightMouseAction.
  void Down(TMouseButton button, gfx::Point at, bool shift = false, bool ctrl = false) {
    Host.ShiftDown = shift;
    Host.CtrlDown = ctrl;
    Host.LeftDown = button == mbLeft;
    Game.MouseDown(button, at.X, at.Y, RightAction);
  }
  void Move(gfx::Point at) { Game.MouseMove(at.X, at.Y); }
  void Up(gfx::Point at) {
    Host.LeftDown = false;
    Game.MouseUp(at.X, at.Y);
  }
  // A left press, one move and the release.
  void Drag(gfx::Point from, gfx::Point to) {
    Down(mbLeft, from);
    Move(to);
    Up(to);
  }
  // A right press answered by the popup item (or "none").
  void RightClick(gfx::Point at, const std::string& item, bool ctrl = false) {
    Host.PopupChoices.push_back(item);
    Down(mbRight, at, false, ctrl);
  }

  HeadlessHost& Host;
  MouseGame& Game;
  int RightAction = 0;
};
