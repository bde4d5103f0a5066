// Colour keys and the sort modes of piece lists. RankColorChain orders colours
// along a chain from the first that always steps to the nearest colour not yet
// taken; SortPieces orders a list of pieces in one of the five sort modes
// through SortRecords, whose order of equal keys the trays rely on. Integer
// arithmetic only; nothing here touches a window or the master list's order.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "pieces/piece.h"

// Set in every ranked ColorKey; the rank is in the bits below it.
inline constexpr int32_t ColorRankBit = 0x40000000;

// Replaces every colour (0x00BBGGRR) by its rank + ColorRankBit: colour 0
// gets rank 0 and each next rank goes to the colour nearest the last one
// ranked by the squared distance of the three channels, the first of equally
// near colours in index order winning. progress(k, n) is called after
// rank k - 1 has been given, for k = 2 .. n.
void RankColorChain(std::vector<int32_t>& colours, const std::function<void(int, int)>& progress);

// Sort modes: 0 (Group, Index), 1 ShapeClass, 2 ColorKey, 3 ShapeClass then
// ColorKey, 4 RandomKey. Only the low 7 bits of mode count.
enum SortMode { smGroup = 0, smShape = 1, smColor = 2, smShapeColor = 3, smRandom = 4 };

// -1 when a comes first, +1 when b does, 0 when the mode's keys are equal.
int ComparePieces(const TFormPiece& a, const TFormPiece& b, int mode);
// Sorts the list in place; a mode above 4 leaves it as it is. Not stable.
void SortPieces(TPieceList& list, int mode);
