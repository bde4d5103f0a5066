#include "pieces/piece.h"

#include "host/host.h"

TPieces::TPieces(Host& host) : FHost(host), FConfig(std::make_unique<TJigConfig>(host)) {}

TPieces::~TPieces() = default;
