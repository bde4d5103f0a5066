// TBoxes: the tray layer over the pieces. Tray 0 is the board; further trays
// come only from a saved game.
#pragma once
#include "pieces/piece.h"

class TBoxes : public TPieces {
public:
  explicit TBoxes(Host& host);
  ~TBoxes() override;
};
