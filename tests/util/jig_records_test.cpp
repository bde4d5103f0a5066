/*
 * Pins down the byte layout of two fixed-size records and of the 6-byte real number format.
 * Records are encoded and compared with bytes written out by hand, then decoded again, so an error
 * made alike in both directions is still caught. The tests of the reals cover exact values,
 * rounding, the limits of the range and buffers that are too short.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/error.h"
#include "util/jiginfo.h"

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  return {values.begin(), values.end()};
}
template <size_t N>
std::vector<uint8_t> Slice(const std::array<uint8_t, N>& b, size_t at, size_t n) {
  // The caller must keep at + n within N; nothing is checked here.
  return {b.begin() + at, b.begin() + at + n};
}

// Nearly every field gets a value of its own, so two fields swapped in the encoder or decoder show
// up.
TJigInfo DistinctInfo() {
  TJigInfo i;
  i.FormatVersion = 5;
  i.Reserved1.fill(0xA1);
  i.MaskBytes = 0x01020304;
  i.Version = "v4.04";
  i.Created = 38081.5;
  i.Title = "Title";
  i.Creator = "Me";
  i.InfoText = "Info";
  i.Reserved2.fill(0xB2);
  i.CutStyle = 3;
  i.Reserved3.fill(0xC3);
  i.RequestedPieces = -2;
  // Has the same two bytes, FE FF, as the -2 above. Only decoding tells them apart: this field
  // must come back as 65534 and the other as -2.
  i.PieceCount = 0xFFFE;
  i.Columns = 11;
  i.Rows = 9;
  i.Reserved4 = 24;
  i.Oddness = 10;
  i.Seed = -1;
  i.NextGroupId = 0x7FFFFFFF;
  i.PictureWidth = 640;
  i.PictureHeight = 480;
  i.ScaledWidth = 320;
  i.ScaledHeight = 240;
  i.CellSize = 64;
  i.PieceExtent = 60;
  i.SheetWidth = 704;
  i.SheetHeight = 540;
  i.Solved = true;
  i.SolvedCount = 98;
  i.Seconds = 3601;
  i.CheatCount = 4;
  i.AutoSolveUsed = true;
  i.ShowInfoText = true;
  i.Reserved5 = "r5";
  i.Reserved6 = "r6";
  i.Scale = 150;
  i.Reserved7 = -7;
  return i;
}

TEST(JigInfoTest, RecordSizes) {
  EXPECT_EQ(JigInfoSize, 4457u);
  EXPECT_EQ(JigStateSize, 27u);
  EXPECT_EQ(EncodeJigInfo(TJigInfo{}).size(), 4457u);
  EXPECT_EQ(EncodeJigState(TJigState{}).size(), 27u);
}

TEST(JigInfoTest, EncodesEveryFieldAtItsOffset) {
  const auto b = EncodeJigInfo(DistinctInfo());
  struct Case {
    size_t At;
    std::vector<uint8_t> Expected;
  };
  // Many entries begin or end with a byte of the neighbouring field, which fixes the borders too.
  // Short strings hold a length byte and then their full capacity: Title at 46 takes 1 + 64 bytes,
  // so Creator starts at 111. InfoText at 176 has no length byte and ends with a zero.
  const Case cases[] = {
      {0, Bytes({5, 0, 0xA1})},
      {17, Bytes({0xA1, 4, 3, 2, 1})},
      {22, Bytes({5, 'v', '4', '.', '0', '4', 0})},
      {38, Bytes({0, 0, 0, 0, 0x30, 0x98, 0xE2, 0x40})},
      {46, Bytes({5, 'T', 'i', 't', 'l', 'e', 0})},
      {111, Bytes({2, 'M', 'e', 0})},
      {176, Bytes({'I', 'n', 'f', 'o', 0})},
      {1200, Bytes({0, 0xB2})},
      {4263, Bytes({0xB2, 3, 0, 0, 0, 0xC3})},
      {4275, Bytes({0xC3, 0xFE, 0xFF, 0xFE, 0xFF, 11, 0, 9, 0, 24, 0, 10, 0})},
      {4288, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})},
      {4296, Bytes({0x80, 2, 0xE0, 1, 0x40, 1, 0xF0, 0, 64, 0, 60, 0, 0xC0, 2, 0x1C, 2})},
      {4312, Bytes({1, 98, 0, 0x11, 0x0E, 0, 0, 4, 0, 1, 1})},
      {4323, Bytes({2, 'r', '5', 0})},
      {4388, Bytes({2, 'r', '6', 0})},
      {4453, Bytes({150, 0, 0xF9, 0xFF})},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Slice(b, c.At, c.Expected.size()), c.Expected) << "offset " << c.At;
}

TEST(JigInfoTest, DecodesAHandBuiltBlock) {
  std::array<uint8_t, JigInfoSize> b{};
  b[0] = 2;   // FormatVersion
  b[22] = 16; // a Version length beyond its capacity
  // Sixteen letters are written, but the field has room for 15. The last, 'p', lands at 38, the
  // first byte of Created, and must not appear in Version.
  for (int k = 0; k < 16; ++k)
    b[23 + k] = 'a' + k;
  b[4264] = 4;    // CutStyle
  b[4276] = 99;   // RequestedPieces
  b[4286] = 1;    // Oddness
  b[4312] = 7;    // Solved: any non-zero byte
  b[4315] = 0x10; // Seconds 0x0E10 = 3600
  b[4316] = 0x0E;
  b[4453] = 100; // Scale
  TJigInfo i = DecodeJigInfo(b);
  EXPECT_EQ(i.FormatVersion, 2);
  EXPECT_EQ(i.Version, "abcdefghijklmno");
  EXPECT_EQ(i.CutStyle, 4);
  EXPECT_EQ(i.RequestedPieces, 99);
  EXPECT_EQ(i.Oddness, 1);
  EXPECT_TRUE(i.Solved);
  EXPECT_EQ(i.Seconds, 3600);
  EXPECT_EQ(i.Scale, 100);
  EXPECT_FALSE(i.ShowInfoText);
}

TEST(JigInfoTest, RoundTripsIncludingTheReservedBlocks) {
  const TJigInfo i = DistinctInfo();
  EXPECT_EQ(DecodeJigInfo(EncodeJigInfo(i)), i);
}

TEST(JigInfoTest, DecodingNeedsTheWholeBlock) {
  // One byte short is enough to be refused.
  std::vector<uint8_t> shortBlock(JigInfoSize - 1);
  EXPECT_THROW(DecodeJigInfo(shortBlock), InternalError);
  std::vector<uint8_t> shortState(JigStateSize - 1);
  EXPECT_THROW(DecodeJigState(shortState), InternalError);
}

TEST(JigStateTest, EncodesEveryFieldAtItsOffset) {
  TJigState s;
  s.Reserved1 = 1;
  s.Reserved2 = 2;
  s.TrayCount = 3;
  s.FirstTrayButton = 4;
  s.TimerMode = true;
  s.CountDown = false;
  s.FixedTime = true;
  s.TimeLimit = 600;
  s.BackColor = static_cast<int32_t>(0x8000000F);
  s.TrayStackCounter = 0x01020304;
  const auto b = EncodeJigState(s);
  // Numbers are stored low byte first and without padding: the time limit 600 is 0x0258, so 0x58,
  // 2, 0, 0.
  const std::vector<uint8_t> expected = Bytes(
      {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 4, 0, 1, 0, 1, 0x58, 2, 0, 0, 0x0F, 0, 0, 0x80, 4, 3, 2, 1});
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.end()), expected);
  EXPECT_EQ(DecodeJigState(b), s);
}

TEST(JigStateTest, ResetGivesTheDefaultsAndKeepsCountDown) {
  // Starts with values unlike the defaults, so a field the reset forgets is noticed. CountDown is
  // true before and after, as it is kept.
  TJigState state = {9, 9, 9, 9, true, true, true, 9, 9, 9};
  ResetJigState(state, 0x123456);
  EXPECT_EQ(state, (TJigState{0, 0, 0, 1, false, true, false, 600, 0x123456, 0}));
}

std::vector<uint8_t> Real48Bytes(double value) {
  // The 0xEE filling shows any byte that PutReal48 fails to write.
  std::vector<uint8_t> b(6, 0xEE);
  record::PutReal48(b, 0, value);
  return b;
}

TEST(Real48Test, WritesTheDocumentedBytes) {
  struct Case {
    double Value;
    std::vector<uint8_t> Expected;
  };
  // The first byte is the exponent plus 129, and 0 stands for zero. The last byte holds the sign
  // in its top bit and the highest fraction bits below it. 640 is 1.25 * 2^9, giving 0x81 + 9 =
  // 0x8A and a quarter, 0x20.
  const Case cases[] = {
      {0.5, Bytes({0x80, 0, 0, 0, 0, 0})},
      {0.0, Bytes({0, 0, 0, 0, 0, 0})},
      {-0.0, Bytes({0, 0, 0, 0, 0, 0})},
      {1.0, Bytes({0x81, 0, 0, 0, 0, 0})},
      {-0.75, Bytes({0x80, 0, 0, 0, 0, 0xC0})},
      {640.0, Bytes({0x8A, 0, 0, 0, 0, 0x20})},
      // 1 + 2^-39 and 1 + 2^-38: the smallest steps of the fraction.
      {1.0 + 0x1p-39, Bytes({0x81, 1, 0, 0, 0, 0})},
      {-(1.0 + 0x1p-38), Bytes({0x81, 2, 0, 0, 0, 0x80})},
      // The smallest value with an exponent of 1, and just below it.
      {0x1p-128, Bytes({1, 0, 0, 0, 0, 0})},
      {0x1p-129, Bytes({0, 0, 0, 0, 0, 0})},
      {1e-300, Bytes({0, 0, 0, 0, 0, 0})},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Real48Bytes(c.Value), c.Expected) << c.Value;
}

TEST(Real48Test, RoundsToNearestWithHalvesAwayFromZero) {
  struct Case {
    double Value;
    std::vector<uint8_t> Expected;
  };
  // One step at 1.0 is 2^-39. The case of 2.5 steps must give 3; rounding halves to even would
  // give 2.
  const Case cases[] = {
      // A quarter step above 1 goes down, three quarters up.
      {1.0 + 0x1p-41, Bytes({0x81, 0, 0, 0, 0, 0})},
      {1.0 + 3 * 0x1p-41, Bytes({0x81, 1, 0, 0, 0, 0})},
      // Exactly half a step goes away from zero, whatever the sign.
      {1.0 + 0x1p-40, Bytes({0x81, 1, 0, 0, 0, 0})},
      {-(1.0 + 0x1p-40), Bytes({0x81, 1, 0, 0, 0, 0x80})},
      {1.0 + 2 * 0x1p-39 + 0x1p-40, Bytes({0x81, 3, 0, 0, 0, 0})},
      // Rounding up from just below 2 carries into the exponent.
      {2.0 - 0x1p-41, Bytes({0x82, 0, 0, 0, 0, 0})},
      // Just below the smallest value rounds up to it: it is not too small.
      {0x1p-129 * (2.0 - 0x1p-45), Bytes({1, 0, 0, 0, 0, 0})},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Real48Bytes(c.Value), c.Expected) << c.Value;
}

TEST(Real48Test, ValuesBeyondTheFormatAreClampedOrZero) {
  const std::vector<uint8_t> largest = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
  const std::vector<uint8_t> mostNegative = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(Real48Bytes(0x1p127), largest);
  EXPECT_EQ(Real48Bytes(1e300), largest);
  EXPECT_EQ(Real48Bytes(INFINITY), largest);
  EXPECT_EQ(Real48Bytes(-INFINITY), mostNegative);
  EXPECT_EQ(Real48Bytes(NAN), Bytes({0, 0, 0, 0, 0, 0}));
  // Exponent byte 0xFF means 2^126, and a full fraction is 2 - 2^-39; their product is 2^127 -
  // 2^87.
  EXPECT_EQ(record::GetReal48(largest, 0), 0x1p127 - 0x1p87);
  EXPECT_EQ(record::GetReal48(mostNegative, 0), -(0x1p127 - 0x1p87));
}

TEST(Real48Test, ReadsWhatItWritesAndIgnoresTheRestOfAZeroExponent) {
  const double values[] = {0.5,       1,           -1,     0.1,      -0.3,     123.456, 639.75,
                           -1000.125, 1e6 + 0.25,  3e-20,  1e30,     -7e-30,   1.5e38,  0x1p-128,
                           1.0 / 3,   0.2 - 0.125, 4096.5, -32767.5, 98765.43, 2e-38};
  for (double v : values) {
    const std::vector<uint8_t> b = Real48Bytes(v);
    const double back = record::GetReal48(b, 0);
    // 39 fraction bits: within half a step of the fraction, relative.
    EXPECT_NEAR(back, v, std::fabs(v) * 0x1p-40) << v;
    // Writing the value read back must give the same bytes, so repeated saving doesn't drift.
    EXPECT_EQ(Real48Bytes(back), b) << v;
  }
  // Values with at most 40 significant bits come back exactly.
  for (double v : {0.5, -0.75, 640.0, 1234.5625, -0.0009765625, 1.0 + 0x1p-39})
    EXPECT_EQ(record::GetReal48(Real48Bytes(v), 0), v) << v;
  // With exponent byte 0 the other five bytes, even a sign bit, are ignored.
  EXPECT_EQ(record::GetReal48(Bytes({0, 1, 2, 3, 4, 0x85}), 0), 0.0);
  EXPECT_THROW(record::GetReal48(Bytes({0x81, 0, 0, 0, 0}), 0), InternalError);
  std::vector<uint8_t> five(5);
  EXPECT_THROW(record::PutReal48(five, 0, 1.0), InternalError);
}

} // namespace
