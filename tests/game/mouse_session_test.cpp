// Long random sessions of presses, moves, releases, popup choices, commands,
// cheats and tray buttons over a real cut with two trays, checking the play
// state's invariants after every event. The seed is printed; ZODU_SEED
// replays one. Glides and flashes run in virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "mouse_fixture.h"
#include "util/clock.h"

namespace {

using gfx::Point;

constexpr int BoardW = 640, BoardH = 480;

const char* const PopupItems[] = {
    "none",           "RotateRight",    "RotateLeft",     "Unlock",         "SendToBack",
    "ArrangeAtEdge2", "ArrangeInGrid2", "ArrangeAtEdgeT", "ArrangeInGridT", "DisarrangeTray",
    "ShowNeighbor",   "FetchNeighbor",  "RightWayUp2",    "Hint2",          "Solve1"};
const char* const MenuItems[] = {"ArrangeAtEdge", "ArrangeInGrid", "Disarrange", "SpeedEdge",
                                 "SortByShape",   "SortByColor",   "Shadows",    "Hint1",
                                 "RightWayUp1",   "Solve2"};

// Auto-solve is stopped after a few rounds of message processing.
class SessionHost : public HeadlessHost {
public:
  void ProcessMessages() override {
    if (--RoundsLeft <= 0 && StopSolving) StopSolving();
  }
  int RoundsLeft = 0;
  std::function<void()> StopSolving;
};

class Session {
public:
  explicit Session(uint32_t seed) : Random(seed) {
    InstallClock(&clock);
    game.Cut(240, 180, 6, 5, osCard, BoardW, BoardH);
    game.SetState(gsPlaying);
    host.Answers.push_back(Answer::No);
    RunBoardCommand(game, "Rotation");
    host.StopSolving = [this] { game.StopSolving(); };
    game.AddTray(1, {400, 280, 630, 470}, {3, 7, 11});
    game.AddTray(2, {10, 300, 250, 470}, {0, 20});
    for (int k : {1, 2}) {
      game.FitPiecesInTray(game.Tray(k));
      game.SortByGroup(game.Tray(k).Pieces());
    }
    game.LayoutTrayBar(true);
  }
  ~Session() { InstallClock(nullptr); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  int Below(int n) { return static_cast<int>(Random() % static_cast<uint32_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
  Point Anywhere() { return {Below(BoardW + 200) - 100, Below(BoardH + 200) - 100}; }

  // A point on a random piece's rectangle (maybe its transparent part).
  Point OnAPiece() {
    const gfx::Rect r = game.Piece(Below(game.PieceTotal())).PieceRect();
    return {r.Left + Below(std::max(r.Width(), 1)), r.Top + Below(std::max(r.Height(), 1))};
  }

  // A point on a tray's border, its minimise box or its caption.
  Point OnATraysEdge() {
    const TBox& t = game.Tray(1 + Below(game.TrayCount() - 1));
    switch (Below(4)) {
    case 0:
      return {t.CloseBoxRect().Left + 8, t.CloseBoxRect().Top + 8};
    case 1:
      return {t.FLeft + Below(8), t.FTop + 30 + Below(std::max(1, t.FHeight - 40))};
    case 2:
      return {t.FLeft + t.FWidth - 1 - Below(7), t.FTop + t.FHeight - 1 - Below(7)};
    default:
      return {t.FLeft + 30 + Below(std::max(1, t.FWidth - 60)), t.FTop + 6 + Below(14)};
    }
  }

  // A command as a click on its item runs it; auto-solve for a few rounds.
  void Command(const std::string& item) {
    host.RoundsLeft = 1 + Below(6);
    if (item == "Solve1" || item == "Solve2") ++Solves;
    RunBoardCommand(game, item);
  }

  // The mouse moved so that a lifted piece comes near the fit of a
  // neighbour that could join it (same tray and turn, another group).
  Point TowardANeighbour() {
    const TFormPiece& p =
        *game.Moving()[static_cast<size_t>(Below(static_cast<int>(game.Moving().size())))];
    std::vector<const TFormPiece*> candidates;
    for (const TSnapTarget& target : game.SnapTargets(const_cast<TFormPiece&>(p))) {
      const TFormPiece* n = target.Neighbour;
      if (n && n->Tray == p.Tray && n->Rotation == p.Rotation && n->Group != p.Group)
        candidates.push_back(n);
    }
    if (candidates.empty()) return Mouse;
    const TFormPiece& n =
        *candidates[static_cast<size_t>(Below(static_cast<int>(candidates.size())))];
    const auto fit = FitPosition(p, n);
    const gfx::Rect image = game.MoveRect();
    // Where the piece shows now: its place moved with the image.
    const Point shown{p.Left + image.Left - game.FLiftPos.X, p.Top + image.Top - game.FLiftPos.Y};
    const int t = game.Info().PieceExtent / 4;
    return {Mouse.X + fit->X - shown.X + Below(2 * t) - t,
            Mouse.Y + fit->Y - shown.Y + Below(2 * t) - t};
  }

  // One event as the main window forwards it; returns what it was.
  std::string Step() {
    const int kind = Below(100);
    host.ShiftDown = Chance(5);
    host.CtrlDown = Chance(6);
    if (LeftHeld) {
      // A drag brought near a neighbour is mostly dropped there.
      const bool dropNow = Aimed && Chance(80);
      Aimed = false;
      if (kind < 70 && !dropNow) {
        const TDragState s = game.DragState();
        Aimed = (s == dsDragPieces || s == dsDragSelection) && Chance(40);
        Mouse = Aimed        ? TowardANeighbour()
                : Chance(80) ? Point{Mouse.X + Below(41) - 20, Mouse.Y + Below(41) - 20}
                             : Anywhere();
        game.MouseMove(Mouse.X, Mouse.Y);
        return "move";
      }
      LeftHeld = false;
      host.LeftDown = false;
      game.MouseUp(Mouse.X, Mouse.Y);
      return "up";
    }
    if (kind < 45) {
      Mouse = Chance(70) ? OnAPiece() : Chance(50) ? OnATraysEdge() : Anywhere();
      LeftHeld = true;
      host.LeftDown = true;
      game.MouseDown(mbLeft, Mouse.X, Mouse.Y, RightAction);
      return "left down";
    }
    if (kind < 60) {
      Mouse = Chance(80) ? OnAPiece() : Anywhere();
      const std::string item = PopupItems[Below(std::size(PopupItems))];
      host.PopupChoices = {item};
      host.RoundsLeft = 1 + Below(6);
      if (item == "Solve1") ++Solves;
      game.MouseDown(mbRight, Mouse.X, Mouse.Y, RightAction);
      return "right down, " + item;
    }
    if (kind < 63) {
      game.MouseDown(mbMiddle, Mouse.X, Mouse.Y, RightAction);
      return "middle down";
    }
    if (kind < 65) {
      const int number = game.Tray(1 + Below(game.TrayCount() - 1)).FNumber;
      game.TrayButtonClick(number);
      return "tray button " + std::to_string(number);
    }
    if (kind < 68) {
      const char* item = MenuItems[Below(std::size(MenuItems))];
      Command(item);
      return item;
    }
    if (kind < 70) {
      RightAction = 1 - RightAction;
      game.ShowModifierHint(static_cast<uint8_t>(Below(8)), RightAction);
      return "keys";
    }
    Mouse = Chance(30) ? OnATraysEdge() : Anywhere();
    game.MouseMove(Mouse.X, Mouse.Y);
    return "hover";
  }

  // The state's own rules on top of the play state's.
  std::string Check() {
    const std::string broken = CheckPlayInvariants(game);
    if (!broken.empty()) return broken;
    const TDragState s = game.DragState();
    const bool lifted = !game.Moving().empty();
    if ((s == dsIdle || s == dsBand) && lifted)
      return "pieces lifted in state " + std::to_string(s);
    if ((s == dsSelected || s == dsDragPieces || s == dsDragSelection) && !lifted)
      return "nothing lifted in state " + std::to_string(s);
    // Hovering a border and a pressed minimise box outlast the button.
    if (s != dsIdle && !LeftHeld && s != dsSelected && s != dsBorderHover && s != dsCloseBoxDown)
      return "state " + std::to_string(s) + " without the button";
    if (game.IsSolving()) return "auto-solve still running";
    for (int k = 1; k < game.TrayCount(); ++k) {
      const TBox& t = game.Tray(k);
      const std::string name = "tray " + std::to_string(t.FNumber);
      if (t.FLifted != (s == dsDragTray && game.CurrentTray() == &t))
        return name + " lifted in state " + std::to_string(s);
      if (t.FWidth < 100 || t.FHeight < 75) return name + " is smaller than 100 x 75";
      if (t.FButton.Down != t.FOpen) return name + "'s button disagrees with it";
      // A tray taken by its frame comes on top, and into its place, at the drop.
      if (k > 1 && s != dsDragTray && t.FStamp < game.Tray(k - 1).FStamp)
        return name + " is out of stacking order";
    }
    return "";
  }

  VirtualClock clock;
  SessionHost host;
  MouseGame game{host, ""};
  GameMouse mouse{host, game};
  std::mt19937 Random;
  Point Mouse;
  bool LeftHeld = false;
  bool Aimed = false;
  int RightAction = 0;
  int Solves = 0;
};

TEST(MouseSession, ThousandsOfRandomEventsKeepEveryInvariant) {
  std::vector<uint32_t> seeds = {20240611u, 7u, 99991u};
  if (const char* given = std::getenv("ZODU_SEED"))
    seeds = {static_cast<uint32_t>(std::strtoul(given, nullptr, 10))};
  for (uint32_t seed : seeds) {
    std::cout << "mouse session seed " << seed << std::endl;
    Session session(seed);
    for (int event = 0; event < 4000; ++event) {
      const std::string what = session.Step();
      const std::string broken = session.Check();
      ASSERT_EQ(broken, "") << "seed " << seed << ", event " << event << " (" << what << ")";
    }
    // Every join clicks; minimising and restoring sound too.
    const std::vector<int>& sounds = session.host.Sounds;
    EXPECT_GT(std::count(sounds.begin(), sounds.end(), 1), 15) << "seed " << seed << ": joining";
    EXPECT_GT(std::count(sounds.begin(), sounds.end(), 4), 5) << "seed " << seed << ": trays";
    EXPECT_GT(session.game.Info().CheatCount, 5) << "seed " << seed << ": cheats";
    EXPECT_GT(session.Solves, 0) << "seed " << seed << ": auto-solve";
  }
}

} // namespace
