#include "board/boxes.h"

TBoxes::TBoxes(Host& host) : TPieces(host) {}

TBoxes::~TBoxes() = default;
