// TPieces: the lowest layer of the game object. It owns the pieces, the
// picture at the current scale, the sheets and the board buffer, and the
// options object; the layers above add trays, moving and the game itself.
#pragma once
#include <memory>

#include "gfx/bitmap.h"
#include "pieces/config.h"

class Host;

class TPieces {
public:
  explicit TPieces(Host& host);
  virtual ~TPieces();

  Host& GetHost() { return FHost; }
  TJigConfig& Config() { return *FConfig; }

protected:
  Host& FHost;
  std::unique_ptr<TJigConfig> FConfig;
  gfx::Bitmap FPicture; // the picture at the current scale
};
