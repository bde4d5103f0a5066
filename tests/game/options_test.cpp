// The player options between the headless host's menus and TJigConfig: what
// is read from the menus and kept, the saved section's music mark, and a
// section loaded whole into the object and the menus or, damaged, not at all.
#include "game/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless_host.h"

namespace {

// Every field, in declaration order, for whole-object comparisons.
std::vector<int> Fields(const TJigConfig& c) {
  // The flags become 0 or 1, so one vector comparison covers the whole object and a failure prints
  // all the values. A field added to TJigConfig has to be added here too, or these tests will not
  // notice it.
  return {c.ShowShadows,  c.AllowRotation, c.AllowCheats, c.SoundOn,     c.GhostPicture,
          c.OutlineStyle, c.SnapDivisor,   c.BoardWidth,  c.BoardHeight, c.GhostIntensity};
}

TEST(Options, ReadsTheMenusButKeepsSnapDivisorAndGhostIntensity) {
  HeadlessHost host;
  Controls& c = host.Ctl();
  TJigConfig config;
  ReadOptionsFromMenus(c, config);
  // The zeros for SnapDivisor and GhostIntensity come from the new object and not from a menu.
  EXPECT_EQ(Fields(config), (std::vector<int>{1, 0, 1, 1, 0, osCard, 0, 603, 432, 0}))
      << "the designed menus";
  // Values other than zero, so that a read which reset these two fields would show.
  config.SnapDivisor = 6;
  config.GhostIntensity = 3;
  c.SetChecked("Shadows", false);
  c.SetChecked("Rotation", true);
  c.SetChecked("AllowCheating", false);
  c.SetChecked("Sound", false);
  c.SetChecked("Ghostpicture", true);
  // The outline style is held in the Tag of the Outlines item, and the board size is the size of
  // the paint box itself.
  c.Change("Outlines", [](ControlState& s) { s.Tag = osWood; });
  c.Change("PaintBox1", [](ControlState& s) {
    s.Width = 321;
    s.Height = 123;
  });
  ReadOptionsFromMenus(c, config);
  EXPECT_EQ(Fields(config), (std::vector<int>{0, 1, 0, 0, 1, osWood, 6, 321, 123, 3}));
}

TEST(Options, SaveWithTheMusicCheckMark) {
  HeadlessHost host;
  const TJigConfig config;
  for (const bool music : {false, true}) {
    // Music has no field in TJigConfig; its mark is taken from the menu at saving and put into
    // byte 4 of the section.
    host.Ctl().SetChecked("Music", music);
    std::vector<uint8_t> file;
    SaveOptions(config, host.Ctl(), file);
    ASSERT_EQ(file.size(), OptionsSectionSize);
    EXPECT_EQ(file[4], music ? 1 : 0);
  }
}

TEST(Options, LoadASectionIntoTheObjectAndTheMenus) {
  TJigConfig saved;
  // Each value set here differs from what the designed menus give, so a field that was not loaded
  // would keep its old value and be seen.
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
  saved.SaveToFile(file, false);

  HeadlessHost host;
  TJigConfig config;
  ReadOptionsFromMenus(host.Ctl(), config);
  // The section does not carry this field over: the saved object's own value is lost, and the 2
  // must outlast the load.
  config.GhostIntensity = 2;
  ASSERT_TRUE(LoadOptions(file, config, host.Ctl()));
  EXPECT_EQ(Fields(config), (std::vector<int>{0, 1, 0, 0, 1, osPaper, 10, 777, 555, 2}));
  const Controls& c = host.Ctl();
  EXPECT_EQ(c.Get("Outlines").Tag, osPaper);
  // The outline items work as a group: the loaded style's item is checked and the others must be
  // cleared.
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

TEST(Options, ADamagedSectionReadsTheMenusAndTheMenusStay) {
  TJigConfig saved;
  saved.SnapDivisor = 10;
  saved.OutlineStyle = osNone;
  std::vector<uint8_t> damaged;
  saved.SaveToFile(damaged, false);
  // The values before this mark are intact, so a loader that stored them as it read would leave
  // SnapDivisor at 10 before finding the damage.
  damaged[22] = 5; // the end mark

  HeadlessHost host;
  TJigConfig config;
  config.SnapDivisor = 3;
  config.GhostIntensity = 1;
  // A copy taken before the load, to compare with the live controls afterwards.
  const Controls menus = host.Ctl();
  // False does not mean that config is untouched: it is filled from the menus instead.
  EXPECT_FALSE(LoadOptions(damaged, config, host.Ctl()));
  // As the menus say, and nothing half-read: SnapDivisor keeps its value.
  TJigConfig fromMenus;
  ReadOptionsFromMenus(menus, fromMenus);
  fromMenus.SnapDivisor = 3;
  fromMenus.GhostIntensity = 1;
  EXPECT_EQ(Fields(config), Fields(fromMenus));
  EXPECT_EQ(host.Ctl().Get("Outlines").Tag, menus.Get("Outlines").Tag);
  EXPECT_EQ(host.Ctl().Get("PaintBox1"), menus.Get("PaintBox1"));
}

} // namespace
