/*
 * Checks the conversion of colour names and numbers to 32-bit values and back, and the default
 * system colours. Refused text gives an empty optional, so black, which is 0, stays distinct from
 * failure.
 */
#include "util/colors.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(ColorNamesTest, ConvertsIdentifiersAndNumbers) {
  struct Case {
    const char* Name;
    uint32_t Value;
  };
  // Negative numbers wrap to 32 bits: -2147483643 is 2^32 - 2147483643 = 0x80000005, the same as
  // clWindow.
  const Case cases[] = {
      {"clWindow", 0x80000005},     {"CLWINDOW", 0x80000005},
      {"clWhite", 0xFFFFFF},        {"clBlack", 0},
      {"clRed", 0x0000FF},          {"clBtnFace", 0x8000000F},
      {"clWindowText", 0x80000008}, {"clInfoBk", 0x80000018},
      {"clNone", 0x1FFFFFFF},       {"255", 255},
      {"-2147483643", 0x80000005},  {"$FF0000", 0xFF0000},
      {"$80000005", 0x80000005},    {"$ffffffff", 0xFFFFFFFF},
      {"-$10", 0xFFFFFFF0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StringToColor(c.Name), c.Value) << c.Name;
}

TEST(ColorNamesTest, RefusesWhatIsNeitherIdentifierNorNumber) {
  // 2147483648 is one more than a signed 32-bit number holds, and $100000000 needs 33 bits.
  for (const char* name :
       {"", "clWindo", "Window", "$", "12a", "$1G", "2147483648", "$100000000", " 12", "0x10"})
    EXPECT_FALSE(StringToColor(name).has_value()) << name;
}

TEST(ColorNamesTest, NamesAColourByItsFirstIdentifierElseHex) {
  EXPECT_EQ(ColorToString(0x80000005), "clWindow");
  EXPECT_EQ(ColorToString(0xC0C0C0), "clSilver");
  EXPECT_EQ(ColorToString(0x123456), "$00123456");
  EXPECT_EQ(StringToColor(ColorToString(0x00ABCDEF)), 0x00ABCDEFu);
}

TEST(ColorNamesTest, ClassicSystemColours) {
  EXPECT_EQ(DefaultSystemColor(COLOR_WINDOW), 0xFFFFFFu);
  EXPECT_EQ(DefaultSystemColor(COLOR_WINDOWTEXT), 0u);
  EXPECT_EQ(DefaultSystemColor(COLOR_BTNFACE), 0xC0C0C0u);
  EXPECT_EQ(DefaultSystemColor(COLOR_INFOBK), 0xE1FFFFu);
  // An index without a colour gives 0.
  EXPECT_EQ(DefaultSystemColor(99), 0u);
}

} // namespace
