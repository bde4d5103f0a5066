// TJigConfig over the headless host's menus, without a game: what it reads
// from the menus and keeps, the 26-byte options section it saves, and a
// section loaded whole into the object and the menus or, damaged, not at all.
#include "pieces/config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless_host.h"

namespace {

// Every field, in declaration order, for whole-object comparisons.
std::vector<int> Fields(const TJigConfig& c) {
  return {c.ShowShadows,  c.AllowRotation, c.AllowCheats, c.SoundOn,     c.GhostPicture,
          c.OutlineStyle, c.SnapDivisor,   c.BoardWidth,  c.BoardHeight, c.GhostIntensity};
}

TEST(JigConfig, ReadsTheMenusButKeepsSnapDivisorAndGhostIntensity) {
  HeadlessHost host;
  Controls& c = host.Ctl();
  TJigConfig config(host);
  EXPECT_EQ(Fields(config), (std::vector<int>{1, 0, 1, 1, 0, osCard, 0, 603, 432, 0}))
      << "the designed menus";
  config.SnapDivisor = 6;
  config.GhostIntensity = 3;
  c.SetChecked("Shadows", false);
  c.SetChecked("Rotation", true);
  c.SetChecked("AllowCheating", false);
  c.SetChecked("Sound", false);
  c.SetChecked("Ghostpicture", true);
  c.Change("Outlines", [](ControlState& s) { s.Tag = osWood; });
  c.Change("PaintBox1", [](ControlState& s) {
    s.Width = 321;
    s.Height = 123;
  });
  config.ReadFromMenus();
  EXPECT_EQ(Fields(config), (std::vector<int>{0, 1, 0, 0, 1, osWood, 6, 321, 123, 3}));
}

TEST(JigConfig, SavesTheTwentySixByteSection) {
  HeadlessHost host;
  host.Ctl().SetChecked("Music", false);
  TJigConfig config(host);
  config.ShowShadows = true;
  config.AllowRotation = false;
  config.AllowCheats = true;
  config.SoundOn = false;
  config.GhostPicture = true;
  config.OutlineStyle = osWood;
  config.SnapDivisor = 4;
  config.BoardWidth = 0x1234;
  config.BoardHeight = 0x0201;
  std::vector<uint8_t> file = {0xAA};
  config.SaveToFile(file);
  EXPECT_EQ(file, (std::vector<uint8_t>{0xAA, 1,    0,    1, 0, 0,    3,    0, 0, 0, 1, 4, 0, 0,
                                        0,    0x34, 0x12, 0, 0, 0x01, 0x02, 0, 0, 4, 0, 0, 0}));
  host.Ctl().SetChecked("Music", true);
  file.clear();
  config.SaveToFile(file);
  ASSERT_EQ(file.size(), OptionsSectionSize);
  EXPECT_EQ(file[4], 1) << "the Music check mark";
}

TEST(JigConfig, LoadsASectionIntoTheObjectAndTheMenus) {
  HeadlessHost saver;
  saver.Ctl().SetChecked("Music", false);
  TJigConfig saved(saver);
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
  saved.SaveToFile(file);

  HeadlessHost host;
  TJigConfig config(host);
  config.GhostIntensity = 2;
  ASSERT_TRUE(config.LoadFromFile(file));
  EXPECT_EQ(Fields(config), (std::vector<int>{0, 1, 0, 0, 1, osPaper, 10, 777, 555, 2}));
  const Controls& c = host.Ctl();
  EXPECT_EQ(c.Get("Outlines").Tag, osPaper);
  for (int i = osNone; i <= osWood; ++i)
    EXPECT_EQ(c.Checked(OutlineItems[i]), i == osPaper) << OutlineItems[i];
  EXPECT_FALSE(c.Checked("Shadows"));
  EXPECT_TRUE(c.Checked("Rotation"));
  EXPECT_FALSE(c.Checked("AllowCheating"));
  EXPECT_FALSE(c.Checked("Sound"));
  EXPECT_FALSE(c.Checked("Music"));
  EXPECT_TRUE(c.Checked("Ghostpicture"));
  EXPECT_FALSE(c.Get("SpeedSound").Down);
  EXPECT_FALSE(c.Get("SpeedMusic").Down);
  EXPECT_EQ(c.Get("PaintBox1").Width, 777);
  EXPECT_EQ(c.Get("PaintBox1").Height, 555);
}

TEST(JigConfig, ADamagedSectionChangesNoFieldAndTheMenusStay) {
  HeadlessHost saver;
  TJigConfig saved(saver);
  saved.SnapDivisor = 10;
  saved.OutlineStyle = osNone;
  std::vector<uint8_t> good;
  saved.SaveToFile(good);

  auto with = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> bytes = good;
    bytes[at] = value;
    return bytes;
  };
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
    HeadlessHost host;
    TJigConfig config(host);
    config.SnapDivisor = 3;
    config.GhostIntensity = 1;
    const Controls menus = host.Ctl();
    EXPECT_FALSE(config.LoadFromFile(c.Bytes)) << c.Name;
    // As the menus say, and nothing half-read: SnapDivisor keeps its value.
    TJigConfig fromMenus(host);
    fromMenus.SnapDivisor = 3;
    fromMenus.GhostIntensity = 1;
    EXPECT_EQ(Fields(config), Fields(fromMenus)) << c.Name;
    EXPECT_EQ(host.Ctl().Get("Outlines").Tag, menus.Get("Outlines").Tag) << c.Name;
    EXPECT_EQ(host.Ctl().Get("PaintBox1"), menus.Get("PaintBox1")) << c.Name;
  }
}

} // namespace
