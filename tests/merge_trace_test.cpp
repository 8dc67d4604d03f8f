#include <gtest/gtest.h>
#include <tris/tris.h>

#include <cstdint>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "capture_stdout.h"
#include "case_name.h"
#include "memory_stream.h"
#include "table_shapes.h"
#include "trace_counts.h"

namespace {

using Table = std::vector<std::int64_t>;

const std::string kSous(kSousTriFusionLine);
const std::string kMerge = mergeLines();
const std::string kTri(kTriFusionLine);

// The trace and result of sorting a whole table of zero to three elements,
// where the trace is short enough to write out line by line.
struct WholeSortCase : tris_test::NamedCase {
  Table input;
  Table expected;
  std::string trace;
};

class WholeSortTraceTest : public ::testing::TestWithParam<WholeSortCase> {};

TEST_P(WholeSortTraceTest, WritesTheExactTraceAndSorts) {
  Table table = GetParam().input;
  const std::string trace =
      captureStdout([&] { triFusion(table.data(), table.size()); });
  EXPECT_EQ(trace, GetParam().trace);
  EXPECT_EQ(table, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    SmallTables, WholeSortTraceTest,
    ::testing::Values(
        WholeSortCase{{"Empty"}, {}, {}, kSous + kTri},
        WholeSortCase{{"OneElement"}, {-4}, {-4}, kSous + kTri},
        WholeSortCase{{"TwoElements"},
                      {5, 3},
                      {3, 5},
                      kSous + kSous + kMerge + kSous + kTri},
        // [0,1) alone; [1,3) splits into [1,2) and [2,3), then merges.
        WholeSortCase{
            {"ThreeElements"},
            {7, 1, 9},
            {1, 7, 9},
            kSous + kSous + kSous + kMerge + kSous + kMerge + kSous + kTri}),
    CaseName());

// The range sort's trace, taken from the function that writes it to a
// stream of the caller's; that it is the stdout trace is checked in
// flux_functions_test.cpp.
std::string traceOfRange(std::size_t first, std::size_t size) {
  Table table(size);
  std::iota(table.rbegin(), table.rend(), 0);
  return writtenTo([&](std::FILE* stream) {
    sousTriFusionFlux(table.data(), first, size, stream);
  });
}

// The trace of a range is that of its left half, then its right half (the
// longer one for an odd length), then its merge, then its own line.
TEST(RangeTraceTest, IsTheTracesOfBothHalvesThenTheMerge) {
  for (std::size_t length = 2; length <= 300; ++length) {
    const std::size_t left = length / 2;
    std::string expected = traceOfRange(0, left);
    expected += traceOfRange(0, length - left);
    expected += kMerge;
    expected += kSous;
    ASSERT_EQ(traceOfRange(0, length), expected) << "length " << length;
  }
}

TEST(RangeTraceTest, DependsOnTheLengthNotThePosition) {
  for (std::size_t length : {0, 1, 2, 5, 16, 33}) {
    for (std::size_t first : {1, 7, 100}) {
      ASSERT_EQ(traceOfRange(first, first + length), traceOfRange(0, length))
          << "length " << length << " from " << first;
    }
  }
}

TEST(RangeTraceTest, EmptyOrReversedRangeWritesOneLine) {
  EXPECT_EQ(traceOfRange(4, 4), kSous);
  EXPECT_EQ(traceOfRange(5, 4), kSous);
}

TEST(WholeSortTraceCountTest, HasTwoLMinusOneRangeLinesAndLMinusOneMerges) {
  StdoutCapture capture;
  std::mt19937_64 random(7);
  for (std::size_t length : {4, 5, 64, 100, 1000, 4097}) {
    Table table = makeTable(Shape::kRandom, length, random);
    const std::string trace =
        capture.run([&] { triFusion(table.data(), table.size()); });
    EXPECT_EQ(countTraceLines(trace), expectedWholeSortCounts(length))
        << "length " << length;
    EXPECT_EQ(trace.substr(trace.size() - kSous.size() - kTri.size()),
              kSous + kTri)
        << "length " << length;
  }
}

TEST(WholeSortTraceCountTest, IsTheSameForAnyValuesOfOneLength) {
  StdoutCapture capture;
  std::mt19937_64 random(11);
  for (std::size_t length : {6, 31, 1000}) {
    std::string reference;
    for (Shape shape : {Shape::kAscending, Shape::kDescending, Shape::kRandom,
                        Shape::kAllEqual}) {
      Table table = makeTable(shape, length, random);
      const std::string trace =
          capture.run([&] { triFusion(table.data(), table.size()); });
      if (reference.empty()) {
        reference = trace;
      }
      EXPECT_EQ(trace, reference) << shapeName(shape) << ", length " << length;
    }
  }
}

}  // namespace
