#include "game/zodu_file.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/error.h"

namespace {

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = v >> 8;
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutChars(std::vector<uint8_t>& b, size_t at, const std::string& s) {
  std::memcpy(b.data() + at, s.data(), s.size());
}
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  return {values.begin(), values.end()};
}
std::vector<uint8_t> Slice(const std::vector<uint8_t>& b, size_t at, size_t n) {
  return {b.begin() + at, b.begin() + at + n};
}

TZoduTrailer DistinctTrailer() {
  TZoduTrailer t;
  t.Size = 3421;
  t.PictureOffset = 0x11223344;
  t.PictureLength = 0x55667788;
  t.MusicOffset = 0x99AABBCC;
  t.MusicLength = -2;
  t.Version = "v4.04";
  t.Created = 38081.5;
  t.Title = "Coffee";
  t.Creator = "Ann";
  t.InfoText = "About";
  t.BackColor = static_cast<int32_t>(0x8000000F);
  t.PieceCount = -300;
  t.Oddness = 7;
  t.Seed = -123456789;
  t.StartText = "Hello";
  t.CloseText = "Bye";
  t.StartFont = {0x80000008, -11, 1, 9, 5, "MS Sans Serif"};
  t.CloseFont = {0x00FF00, 14, 2, 0, 8, "Arial"};
  t.StartColorName = "clWindow";
  t.CloseColorName = "$00FF00";
  t.StartAlignment = 1;
  t.CloseAlignment = 2;
  t.CutStyle = 6;
  t.OutlineStyle = 3;
  t.RotationOn = 1;
  return t;
}

TEST(ZoduTrailerTest, RecordSizes) {
  EXPECT_EQ(ZoduTrailerSize, 3421u);
  EXPECT_EQ(ZoduFontSize, 41u);
  EXPECT_EQ(EncodeZoduTrailer(TZoduTrailer{}).size(), 3421u);
}

TEST(ZoduTrailerTest, EncodesEveryFieldAtItsOffset) {
  const std::vector<uint8_t> b = EncodeZoduTrailer(DistinctTrailer());
  struct Case {
    size_t At;
    std::vector<uint8_t> Expected;
  };
  const Case cases[] = {
      {0, Bytes({0x5D, 0x0D})},
      {2, Bytes({0x44, 0x33, 0x22, 0x11})},
      {6, Bytes({0x88, 0x77, 0x66, 0x55})},
      {10, Bytes({0xCC, 0xBB, 0xAA, 0x99})},
      {14, Bytes({0xFE, 0xFF, 0xFF, 0xFF})},
      {18, Bytes({5, 'v', '4', '.', '0', '4', 0})},
      {34, Bytes({0, 0, 0, 0, 0x30, 0x98, 0xE2, 0x40})}, // 38081.5
      {42, Bytes({6, 'C', 'o', 'f', 'f', 'e', 'e', 0})},
      {107, Bytes({3, 'A', 'n', 'n', 0})},
      {172, Bytes({'A', 'b', 'o', 'u', 't', 0})},
      {1197, Bytes({0x0F, 0, 0, 0x80})},
      {1201, Bytes({0xD4, 0xFE})},
      {1203, Bytes({7, 0})},
      {1205, Bytes({0xEB, 0x32, 0xA4, 0xF8})},
      {1209, Bytes({'H', 'e', 'l', 'l', 'o', 0})},
      {2234, Bytes({'B', 'y', 'e', 0})},
      {3259, Bytes({0x08, 0, 0, 0x80, 0xF5, 0xFF, 1, 9, 5, 13, 'M', 'S'})},
      {3300, Bytes({0, 0xFF, 0, 0, 14, 0, 2, 0, 8, 5, 'A', 'r', 'i', 'a', 'l', 0})},
      {3341, Bytes({8, 'c', 'l', 'W', 'i', 'n', 'd', 'o', 'w', 0})},
      {3374, Bytes({7, '$', '0', '0', 'F', 'F', '0', '0', 0})},
      {3407, Bytes({1, 2})},
      {3409, Bytes({6, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0})},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Slice(b, c.At, c.Expected.size()), c.Expected) << "offset " << c.At;
  // Unused capacity is zero: the last byte of each text buffer and short string.
  EXPECT_EQ(b[1196], 0);
  EXPECT_EQ(b[3299], 0);
  EXPECT_EQ(b[3406], 0);
}

TEST(ZoduTrailerTest, DecodesAHandBuiltRecord) {
  std::vector<uint8_t> b(3421, 0);
  Put16(b, 0, 3421);
  Put32(b, 2, 895488);
  Put32(b, 6, 99427);
  Put32(b, 10, 994915);
  Put32(b, 14, 0);
  b[18] = 5;
  PutChars(b, 19, "v4.04");
  Put32(b, 38, 0x40E29830); // 38081.5, high half of the double
  b[42] = 3;
  PutChars(b, 43, "Sea");
  PutChars(b, 172, "Info text");
  Put32(b, 1197, 0x00C0C0C0);
  Put16(b, 1201, 99);
  Put16(b, 1203, 1);
  Put32(b, 1205, 0xFFFFFFFF);
  PutChars(b, 1209, "Welcome");
  Put32(b, 3259, 0x80000008);
  Put16(b, 3263, 0xFFF5);
  b[3268] = 13;
  PutChars(b, 3269, "MS Sans Serif");
  b[3341] = 8;
  PutChars(b, 3342, "clWindow");
  b[3407] = 2;
  b[3408] = 0;
  Put32(b, 3409, 1);
  Put32(b, 3413, 2);
  Put32(b, 3417, 0);

  TZoduTrailer t = DecodeZoduTrailer(b);
  EXPECT_EQ(t.Size, 3421);
  EXPECT_EQ(t.PictureOffset, 895488u);
  EXPECT_EQ(t.PictureLength, 99427u);
  EXPECT_EQ(t.MusicOffset, 994915u);
  EXPECT_EQ(t.MusicLength, 0);
  EXPECT_EQ(t.Version, "v4.04");
  EXPECT_EQ(t.Created, 38081.5);
  EXPECT_EQ(t.Title, "Sea");
  EXPECT_EQ(t.Creator, "");
  EXPECT_EQ(t.InfoText, "Info text");
  EXPECT_EQ(t.BackColor, 0xC0C0C0);
  EXPECT_EQ(t.PieceCount, 99);
  EXPECT_EQ(t.Oddness, 1);
  EXPECT_EQ(t.Seed, -1);
  EXPECT_EQ(t.StartText, "Welcome");
  EXPECT_EQ(t.CloseText, "");
  EXPECT_EQ(t.StartFont.Color, 0x80000008u);
  EXPECT_EQ(t.StartFont.Height, -11);
  EXPECT_EQ(t.StartFont.Name, "MS Sans Serif");
  EXPECT_EQ(t.StartColorName, "clWindow");
  EXPECT_EQ(t.StartAlignment, 2);
  EXPECT_EQ(t.CutStyle, 1);
  EXPECT_EQ(t.OutlineStyle, 2);
  EXPECT_EQ(t.RotationOn, 0);
}

TEST(ZoduTrailerTest, RoundTripsEveryField) {
  const TZoduTrailer t = DistinctTrailer();
  EXPECT_EQ(DecodeZoduTrailer(EncodeZoduTrailer(t)), t);
}

TEST(ZoduTrailerTest, StringsNeverReadPastTheirFields) {
  std::vector<uint8_t> b(3421, 'x');
  // Length bytes far beyond the capacities: only the capacity counts.
  b[18] = 200;
  b[42] = 255;
  b[3268] = 40;
  b[3341] = 99;
  // Text buffers without any NUL: never beyond their 1025th byte.
  TZoduTrailer t = DecodeZoduTrailer(b);
  EXPECT_EQ(t.Version, std::string(15, 'x'));
  EXPECT_EQ(t.Title, std::string(64, 'x'));
  EXPECT_EQ(t.StartFont.Name, std::string(31, 'x'));
  EXPECT_EQ(t.StartColorName, std::string(32, 'x'));
  EXPECT_EQ(t.InfoText, std::string(1025, 'x'));
  EXPECT_EQ(t.StartText, std::string(1025, 'x'));
  EXPECT_EQ(t.CloseText, std::string(1025, 'x'));
}

TEST(ZoduTrailerTest, TextBuffersEndAtTheFirstNul) {
  std::vector<uint8_t> b(3421, 0);
  PutChars(b, 1209, std::string("one\0two", 7));
  EXPECT_EQ(DecodeZoduTrailer(b).StartText, "one");
}

TEST(ZoduTrailerTest, EncodingTextsTooLongForTheirFieldsIsRefused) {
  TZoduTrailer t;
  t.Title = std::string(65, 'a');
  EXPECT_THROW(EncodeZoduTrailer(t), InternalError);
  t = TZoduTrailer{};
  t.StartFont.Name = std::string(32, 'a');
  EXPECT_THROW(EncodeZoduTrailer(t), InternalError);
}

TEST(ZoduTrailerTest, ChecksSizeAndRegionsAgainstTheFile) {
  struct Case {
    const char* What;
    uint16_t Size;
    uint32_t PictureOffset, PictureLength, MusicOffset;
    int32_t MusicLength;
    bool Sound;
  };
  const uint64_t fileSize = 10000;
  const Case cases[] = {
      {"regions inside", 3421, 100, 5000, 5100, 1000, true},
      {"picture up to the end", 3421, 100, 9900, 0, 0, true},
      {"wrong size field", 3420, 100, 5000, 5100, 1000, false},
      {"picture past the end", 3421, 100, 9901, 0, 0, false},
      {"picture offset past the end", 3421, 10001, 0, 0, 0, false},
      {"picture offset and length wrap", 3421, 0xFFFFFFFF, 2, 0, 0, false},
      {"music past the end", 3421, 100, 50, 9000, 1001, false},
      {"music offset past the end, no music", 3421, 100, 50, 0xFFFFFFF0, 0, true},
      {"negative music length is no music", 3421, 100, 50, 0xFFFFFFF0, -5, true},
  };
  for (const Case& c : cases) {
    TZoduTrailer t;
    t.Size = c.Size;
    t.PictureOffset = c.PictureOffset;
    t.PictureLength = c.PictureLength;
    t.MusicOffset = c.MusicOffset;
    t.MusicLength = c.MusicLength;
    if (c.Sound) {
      EXPECT_NO_THROW(CheckZoduTrailer(t, fileSize)) << c.What;
    } else {
      try {
        CheckZoduTrailer(t, fileSize);
        ADD_FAILURE() << c.What << ": accepted";
      } catch (const ZoduError& e) {
        EXPECT_STREQ(e.what(), "This jigsaw gift file is damaged and cannot be opened") << c.What;
      }
    }
  }
}

TEST(AnsiTextTest, ConvertsTheCodePageBothWays) {
  struct Case {
    std::string Ansi;
    std::string Utf8;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"caf\xE9", "caf\xC3\xA9"},
      {"\x80", "\xE2\x82\xAC"},                   // euro sign
      {"\x93q\x94", "\xE2\x80\x9Cq\xE2\x80\x9D"}, // curly quotes
      {"\x81\x8D", "\xC2\x81\xC2\x8D"},           // undefined bytes survive
      {"\xFF", "\xC3\xBF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnsiToUtf8(c.Ansi), c.Utf8);
    EXPECT_EQ(Utf8ToAnsi(c.Utf8), c.Ansi);
  }
}

TEST(AnsiTextTest, RefusesWhatTheCodePageCannotHold) {
  for (const std::string bad : {"\xE6\x97\xA5",        // a character outside the code page
                                "\xC3",                // cut-off sequence
                                "\xC0\xAF",            // overlong form
                                "\xED\xA0\x80",        // surrogate
                                "\xF4\x90\x80\x80"}) { // beyond U+10FFFF
    EXPECT_FALSE(Utf8ToAnsi(bad).has_value()) << bad;
  }
}

TEST(InvitationTest, PutsTheMajorVersionBeforeTheFullStop) {
  EXPECT_EQ(InvitationText("v4"),
            "This free jigsaw gift was created by Pemberloft v4.  Click on our web site below and "
            "download the free demo to see what else the latest version can do!  Or order the "
            "full-version now!");
}

} // namespace
