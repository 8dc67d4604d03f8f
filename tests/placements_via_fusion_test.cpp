// The ways a merge places its runs, each reached through fusion or
// sousTriFusion (their stream-taking forms, which are the same merges) with
// runs chosen to make the policy take it: merging networks for small
// ranges, two block copies for runs already in order, stretches for runs of
// long stretches of equal values, two chains from both ends for middling
// merges and four chains for long ones, and the vector merge's networks and
// chains.
//
// A new placement's tests go in three places: here, a case with runs that
// make the policy choose it, on both sides of the threshold that sends
// them there; in placements_direct_test.cpp, a row of its table of
// placements called directly; and in fuzz/corpus/merge/, a seed whose runs
// take it.
#include <gtest/gtest.h>
#include <tris/detail/merge_thresholds.h>
#include <tris/tris.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "case_name.h"
#include "memory_stream.h"
#include "oracle.h"
#include "trace_counts.h"

namespace {

using Table = std::vector<std::int64_t>;

// Merges `left` and `right`, each sorted first, with fusion, between three
// guards on each side that must not move, and checks the result and the
// trace.
class FusionFixture : public ::testing::Test {
 protected:
  static void checkMerge(Table left, Table right, const std::string& what) {
    std::sort(left.begin(), left.end());
    std::sort(right.begin(), right.end());
    Table table(std::begin(kGuards), std::end(kGuards));
    table.insert(table.end(), left.begin(), left.end());
    table.insert(table.end(), right.begin(), right.end());
    table.insert(table.end(), std::begin(kGuards), std::end(kGuards));
    const std::size_t first = std::size(kGuards);
    const std::size_t size = table.size() - std::size(kGuards);
    const Table expected = withRangeSorted(table, first, size);
    const std::string trace = writtenTo([&](std::FILE* stream) {
      fusionFlux(table.data(), first, first + left.size(), size, stream);
    });
    ASSERT_EQ(table, expected)
        << what << ": runs of " << left.size() << " and " << right.size();
    ASSERT_EQ(trace, mergeLines());
  }

  Table values(std::size_t count, std::int64_t low, std::int64_t high) {
    std::uniform_int_distribution<std::int64_t> pick(low, high);
    Table table(count);
    std::generate(table.begin(), table.end(), [&] { return pick(random_); });
    return table;
  }

  // Values drawn from a few at and beside the int64 extremes.
  Table nearExtremes(std::size_t count) {
    Table table = values(
        count, 0, static_cast<std::int64_t>(std::size(kNearInt64Extremes)) - 1);
    for (std::int64_t& value : table) {
      value = kNearInt64Extremes[static_cast<std::size_t>(value)];
    }
    return table;
  }

  static constexpr std::int64_t kGuards[] = {-77, 78, -79};
  std::mt19937_64 random_{15};
};

// fusion called directly may get runs of any lengths, not only the halves
// the range sort makes: every pair of lengths up to 24, with values drawn
// from a small set so that the runs share values.
TEST_F(FusionFixture, MergesRunsOfEveryPairOfShortLengths) {
  for (std::size_t n1 = 0; n1 <= 24; ++n1) {
    for (std::size_t n2 = 0; n2 <= 24; ++n2) {
      checkMerge(values(n1, -1, 2), values(n2, -1, 2), "few values");
    }
  }
}

// Lengths on both sides of where two chains give way to four (128 in all),
// and of the quarters the four chains share, with runs of equal and of very
// unequal lengths.
const std::size_t kChainLengths[] = {1,   2,   3,   31,  32,  33,  63,
                                     64,  65,  66,  95,  127, 128, 129,
                                     191, 255, 256, 257, 1000};

TEST_F(FusionFixture, ChainsPlaceRunsOfEveryPairOfLengths) {
  for (const std::size_t n1 : kChainLengths) {
    for (const std::size_t n2 : kChainLengths) {
      checkMerge(values(n1, kInt64Min, kInt64Max),
                 values(n2, kInt64Min, kInt64Max), "random");
      checkMerge(values(n1, -40, 40), values(n2, -40, 40), "shared values");
    }
  }
}

// Long merges of values that mix go by the vector merge where the CPU has
// AVX-512F, by four chains elsewhere. The vector merge reads and stores
// blocks of 16, padding the last ones with INT64_MAX: lengths that leave
// every size of last block in either run, one run much longer than the
// other, and values piled at the int64 extremes.
TEST_F(FusionFixture, LongMixedMergesEndingInPartBlocks) {
  for (const std::size_t n1 : {1, 3, 64, 65, 79, 100, 143, 300}) {
    for (const std::size_t n2 : {64, 71, 80, 127, 129, 256, 1000}) {
      checkMerge(values(n1, kInt64Min, kInt64Max),
                 values(n2, kInt64Min, kInt64Max), "random");
      checkMerge(nearExtremes(n1), nearExtremes(n2), "extremes");
    }
  }
}

// Where the policy sends a merge of values that mix into the vector merge,
// into one network and into four chains: lengths on both sides of each of
// those thresholds, with random values and values at the int64 extremes.
TEST_F(FusionFixture, VectorPathsOnBothSidesOfTheirThresholds) {
  constexpr std::size_t kHalf = kMinVectorMerge / 2;
  constexpr std::size_t kRun = kMaxVectorNetworkRun;
  constexpr std::size_t kFour = kMinFourVectorChains / 2;
  const std::pair<std::size_t, std::size_t> lengths[] = {
      {kHalf - 1, kHalf},  {kHalf, kHalf},     {kHalf, kHalf + 1},
      {1, 2 * kHalf - 1},  {2 * kHalf - 1, 1}, {kRun - 1, kRun},
      {kRun, kRun},        {kRun, kRun + 1},   {kRun + 1, kRun},
      {1, kRun},           {kRun, 1},          {kFour - 1, kFour},
      {kFour, kFour},      {kFour, kFour + 1}, {50, 2 * kFour - 50},
      {2 * kFour - 50, 50}};
  for (const auto& [n1, n2] : lengths) {
    checkMerge(values(n1, kInt64Min, kInt64Max),
               values(n2, kInt64Min, kInt64Max), "random");
    checkMerge(nearExtremes(n1), nearExtremes(n2), "extremes");
  }
}

// The four chains meet where a search says the lower half ends. Runs whose
// values overlap only in part put that point anywhere in either run: at the
// start or the end of one, or where one run's part of the lower half is a
// single element, so that a chain has nothing, or almost nothing, to do.
TEST_F(FusionFixture, ChainsMeetWhereverTheLowerHalfEnds) {
  for (const std::size_t n1 : {129, 200, 301}) {
    for (const std::size_t n2 : {129, 200, 301}) {
      for (std::int64_t shift = -400; shift <= 400; shift += 25) {
        checkMerge(values(n1, 0, 300), values(n2, shift, shift + 300),
                   "shifted by " + std::to_string(shift));
      }
      Table left = values(n1, 1000, 2000);
      left.front() = 0;  // one left element among the lower half
      checkMerge(left, values(n2, 100, 900), "one left element below");
      Table right = values(n2, 1000, 2000);
      right.front() = 0;
      checkMerge(values(n1, 100, 900), right, "one right element below");
    }
  }
}

// Runs already in order go as two block copies; where their ends are equal
// the right run's equal values come first, so one end equal to the other
// run's start decides which way the copies go, or that they merge.
TEST_F(FusionFixture, RunsInOrderWithTiesAtTheBoundary) {
  for (const std::size_t n : {1, 2, 17, 64, 200}) {
    Table small(n);
    Table large(n);
    for (std::size_t k = 0; k < n; ++k) {
      small[k] = static_cast<std::int64_t>(k);
      large[k] = static_cast<std::int64_t>(n + k);
    }
    checkMerge(small, large, "left before right");
    // The runs go in swapped, on purpose, here and below.
    // NOLINTNEXTLINE(readability-suspicious-call-argument)
    checkMerge(large, small, "right before left");
    Table touching = large;
    touching.front() = small.back();  // it starts where `small` ends
    checkMerge(small, touching, "left ends where right starts");
    // NOLINTNEXTLINE(readability-suspicious-call-argument)
    checkMerge(touching, small, "right ends where left starts");
    checkMerge(Table(n, 5), Table(n, 5), "all equal");
  }
}

// Runs of a few values in long stretches go by galloping, each stretch
// moved as a block, including stretches that run to the end of a run.
TEST_F(FusionFixture, LongStretchesOfEqualValues) {
  for (const std::size_t n1 : {40, 128, 500, 3000}) {
    for (const std::size_t n2 : {40, 128, 500, 3000}) {
      for (const std::int64_t distinct : {1, 2, 5, 16}) {
        checkMerge(values(n1, 0, distinct - 1), values(n2, 0, distinct - 1),
                   std::to_string(distinct) + " values");
      }
      checkMerge(values(n1, 0, 3), values(n2, 2, 9), "stretches at the end");
      Table left = values(n1, 0, 3);
      left.back() = 1000;  // a single large element after the stretches
      checkMerge(left, values(n2, 0, 3), "one element after the stretches");
    }
  }
}

// Every small length is sorted by its merging networks. By the 0-1
// principle a network merges all ascending runs if it merges every pair of
// ascending runs of 0s and 1s: each table below has both halves ascending,
// so the range's last merge meets every such pair, as does every merge
// before it in the smaller ranges.
TEST(SmallRangeNetworkTest, MergesEveryPairOfAscendingRunsOfZerosAndOnes) {
  for (std::size_t length = 2; length <= 16; ++length) {
    const std::size_t n1 = length / 2;
    const std::size_t n2 = length - n1;
    for (std::size_t ones1 = 0; ones1 <= n1; ++ones1) {
      for (std::size_t ones2 = 0; ones2 <= n2; ++ones2) {
        Table table(length, 0);
        std::fill(table.begin() + static_cast<std::ptrdiff_t>(n1 - ones1),
                  table.begin() + static_cast<std::ptrdiff_t>(n1), 1);
        std::fill(table.end() - static_cast<std::ptrdiff_t>(ones2), table.end(),
                  1);
        const Table expected = sortedCopy(table);
        sousTriFusionFlux(table.data(), 0, length, nullptr);
        ASSERT_EQ(table, expected) << "length " << length << ", " << ones1
                                   << " and " << ones2 << " ones";
      }
    }
  }
}

}  // namespace
