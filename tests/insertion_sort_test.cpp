#include <gtest/gtest.h>
#include <tris/tris.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "capture_stdout.h"
#include "case_name.h"
#include "oracle.h"

namespace {

using Table = std::vector<std::int32_t>;

void sortWhole(Table& table) {
  triInsertion(table.data(), static_cast<std::int32_t>(table.size()));
}

struct SortCase : tris_test::NamedCase {
  Table input;
  Table expected;
};

class InsertionSortCaseTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(InsertionSortCaseTest, SortsAscending) {
  Table table = GetParam().input;
  sortWhole(table);
  EXPECT_EQ(table, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, InsertionSortCaseTest,
    ::testing::Values(
        SortCase{{"Empty"}, {}, {}}, SortCase{{"OneElement"}, {42}, {42}},
        SortCase{{"DemoTable"}, {3, 2, 5, 1, 4}, {1, 2, 3, 4, 5}},
        SortCase{{"Ascending"}, {-2, 0, 1, 5, 9}, {-2, 0, 1, 5, 9}},
        SortCase{{"Descending"}, {9, 5, 1, 0, -2}, {-2, 0, 1, 5, 9}},
        SortCase{{"Duplicates"}, {2, 1, 2, 1, 2, 0}, {0, 1, 1, 2, 2, 2}},
        SortCase{{"AllEqual"}, {7, 7, 7, 7}, {7, 7, 7, 7}},
        SortCase{{"Extremes"},
                 {kInt32Max, 0, kInt32Min, -1, kInt32Max, kInt32Min},
                 {kInt32Min, kInt32Min, -1, 0, kInt32Max, kInt32Max}}),
    CaseName());

// Every arrangement of a few small multisets, duplicates included.
TEST(InsertionSortTest, SortsEveryPermutationOfSmallTables) {
  const Table multisets[] = {{1, 2, 3, 4, 5, 6, 7},
                             {1, 1, 2, 3, 3},
                             {0, 0, 0, 1},
                             {-1, -1, 2, 2, 5, 5}};
  for (const Table& multiset : multisets) {
    Table permutation = sortedCopy(multiset);
    do {
      Table table = permutation;
      sortWhole(table);
      ASSERT_EQ(table, sortedCopy(multiset))
          << "from a permutation of " << ::testing::PrintToString(permutation);
    } while (std::next_permutation(permutation.begin(), permutation.end()));
  }
}

// Random tables of many lengths, sorted as a prefix of a larger buffer: the
// prefix must match std::sort and what lies beyond it must stay as it was.
TEST(InsertionSortTest, MatchesStdSortAndStaysWithinTheCount) {
  std::mt19937 random(20261222);
  std::uniform_int_distribution<std::int32_t> fullRange(kInt32Min, kInt32Max);
  std::uniform_int_distribution<std::int32_t> fewValues(-3, 3);
  for (std::int32_t length = 0; length <= 300; length += 7) {
    for (auto* values : {&fullRange, &fewValues}) {
      Table buffer(static_cast<std::size_t>(length) + 8);
      std::generate(buffer.begin(), buffer.end(),
                    [&] { return (*values)(random); });
      const Table before = buffer;

      triInsertion(buffer.data(), length);

      ASSERT_EQ(buffer,
                withRangeSorted(before, 0, static_cast<std::size_t>(length)))
          << "length " << length;
    }
  }
}

// A key near its place is found by scanning, one further away by a search
// and a block move. A sorted prefix of every length up to 150, with repeated
// values, gets one more key of every rank, so each distance is travelled,
// on both sides of where the scan gives way to the search.
TEST(InsertionSortTest, PlacesAKeyAtEveryDistance) {
  for (std::int32_t length = 0; length <= 150; ++length) {
    Table prefix(static_cast<std::size_t>(length));
    for (std::int32_t i = 0; i < length; ++i) {
      prefix[static_cast<std::size_t>(i)] = 2 * (i / 2);  // pairs of equals
    }
    for (std::int32_t key = -1; key <= length + 1; ++key) {
      Table table = prefix;
      table.push_back(key);
      const Table expected = sortedCopy(table);
      sortWhole(table);
      ASSERT_EQ(table, expected) << "key " << key << " after " << length;
    }
  }
}

// Where two long tables first differ, for a failure message that does not
// print them whole.
std::size_t firstDifference(const Table& a, const Table& b) {
  return static_cast<std::size_t>(
      std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}

// Keys whose place lies further away than 16 bits can count. A sorted table
// of 2^18 even values ends in a few keys that belong far down it, each found
// by a search over the whole prefix before it: odd ones that land just past
// rank r, on both sides of 2^16 and 2^17, and one equal to a value there,
// which goes after it. They come in no order, so each meets the ones
// placed before it. Only a few keys move, so the sort stays linear but for
// a dozen block moves.
TEST(InsertionSortTest, PlacesKeysFurtherThanSixteenBitsAway) {
  constexpr std::size_t kLength = std::size_t{1} << 18;
  const std::int32_t keys[] = {2 * 131072 + 1, 1,
                               2 * 65536 + 1,  2 * 200000 + 1,
                               2 * 65535 + 1,  2 * 131072,
                               2 * 131071 + 1, 2 * 65537 + 1,
                               2 * 100000 + 1, 2 * 131073 + 1,
                               2 * 262000 + 1};
  constexpr std::size_t kKeys = sizeof keys / sizeof keys[0];
  Table table(kLength);
  for (std::size_t i = 0; i < kLength - kKeys; ++i) {
    table[i] = static_cast<std::int32_t>(2 * i);
  }
  std::copy(std::begin(keys), std::end(keys), table.end() - kKeys);
  const Table expected = sortedCopy(table);

  sortWhole(table);

  EXPECT_TRUE(table == expected)
      << "first difference at " << firstDifference(table, expected);
}

// Random keys past 2^16 of them, each searched for over a prefix longer
// than 16 bits can count. The first 64,000 are put in order beforehand, so
// that only the last 6,000 travel: a whole random table of this length
// moves six times as much, which under valgrind takes many seconds.
TEST(InsertionSortTest, MatchesStdSortPastSixteenBitsOfLength) {
  constexpr std::size_t kLength = 70000;
  constexpr std::size_t kInOrder = 64000;
  std::mt19937 random(65536);
  std::uniform_int_distribution<std::int32_t> fullRange(kInt32Min, kInt32Max);
  Table table(kLength);
  std::generate(table.begin(), table.end(), [&] { return fullRange(random); });
  std::sort(table.begin(), table.begin() + kInOrder);
  const Table expected = sortedCopy(table);

  sortWhole(table);

  EXPECT_TRUE(table == expected)
      << "first difference at " << firstDifference(table, expected);
}

TEST(InsertionSortTest, WritesNothing) {
  Table table = {5, 4, 3, 2, 1};
  const std::string out = captureStdout([&] { sortWhole(table); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(table, (Table{1, 2, 3, 4, 5}));
}

class InsertionSortNoWorkTest : public ::testing::TestWithParam<std::int32_t> {
};

TEST_P(InsertionSortNoWorkTest, LeavesTheTableUnreadAndUnchanged) {
  Table table = {2, 1};
  triInsertion(table.data(), GetParam());
  EXPECT_EQ(table, (Table{2, 1}));
  // Reading or writing a null table would crash here.
  triInsertion(nullptr, GetParam());
}

INSTANTIATE_TEST_SUITE_P(CountsOfOneOrLess, InsertionSortNoWorkTest,
                         ::testing::Values(1, 0, -1, kInt32Min));

}  // namespace
