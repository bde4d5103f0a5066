#include "pieces/config.h"

#include "util/jiginfo.h"

namespace {

constexpr int32_t LargestBoardSide = 32767;

enum OptionsOffset : size_t {
  opShowShadows = 0,
  opAllowRotation = 1,
  opAllowCheats = 2,
  opSoundOn = 3,
  opMusic = 4,
  opOutlineStyle = 5,
  opGhostPicture = 9,
  opSnapDivisor = 10,
  opBoardWidth = 14,
  opBoardHeight = 18,
  opEndMark = 22
};

// The section's fields once, for both directions.
template <class Coder, class Options> void OptionsFields(Coder& c, Options& o) {
  c.Bool(opShowShadows, o.ShowShadows);
  c.Bool(opAllowRotation, o.AllowRotation);
  c.Bool(opAllowCheats, o.AllowCheats);
  c.Bool(opSoundOn, o.SoundOn);
  c.Bool(opMusic, o.Music);
  c.I32(opOutlineStyle, o.OutlineStyle);
  c.Bool(opGhostPicture, o.GhostPicture);
  c.I32(opSnapDivisor, o.SnapDivisor);
  c.I32(opBoardWidth, o.BoardWidth);
  c.I32(opBoardHeight, o.BoardHeight);
  c.I32(opEndMark, o.EndMark);
}

bool Acceptable(const TSavedOptions& s) {
  return s.EndMark == OptionsEndMark && s.OutlineStyle >= osNone && s.OutlineStyle <= osWood &&
         s.BoardWidth >= 0 && s.BoardWidth <= LargestBoardSide && s.BoardHeight >= 0 &&
         s.BoardHeight <= LargestBoardSide;
}

} // namespace

std::optional<TSavedOptions> DecodeOptions(std::span<const uint8_t> bytes) {
  if (bytes.size() < OptionsSectionSize) return std::nullopt;
  TSavedOptions options;
  record::TReader reader(bytes.first(OptionsSectionSize));
  OptionsFields(reader, options);
  return options;
}

void TJigConfig::SaveToFile(std::vector<uint8_t>& file, bool music) const {
  const TSavedOptions options{ShowShadows, AllowRotation, AllowCheats,   SoundOn,
                              music,       OutlineStyle,  GhostPicture,  SnapDivisor,
                              BoardWidth,  BoardHeight,   OptionsEndMark};
  const size_t at = file.size();
  file.resize(at + OptionsSectionSize);
  record::TWriter writer(std::span<uint8_t>(file).subspan(at));
  OptionsFields(writer, options);
}

bool TJigConfig::LoadFromFile(std::span<const uint8_t> bytes, bool& music) {
  const std::optional<TSavedOptions> section = DecodeOptions(bytes);
  if (!section || !Acceptable(*section)) return false;
  const TSavedOptions& s = *section;
  ShowShadows = s.ShowShadows;
  AllowRotation = s.AllowRotation;
  AllowCheats = s.AllowCheats;
  SoundOn = s.SoundOn;
  OutlineStyle = s.OutlineStyle;
  GhostPicture = s.GhostPicture;
  SnapDivisor = s.SnapDivisor;
  BoardWidth = s.BoardWidth;
  BoardHeight = s.BoardHeight;
  music = s.Music;
  return true;
}
