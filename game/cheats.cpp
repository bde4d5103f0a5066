// The cheats: the neighbour of a piece toward a point, showing and fetching
// it, turning a piece upright, the hint and the auto-solve loop. Every cheat
// counts in CheatCount; the flashes and glides wait on the replaceable clock,
// and auto-solve lets the application process messages only through the Host.
#include <array>
#include <cstdlib>
#include <unordered_map>

#include "game/jigsaw.h"
#include "host/host.h"
#include "pieces/config.h"
#include "util/jiginfo.h"
#include "util/random.h"

namespace {

// The commands auto-solve refuses while it runs: each would free, rebuild or
// replace the pieces the loop is working on, or start the loop again.
const char* const RestartItems[] = {"Restart1"};
const char* const RecutItems[] = {"PieceSize", "PieceSize1", "PieceSize2", "SpeedSize"};
const char* const SolveItems[] = {"Solve1", "Solve2"};

// The grid neighbour of piece index i in picture direction d (0 up, 1 right,
// 2 down, 3 left) in a grid of count pieces and columns columns, or -1 at the
// picture's border.
int GridNeighbour(int i, int d, int count, int columns) {
  const int c = columns, n = count;
  switch (d) {
  case 0:
    return i >= c ? i - c : -1;
  case 1:
    return i % c != c - 1 ? i + 1 : -1;
  case 2:
    return i <= n - c - 1 ? i + c : -1;
  default:
    return i % c != 0 ? i - 1 : -1;
  }
}

// The first snap target that exists and lies in another group than piece.
TFormPiece* FirstOpenNeighbour(const std::array<TSnapTarget, 4>& targets, const TFormPiece& piece) {
  for (const TSnapTarget& target : targets)
    if (target.Neighbour != nullptr && target.Neighbour->Group != piece.Group)
      return target.Neighbour;
  return nullptr;
}

// The solve window's speed bar, read at every glide.
int SolveSpeed(const Controls& c) {
  return c.Get("SolveDlg.SpeedBar").Tag;
}

// The flashes show the lifted piece with its shadow whatever the option says.
class TShadowsOn {
public:
  explicit TShadowsOn(TJigConfig& config) : FConfig(config), FWas(config.ShowShadows) {
    config.ShowShadows = true;
  }
  ~TShadowsOn() { FConfig.ShowShadows = FWas; }
  TShadowsOn(const TShadowsOn&) = delete;
  TShadowsOn& operator=(const TShadowsOn&) = delete;

private:
  TJigConfig& FConfig;
  bool FWas;
};

// Before auto-solve, the group model its loop relies on: a piece that is not
// joined lies alone, a joined one in a group of two or more, SolvedCount
// counts the joined pieces, and a Surrounded piece has every neighbour in its
// group. A state that play keeps is left as it is; one that breaks the model
// (a saved game, a start that failed half-way) is mended, so every pass of
// the loop can find the neighbour it joins next.
void MendGroupsForSolving(TJigsaw& game) {
  const int total = game.PieceTotal();
  TJigInfo& info = game.Info();
  std::unordered_map<int32_t, int> sizes;
  // New groups are numbered above every group there is, whatever
  // NextGroupId says, so that none is shared by accident.
  int32_t next = info.NextGroupId;
  for (int k = 0; k < total; ++k) {
    const int32_t group = game.Piece(k).Group;
    ++sizes[group];
    if (group >= next) next = group + 1;
  }
  // A piece that is not joined lies alone: sharing a group, it would be
  // lifted and counted with pieces it was never joined to, and no neighbour
  // of theirs would ever be found in another group.
  bool regrouped = false;
  for (int k = 0; k < total; ++k) {
    TFormPiece& piece = game.Piece(k);
    if (piece.Joined || sizes[piece.Group] < 2) continue;
    --sizes[piece.Group];
    piece.Group = next++;
    sizes[piece.Group] = 1;
    regrouped = true;
  }
  if (regrouped) info.NextGroupId = next;
  // A joined piece belongs to a group of two or more.
  int joined = 0;
  for (int k = 0; k < total; ++k) {
    TFormPiece& piece = game.Piece(k);
    if (piece.Joined && sizes[piece.Group] < 2) piece.Joined = false;
    if (piece.Joined) ++joined;
  }
  info.SolvedCount = static_cast<uint16_t>(joined);
  // A Surrounded piece with a neighbour in another group would never be
  // drawn, though it is where the group grows.
  for (int k = 0; k < total; ++k) {
    TFormPiece& piece = game.Piece(k);
    for (int d = 0; d < 4 && piece.Surrounded; ++d) {
      const int n = GridNeighbour(k, d, info.PieceCount, info.Columns);
      if (n >= 0 && n < total && game.Piece(n).Group != piece.Group) piece.Surrounded = false;
    }
  }
  if (!regrouped) return;
  // Every list is kept in (Group, Index) order, which the largest group's
  // run relies on; the new groups lie on top.
  for (int t = 0; t < game.TrayCount(); ++t)
    TJigsaw::SortByGroup(game.Tray(t).Pieces());
  game.RepaintRect(game.Board().BoundsRect());
}

} // namespace

TFormPiece* TJigsaw::NeighbourToward(const TFormPiece& piece, int x, int y) {
  const int dx = x - (piece.Left + piece.Width / 2), dy = y - (piece.Top + piece.Height / 2);
  const int screen = std::abs(dx) >= std::abs(dy) ? (dx >= 0 ? 1 : 3) : (dy < 0 ? 0 : 2);
  // The piece's turn undone: the direction in the picture.
  const int toward = (screen - piece.Rotation + 4) % 4;
  auto open = [&](int d) -> TFormPiece* {
    const int k = GridNeighbour(piece.Index, d, FJigInfo.PieceCount, FJigInfo.Columns);
    if (k < 0 || k >= PieceTotal()) return nullptr;
    TFormPiece& neighbour = Piece(k);
    return neighbour.Group != piece.Group ? &neighbour : nullptr;
  };
  if (TFormPiece* n = open(toward)) return n;
  for (int d = 0; d < 4; ++d)
    if (TFormPiece* n = open(d)) return n;
  return nullptr;
}

void TJigsaw::PreparePiecePopup() {
  const bool cheats = Config().AllowCheats;
  FNeighbour = FClickedPiece ? NeighbourToward(*FClickedPiece, FClickPos.X, FClickPos.Y) : nullptr;
  Controls& c = FHost.Ctl();
  c.SetEnabled("ShowNeighbor", cheats && FNeighbour != nullptr);
  c.SetEnabled("FetchNeighbor", cheats && FNeighbour != nullptr);
  c.SetEnabled("RightWayUp2", cheats && FClickedPiece != nullptr && FClickedPiece->Rotation != 0);
}

void TJigsaw::FlashPiece(TFormPiece& piece, uint32_t ms) {
  LiftPiece(piece);
  FHost.UpdateNow("PaintBox1");
  FTimer.Wait(ms);
  Release();
  FHost.UpdateNow("PaintBox1");
  FTimer.Wait(ms);
}

void TJigsaw::CheatShowNeighbor() {
  if (FNeighbour == nullptr) return;
  ++FJigInfo.CheatCount;
  Release();
  TShadowsOn shadows(Config());
  TBox& tray = TrayByNumber(static_cast<int>(FNeighbour->Tray));
  if (!tray.FOpen) ToggleMinimised(tray);
  for (int k = 0; k < 8; ++k)
    FlashPiece(*FNeighbour, 100);
}

bool TJigsaw::GlideToNeighbour(TFormPiece& anchor, TFormPiece& mover, bool abortable, int speed) {
  if (anchor.Rotation != mover.Rotation)
    RotateGroup(mover, (anchor.Rotation - mover.Rotation + 4) % 4, false);
  LiftGroup(mover);
  const gfx::Point s = GetSpritePos();
  gfx::Point to = FitPosition(mover, anchor).value_or(gfx::Point{mover.Left, mover.Top});
  to = {to.X + s.X - mover.Left, to.Y + s.Y - mover.Top};
  FHost.UpdateNow("PaintBox1");
  return GlideTo(s.X, s.Y, to.X, to.Y, speed, abortable);
}

void TJigsaw::CheatFetchNeighbor() {
  if (FClickedPiece == nullptr || FNeighbour == nullptr) return;
  ++FJigInfo.CheatCount;
  Release();
  GlideToNeighbour(*FClickedPiece, *FNeighbour, false, 6);
  DropPieces(FCurrentTray, true);
}

void TJigsaw::CheatPieceRightWayUp() {
  if (FClickedPiece == nullptr) return;
  ++FJigInfo.CheatCount;
  RotateGroup(*FClickedPiece, (4 - FClickedPiece->Rotation) % 4, true);
}

TFormPiece& TJigsaw::OpenPieceOfRun(const TLargestGroup& run, uint32_t k, bool refresh) {
  const TPieceList& list = Board().Pieces();
  TFormPiece* piece = list[static_cast<size_t>(run.Start)];
  for (int i = run.Start; i < run.Start + run.Length; ++i) {
    piece = list[static_cast<size_t>(i)];
    if (refresh) SnapTargets(*piece);
    if (!piece->Surrounded && --k == 0) break;
  }
  return *piece;
}

void TJigsaw::CheatHint() {
  if (FJigInfo.SolvedCount >= FJigInfo.PieceCount) return;
  // A lifted selection, or a piece lifted for a popup, is put back first:
  // the flashes lift pieces of their own.
  EndSelection();
  Release();
  ++FJigInfo.CheatCount;
  TShadowsOn shadows(Config());
  const TLargestGroup run = FindLargestGroup();
  if (run.Length == 0) return;
  const uint32_t k = Random(static_cast<uint32_t>(run.OpenCount)) + 1;
  TFormPiece& piece = OpenPieceOfRun(run, k, true);
  TFormPiece* neighbour = FirstOpenNeighbour(SnapTargets(piece), piece);
  if (neighbour == nullptr) return;
  for (int flash = 0; flash < 8; ++flash) {
    FlashPiece(piece, 50);
    FlashPiece(*neighbour, 50);
  }
}

void TJigsaw::EnableSolveRefusals(bool enabled) {
  Controls& c = FHost.Ctl();
  for (const char* item : RestartItems)
    c.SetEnabled(item, enabled);
  for (const char* item : RecutItems)
    c.SetEnabled(item, enabled && IsPlaying());
  for (const char* item : SolveItems)
    c.SetEnabled(item, enabled && IsPlaying() && Config().AllowCheats);
}

void TJigsaw::AutoSolve() {
  if (FSolving || !IsPlaying()) return;
  EndSelection();
  Release();
  ++FJigInfo.CheatCount;
  FJigInfo.AutoSolveUsed = true;
  FSolving = true;
  EnableSolveRefusals(false);
  Controls& c = FHost.Ctl();
  // A stop asked for while messages were processed (Stop!, the window's
  // close) ends the loop there, before anything more moves.
  auto serveMessages = [this] {
    FHost.ProcessMessages();
    return FSolving;
  };
  try {
    MendGroupsForSolving(*this);
    bool first = true;
    bool stalled = false;
    int shown = -1;
    do {
      const int percent = FJigInfo.SolvedCount * 100 / FJigInfo.PieceCount;
      if (first || percent != shown) {
        c.Change("SolveDlg.SolveGauge", [percent](ControlState& s) { s.Tag = percent; });
        shown = percent;
      }
      const TLargestGroup run = FindLargestGroup();
      TFormPiece* seed = &Piece(0);
      if (run.Length > 0)
        seed = &OpenPieceOfRun(run, Random(static_cast<uint32_t>(run.OpenCount)) + 1, false);
      TFormPiece& q = *seed;

      if (first) {
        first = false;
        if (!serveMessages()) break;
        RotateGroup(q, (4 - q.Rotation) % 4, false);
        // Where q lies when the picture is centred on the board.
        const TBox& board = Board();
        gfx::Rect target =
            gfx::RectOfSize(board.FWidth / 2 - (FJigInfo.ScaledWidth / 2 - q.HomeX),
                            board.FHeight / 2 - (FJigInfo.ScaledHeight / 2 - q.HomeY),
                            FJigInfo.CellSize, FJigInfo.PieceExtent);
        KeepInArea(target, board.BoundsRect());
        if (q.Left != target.Left || q.Top != target.Top) {
          LiftGroup(q);
          const gfx::Point s = GetSpritePos();
          FHost.UpdateNow("PaintBox1");
          GlideTo(s.X, s.Y, target.Left + s.X - q.Left, target.Top + s.Y - q.Top, SolveSpeed(c),
                  true);
          DropPieces(&Board(), false);
        }
        if (!serveMessages()) break;
      }

      // A held left button pauses the joining. Otherwise the pass makes
      // progress or ends the loop: a join grows the neighbour's group, and a
      // piece drawn by a stale Surrounded flag has it set now, so the next
      // draws pass it by; a press that cut the glide short is the user's. A
      // pass that finds q already surrounded, or glides a neighbour all the
      // way without a join, would do the same for ever.
      if (!FHost.IsLeftButtonDown()) {
        const bool wasSurrounded = q.Surrounded;
        if (TFormPiece* neighbour = FirstOpenNeighbour(SnapTargets(q), q)) {
          const int size = GroupSize(*neighbour);
          const bool glided = GlideToNeighbour(q, *neighbour, true, SolveSpeed(c));
          DropPieces(&Board(), true);
          stalled = glided && GroupSize(*neighbour) == size;
        } else {
          stalled = wasSurrounded;
        }
      }
      if (!serveMessages()) break;
      MinimiseEmptyTrays();
    } while (FSolving && FJigInfo.SolvedCount < FJigInfo.PieceCount && !stalled);
  } catch (...) {
    // A failed loop runs no more: nothing stays lifted and the refused
    // commands come back.
    FSolving = false;
    Release();
    EnableSolveRefusals(true);
    throw;
  }
  EnableSolveRefusals(true);
}

void TJigsaw::AutoSolveInWindow() {
  if (FSolving || !IsPlaying()) return;
  Controls& c = FHost.Ctl();
  c.SetVisible("SolveDlg.SolveDlg", true);
  // The window closes whatever AutoSolve ends with; its close stops solving.
  try {
    AutoSolve();
  } catch (...) {
    c.SetVisible("SolveDlg.SolveDlg", false);
    StopSolving();
    throw;
  }
  c.SetVisible("SolveDlg.SolveDlg", false);
  StopSolving();
}
