#include "board/move.h"

TMove::TMove(Host& host) : TBoxes(host) {}

TMove::~TMove() = default;
