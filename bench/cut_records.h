// The records every benchmark's cut starts from: a width x height picture
// asked for about requested pieces, cut style 1 at oddness 5.
#pragma once
#include <cstdint>

#include "pieces/grid.h"
#include "util/jiginfo.h"

inline void SetUpCutRecords(TJigInfo& info, int width, int height, int requested) {
  info = TJigInfo{};
  info.PictureWidth = info.ScaledWidth = static_cast<uint16_t>(width);
  info.PictureHeight = info.ScaledHeight = static_cast<uint16_t>(height);
  const TGrid grid = ChooseGrid(info.PictureWidth, info.PictureHeight, requested);
  info.Columns = static_cast<uint16_t>(grid.Columns);
  info.Rows = static_cast<uint16_t>(grid.Rows);
  info.PieceCount = static_cast<uint16_t>(grid.PieceCount);
  info.CutStyle = 1;
  info.Oddness = 5;
}
