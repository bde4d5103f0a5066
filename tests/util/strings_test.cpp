#include "util/strings.h"

#include <gtest/gtest.h>

namespace {

TEST(TextBeforeTest, PartBeforeTheFirstSeparator) {
  struct Case {
    const char* Separator;
    const char* Text;
    const char* Expected;
  };
  const Case cases[] = {
      {".", "v4.04", "v4"}, {".", "v4", "v4"},      {".", "1.2.3", "1"},  {".", ".hidden", ""},
      {".", "", ""},        {"::", "a::b::c", "a"}, {"::", "a:b", "a:b"}, {"", "whole", "whole"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TextBefore(c.Separator, c.Text), c.Expected)
        << "separator '" << c.Separator << "', text '" << c.Text << "'";
}

} // namespace
