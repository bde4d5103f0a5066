// TMove: the redraw, moving and joining layer over the trays.
#pragma once
#include "board/boxes.h"

class TMove : public TBoxes {
public:
  explicit TMove(Host& host);
  ~TMove() override;
};
