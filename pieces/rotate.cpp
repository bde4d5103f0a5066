#include "pieces/rotate.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "pieces/piece.h"
#include "util/error.h"
#include "util/jiginfo.h"
#include "util/parallel.h"
#include "util/random.h"

namespace {

// Where a pixel of the piece lands: its column and its row counted from the
// top, for a piece of w x h pixels.
struct TTarget {
  int X;
  int Y;
};

inline TTarget Turned(int turns, int x, int y, int w, int h) {
  switch (turns) {
  case 1:
    return {h - 1 - y, x};
  case 2:
    return {w - 1 - x, h - 1 - y};
  default:
    return {y, w - 1 - x};
  }
}

// The pixels of one source row of Bytes bytes each, copied as they are.
template <int Bytes, class RowOf>
void TurnByteRow(int turns, const uint8_t* from, int y, int w, int h, const RowOf& row) {
  for (int x = 0; x < w; ++x) {
    const TTarget t = Turned(turns, x, y, w, h);
    std::memcpy(row(t.Y) + static_cast<size_t>(t.X) * Bytes, from + static_cast<size_t>(x) * Bytes,
                Bytes);
  }
}

} // namespace

void TRotate::TurnRows(int turns, int bitsPerPixel, int rowBytes, const uint8_t* source,
                       uint8_t* destination) const {
  if (turns < 1 || turns > 3) return;
  const bool bits = bitsPerPixel == 1;
  const int bytesPerPixel = bitsPerPixel / 8;
  if (!bits && (bitsPerPixel % 8 != 0 || bytesPerPixel < 1 || bytesPerPixel > 4)) return;

  const int w = LastColumn + 1, h = LastRow - FirstRow + 1;
  const int turnedWidth = turns == 2 ? w : h, turnedHeight = turns == 2 ? h : w;
  const int64_t rowBits = static_cast<int64_t>(rowBytes) * 8;
  ZODU_ASSERT(w >= 1 && h >= 1 && FirstRow >= 0);
  ZODU_ASSERT(static_cast<int64_t>(w) * bitsPerPixel <= rowBits &&
              static_cast<int64_t>(turnedWidth) * bitsPerPixel <= rowBits);
  ZODU_ASSERT(turnedHeight <= LastRow + 1);

  // Row y from the top lies at LastRow - y in the bottom-up block.
  auto row = [&](int y) { return destination + static_cast<size_t>(LastRow - y) * rowBytes; };
  for (int r = FirstRow; r <= LastRow; ++r) {
    const int y = LastRow - r;
    const uint8_t* from = source + static_cast<size_t>(r) * rowBytes;
    switch (bits ? 0 : bytesPerPixel) {
    case 0:
      for (int x = 0; x < w; ++x) {
        const TTarget t = Turned(turns, x, y, w, h);
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (t.X & 7));
        uint8_t& to = row(t.Y)[t.X >> 3];
        to = static_cast<uint8_t>((to & ~bit) | ((from[x >> 3] & (0x80 >> (x & 7))) ? bit : 0));
      }
      break;
    case 1:
      TurnByteRow<1>(turns, from, y, w, h, row);
      break;
    case 2:
      TurnByteRow<2>(turns, from, y, w, h, row);
      break;
    case 3:
      TurnByteRow<3>(turns, from, y, w, h, row);
      break;
    default:
      TurnByteRow<4>(turns, from, y, w, h, row);
      break;
    }
  }
}

// The rotation pass of the piece layer. Each piece's square of side
// max(Width, Height) is read from its cell of each mask sheet into a
// bottom-up block of CellSize x PieceExtent pixels, turned into a second
// block whose square was first emptied (white, as a fresh cut leaves a cell),
// and written back into the cell; so four single turns give every sheet back.

// One set of blocks for a whole pass.
struct TRotationBuffers {
  int RowBytes = 0; // of a block row, CellSize pixels wide
  std::vector<uint8_t> Source;
  std::vector<uint8_t> Destination;
  std::vector<uint8_t> Work; // the sprite builders' byte grid, kept zeroed
};

namespace {

// The square of side size at (x0, y0) of a mask sheet into a bottom-up block
// of blockHeight rows, the destination's rows of the square set white; x0 is a
// multiple of 8, so whole bytes move, and on the way back only the last byte
// of a row keeps the bits right of the square.
void ReadMaskSquare(const gfx::MonoBitmap& sheet, int x0, int y0, int size, int blockHeight,
                    TRotationBuffers& b) {
  const int rowBytes = b.RowBytes;
  const size_t bytes = static_cast<size_t>(size + 7) / 8;
  for (int y = 0; y < size; ++y) {
    const size_t at = static_cast<size_t>(blockHeight - 1 - y) * rowBytes;
    std::memcpy(b.Source.data() + at, sheet.Row(y0 + y) + x0 / 8, bytes);
    std::fill_n(b.Destination.data() + at, rowBytes, 0xFF);
  }
}

void WriteMaskSquare(gfx::MonoBitmap& sheet, int x0, int y0, int size, int blockHeight,
                     const TRotationBuffers& b) {
  const int rowBytes = b.RowBytes;
  const int whole = size / 8, rest = size % 8;
  const uint8_t keep = static_cast<uint8_t>(0xFF >> rest);
  for (int y = 0; y < size; ++y) {
    const uint8_t* from =
        b.Destination.data() + static_cast<size_t>(blockHeight - 1 - y) * rowBytes;
    uint8_t* to = sheet.Row(y0 + y) + x0 / 8;
    std::memcpy(to, from, static_cast<size_t>(whole));
    if (rest != 0) to[whole] = static_cast<uint8_t>((to[whole] & keep) | (from[whole] & ~keep));
  }
}

// The square of side size at (x0, y0) of a mask sheet read into a block,
// turned by the rotator and written back.
void RotateSquare(const TRotate& rotator, int turns, gfx::MonoBitmap& sheet, int x0, int y0,
                  int size, TRotationBuffers& b) {
  const int blockHeight = rotator.LastRow + 1;
  ReadMaskSquare(sheet, x0, y0, size, blockHeight, b);
  rotator.TurnRows(turns, 1, b.RowBytes, b.Source.data(), b.Destination.data());
  WriteMaskSquare(sheet, x0, y0, size, blockHeight, b);
}

} // namespace

void TPieces::RotateOne(TFormPiece& piece, int extraTurns, TRotationBuffers& buffers) {
  const int w = piece.Width, h = piece.Height, size = std::max(w, h);
  // Turns beyond a full turn would name no row routine and leave the blocks
  // unwritten: they count modulo 4.
  const int turns = (extraTurns + piece.PendingTurns) % 4;
  if (turns == 0) {
    piece.PendingTurns = 0;
    return;
  }
  const int blockHeight = FJigInfo.PieceExtent;
  if (size > 0) {
    // The image needs no turning: it is drawn from the picture as the shape
    // lies in its cell.
    ZODU_ASSERT(size <= blockHeight && blockHeight <= FJigInfo.CellSize);
    ZODU_ASSERT(piece.SheetX + size <= FShapeMask.Width() &&
                piece.SheetY + size <= FShapeMask.Height());
    const TRotate rotator{w - 1, blockHeight - h, blockHeight - 1};
    RotateSquare(rotator, turns, FOutlineMask, piece.SheetX, piece.SheetY, size, buffers);
    RotateSquare(rotator, turns, FShapeMask, piece.SheetX, piece.SheetY, size, buffers);
  }
  if (turns % 2 == 1) std::swap(piece.Width, piece.Height);
  // The sprites come from the turned shape where it now lies in the shape
  // sheet, so the wood grain keeps the cell's texture columns and a piece
  // turned back shows exactly the sprites of its cut.
  const int style = FConfig->OutlineStyle;
  if (style != osNone)
    BuildBevelSprite(piece, FShapeMask, piece.SheetX, piece.SheetY, buffers.Work);
  if (style == osWood) BuildWoodSprite(piece, FShapeMask, piece.SheetX, piece.SheetY, buffers.Work);
  piece.Rotation = static_cast<uint8_t>((piece.Rotation + turns) % 4);
  piece.PendingTurns = 0;
}

void TPieces::RotatePieces(const TPieceList& list, int extraTurns, bool showProgress) {
  const size_t CS = FJigInfo.CellSize, PE = FJigInfo.PieceExtent;
  // Each piece turns in its own cells of the mask sheets, whose columns start
  // on whole bytes, and builds its own sprites: the pieces are spread over
  // the workers, each with its own blocks.
  const int count = static_cast<int>(list.size());
  const int workers = std::min(WorkerCount(), std::max(count, 1));
  std::vector<TRotationBuffers> buffers(static_cast<size_t>(workers));
  const int rowBytes = BlockRowBytes(FJigInfo.CellSize, 1);
  const size_t blockBytes = static_cast<size_t>(rowBytes) * PE;
  for (TRotationBuffers& b : buffers) {
    b.RowBytes = rowBytes;
    b.Source.resize(blockBytes);
    b.Destination.resize(blockBytes);
    b.Work.assign(CS * (PE + static_cast<size_t>(std::max(FWoodDepth, 0))), 0);
  }
  TLongWork work(FReport, list.size() > 1);
  ParallelForEach(
      count, workers,
      [&](int worker, int k) {
        RotateOne(*list[static_cast<size_t>(k)], extraTurns, buffers[static_cast<size_t>(worker)]);
      },
      [&](int k) {
        if (showProgress) FReport.Progress(k + 1, FJigInfo.PieceCount, "Rotating: ");
      });
}

void TPieces::SetupRotations(const TPieceList& list, bool random) {
  for (TFormPiece* piece : list) {
    if (!random) {
      piece->PendingTurns = piece->Rotation;
      piece->Rotation = 0;
    } else if (!piece->Joined) {
      piece->PendingTurns = static_cast<uint8_t>(Random(4));
    }
  }
  RotatePieces(list, 0, FConfig->AllowRotation);
}
