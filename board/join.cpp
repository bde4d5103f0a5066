// Joining neighbours: the grid neighbours of a piece with their snap boxes, the
// join of a piece's group with a fitting neighbour, unlocking a piece from its
// group, and the longest group on the board. SolvedCount always equals the
// number of pieces whose Joined is set.
#include <array>

#include "board/move.h"
#include "pieces/config.h"
#include "util/jiginfo.h"

namespace {

// Master-list indexes of the grid neighbours of piece i in a grid of count
// pieces and columns columns, up, right, down and left; -1 where the
// picture's border leaves none.
std::array<int, 4> NeighbourIndexes(int i, int total, int count, int columns) {
  const int c = columns, n = count;
  std::array<int, 4> k{-1, -1, -1, -1};
  if (c <= 0) return k;
  if (i >= c) k[0] = i - c;
  if (i % c != c - 1) k[1] = i + 1;
  if (i <= n - c - 1) k[2] = i + c;
  if (i % c != 0) k[3] = i - 1;
  // A description that disagrees with the piece list names no piece beyond it.
  for (int& index : k)
    if (index >= total) index = -1;
  return k;
}

} // namespace

std::array<TSnapTarget, 4> TMove::SnapTargets(TFormPiece& piece) {
  std::array<TSnapTarget, 4> targets{};
  piece.Surrounded = true;
  // Out of play the divisor is 0: no distance snaps.
  const int divisor = Config().SnapDivisor;
  const int t = divisor > 0 ? FJigInfo.PieceExtent / divisor : 0;
  const std::array<int, 4> indexes =
      NeighbourIndexes(piece.Index, PieceTotal(), FJigInfo.PieceCount, FJigInfo.Columns);
  for (size_t d = 0; d < indexes.size(); ++d) {
    if (indexes[d] < 0) continue;
    TFormPiece& neighbour = Piece(indexes[d]);
    if (neighbour.Group != piece.Group) piece.Surrounded = false;
    const auto fit = FitPosition(piece, neighbour);
    if (!fit) continue;
    targets[d] = {&neighbour, {fit->X - t, fit->Y - t, fit->X + t, fit->Y + t}};
  }
  return targets;
}

int TMove::GroupSize(const TFormPiece& piece) const {
  int size = 0;
  for (const auto& other : FPieces)
    if (other->Group == piece.Group) ++size;
  return size;
}

void TMove::JoinPieces(TFormPiece& a, TFormPiece& b, gfx::Rect& area) {
  const auto fit = FitPosition(a, b);
  if (!fit) return;
  const int dx = fit->X - a.Left, dy = fit->Y - a.Top;
  const int32_t g = a.Group;
  if (b.Joined) {
    // A's group goes to b's group, which stays where it lies.
    const int32_t target = b.Group;
    for (const auto& piece : FPieces) {
      if (piece->Group != g) continue;
      area = gfx::Union(area, piece->PieceRect());
      piece->MoveBy(dx, dy);
      piece->Joined = true;
      piece->Group = target;
      area = gfx::Union(area, piece->PieceRect());
    }
    int joined = 0;
    for (const auto& piece : FPieces)
      if (piece->Joined) ++joined;
    FJigInfo.SolvedCount = static_cast<uint16_t>(joined);
  } else {
    // A lone b comes to a.
    area = gfx::Union(area, b.PieceRect());
    b.MoveBy(-dx, -dy);
    area = gfx::Union(area, b.PieceRect());
    b.Group = g;
    FJigInfo.SolvedCount = static_cast<uint16_t>(FJigInfo.SolvedCount + (a.Joined ? 1 : 2));
    a.Joined = true;
    b.Joined = true;
  }
  if (Config().IsWoodOutline()) area.Bottom += FWoodDepth;
  PlaySound(1);
  if (FJigInfo.SolvedCount >= FJigInfo.PieceCount) FJoinPending = true;
}

void TMove::JoinNeighbours(const TPieceList& list, gfx::Rect& area) {
  for (TFormPiece* piece : list) {
    piece->Placed = true;
    const int32_t g = piece->Group;
    const uint8_t rotation = piece->Rotation;
    const uint32_t tray = piece->Tray;
    const gfx::Point at{piece->Left, piece->Top};
    const std::array<TSnapTarget, 4> targets = SnapTargets(*piece);

    std::array<TFormPiece*, 4> candidates{};
    int count = 0;
    for (const TSnapTarget& target : targets) {
      TFormPiece* n = target.Neighbour;
      if (n == nullptr || n->Group == g || n->Group == piece->Group || n->Tray != tray ||
          n->Rotation != rotation || !target.Snap.Contains(at))
        continue;
      if (FSolving) {
        JoinPieces(*piece, *n, area);
        count = 0;
        break;
      }
      candidates[static_cast<size_t>(count++)] = n;
    }
    if (count == 0) continue;

    // The smallest group comes first (the earliest of equal sizes), so the
    // largest, joined last, stays where it lies and everything moves to it.
    std::array<int, 4> sizes{};
    std::array<bool, 4> chosen{};
    for (int k = 0; k < count; ++k)
      sizes[static_cast<size_t>(k)] = GroupSize(*candidates[static_cast<size_t>(k)]);
    for (int round = 0; round < count; ++round) {
      int best = -1;
      for (int k = 0; k < count; ++k)
        if (!chosen[static_cast<size_t>(k)] &&
            (best < 0 || sizes[static_cast<size_t>(k)] < sizes[static_cast<size_t>(best)]))
          best = k;
      chosen[static_cast<size_t>(best)] = true;
      // A candidate of a group already joined in this round fits where it
      // lies: its join moves nothing and clicks once more, as every join does.
      JoinPieces(*piece, *candidates[static_cast<size_t>(best)], area);
    }
  }
}

void TMove::UnlockFromGroup(TFormPiece& piece) {
  const int32_t old = piece.Group;
  piece.Joined = false;
  piece.Surrounded = false;
  piece.Placed = false;
  piece.Group = FJigInfo.NextGroupId++;

  TFormPiece* last = nullptr;
  int remaining = 0;
  for (const auto& other : FPieces)
    if (other->Group == old) {
      ++remaining;
      last = other.get();
    }
  for (int k : NeighbourIndexes(piece.Index, PieceTotal(), FJigInfo.PieceCount, FJigInfo.Columns))
    if (k >= 0) Piece(k).Surrounded = false;
  // The one piece left of the old group is loose too; neighbours in other
  // groups keep their flags, so every group stays joined and counted.
  if (remaining == 1) {
    last->Joined = false;
    last->Placed = false;
  }
  int joined = 0;
  for (const auto& other : FPieces)
    if (other->Joined) ++joined;
  FJigInfo.SolvedCount = static_cast<uint16_t>(joined);
}

TLargestGroup TMove::FindLargestGroup() const {
  const TPieceList& list = Board().Pieces();
  if (list.empty()) return {0, 0, 0, 0};
  TLargestGroup best{0, 1, 1, 0};
  for (size_t start = 0; start < list.size();) {
    size_t end = start;
    int open = 0;
    for (; end < list.size() && list[end]->Group == list[start]->Group; ++end)
      if (!list[end]->Surrounded) ++open;
    const int length = static_cast<int>(end - start);
    // Strictly longer: among equal lengths the first run wins.
    if (length > best.Length) best = {static_cast<int>(start), length, open, list[start]->Group};
    start = end;
  }
  return best;
}
