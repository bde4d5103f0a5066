#include "game/jigsaw.h"

#include <filesystem>

#include "host/host.h"

TJigsaw::TJigsaw(Host& host, const std::string& giftFile) : TMove(host), FGiftFile(giftFile) {
  host.Ctl().Change("PaintBox1", [](ControlState& s) { s.Color = 0xFFFFFF; });
}

TJigsaw::~TJigsaw() = default;

void TJigsaw::SetState(GameState state) { FGameState = state; }

void TJigsaw::SetSound(bool on) {
  Config().SoundOn = on;
  if (on) Config().PlaySound(1);
}
