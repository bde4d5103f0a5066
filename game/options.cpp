/*
 * Moves the player's options between the menu controls and TJigConfig. A loaded options section
 * goes into config first and from there to the menus; a refused one makes config read the menus
 * again. The music mark has no place in config, so it travels beside it, as a separate argument.
 */
#include "game/options.h"

void ShowOutlineStyle(Controls& menus, int style) {
  // A style outside osNone to osWood is still kept in Tag but leaves no radio item checked.
  menus.Change("Outlines", [style](ControlState& state) { state.Tag = style; });
  for (int i = osNone; i <= osWood; ++i)
    menus.SetChecked(OutlineItems[i], i == style);
}

void ReadOptionsFromMenus(const Controls& menus, TJigConfig& config) {
  config.OutlineStyle = menus.Get("Outlines").Tag;
  config.ShowShadows = menus.Checked("Shadows");
  config.AllowRotation = menus.Checked("Rotation");
  config.AllowCheats = menus.Checked("AllowCheating");
  config.SoundOn = menus.Checked("Sound");
  config.GhostPicture = menus.Checked("Ghostpicture");
  config.BoardWidth = menus.Get("PaintBox1").Width;
  config.BoardHeight = menus.Get("PaintBox1").Height;
}

bool LoadOptions(std::span<const uint8_t> bytes, TJigConfig& config, Controls& menus) {
  bool music = false;
  if (!config.LoadFromFile(bytes, music)) {
    ReadOptionsFromMenus(menus, config);
    return false;
  }
  menus.SetChecked("Shadows", config.ShowShadows);
  menus.SetChecked("Rotation", config.AllowRotation);
  menus.SetChecked("AllowCheating", config.AllowCheats);
  menus.SetChecked("Sound", config.SoundOn);
  menus.SetChecked("Music", music);
  menus.SetChecked("Ghostpicture", config.GhostPicture);
  // StartJigsaw later cuts this size down to the room the screen has.
  menus.Change("PaintBox1", [&](ControlState& state) {
    state.Width = config.BoardWidth;
    state.Height = config.BoardHeight;
  });
  // The buttons copy the menu marks, so those must be set first.
  menus.SetDown("SpeedSound", menus.Checked("Sound"));
  menus.SetDown("SpeedMusic", menus.Checked("Music"));
  ShowOutlineStyle(menus, config.OutlineStyle);
  return true;
}

void SaveOptions(const TJigConfig& config, const Controls& menus, std::vector<uint8_t>& file) {
  config.SaveToFile(file, menus.Checked("Music"));
}
