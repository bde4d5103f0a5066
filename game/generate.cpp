// Puzzle generation: the grid, the seeding of the one random generator and the
// order of the cut's steps, at the start and at a re-cut.
#include "game/jigsaw.h"

#include "gfx/stretch.h"
#include "pieces/grid.h"
#include "util/error.h"
#include "util/jiginfo.h"
#include "util/random.h"

namespace {

// The older edge generator belongs to resumed games of formats 1 to 4.
bool OlderFormat() { return JigInfo.FormatVersion >= 1 && JigInfo.FormatVersion <= 4; }

} // namespace

void TJigsaw::BuildPuzzle() {
  LoadPicture(FPicture);
  FFullPicture = FPicture;
  if (FPicture.Width() > 0xFFFF || FPicture.Height() > 0xFFFF)
    throw ZoduError("The picture is too large to be cut.");
  JigInfo.PictureWidth = JigInfo.ScaledWidth = static_cast<uint16_t>(FPicture.Width());
  JigInfo.PictureHeight = JigInfo.ScaledHeight = static_cast<uint16_t>(FPicture.Height());
  const TGrid grid = ChooseGrid(JigInfo.PictureWidth, JigInfo.PictureHeight,
                                static_cast<uint16_t>(JigInfo.RequestedPieces));
  JigInfo.Columns = static_cast<uint16_t>(grid.Columns);
  JigInfo.Rows = static_cast<uint16_t>(grid.Rows);
  JigInfo.PieceCount = static_cast<uint16_t>(grid.PieceCount);

  RandomState = static_cast<uint32_t>(JigInfo.Seed);
  BuildPieceMap(FForcedOldGenerator.value_or(IsPlaying() && OlderFormat()));
  // FIXME: the board tray holding every piece is created here once the tray
  // layer lands; until then the piece list alone.
  CreatePieceList();
  BuildMaskBuffer();
  BuildPieceImages(FMaskBuffer);
  // FIXME: the colour ranking replaces these measured averages when the colour
  // keys arrive.
  MeasureColors();
}

void TJigsaw::SetCutOptions(int oddness, int cutStyle) {
  JigInfo.Oddness = static_cast<uint16_t>(oddness);
  JigInfo.CutStyle = cutStyle;
}

void TJigsaw::RecutPieces(int scalePercent) {
  if (scalePercent == 0) return;
  const int64_t width = static_cast<int64_t>(JigInfo.PictureWidth) * scalePercent / 100;
  const int64_t height = static_cast<int64_t>(JigInfo.PictureHeight) * scalePercent / 100;
  // The scaled size is a 16-bit field and the picture must keep a pixel: a
  // scale outside that is refused before anything changes.
  if (width < 1 || height < 1 || width > gfx::MaxPictureSide || height > gfx::MaxPictureSide)
    throw ZoduError("The picture cannot be cut at a scale of " + std::to_string(scalePercent) + "%.");
  JigInfo.Scale = static_cast<int16_t>(scalePercent);
  JigInfo.ScaledWidth = static_cast<uint16_t>(width);
  JigInfo.ScaledHeight = static_cast<uint16_t>(height);

  RandomState = static_cast<uint32_t>(JigInfo.Seed);
  BuildPieceMap(FForcedOldGenerator.value_or(IsPlaying() && OlderFormat()));
  BuildMaskBuffer();
  FPicture = gfx::Stretched(FFullPicture, JigInfo.ScaledWidth, JigInfo.ScaledHeight);
  BuildPieceImages(FMaskBuffer);
}
