// Whole cuts of the synthetic test picture against digests recorded from the
// plain pixel-by-pixel cut: the cut's steps may change how they work, never a
// byte of what they make (maps, masks, sheet, boxes, colour keys, sprites).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cut_fixture.h"

namespace {

// 64-bit FNV-1a over every product of a cut.
struct TDigest {
  uint64_t Value = 1469598103934665603ULL;
  void Add(const void* data, size_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
      Value = (Value ^ bytes[i]) * 1099511628211ULL;
  }
  void Add(int64_t number) { Add(&number, sizeof number); }
  template <typename T> void Add(const std::vector<T>& items) {
    Add(static_cast<int64_t>(items.size()));
    Add(items.data(), items.size() * sizeof(T));
  }
};

uint64_t CutDigest(CutPieces& pieces) {
  TDigest d;
  const TJigInfo& info = pieces.Info();
  for (int64_t size : {int64_t{info.CellSize}, int64_t{info.PieceExtent}, int64_t{info.SheetWidth},
                       int64_t{info.SheetHeight}, int64_t{info.MaskBytes}, int64_t{RandomState}})
    d.Add(size);
  d.Add(pieces.Maps.PieceMap);
  d.Add(pieces.Maps.WorkMap);
  d.Add(pieces.MaskBuffer());
  // The digests were taken of 32-bit pixels: the sheet widened gives the same bytes.
  const gfx::Bitmap sheet = gfx::Widened(pieces.ImageSheet());
  d.Add(sheet.Bits(), static_cast<size_t>(sheet.Width()) * sheet.Height() * sizeof(uint32_t));
  for (int k = 0; k < pieces.PieceTotal(); ++k) {
    const TFormPiece& p = pieces.Piece(k);
    for (int64_t v : {int64_t{p.HomeX}, int64_t{p.HomeY}, int64_t{p.Width}, int64_t{p.Height},
                      int64_t{p.SheetX}, int64_t{p.SheetY}, int64_t{p.ColorKey}})
      d.Add(v);
    d.Add(p.BevelSprite);
    d.Add(p.WoodSprite);
  }
  return d.Value;
}

TEST(CutRegression, EveryStyleAndOutlineCutsToTheRecordedBytes) {
  const struct {
    CutSpec Settings;
    uint64_t Digest;
  } cases[] = {
      {{120, 90, 4, 3, csClassic, 5, 7, osWood}, 0x7df53ba5ab30eb43ULL},
      {{160, 100, 5, 4, csMixture, 10, 99, osCard}, 0xfd7f3e6b332f4248ULL},
      {{100, 100, 3, 3, csSquares, 0, 1, osPaper}, 0x327c6029712f19d8ULL},
      {{130, 70, 4, 2, csStars, 7, 31, osWood}, 0x3cf24788ba713186ULL},
      {{90, 120, 3, 4, csBubbles, 3, 5, osCard}, 0x21a632ac5b874e53ULL},
      {{140, 100, 4, 3, csBlip, 8, 12, osNone}, 0x2e55cb91c4bfb339ULL},
      {{120, 90, 4, 3, csClassic, 6, 77, osWood, true}, 0x8343f4ed5a4eabdfULL},
      {{64, 48, 1, 1, csClassic, 5, 3, osWood}, 0x32ba26aab37a4857ULL},
      {{300, 40, 9, 1, csMixture, 9, 2024, osCard}, 0x44a50d384e737754ULL},
  };
  for (const auto& c : cases) {
    HeadlessHost host;
    CutPieces pieces(host);
    pieces.Cut(c.Settings);
    pieces.MeasureColors();
    EXPECT_EQ(CutDigest(pieces), c.Digest)
        << c.Settings.Width << "x" << c.Settings.Height << " " << c.Settings.Columns << "x"
        << c.Settings.Rows << " style " << c.Settings.Style << " oddness " << c.Settings.Oddness
        << " outline " << c.Settings.Outline;
  }
}

} // namespace
