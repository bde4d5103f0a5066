#include "util/byte_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

int PlainFindOther(const std::vector<uint8_t>& row, int from, int to, uint8_t value) {
  for (int x = from; x < to; ++x)
    if (row[x] != value) return x;
  return to;
}
int PlainFindEqual(const std::vector<uint8_t>& row, int from, int to, uint8_t value) {
  for (int x = from; x < to; ++x)
    if (row[x] == value) return x;
  return to;
}
int PlainFindOtherBackward(const std::vector<uint8_t>& row, int from, int to, uint8_t value) {
  for (int x = to - 1; x >= from; --x)
    if (row[x] != value) return x;
  return from - 1;
}

TEST(ByteScan, FindsTheNearestByteOfEachKindInsideTheRange) {
  // 20 bytes: a long run of 0 with marks at 3, 9 and 17, so hits fall in the
  // first word, across a word boundary and in the tail.
  std::vector<uint8_t> row(20, 0);
  row[3] = 5;
  row[9] = 7;
  row[17] = 5;
  const struct {
    int From, To;
    uint8_t Value;
    int Other, Equal, OtherBackward;
  } cases[] = {
      {0, 20, 0, 3, 0, 17},  {4, 20, 0, 9, 4, 17}, {10, 17, 0, 17, 10, 9}, {0, 20, 5, 0, 3, 19},
      {4, 17, 5, 4, 17, 16}, {3, 4, 5, 4, 3, 2},   {5, 5, 0, 5, 5, 4},     {18, 20, 0, 20, 18, 17},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scan::FindOther(row.data(), c.From, c.To, c.Value), c.Other)
        << c.From << ".." << c.To;
    EXPECT_EQ(scan::FindEqual(row.data(), c.From, c.To, c.Value), c.Equal)
        << c.From << ".." << c.To;
    EXPECT_EQ(scan::FindOtherBackward(row.data(), c.From, c.To, c.Value), c.OtherBackward)
        << c.From << ".." << c.To;
  }
}

TEST(ByteScan, AgreesWithAByteWalkOnRandomRows) {
  const unsigned seed = 20240601;
  std::mt19937 random(seed);
  for (int trial = 0; trial < 5000; ++trial) {
    const int width = 1 + static_cast<int>(random() % 70);
    std::vector<uint8_t> row(static_cast<size_t>(width));
    // Few distinct values, so long equal runs and every kind of hit occur,
    // with high and low bits set in each byte position of a word.
    const uint8_t values[] = {0, 1, 0x7F, 0x80, 0xFF};
    for (uint8_t& v : row)
      v = random() % 4 == 0 ? values[random() % 5] : 0;
    const int from = static_cast<int>(random() % (width + 1));
    const int to = from + static_cast<int>(random() % (width + 1 - from));
    const uint8_t value = values[random() % 5];
    ASSERT_EQ(scan::FindOther(row.data(), from, to, value), PlainFindOther(row, from, to, value))
        << "seed " << seed << " trial " << trial;
    ASSERT_EQ(scan::FindEqual(row.data(), from, to, value), PlainFindEqual(row, from, to, value))
        << "seed " << seed << " trial " << trial;
    ASSERT_EQ(scan::FindOtherBackward(row.data(), from, to, value),
              PlainFindOtherBackward(row, from, to, value))
        << "seed " << seed << " trial " << trial;
  }
}

TEST(ByteScan, NonZeroBytesFlagsEveryNonZeroByteWithoutCarries) {
  // 0x80 and 0x01 are the bytes a carrying sum would get wrong.
  const struct {
    uint64_t Word, Flags;
  } cases[] = {
      {0, 0},
      {0x0000000000000001ULL, 0x0000000000000080ULL},
      {0x8000000000000000ULL, 0x8000000000000000ULL},
      {0x00FF0080007F0100ULL, 0x0080008000808000ULL},
      {0xFFFFFFFFFFFFFFFFULL, scan::HighBits},
  };
  for (const auto& c : cases)
    EXPECT_EQ(scan::NonZeroBytes(c.Word), c.Flags) << std::hex << c.Word;
}

} // namespace
