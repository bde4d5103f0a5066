// A piece layer cut on a synthetic picture, for the piece tests: sets the
// jigsaw description for a grid, seeds the generator and runs the cut's steps
// in the order puzzle generation runs them, keeping copies of both maps.
#pragma once
#include <cstdint>
#include <vector>

#include "game/host_view.h"
#include "gfx/bitmap.h"
#include "host/headless_host.h"
#include "pieces/piece.h"
#include "util/jiginfo.h"
#include "util/random.h"

struct CutSpec {
  int Width = 0;
  int Height = 0;
  int Columns = 0;
  int Rows = 0;
  int Style = 1;
  int Oddness = 1;
  int32_t Seed = 12345;
  int Outline = osCard;
  bool Old = false;
};

// A picture without black pixels, different at every pixel.
inline gfx::Bitmap24 TestPicture(int width, int height) {
  gfx::Bitmap24 picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.SetPixel(x, y,
                       gfx::RGBPixel(1 + (x * 7) % 255, 1 + (y * 5) % 255, 1 + (x + y) % 200));
  return picture;
}

class CutPieces : public TOverHost<TPieces> {
public:
  explicit CutPieces(Host& host) : TOverHost<TPieces>(host) {}

  void Cut(const CutSpec& settings) {
    FJigInfo = TJigInfo{};
    FJigInfo.PictureWidth = FJigInfo.ScaledWidth = static_cast<uint16_t>(settings.Width);
    FJigInfo.PictureHeight = FJigInfo.ScaledHeight = static_cast<uint16_t>(settings.Height);
    FJigInfo.Columns = static_cast<uint16_t>(settings.Columns);
    FJigInfo.Rows = static_cast<uint16_t>(settings.Rows);
    FJigInfo.PieceCount = static_cast<uint16_t>(settings.Columns * settings.Rows);
    FJigInfo.CutStyle = settings.Style;
    FJigInfo.Oddness = static_cast<uint16_t>(settings.Oddness);
    FJigInfo.Seed = settings.Seed;
    FConfig->OutlineStyle = settings.Outline;
    FPicture = TestPicture(settings.Width, settings.Height);
    KeepCutMaps(&Maps);
    RandomState = static_cast<uint32_t>(settings.Seed);
    BuildPieceMap(settings.Old);
    CreatePieceList();
    BuildMaskBuffer();
    BuildPieceImages(FMaskBuffer);
    KeepCutMaps(nullptr);
  }

  void RebuildOutlines(int style) {
    FConfig->OutlineStyle = style;
    BuildOutlineSprites(FMaskBuffer);
  }

  uint8_t LineAt(int x, int y) const {
    return Maps.PieceMap[static_cast<size_t>(y) * FJigInfo.ScaledWidth + x];
  }
  uint8_t WorkAt(int x, int y) const {
    return Maps.WorkMap[static_cast<size_t>(y) * FJigInfo.ScaledWidth + x];
  }

  TCutSnapshots Maps;
};
