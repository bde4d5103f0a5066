// The edge generators of the cut: they own the twelve edge parameters of the
// cell being drawn and draw every cell's bottom and right edge, and the picture
// border it touches, into a piece map through a TBezier, with the cell's
// PieceCode as the pen. Every random draw comes from Random in the documented
// order, so the same seed, grid, size, style and irregularity always give the
// same map. They never allocate the map and never write outside it.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/geometry.h"
#include "pieces/bezier.h"

enum CutStyleIndex {
  csClassic = 1,
  csBlip = 2,
  csSquares = 3,
  csStars = 4,
  csBubbles = 5,
  csMixture = 6
};

// The byte a cell draws with (row and column counted from 1): 16 .. 31, unlike
// each of its eight neighbours, equal only four cells apart.
constexpr uint8_t PieceCode(int row, int column) {
  return static_cast<uint8_t>(16 + 4 * (row % 4) + column % 4);
}

// The seed point of every piece, addressed by column and row counted from 1.
class TSeeds {
public:
  void Reset(int columns, int rows) {
    FColumns = columns;
    FRows = rows;
    FPoints.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), gfx::Point{});
  }
  void Clear() { Reset(0, 0); }
  bool IsEmpty() const { return FPoints.empty(); }
  int Columns() const { return FColumns; }
  int Rows() const { return FRows; }
  gfx::Point& At(int column, int row) {
    return FPoints[static_cast<size_t>(column - 1) * FRows + (row - 1)];
  }
  const gfx::Point& At(int column, int row) const {
    return FPoints[static_cast<size_t>(column - 1) * FRows + (row - 1)];
  }

private:
  int FColumns = 0;
  int FRows = 0;
  std::vector<gfx::Point> FPoints;
};

struct TEdgeParams {
  int32_t HShoulderA = 0, HShoulderB = 0, HBulbA = 0, HBulbB = 0, HThird = 0, HDepth = 0;
  int32_t VShoulderA = 0, VShoulderB = 0, VBulbA = 0, VBulbB = 0, VThird = 0, VDepth = 0;
};

// The size of the map and the grid the generators cut it into.
struct TGridSize {
  int Width = 0;
  int Height = 0;
  int Columns = 0;
  int Rows = 0;
};

// Called after every cell with (cells done, cells in all).
using TProgressFn = std::function<void(int done, int total)>;

class TEdgeGenerator {
public:
  // style: CutStyleIndex; irregularity: 10 x Oddness (0 .. 100).
  TEdgeGenerator(TBezier& curves, int style, int irregularity);

  // One edge in the style in use (Mixture draws its style for this edge first).
  void DrawEdge(int x1, int y1, int x2, int y2, bool vertical);
  void EdgeClassic(int x1, int y1, int x2, int y2, bool vertical);
  void EdgeBlip(int x1, int y1, int x2, int y2, bool vertical);
  void EdgeSquare(int x1, int y1, int x2, int y2, bool vertical);
  void EdgeStar(int x1, int y1, int x2, int y2, bool vertical);
  void EdgeBubble(int x1, int y1, int x2, int y2, bool vertical);
  void EdgeOld(int x1, int y1, int x2, int y2, bool vertical);

  // A corner displacement of up to a (one draw), capped per style.
  int CornerJitter(int a) const;
  // The divisor of the irregularity for the style in use.
  int Divisor() const;

  // The current generator; fills seeds (resized to the grid).
  void GenerateEdges(const TGridSize& grid, TSeeds& seeds, const TProgressFn& progress);
  // The generator of older saved games: straight row boundaries, EdgeOld only.
  void GenerateEdgesOld(const TGridSize& grid, TSeeds& seeds, const TProgressFn& progress);

  TEdgeParams FEdge;

private:
  // The shoulder and bulb draws of one direction (steps 6 and 7 of a cell).
  void DrawShoulders(int size, int half, int quarter, int divisor, int32_t& shoulderA,
                     int32_t& bulbA, int32_t& shoulderB, int32_t& bulbB);
  void ClassicCurves(int x1, int y1, int x2, int y2, bool vertical, int third3, bool lines);

  TBezier& FCurves;
  int FStyleInUse;
  int FIrregularity;
};

// Closes every single empty pixel whose four neighbours are all lines: it takes
// its left neighbour's value.
void FillPinholes(uint8_t* map, int width, int height);

// The whole piece map: zero-filled map, curves set up, the generator chosen,
// pinholes closed. map holds width x height bytes; oddness lies in 0 .. 10.
void BuildPieceMap(uint8_t* map, const TGridSize& grid, int style, int oddness, bool oldGenerator,
                   TSeeds& seeds, const TProgressFn& progress);
