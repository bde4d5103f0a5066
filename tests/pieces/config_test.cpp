// TJigConfig as plain data: the 26-byte options section it saves, and a
// section loaded whole into the object or, damaged, not at all.
#include "pieces/config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every field, in declaration order, for whole-object comparisons.
std::vector<int> Fields(const TJigConfig& c) {
  // A new field must be added here too, or the whole-object checks below pass without looking at
  // it; the literal list in the load test relies on this order.
  return {c.ShowShadows,  c.AllowRotation, c.AllowCheats, c.SoundOn,     c.GhostPicture,
          c.OutlineStyle, c.SnapDivisor,   c.BoardWidth,  c.BoardHeight, c.GhostIntensity};
}

TEST(JigConfig, SavesTheTwentySixByteSection) {
  TJigConfig config;
  config.ShowShadows = true;
  config.AllowRotation = false;
  config.AllowCheats = true;
  config.SoundOn = false;
  config.GhostPicture = true;
  config.OutlineStyle = osWood;
  config.SnapDivisor = 4;
  config.BoardWidth = 0x1234;
  config.BoardHeight = 0x0201;
  // The byte already in the vector must survive, which shows that saving appends instead of
  // overwriting.
  std::vector<uint8_t> file = {0xAA};
  config.SaveToFile(file, false);
  // After 0xAA come five flag bytes, the fifth being music, then the outline style in four bytes,
  // the ghost picture flag, and four bytes each for snap divisor, width, height and the end mark
  // 4. Numbers are stored low byte first, so 0x1234 gives 0x34, 0x12, 0, 0.
  EXPECT_EQ(file, (std::vector<uint8_t>{0xAA, 1,    0,    1, 0, 0,    3,    0, 0, 0, 1, 4, 0, 0,
                                        0,    0x34, 0x12, 0, 0, 0x01, 0x02, 0, 0, 4, 0, 0, 0}));
  file.clear();
  config.SaveToFile(file, true);
  ASSERT_EQ(file.size(), OptionsSectionSize);
  EXPECT_EQ(file[4], 1) << "the music setting";
}

TEST(JigConfig, LoadsASectionIntoTheObjectWithItsMusicSetting) {
  TJigConfig saved;
  saved.ShowShadows = false;
  saved.AllowRotation = true;
  saved.AllowCheats = false;
  saved.SoundOn = false;
  saved.GhostPicture = true;
  saved.OutlineStyle = osPaper;
  saved.SnapDivisor = 10;
  saved.BoardWidth = 777;
  saved.BoardHeight = 555;
  std::vector<uint8_t> file;
  saved.SaveToFile(file, true);

  TJigConfig config;
  // The ghost intensity has no place in the section, so the 2 set here must outlast the load.
  config.GhostIntensity = 2;
  bool music = false;
  ASSERT_TRUE(config.LoadFromFile(file, music));
  EXPECT_EQ(Fields(config), (std::vector<int>{0, 1, 0, 0, 1, osPaper, 10, 777, 555, 2}));
  EXPECT_TRUE(music);
}

TEST(JigConfig, ADamagedSectionChangesNoField) {
  TJigConfig saved;
  saved.SnapDivisor = 10;
  saved.OutlineStyle = osNone;
  std::vector<uint8_t> good;
  // Music is saved as on, so a rejected load that still passed it out would turn the false below
  // into true.
  saved.SaveToFile(good, true);

  auto with = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> bytes = good;
    bytes[at] = value;
    return bytes;
  };
  // Offsets count from the section's start: 8 and 17 are the top bytes of style and width, so 0x80
  // or 0xFF there sets the sign, while 0x80 at 20 adds 0x800000 to the height.
  const struct {
    std::string Name;
    std::vector<uint8_t> Bytes;
  } cases[] = {
      {"empty", {}},
      {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"end mark 5", with(22, 5)},
      {"end mark in the wrong byte", with(23, 4)},
      {"outline style 4", with(5, 4)},
      {"negative outline style", with(8, 0x80)},
      {"negative board width", with(17, 0xFF)},
      {"board height beyond 16 bits", with(20, 0x80)},
  };
  for (const auto& c : cases) {
    TJigConfig config;
    config.ShowShadows = true;
    // Differs from the saved 10, so a partial load would show.
    config.SnapDivisor = 3;
    config.GhostIntensity = 1;
    const std::vector<int> before = Fields(config);
    bool music = false;
    EXPECT_FALSE(config.LoadFromFile(c.Bytes, music)) << c.Name;
    EXPECT_EQ(Fields(config), before) << c.Name;
    EXPECT_FALSE(music) << c.Name;
  }
}

} // namespace
