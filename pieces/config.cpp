#include "pieces/config.h"

#include "host/host.h"
#include "util/jiginfo.h"

namespace {

constexpr int32_t LargestBoardSide = 32767;

// One section as it lies in the file.
struct TOptionsSection {
  bool ShowShadows, AllowRotation, AllowCheats, SoundOn, Music;
  int32_t OutlineStyle;
  bool GhostPicture;
  int32_t SnapDivisor, BoardWidth, BoardHeight, EndMark;
};

TOptionsSection DecodeSection(std::span<const uint8_t> b) {
  using namespace record;
  return {GetBool(b, 0), GetBool(b, 1), GetBool(b, 2), GetBool(b, 3), GetBool(b, 4), GetI32(b, 5),
          GetBool(b, 9), GetI32(b, 10), GetI32(b, 14), GetI32(b, 18), GetI32(b, 22)};
}

bool Acceptable(const TOptionsSection& s) {
  return s.EndMark == OptionsEndMark && s.OutlineStyle >= osNone && s.OutlineStyle <= osWood &&
         s.BoardWidth >= 0 && s.BoardWidth <= LargestBoardSide && s.BoardHeight >= 0 &&
         s.BoardHeight <= LargestBoardSide;
}

} // namespace

TJigConfig::TJigConfig(Host& host) : FHost(host) {
  ReadFromMenus();
}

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

void TJigConfig::SaveToFile(std::vector<uint8_t>& file) const {
  using namespace record;
  const size_t at = file.size();
  file.resize(at + OptionsSectionSize);
  const std::span<uint8_t> b = std::span<uint8_t>(file).subspan(at);
  PutBool(b, 0, ShowShadows);
  PutBool(b, 1, AllowRotation);
  PutBool(b, 2, AllowCheats);
  PutBool(b, 3, SoundOn);
  PutBool(b, 4, FHost.Ctl().Checked("Music"));
  PutI32(b, 5, OutlineStyle);
  PutBool(b, 9, GhostPicture);
  PutI32(b, 10, SnapDivisor);
  PutI32(b, 14, BoardWidth);
  PutI32(b, 18, BoardHeight);
  PutI32(b, 22, OptionsEndMark);
}

bool TJigConfig::LoadFromFile(std::span<const uint8_t> bytes) {
  if (bytes.size() < OptionsSectionSize) {
    ReadFromMenus();
    return false;
  }
  const TOptionsSection s = DecodeSection(bytes.first(OptionsSectionSize));
  if (!Acceptable(s)) {
    ReadFromMenus();
    return false;
  }
  ShowShadows = s.ShowShadows;
  AllowRotation = s.AllowRotation;
  AllowCheats = s.AllowCheats;
  SoundOn = s.SoundOn;
  OutlineStyle = s.OutlineStyle;
  GhostPicture = s.GhostPicture;
  SnapDivisor = s.SnapDivisor;
  BoardWidth = s.BoardWidth;
  BoardHeight = s.BoardHeight;

  Controls& c = FHost.Ctl();
  c.SetChecked("Shadows", ShowShadows);
  c.SetChecked("Rotation", AllowRotation);
  c.SetChecked("AllowCheating", AllowCheats);
  c.SetChecked("Sound", SoundOn);
  c.SetChecked("Music", s.Music);
  c.SetChecked("Ghostpicture", GhostPicture);
  c.Change("PaintBox1", [&](ControlState& state) {
    state.Width = BoardWidth;
    state.Height = BoardHeight;
  });
  c.SetDown("SpeedSound", c.Checked("Sound"));
  c.SetDown("SpeedMusic", c.Checked("Music"));
  ShowOutlineStyle(c, OutlineStyle);
  return true;
}

void ShowOutlineStyle(Controls& controls, int style) {
  controls.Change("Outlines", [style](ControlState& state) { state.Tag = style; });
  for (int i = osNone; i <= osWood; ++i)
    controls.SetChecked(OutlineItems[i], i == style);
}
