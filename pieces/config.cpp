#include "pieces/config.h"

#include "host/host.h"

TJigConfig::TJigConfig(Host& host) : FHost(host) { ReadFromMenus(); }

void TJigConfig::PlaySound(int slot) {
  if (SoundOn) FHost.PlaySoundSlot(slot);
}

void TJigConfig::ReadFromMenus() {
  const Controls& c = FHost.Ctl();
  OutlineStyle = c.Get("Outlines").Tag;
  ShowShadows = c.Checked("Shadows");
  AllowRotation = c.Checked("Rotation");
  AllowCheats = c.Checked("AllowCheating");
  SoundOn = c.Checked("Sound");
  GhostPicture = c.Checked("Ghostpicture");
  BoardWidth = c.Get("PaintBox1").Width;
  BoardHeight = c.Get("PaintBox1").Height;
}
