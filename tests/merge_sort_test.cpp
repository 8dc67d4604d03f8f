#include <gtest/gtest.h>
#include <tris/tris.h>
#include <unistd.h>  // alarm

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "capture_stdout.h"
#include "case_name.h"
#include "memory_stream.h"
#include "oracle.h"
#include "read_only_table.h"
#include "table_shapes.h"
#include "trace_counts.h"

namespace {

using Table = std::vector<std::int64_t>;

constexpr std::size_t kHuge = std::numeric_limits<std::size_t>::max();

class MergeSortShapeTest : public ::testing::TestWithParam<Shape> {
 protected:
  // Sorts a table of `length` elements of this shape and checks it against
  // std::sort; the trace is kept off the test's own output.
  void checkSort(std::size_t length) {
    Table table = makeTable(GetParam(), length, random_);
    const Table expected = sortedCopy(table);
    const std::string trace =
        capture_.run([&] { triFusion(table.data(), table.size()); });
    ASSERT_EQ(table, expected) << "length " << length;
    ASSERT_EQ(countTraceLines(trace), expectedWholeSortCounts(length));
  }

  std::mt19937_64 random_{20261222};
  StdoutCapture capture_;
};

// Short ranges are sorted by code made for each length, longer ones by the
// general merge: every length up to 64 covers both and where they meet.
TEST_P(MergeSortShapeTest, MatchesStdSortAtEveryLengthUpTo64) {
  for (std::size_t length = 0; length <= 64; ++length) {
    checkSort(length);
  }
}

TEST_P(MergeSortShapeTest, MatchesStdSortAtLargerLengths) {
  for (std::size_t length : {100, 127, 128, 129, 1000, 1023, 4097}) {
    checkSort(length);
  }
}

TEST_P(MergeSortShapeTest, MatchesStdSortOnALargeTable) { checkSort(100000); }

INSTANTIATE_TEST_SUITE_P(Shapes, MergeSortShapeTest,
                         ::testing::ValuesIn(kAllShapes),
                         ::testing::PrintToStringParamName());

// Every range of a table of 40: the range is sorted, the rest untouched.
TEST(SubRangeSortTest, SortsTheRangeAloneAndLeavesTheRestAsItWas) {
  std::mt19937_64 random(3);
  StdoutCapture capture;
  const Table original = makeTable(Shape::kFewUnique4, 40, random);
  for (std::size_t first = 0; first <= original.size(); ++first) {
    for (std::size_t size = first; size <= original.size(); ++size) {
      Table table = original;
      const std::string trace =
          capture.run([&] { sousTriFusion(table.data(), first, size); });
      ASSERT_EQ(table, withRangeSorted(original, first, size))
          << "[" << first << ", " << size << ")";
      ASSERT_EQ(countTraceLines(trace), expectedRangeCounts(size - first));
    }
  }
}

struct MergeCase : tris_test::NamedCase {
  Table table;
  std::size_t first;
  std::size_t middle;
  std::size_t size;
  Table expected;
};

class MergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeTest, MergesTwoAscendingRunsAndWritesTwoLines) {
  const MergeCase& c = GetParam();
  Table table = c.table;
  const std::string trace =
      captureStdout([&] { fusion(table.data(), c.first, c.middle, c.size); });
  EXPECT_EQ(table, c.expected);
  EXPECT_EQ(trace, mergeLines());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, MergeTest,
    ::testing::Values(
        MergeCase{{"EqualValuesAcrossRuns"},
                  {1, 3, 3, 5, 3, 3, 4},
                  0,
                  4,
                  7,
                  {1, 3, 3, 3, 3, 4, 5}},
        MergeCase{{"AllEqual"}, {2, 2, 2, 2, 2}, 0, 2, 5, {2, 2, 2, 2, 2}},
        MergeCase{
            {"RightAllSmaller"}, {7, 8, 9, 1, 2}, 0, 3, 5, {1, 2, 7, 8, 9}},
        MergeCase{
            {"LeftAllSmaller"}, {1, 2, 7, 8, 9}, 0, 2, 5, {1, 2, 7, 8, 9}},
        MergeCase{{"Interleaved"},
                  {1, 4, 6, 2, 3, 5, 7},
                  0,
                  3,
                  7,
                  {1, 2, 3, 4, 5, 6, 7}},
        MergeCase{{"InnerRangeOnly"},
                  {9, 9, 5, 6, 1, 2, 0, 0},
                  2,
                  4,
                  6,
                  {9, 9, 1, 2, 5, 6, 0, 0}},
        MergeCase{{"EmptyRightRun"}, {3, 1, 2}, 1, 3, 3, {3, 1, 2}},
        MergeCase{{"EmptyLeftRun"}, {3, 1, 2}, 1, 1, 3, {3, 1, 2}}),
    CaseName());

// A merge with one run empty has the other already in place: it copies
// that run, so it reads it, but writes nothing in the table, which here
// lies on read-only pages. The values are those that would make a merge
// that went on with an empty block copy something back: the lone left
// run at INT64_MAX, the lone right run at INT64_MIN, so that whatever a
// read of the empty block finds, a placement would move them.
struct LoneRunCase : tris_test::NamedCase {
  std::size_t leftLength;
  std::size_t rightLength;
};

class LoneRunMergeTest : public ::testing::TestWithParam<LoneRunCase> {};

TEST_P(LoneRunMergeTest, WritesNothingInTheTable) {
  const LoneRunCase& c = GetParam();
  Table values(c.leftLength, kInt64Max);
  values.insert(values.end(), c.rightLength, kInt64Min);
  const ReadOnlyTable table(values);
  const std::string trace = captureStdout([&] {
    fusion(table.data(), 0, c.leftLength, c.leftLength + c.rightLength);
  });
  EXPECT_EQ(table.values(), values);
  EXPECT_EQ(trace, mergeLines());
}

INSTANTIATE_TEST_SUITE_P(Lengths, LoneRunMergeTest,
                         ::testing::Values(LoneRunCase{{"OneLeft"}, 1, 0},
                                           LoneRunCase{{"OneRight"}, 0, 1},
                                           LoneRunCase{{"ShortLeft"}, 17, 0},
                                           LoneRunCase{{"ShortRight"}, 0, 17},
                                           LoneRunCase{{"LongLeft"}, 1000, 0},
                                           LoneRunCase{{"LongRight"}, 0, 1000}),
                         CaseName());

struct BadBoundsCase : tris_test::NamedCase {
  std::size_t first;
  std::size_t middle;
  std::size_t size;
};

class FusionBoundsDeathTest : public ::testing::TestWithParam<BadBoundsCase> {};

// The message for bounds that fusion or fusionFlux, named first, refuses:
// a whole line of stderr, wherever it stands there, since what runs the
// program may write lines of its own after it (qemu-user names the signal).
std::string boundsMessage(const std::string& function, const BadBoundsCase& c) {
  return "(^|\n)" + function + ": bounds out of order: first " +
         std::to_string(c.first) + ", middle " + std::to_string(c.middle) +
         ", size " + std::to_string(c.size) +
         " \\(need first <= middle <= size\\)\n";
}

// The table is null: had fusion touched it before checking, the child would
// die of a segmentation fault without the message.
TEST_P(FusionBoundsDeathTest, StopsBeforeTouchingTheTable) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const BadBoundsCase& c = GetParam();
  EXPECT_DEATH(fusion(nullptr, c.first, c.middle, c.size),
               boundsMessage("fusion", c));
  EXPECT_DEATH(fusionFlux(nullptr, c.first, c.middle, c.size, stderr),
               boundsMessage("fusionFlux", c));
}

// The table is real and the bounds such that, past the check, the merge
// could run on (heap copies refused, in place): the child must end by the
// abort itself, with the message, and neither return nor die of a fault.
// Should it run on instead, the alarm ends it by another signal.
TEST_P(FusionBoundsDeathTest, EndsTheProgramEvenWhereTheMergeCouldGoOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr unsigned kSecondsBeforeTheAlarm = 10;
  const BadBoundsCase& c = GetParam();
  Table table = {1, 4, 6, 2, 3, 5, 0, 7, 8};
  EXPECT_EXIT(
      {
        ::alarm(kSecondsBeforeTheAlarm);
        fusion(table.data(), c.first, c.middle, c.size);
      },
      ::testing::KilledBySignal(SIGABRT), boundsMessage("fusion", c));
  EXPECT_EXIT(
      {
        ::alarm(kSecondsBeforeTheAlarm);
        fusionFlux(table.data(), c.first, c.middle, c.size, stderr);
      },
      ::testing::KilledBySignal(SIGABRT), boundsMessage("fusionFlux", c));
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, FusionBoundsDeathTest,
    ::testing::Values(BadBoundsCase{{"MiddleBeforeFirst"}, 3, 2, 5},
                      BadBoundsCase{{"MiddleAfterSize"}, 0, 6, 5},
                      BadBoundsCase{{"AllReversed"}, 5, 4, 3},
                      BadBoundsCase{{"MiddleBeforeFirstInATable"}, 3, 1, 4},
                      BadBoundsCase{{"MiddleAtTheTop"}, 0, kHuge, 4},
                      BadBoundsCase{{"FirstAtTheTop"}, kHuge, 1, 2}),
    CaseName());

// Calls that ask for nothing to be done, with bounds and tables that the
// work would need but these calls must never touch: reversed, empty or
// one-element ranges, offsets near the top of size_t, null tables. Each writes
// only its trace and leaves the table it is given as it was; under the
// sanitizers, forming a pointer from a null table or past the top of the
// address space stops the test.
struct EmptyCallCase : tris_test::NamedCase {
  std::function<void(std::int64_t* table)> call;
  std::string trace;
};

class EmptyCallTest : public ::testing::TestWithParam<EmptyCallCase> {};

TEST_P(EmptyCallTest, TouchesNothingAndWritesItsTrace) {
  Table table = {3, 1, 2};
  EXPECT_EQ(captureStdout([&] { GetParam().call(table.data()); }),
            GetParam().trace);
  EXPECT_EQ(table, (Table{3, 1, 2}));
}

const std::string kRangeLine(kSousTriFusionLine);

INSTANTIATE_TEST_SUITE_P(
    Calls, EmptyCallTest,
    ::testing::Values(
        EmptyCallCase{{"RangeFromTheTopToZero"},
                      [](std::int64_t* t) { sousTriFusion(t, kHuge, 0); },
                      kRangeLine},
        EmptyCallCase{{"RangeFromTheTopOfANullTable"},
                      [](std::int64_t*) { sousTriFusion(nullptr, kHuge, 3); },
                      kRangeLine},
        EmptyCallCase{{"RangeFromNearTheTopOfANullTableToAStream"},
                      [](std::int64_t*) {
                        sousTriFusionFlux(nullptr, kHuge - 1, 4, stdout);
                      },
                      kRangeLine},
        EmptyCallCase{{"ReversedRange"},
                      [](std::int64_t* t) { sousTriFusion(t, 3, 1); },
                      kRangeLine},
        EmptyCallCase{{"EmptyRangeOfANullTable"},
                      [](std::int64_t*) { sousTriFusion(nullptr, 3, 3); },
                      kRangeLine},
        EmptyCallCase{{"OneElementRangeOfANullTable"},
                      [](std::int64_t*) { sousTriFusion(nullptr, 5, 6); },
                      kRangeLine},
        EmptyCallCase{{"OneElementRangeAtTheTopOfANullTableToAStream"},
                      [](std::int64_t*) {
                        sousTriFusionFlux(nullptr, kHuge - 1, kHuge, stdout);
                      },
                      kRangeLine},
        EmptyCallCase{
            {"EmptyRangeAtTheTop"},
            [](std::int64_t*) { sousTriFusion(nullptr, kHuge, kHuge); },
            kRangeLine},
        EmptyCallCase{{"WholeSortOfANullEmptyTable"},
                      [](std::int64_t*) { triFusion(nullptr, 0); },
                      kRangeLine + std::string(kTriFusionLine)},
        EmptyCallCase{{"MergeOfTwoEmptyRunsOfANullTable"},
                      [](std::int64_t*) { fusion(nullptr, 4, 4, 4); },
                      mergeLines()},
        EmptyCallCase{
            {"MergeOfEmptyRunsAtTheTop"},
            [](std::int64_t*) { fusion(nullptr, kHuge, kHuge, kHuge); },
            mergeLines()},
        EmptyCallCase{
            {"EmptyCopyBetweenNullTables"},
            [](std::int64_t*) { copySousTable(nullptr, nullptr, 5, 0); },
            ""},
        EmptyCallCase{
            {"EmptyCopyFromTheTop"},
            [](std::int64_t* t) { copySousTable(t, t, kHuge - 1, 0); },
            ""}),
    CaseName());

// A reversed range whose first bound is near the top of size_t, in a real
// table: size - first, taken for its length, would wrap to a few elements
// that start just before the table. The table handed over lies in the
// middle of a larger one, so that a sort of those elements would show as
// moved guards, and its trace as more than the one line of an empty range.
// The pairs wrap to 4, 13 and 16 elements, sorted by code of their own
// length, and to 17, the first length past it.
struct TopRangeCase : tris_test::NamedCase {
  std::size_t first;
  std::size_t size;
};

class RangeFromNearTheTopTest : public ::testing::TestWithParam<TopRangeCase> {
 protected:
  static constexpr std::size_t kGuards = 32;

  // The guards and the table, descending, so that any sort moves them.
  static Table guardedTable() {
    Table table(2 * kGuards);
    for (std::size_t i = 0; i < table.size(); ++i) {
      table[i] = static_cast<std::int64_t>(table.size() - i);
    }
    return table;
  }
};

TEST_P(RangeFromNearTheTopTest, ReadsNothingAndWritesTheEmptyRangesTrace) {
  const TopRangeCase& c = GetParam();
  const Table original = guardedTable();
  Table viaStdout = original;
  EXPECT_EQ(captureStdout([&] {
              sousTriFusion(viaStdout.data() + kGuards, c.first, c.size);
            }),
            kRangeLine);
  EXPECT_EQ(viaStdout, original);
  Table viaStream = original;
  EXPECT_EQ(writtenTo([&](std::FILE* stream) {
              sousTriFusionFlux(viaStream.data() + kGuards, c.first, c.size,
                                stream);
            }),
            kRangeLine);
  EXPECT_EQ(viaStream, original);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, RangeFromNearTheTopTest,
    ::testing::Values(
        TopRangeCase{{"FromTheTop"}, kHuge, 3},
        TopRangeCase{{"FromFourBelowTheTop"}, kHuge - 4, 8},
        TopRangeCase{{"WrappingToTheLongestSmallRange"}, kHuge - 9, 6},
        TopRangeCase{{"WrappingPastTheSmallRanges"}, kHuge - 10, 6}),
    CaseName());

TEST(CopySousTableTest, CopiesTheRunThatStartsAtTheOffset) {
  const Table source = {10, 11, 12, 13, 14, 15};
  Table destination(5, -1);
  copySousTable(source.data(), destination.data(), 2, 3);
  EXPECT_EQ(destination, (Table{12, 13, 14, -1, -1}));
  EXPECT_EQ(source, (Table{10, 11, 12, 13, 14, 15}));
}

TEST(CopySousTableTest, SizeZeroCopiesNothing) {
  const Table source = {10, 11, 12};
  Table destination(3, -1);
  copySousTable(source.data(), destination.data(), 1, 0);
  EXPECT_EQ(destination, (Table{-1, -1, -1}));
}

TEST(CopySousTableTest, WritesNothing) {
  const Table source = {1, 2};
  Table destination(2);
  const std::string out = captureStdout(
      [&] { copySousTable(source.data(), destination.data(), 0, 2); });
  EXPECT_EQ(out, "");
}

}  // namespace
