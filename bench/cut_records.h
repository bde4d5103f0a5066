// The records every benchmark's cut starts from: a width x height picture
// asked for about requested pieces, cut style 1 at oddness 5.
#pragma once
#include <cstdint>

#include "pieces/grid.h"
#include "util/jiginfo.h"

inline void SetUpCutRecords(int width, int height, int requested) {
  ResetJigRecords();
  JigInfo.PictureWidth = JigInfo.ScaledWidth = static_cast<uint16_t>(width);
  JigInfo.PictureHeight = JigInfo.ScaledHeight = static_cast<uint16_t>(height);
  const TGrid grid = ChooseGrid(JigInfo.PictureWidth, JigInfo.PictureHeight, requested);
  JigInfo.Columns = static_cast<uint16_t>(grid.Columns);
  JigInfo.Rows = static_cast<uint16_t>(grid.Rows);
  JigInfo.PieceCount = static_cast<uint16_t>(grid.PieceCount);
  JigInfo.CutStyle = 1;
  JigInfo.Oddness = 5;
}
