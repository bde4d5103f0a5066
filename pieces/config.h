// TJigConfig: the options the engine consults while it works, copied from the
// main window's menu check marks (the visible truth) by ReadFromMenus. One
// instance, owned by the game object; saved only with a saved game.
#pragma once
#include <cstdint>

class Host;

enum OutlineStyleIndex { osNone = 0, osPaper = 1, osCard = 2, osWood = 3 };

class TJigConfig {
public:
  explicit TJigConfig(Host& host);

  // Copies the menu state into the object; SnapDivisor and GhostIntensity stay.
  void ReadFromMenus();
  bool IsWoodOutline() const { return OutlineStyle == osWood; }
  // Plays a sound slot when sound effects are on.
  void PlaySound(int slot);

  bool ShowShadows = false;
  bool AllowRotation = false;
  bool AllowCheats = false;
  bool SoundOn = false;
  bool GhostPicture = false;
  int32_t OutlineStyle = osCard;
  int32_t SnapDivisor = 0;
  int32_t BoardWidth = 0;
  int32_t BoardHeight = 0;
  int32_t GhostIntensity = 0;

private:
  Host& FHost;
};
