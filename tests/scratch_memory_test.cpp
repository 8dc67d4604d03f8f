#include <gtest/gtest.h>
#include <tris/tris.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "capture_stdout.h"
#include "case_name.h"
#include "heap_ledger.h"
#include "oracle.h"
#include "table_shapes.h"
#include "trace_counts.h"

// Read by GoogleTest when a sequence of calls differs.
void PrintTo(const HeapCall& call, std::ostream* out) {
  *out << (call.kind == HeapCall::kMalloc ? "malloc #" : "free #") << call.block
       << " (" << call.bytes << " bytes)";
}

namespace {

using Table = std::vector<std::int64_t>;

// Sorts `table` with triFusion, its heap use recorded in `ledger`, and
// returns the trace.
std::string sortRecorded(Table& table, HeapLedger& ledger) {
  return captureStdout([&] {
    ledger.open();
    triFusion(table.data(), table.size());
    ledger.close();
  });
}

class ScratchUseTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ScratchUseTest, TakesTwoBlocksPerMergeAndReleasesThemAll) {
  const std::size_t length = GetParam();
  std::mt19937_64 random(length);
  Table table = makeTable(Shape::kRandom, length, random);
  HeapLedger ledger;
  sortRecorded(table, ledger);

  EXPECT_FALSE(ledger.overflowed);
  EXPECT_EQ(ledger.blocksTaken, 2 * mergeCount(length));
  EXPECT_EQ(ledger.blocksReleased, ledger.blocksTaken);
  EXPECT_EQ(ledger.liveBytes, 0U);
  // The final merge holds copies of both halves, the whole table.
  EXPECT_EQ(ledger.peakLiveBytes,
            length < 2 ? 0 : length * sizeof(std::int64_t));
}

INSTANTIATE_TEST_SUITE_P(Lengths, ScratchUseTest,
                         ::testing::Values(0, 1, 2, 3, 10, 100, 1000, 4097));

// A merge of two empty runs still takes its two blocks, of no bytes, and
// releases them, as every merge does; the null table is never touched.
TEST(ScratchUseTest, EmptyMergeTakesAndReleasesItsTwoBlocks) {
  HeapLedger ledger;
  const std::string trace = captureStdout([&] {
    ledger.open();
    fusion(nullptr, 4, 4, 4);
    ledger.close();
  });
  EXPECT_EQ(trace, mergeLines());
  EXPECT_EQ(ledger.mallocCalls, 2U);
  EXPECT_EQ(ledger.blocksReleased, ledger.blocksTaken);
  EXPECT_EQ(ledger.peakLiveBytes, 0U);
}

// The calls that the recursion makes for [first, size), in order: each merge,
// after the merges of its halves, takes the left run's block, then the right
// run's, and releases them in the same order. `calls` numbers the mallocs.
void appendMergeCalls(std::size_t first, std::size_t size,
                      std::vector<HeapCall>& expected, std::size_t& calls) {
  if (first + 1 >= size) {
    return;
  }
  const std::size_t middle = first + (size - first) / 2;
  appendMergeCalls(first, middle, expected, calls);
  appendMergeCalls(middle, size, expected, calls);
  const std::size_t leftBytes = (middle - first) * sizeof(std::int64_t);
  const std::size_t rightBytes = (size - middle) * sizeof(std::int64_t);
  const std::size_t left = ++calls;
  const std::size_t right = ++calls;
  expected.push_back({HeapCall::kMalloc, leftBytes, left});
  expected.push_back({HeapCall::kMalloc, rightBytes, right});
  expected.push_back({HeapCall::kFree, leftBytes, left});
  expected.push_back({HeapCall::kFree, rightBytes, right});
}

class HeapCallOrderTest : public ::testing::TestWithParam<std::size_t> {};

// Not only how many blocks, but which call takes and releases each one: a
// sort that released the right run's block first, or sized a block for the
// other run, would still balance the counts above.
TEST_P(HeapCallOrderTest, TakesLeftThenRightAndReleasesInTheSameOrder) {
  const std::size_t length = GetParam();
  std::vector<HeapCall> expected;
  std::size_t calls = 0;
  appendMergeCalls(0, length, expected, calls);

  std::mt19937_64 random(length);
  Table table = makeTable(Shape::kRandom, length, random);
  std::vector<HeapCall> recorded(expected.size() + 1);
  HeapLedger ledger;
  ledger.calls = recorded.data();
  ledger.callCapacity = recorded.size();
  sortRecorded(table, ledger);

  ASSERT_EQ(ledger.callCount, expected.size());
  recorded.resize(ledger.callCount);
  EXPECT_EQ(recorded, expected);
}

INSTANTIATE_TEST_SUITE_P(Lengths, HeapCallOrderTest,
                         ::testing::Values(0, 2, 3, 7, 64, 1000));

struct RefusalCase : tris_test::NamedCase {
  bool (*refuse)(std::size_t call);
};

class ScratchRefusedTest : public ::testing::TestWithParam<RefusalCase> {};

// Whatever the heap refuses, the table ends sorted, the trace is the one an
// unhindered sort writes, and every block that was taken is released.
TEST_P(ScratchRefusedTest, StillSortsWithTheSameTraceAndLeaksNothing) {
  std::mt19937_64 random(99);
  std::size_t totalRefused = 0;
  for (std::size_t length : {2, 3, 17, 1000}) {
    for (Shape shape :
         {Shape::kRandom, Shape::kFewUnique4, Shape::kDescending}) {
      Table table = makeTable(shape, length, random);
      const Table expected = sortedCopy(table);
      Table unhindered = table;
      const std::string expectedTrace = captureStdout(
          [&] { triFusion(unhindered.data(), unhindered.size()); });

      HeapLedger ledger;
      ledger.refuse = GetParam().refuse;
      const std::string trace = sortRecorded(table, ledger);

      ASSERT_EQ(table, expected) << shapeName(shape) << ", length " << length;
      ASSERT_EQ(trace, expectedTrace);
      std::size_t refused = 0;
      for (std::size_t call = 1; call <= ledger.mallocCalls; ++call) {
        refused += GetParam().refuse(call) ? 1 : 0;
      }
      ASSERT_EQ(ledger.mallocCalls, 2 * mergeCount(length));
      ASSERT_EQ(ledger.blocksTaken, ledger.mallocCalls - refused);
      totalRefused += refused;
      ASSERT_EQ(ledger.blocksReleased, ledger.blocksTaken);
      ASSERT_EQ(ledger.liveBytes, 0U);
    }
  }
  EXPECT_GT(totalRefused, 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ScratchRefusedTest,
    ::testing::Values(
        RefusalCase{{"Every"}, [](std::size_t) { return true; }},
        RefusalCase{{"LeftCopyOnly"},
                    [](std::size_t call) { return call % 2 == 1; }},
        RefusalCase{{"RightCopyOnly"},
                    [](std::size_t call) { return call % 2 == 0; }},
        RefusalCase{{"EveryThird"},
                    [](std::size_t call) { return call % 3 == 0; }}),
    CaseName());

// Every merge reads its runs from its two blocks and nothing beside them.
// Each block here has a page beside it that may not be touched, past its
// end or before its start, so a placement that read one key outside a
// block stops the test: one handed runs of lengths it does not expect (the
// left one longer by one, say), or a merge that went on with an empty run.
// Lengths that differ by one either way, or not at all, up to past the
// shortest merges that the vector and four-chain kernels take, and a few
// long ones; random values, and a single value in both runs.
struct FenceCase : tris_test::NamedCase {
  HeapLedger::Fence fence;
};

class FencedScratchTest : public ::testing::TestWithParam<FenceCase> {};

std::vector<std::pair<std::size_t, std::size_t>> nearlyEvenRuns() {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t n = 0; n <= 140; ++n) {
    runs.insert(runs.end(), {{n, n}, {n + 1, n}, {n, n + 1}});
  }
  runs.insert(runs.end(), {{1000, 1001}, {1001, 1000}, {4096, 4097}});
  return runs;
}

TEST_P(FencedScratchTest, MergesReadOnlyInsideTheirBlocks) {
  std::mt19937_64 random(34);
  for (const auto& [n1, n2] : nearlyEvenRuns()) {
    for (const bool oneValue : {false, true}) {
      Table table(n1 + n2, 7);
      if (!oneValue) {
        std::generate(table.begin(), table.end(),
                      [&] { return static_cast<std::int64_t>(random()); });
      }
      std::sort(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(n1));
      std::sort(table.begin() + static_cast<std::ptrdiff_t>(n1), table.end());
      const Table expected = sortedCopy(table);

      HeapLedger ledger;
      ledger.fence = GetParam().fence;
      ledger.open();
      fusionFlux(table.data(), 0, n1, n1 + n2, nullptr);
      ledger.close();

      ASSERT_EQ(table, expected) << "runs of " << n1 << " and " << n2;
      ASSERT_EQ(ledger.blocksTaken, 2U);
      ASSERT_EQ(ledger.blocksReleased, 2U);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fences, FencedScratchTest,
    ::testing::Values(FenceCase{{"PastTheEnd"}, HeapLedger::kPastTheEnd},
                      FenceCase{{"BeforeTheStart"},
                                HeapLedger::kBeforeTheStart}),
    CaseName());

}  // namespace
