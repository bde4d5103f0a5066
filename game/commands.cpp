// The piece popup's and the arranging commands of the game object, and the
// table that maps the board's item names to them.
#include "game/commands.h"

#include <functional>
#include <map>

#include "game/jigsaw.h"
#include "game/options.h"
#include "host/host.h"
#include "pieces/color_sort.h"
#include "util/jiginfo.h"

// ---- TJigsaw: the piece popup ----

void TJigsaw::RotatePiece(int quarterTurns) {
  if (FClickedPiece != nullptr) RotateGroup(*FClickedPiece, quarterTurns, true);
}

void TJigsaw::SendPieceToBack() {
  if (FCurrentTray == nullptr || !PickAt(*FCurrentTray, FClickPos.X, FClickPos.Y)) return;
  const int32_t group = FMoving.front()->Group;
  // The group takes the lowest stacking number: drawn first, behind every
  // other piece of every tray.
  for (int k = 0; k < PieceTotal(); ++k) {
    TFormPiece& piece = Piece(k);
    piece.Group = piece.Group == group ? 0 : piece.Group + 1;
  }
  ++FJigInfo.NextGroupId;
  DropPieces(FCurrentTray, false);
}

void TJigsaw::UnlockPiece() {
  if (FClickedPiece == nullptr || FCurrentTray == nullptr) return;
  UnlockFromGroup(*FClickedPiece);
  SortPieces(FCurrentTray->Pieces(), smGroup);
  // The piece stays where it lies, now a group of its own: its place is
  // stored, or a save would bring it back where its group's first piece says.
  UpdateRelativePositions(*FCurrentTray);
}

// ---- TJigsaw: arranging ----

TBox& TJigsaw::ArrangedTray(const std::string& sender) {
  const bool trayItem =
      sender == "ArrangeAtEdgeT" || sender == "ArrangeInGridT" || sender == "DisarrangeTray";
  TBox& tray = trayItem && FCurrentTray != nullptr ? *FCurrentTray : Board();
  FCurrentTray = &tray;
  return tray;
}

// A lifted selection is put back first, so that no piece is moved while hidden.
void TJigsaw::ArrangePiecesAtEdge(const std::string& sender, bool byShape, bool byColor) {
  EndSelection();
  ArrangeAtEdge(ArrangedTray(sender), byShape, byColor);
}

void TJigsaw::ArrangePiecesInGrid(const std::string& sender, bool byShape, bool byColor) {
  EndSelection();
  ArrangeInGrid(ArrangedTray(sender), byShape, byColor);
}

void TJigsaw::DisarrangePieces(const std::string& sender, bool withRotation) {
  EndSelection();
  DisarrangeTray(ArrangedTray(sender), withRotation);
}

// ---- The table ----

namespace {

using TCommand = std::function<void(TJigsaw&, const std::string& item)>;

void FlipCheck(Controls& c, const std::string& item) {
  c.SetChecked(item, !c.Checked(item));
}

void ArrangeAtEdge(TJigsaw& jigsaw, const std::string& item) {
  const Controls& c = jigsaw.GetHost().Ctl();
  jigsaw.ArrangePiecesAtEdge(item, c.Checked("SortByShape"), c.Checked("SortByColor"));
}

void ArrangeInGrid(TJigsaw& jigsaw, const std::string& item) {
  const Controls& c = jigsaw.GetHost().Ctl();
  jigsaw.ArrangePiecesInGrid(item, c.Checked("SortByShape"), c.Checked("SortByColor"));
}

// Checks the clicked outline and unchecks the others; the board takes the
// new style at its next paint, so all of it is painted again.
void ChooseOutline(TJigsaw& jigsaw, int index) {
  Host& host = jigsaw.GetHost();
  Controls& c = host.Ctl();
  ShowOutlineStyle(c, index);
  const ControlState& board = c.Get("PaintBox1");
  host.Invalidate({0, 0, board.Width, board.Height});
}

const std::map<std::string, TCommand>& Table() {
  static const std::map<std::string, TCommand> table = [] {
    std::map<std::string, TCommand> t;
    for (const char* item : {"ArrangeAtEdge", "SpeedEdge", "ArrangeAtEdge2", "ArrangeAtEdgeT"})
      t[item] = ArrangeAtEdge;
    for (const char* item : {"ArrangeInGrid", "SpeedGrid", "ArrangeInGrid2", "ArrangeInGridT"})
      t[item] = ArrangeInGrid;
    for (const char* item : {"Disarrange", "DisarrangeTray"})
      t[item] = [](TJigsaw& j, const std::string& i) { j.DisarrangePieces(i, false); };
    for (const char* item : {"SortByShape", "SortByColor"})
      t[item] = [](TJigsaw& j, const std::string& i) { FlipCheck(j.GetHost().Ctl(), i); };
    t["Shadows"] = [](TJigsaw& j, const std::string& i) {
      Controls& c = j.GetHost().Ctl();
      FlipCheck(c, i);
      j.SetShadows(c.Checked(i));
    };
    for (int k = osNone; k <= osWood; ++k)
      t[OutlineItems[k]] = [k](TJigsaw& j, const std::string&) { ChooseOutline(j, k); };
    t["Rotation"] = [](TJigsaw& j, const std::string& i) {
      Controls& c = j.GetHost().Ctl();
      c.SetChecked(i, j.SetRotation(!c.Checked(i), RotationOffQuestion));
    };
    t["RotateRight"] = [](TJigsaw& j, const std::string&) { j.RotatePiece(1); };
    t["RotateLeft"] = [](TJigsaw& j, const std::string&) { j.RotatePiece(3); };
    t["Unlock"] = [](TJigsaw& j, const std::string&) { j.UnlockPiece(); };
    t["SendToBack"] = [](TJigsaw& j, const std::string&) { j.SendPieceToBack(); };
    for (const char* item : {"Hint1", "Hint2"})
      t[item] = [](TJigsaw& j, const std::string&) { j.CheatHint(); };
    t["RightWayUp1"] = [](TJigsaw& j, const std::string&) { j.CheatAllRightWayUp(); };
    t["RightWayUp2"] = [](TJigsaw& j, const std::string&) { j.CheatPieceRightWayUp(); };
    t["ShowNeighbor"] = [](TJigsaw& j, const std::string&) { j.CheatShowNeighbor(); };
    t["FetchNeighbor"] = [](TJigsaw& j, const std::string&) { j.CheatFetchNeighbor(); };
    for (const char* item : {"Solve1", "Solve2"})
      t[item] = [](TJigsaw& j, const std::string&) { j.AutoSolveInWindow(); };
    return t;
  }();
  return table;
}

} // namespace

bool HasBoardCommand(const std::string& item) {
  return Table().count(item) != 0;
}

bool RunBoardCommand(TJigsaw& jigsaw, const std::string& item) {
  const auto it = Table().find(item);
  if (it == Table().end()) return false;
  const Controls& c = jigsaw.GetHost().Ctl();
  if (c.Has(item) && !c.Get(item).Enabled) return false;
  it->second(jigsaw, item);
  return true;
}

std::vector<std::string> BoardCommandNames() {
  std::vector<std::string> names;
  for (const auto& [name, command] : Table())
    names.push_back(name);
  return names;
}
