// TJigConfig: the options the engine consults while it works, plain data that
// the game copies from the main window's menu check marks (the visible truth).
// One instance, owned by the game object; saved only with a saved game, as
// the 26-byte options section. A section is read whole into a temporary and
// checked before anything changes: a short or damaged one changes no field.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

enum OutlineStyleIndex { osNone = 0, osPaper = 1, osCard = 2, osWood = 3 };

// The options section of a saved game and the mark that closes it.
inline constexpr size_t OptionsSectionSize = 26;
inline constexpr int32_t OptionsEndMark = 4;

// One options section as it lies in a saved game.
struct TSavedOptions {
  bool ShowShadows = false, AllowRotation = false, AllowCheats = false, SoundOn = false;
  bool Music = false;
  int32_t OutlineStyle = 0;
  bool GhostPicture = false;
  int32_t SnapDivisor = 0, BoardWidth = 0, BoardHeight = 0, EndMark = 0;
};
// The section at the start of bytes; none when fewer bytes than a section
// follow. Its values are as stored, unchecked.
std::optional<TSavedOptions> DecodeOptions(std::span<const uint8_t> bytes);

// The snapping distances' divisors; play always uses the entry at index 2.
inline constexpr int32_t SnapDivisors[5] = {2, 3, 4, 6, 10};
inline constexpr int32_t PlayingSnapDivisor = SnapDivisors[2];

class TJigConfig {
public:
  bool IsWoodOutline() const { return OutlineStyle == osWood; }

  // Appends the options section, with the music setting given, to file.
  void SaveToFile(std::vector<uint8_t>& file, bool music) const;
  // Reads the options section at the start of bytes. A whole section with the
  // end mark 4 and values the menus have (an outline style 0 .. 3, a board of
  // 0 .. 32767 pixels each way) is taken, and music holds its music setting:
  // true. Any other section is not taken and changes nothing: false.
  bool LoadFromFile(std::span<const uint8_t> bytes, bool& music);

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
};
