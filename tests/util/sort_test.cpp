#include "util/sort.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/error.h"

namespace {

// The callers' situation: a list of references to records, sorted by one key.
struct Item {
  int Key;
  char Label;
};

int CompareKeys(const void* a, const void* b) {
  const Item* left = *static_cast<const Item* const*>(a);
  const Item* right = *static_cast<const Item* const*>(b);
  return left->Key < right->Key ? -1 : left->Key > right->Key ? 1 : 0;
}

// Sorts references to items by key and returns the labels in their new order.
std::string SortedLabels(std::vector<Item> items, int* comparisons = nullptr) {
  std::vector<Item*> list;
  for (Item& item : items)
    list.push_back(&item);
  int count = 0;
  SortRecords(list.data(), list.size(), sizeof(Item*), [&](const void* a, const void* b) {
    ++count;
    return CompareKeys(a, b);
  });
  if (comparisons) *comparisons = count;
  std::string labels;
  for (const Item* item : list)
    labels += item->Label;
  return labels;
}

TEST(SortRecordsTest, OneRecordIsLeftAlone) {
  int comparisons = -1;
  EXPECT_EQ(SortedLabels({{5, 'a'}}, &comparisons), "a");
  EXPECT_EQ(comparisons, 0);
}

TEST(SortRecordsTest, EmptyListIsLeftAlone) {
  int comparisons = -1;
  EXPECT_EQ(SortedLabels({}, &comparisons), "");
  EXPECT_EQ(comparisons, 0);
}

// Orders of equal keys worked out by hand from the sort's steps: equal
// records stop both scans and are swapped, and the pivot is compared where
// it lies after a swap. Arranged trays and saved layouts depend on them.
TEST(SortRecordsTest, EqualKeysEndInTheDocumentedOrder) {
  struct Case {
    const char* Name;
    std::vector<Item> Items;
    const char* Expected;
  };
  const Case cases[] = {
      {"two equal records are exchanged", {{1, 'a'}, {1, 'b'}}, "ba"},
      {"three equal", {{1, 'a'}, {1, 'b'}, {1, 'c'}}, "bac"},
      {"four equal", {{1, 'a'}, {1, 'b'}, {1, 'c'}, {1, 'd'}}, "cdab"},
      {"two pairs", {{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}}, "dbac"},
      // The pivot p moves to the end on the first swap; the next scan from
      // the right must compare with it there, not with what now lies at its
      // old place.
      {"pivot followed after a swap",
       {{0, 'a'}, {0, 'b'}, {5, 'p'}, {5, 'q'}, {5, 'r'}, {1, 's'}},
       "basrpq"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SortedLabels(c.Items), c.Expected) << c.Name;
}

TEST(SortRecordsTest, DistinctKeysComeOutAscending) {
  EXPECT_EQ(SortedLabels({{3, 'c'}, {1, 'a'}, {2, 'b'}}), "abc");
  EXPECT_EQ(SortedLabels({{2, 'b'}, {3, 'c'}, {1, 'a'}, {0, '0'}}), "0abc");
  EXPECT_EQ(SortedLabels({{5, 'e'}, {4, 'd'}, {3, 'c'}, {2, 'b'}, {1, 'a'}}), "abcde");
}

// Records of an awkward size are moved whole, bytes and all.
struct Wide {
  uint16_t Key;
  char Tag[5];
};
static_assert(sizeof(Wide) == 8);

TEST(SortRecordsTest, RandomInputEndsSortedAndIsAPermutation) {
  uint32_t seed = 20260101;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  for (int round = 0; round < 300; ++round) {
    const uint32_t roundSeed = seed;
    const std::size_t count = 1 + next() % 200;
    const uint32_t keys = 1 + next() % (round % 3 == 0 ? 4 : 1000); // many ties in some rounds
    std::vector<Wide> records(count);
    for (std::size_t k = 0; k < count; ++k) {
      records[k].Key = static_cast<uint16_t>(next() % keys);
      std::snprintf(records[k].Tag, sizeof records[k].Tag, "%04zu", k);
    }
    std::vector<Wide> sorted = records;
    SortRecords(sorted.data(), sorted.size(), sizeof(Wide), [](const void* a, const void* b) {
      const auto* x = static_cast<const Wide*>(a);
      const auto* y = static_cast<const Wide*>(b);
      return int(x->Key) - int(y->Key);
    });
    SCOPED_TRACE("round seed " + std::to_string(roundSeed) + ", count " + std::to_string(count));
    ASSERT_TRUE(std::is_sorted(sorted.begin(), sorted.end(),
                               [](const Wide& x, const Wide& y) { return x.Key < y.Key; }));
    // Every original record, tag included, is still there exactly once.
    auto byTag = [](const Wide& x, const Wide& y) { return std::strcmp(x.Tag, y.Tag) < 0; };
    std::sort(sorted.begin(), sorted.end(), byTag);
    for (std::size_t k = 0; k < count; ++k) {
      ASSERT_STREQ(sorted[k].Tag, records[k].Tag);
      ASSERT_EQ(sorted[k].Key, records[k].Key);
    }
  }
}

// A comparison that says every record comes first would carry the scans past
// the ends of the array; the sort stops with an error instead.
TEST(SortRecordsTest, InconsistentComparisonRaisesInsteadOfOverrunning) {
  std::vector<int> values = {3, 1, 2, 5, 4};
  EXPECT_THROW(SortRecords(values.data(), values.size(), sizeof(int),
                           [](const void*, const void*) { return -1; }),
               InternalError);
  std::vector<int> restored = values;
  std::sort(restored.begin(), restored.end());
  EXPECT_EQ(restored, (std::vector<int>{1, 2, 3, 4, 5})); // still a permutation
}

} // namespace
