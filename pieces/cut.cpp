// The cut of the piece layer: piece map, extraction, masks and piece images.
#include <malloc.h>

#include <algorithm>
#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gfx/raster.h"
#include "pieces/extract.h"
#include "pieces/mask.h"
#include "pieces/piece.h"
#include "util/error.h"
#include "util/jiginfo.h"
#include "util/parallel.h"
#include "util/sizes.h"

namespace {

#if defined(__SSE2__)
// Byte b with its bits in the opposite order: a compare's bit mask numbers
// the bytes from its low end, a mask byte its pixels from its high end.
constexpr std::array<uint8_t, 256> ReversedBits = [] {
  std::array<uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b)
    for (int k = 0; k < 8; ++k)
      if (b & (1 << k)) table[b] |= static_cast<uint8_t>(0x80 >> k);
  return table;
}();
#endif

// Clears bit x0 + x of a mask row wherever the map row holds code; x0 is a
// multiple of 8, so whole mask bytes are built from eight map bytes at a time,
// or two from sixteen where the processor compares sixteen bytes at once.
void MarkCode(uint8_t* maskRow, int x0, const uint8_t* mapRow, int width, uint8_t code) {
  uint8_t* out = maskRow + (x0 >> 3);
  int x = 0;
#if defined(__SSE2__)
  const __m128i codes = _mm_set1_epi8(static_cast<char>(code));
  for (; x + 16 <= width; x += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mapRow + x));
    const unsigned equal = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, codes)));
    *out++ &= static_cast<uint8_t>(~ReversedBits[equal & 0xFF]);
    *out++ &= static_cast<uint8_t>(~ReversedBits[equal >> 8]);
  }
#endif
  for (; x + 8 <= width; x += 8)
    *out++ &= static_cast<uint8_t>(~CodeBits(mapRow + x, code));
  for (; x < width; ++x)
    if (mapRow[x] == code)
      maskRow[(x0 + x) >> 3] &= static_cast<uint8_t>(~(0x80 >> ((x0 + x) & 7)));
}

} // namespace

void TPieces::BuildPieceMap(bool oldGenerator) {
  TLongWork work(FReport);
  const TGridSize grid{FJigInfo.ScaledWidth, FJigInfo.ScaledHeight, FJigInfo.Columns,
                       FJigInfo.Rows};
  FPieceMap.assign(static_cast<size_t>(grid.Width) * grid.Height, 0);
  ::BuildPieceMap(FPieceMap.data(), grid, FJigInfo.CutStyle, FJigInfo.Oddness, oldGenerator, FSeeds,
                  [this](int done, int total) { FReport.Progress(done, total, "Generating: "); });
  if (FCutSnapshots) FCutSnapshots->PieceMap = FPieceMap;
}

int TPieces::ExtractPieces(std::vector<uint8_t>& workMap) {
  const int W = FJigInfo.ScaledWidth, H = FJigInfo.ScaledHeight;
  const int C = FJigInfo.Columns, R = FJigInfo.Rows;
  ZODU_ASSERT(workMap.size() == static_cast<size_t>(W) * H);
  ZODU_ASSERT(FSeeds.Columns() == C && FSeeds.Rows() == R && PieceTotal() == C * R);
  const TMapView map{workMap.data(), W, H};
  // A seed that cannot start a fill looks for its area within about a cell.
  const int radius = std::max(W / std::max(C, 1), H / std::max(R, 1)) + 1;
  int maxWidth = 0, maxHeight = 0;
  for (int r = 1; r <= R; ++r)
    for (int c = 1; c <= C; ++c) {
      TFormPiece& p = Piece((r - 1) * C + c - 1);
      const uint8_t code = PieceCode(r, c);
      const gfx::Point seed = FSeeds.At(c, r);
      const int x = seed.X & 0xFFFF, y = seed.Y & 0xFFFF;
      TFillBox box{W, H, 0, 0};
      if (!Fill(map, x, y, code, box)) {
        const int cx = std::clamp(x, 0, W - 1), cy = std::clamp(y, 0, H - 1);
        const auto start = FindStart(map, cx, cy, code, radius);
        if (!start || !Fill(map, start->X, start->Y, code, box)) box = {cx, cy, cx, cy};
      }
      const gfx::Rect home = ExpandBox(map, code, box);
      p.HomeX = home.Left;
      p.HomeY = home.Top;
      p.Width = static_cast<uint16_t>(home.Width());
      p.Height = static_cast<uint16_t>(home.Height());
      maxWidth = std::max(maxWidth, home.Width());
      maxHeight = std::max(maxHeight, home.Height());
      FReport.Progress(p.Index + 1, 3 * C * R, "Extracting: ");
    }
  const int extent = std::max(maxWidth, maxHeight);
  const TCutSizes sizes{RoundUp8(extent), extent, RoundUp16(RoundUp8(extent) * C), extent * R};
  // The sheets' sizes are 16-bit fields: a cut that would wrap them is refused
  // rather than drawn into sheets too small for it.
  if (sizes.SheetWidth > 0xFFFF || sizes.SheetHeight > 0xFFFF)
    throw ZoduError("The pieces are too large for the piece sheets at this scale.");
  FJigInfo.PieceExtent = static_cast<uint16_t>(sizes.PieceExtent);
  FJigInfo.CellSize = static_cast<uint16_t>(sizes.CellSize);
  FJigInfo.SheetWidth = static_cast<uint16_t>(sizes.SheetWidth);
  FJigInfo.SheetHeight = static_cast<uint16_t>(sizes.SheetHeight);
  if (FCutSnapshots) FCutSnapshots->WorkMap = workMap;
  return sizes.SheetWidth / 8 * sizes.SheetHeight;
}

void TPieces::BuildMasks(const std::vector<uint8_t>& lineMap, const std::vector<uint8_t>& workMap,
                         std::vector<uint8_t>& maskBuffer) {
  const int W = FJigInfo.ScaledWidth, C = FJigInfo.Columns, n = PieceTotal();
  const int rowBytes = FJigInfo.SheetWidth / 8;
  const size_t half = static_cast<size_t>(rowBytes) * FJigInfo.SheetHeight;
  ZODU_ASSERT(maskBuffer.size() >= 2 * half);
  const std::vector<uint8_t>* sources[2] = {&lineMap, &workMap};
  // Item i < n is piece i's outline, item n + i its shape: every item writes
  // only the bytes of its own cell in its own mask.
  ParallelForEach(
      2 * n, WorkerCount(),
      [&](int, int item) {
        const int pass = item / n, k = item % n;
        const TFormPiece& p = Piece(k);
        uint8_t* mask = maskBuffer.data() + pass * half;
        const uint8_t code = PieceCode(k / C + 1, k % C + 1);
        const int x0 = (k % C) * FJigInfo.CellSize, y0 = (k / C) * FJigInfo.PieceExtent;
        for (int y = 0; y < p.Height; ++y)
          MarkCode(mask + static_cast<size_t>(y0 + y) * rowBytes, x0,
                   sources[pass]->data() + static_cast<size_t>(p.HomeY + y) * W + p.HomeX, p.Width,
                   code);
      },
      [&](int item) { FReport.Progress(n + item + 1, 3 * n, "Extracting: "); });
  FReport.ClearProgress();
}

void TPieces::BuildMaskBuffer() {
  // Extraction clears the status line itself when it is done.
  TLongWork work(FReport, true, TLongWork::KeepStatusLine);
  std::vector<uint8_t> workMap = FPieceMap;
  FJigInfo.MaskBytes = 2 * ExtractPieces(workMap);
  FMaskBuffer.clear();
  FMaskBuffer.shrink_to_fit();
  FMaskBuffer.assign(static_cast<size_t>(FJigInfo.MaskBytes), 255);
  BuildMasks(FPieceMap, workMap, FMaskBuffer);
  FPieceMap.clear();
  FPieceMap.shrink_to_fit();
  FSeeds.Clear();
  workMap = std::vector<uint8_t>();
  // The maps (a byte a pixel, twice) may have come from the allocator's heap
  // rather than their own mappings, and a freed heap block stays resident: it
  // goes back to the system here, before the sprites are made.
  malloc_trim(0);
}

void TPieces::BuildPieceImages(std::vector<uint8_t>& maskBuffer) {
  const int SW = FJigInfo.SheetWidth, SH = FJigInfo.SheetHeight, C = FJigInfo.Columns;
  const size_t half = static_cast<size_t>(SW / 8) * SH;
  ZODU_ASSERT(maskBuffer.size() >= 2 * half);
  // The picture stays as the gift's maker made it: no caption is drawn on it,
  // so the images and the colour keys come from it unchanged.
  FOutlineMask = gfx::MonoBitmap::Wrap(maskBuffer.data(), half, SW, SH);
  FShapeMask = gfx::MonoBitmap::Wrap(maskBuffer.data() + half, half, SW, SH);
  BuildOutlineSprites(maskBuffer);
  const gfx::Rect picture{0, 0, FJigInfo.ScaledWidth, FJigInfo.ScaledHeight};
  for (int k = 0; k < PieceTotal(); ++k) {
    TFormPiece& p = Piece(k);
    p.SheetX = (k % C) * FJigInfo.CellSize;
    p.SheetY = (k / C) * FJigInfo.PieceExtent;
    const gfx::Rect source = gfx::RectOfSize(p.HomeX, p.HomeY, p.Width, p.Height);
    ZODU_ASSERT(gfx::Intersect(source, picture) == source);
    if (k + 1 == PieceTotal() || (k + 1) % C == 0)
      FReport.Progress(k + 1, PieceTotal(), "Drawing: ");
  }
}

gfx::Bitmap24 TPieces::ImageSheet() const {
  gfx::Bitmap sheet(FJigInfo.SheetWidth, FJigInfo.SheetHeight);
  for (int k = 0; k < PieceTotal(); ++k) {
    const TFormPiece& p = *FPieces[static_cast<size_t>(k)];
    const gfx::Point at{p.SheetX, p.SheetY};
    const gfx::Rect cell = gfx::RectOfSize(p.SheetX, p.SheetY, p.Width, p.Height);
    gfx::CopyTurnedThroughMask(sheet, at, FPicture, p.HomeBox(), p.Rotation, FShapeMask, cell);
  }
  return gfx::Narrowed(sheet);
}

void TPieces::MeasureColors() {
  // A piece is a few hundred samples: the workers take runs of pieces, so
  // that they share one counter a run rather than one a piece.
  constexpr int Run = 64;
  const int total = PieceTotal();
  ParallelForEach((total + Run - 1) / Run, WorkerCount(), [this, total](int, int run) {
    for (int k = run * Run; k < std::min(total, (run + 1) * Run); ++k)
      MeasureColor(Piece(k));
  });
}

void TPieces::MeasureColor(TFormPiece& p) const {
  uint64_t red = 0, green = 0, blue = 0;
  // A wide counter: a 16-bit one would wrap on a large piece and give a
  // "colour" with channels beyond 255.
  uint32_t count = 0;
  // Samples every fourth pixel of the box from (4, 4) on, within the picture.
  const int right = std::min<int>(p.HomeX + p.Width, FPicture.Width());
  const int bottom = std::min<int>(p.HomeY + p.Height, FPicture.Height());
  for (int py = p.HomeY + 4; py < bottom; py += 4) {
    const uint8_t* row = FPicture.Row(py);
    for (int px = p.HomeX + 4; px < right; px += 4) {
      const uint32_t pixel = gfx::LoadPixel24(row + 3 * px);
      red += (pixel >> 16) & 0xFF;
      green += (pixel >> 8) & 0xFF;
      blue += pixel & 0xFF;
      ++count;
    }
  }
  if (count == 0) count = 1;
  p.ColorKey = static_cast<int32_t>(red / count + (green / count) * 256 + (blue / count) * 65536);
}
