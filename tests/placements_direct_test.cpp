// The merge's placements called directly, each at the lengths around its own
// boundaries, whatever lengths the policy hands it today: so a retuned
// threshold cannot take a placement's edge cases out of reach of its tests.
// The placements are internal to the module; their header has internal
// linkage, so this test compiles a copy of its own.
//
// A new placement's tests go in three places: here, a row of the Placements
// table below (its function and the pairs of lengths around its own
// boundaries; a precondition it asserts, a row of the PreconditionTest
// table); in placements_via_fusion_test.cpp, a case with runs that make the
// policy choose it; and in fuzz/corpus/merge/, a seed whose runs take
// it. A placement that needs what the CPU may lack (the vector merge) is
// skipped, saying so, on a CPU without it; the last test names the kernel
// this machine's long merges take.
#include <gtest/gtest.h>
#include <tris/detail/merge_kernel.h>
#include <tris/detail/merge_networks.h>
#include <tris/detail/merge_placements.h>
#include <tris/detail/merge_policy.h>
#include <tris/detail/merge_thresholds.h>
#include <tris/detail/merge_vector.h>
#include <tris/tris.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "capture_stdout.h"
#include "case_name.h"
#include "expected_kernel.h"
#include "oracle.h"
#include "run_values.h"
#include "trace_counts.h"

namespace {

using Table = std::vector<std::int64_t>;
using LengthPairs = std::vector<std::pair<std::size_t, std::size_t>>;
using Place = void (*)(std::int64_t* out, const std::int64_t* ag,
                       std::size_t n1, const std::int64_t* ad, std::size_t n2);

// What a merge must produce. Of equal values the right run's come first;
// equal int64 values cannot be told apart, so this is std::merge with the
// right run given first, which takes from its first range on ties.
Table mergedByTheRule(const Table& ag, const Table& ad) {
  Table merged(ag.size() + ad.size());
  std::merge(ad.begin(), ad.end(), ag.begin(), ag.end(), merged.begin());
  return merged;
}

// A switch at the other extreme: every gallop counts as short, the first
// one hands a part to the chains, and a part is short, so that switching
// back and forth happens at every length of the table.
struct EagerStretchSwitch {
  static constexpr std::size_t kShortStretch = SIZE_MAX;
  static constexpr std::size_t kShortGallopsBeforeChains = 1;
  static constexpr std::size_t kChainedPart = 3;
};

// Every pair of the given lengths.
LengthPairs everyPair(const std::vector<std::size_t>& lengths) {
  LengthPairs pairs;
  for (const std::size_t n1 : lengths) {
    for (const std::size_t n2 : lengths) {
      pairs.emplace_back(n1, n2);
    }
  }
  return pairs;
}

std::vector<std::size_t> upTo(std::size_t last, std::size_t from = 0) {
  std::vector<std::size_t> lengths;
  for (std::size_t n = from; n <= last; ++n) {
    lengths.push_back(n);
  }
  return lengths;
}

// The pairs the both-ends merge takes: halves, the right one as long or one
// longer, from the shortest, where its loop makes no step.
LengthPairs halves() {
  LengthPairs pairs;
  for (const std::size_t n1 : upTo(40, 1)) {
    pairs.emplace_back(n1, n1);
    pairs.emplace_back(n1, n1 + 1);
  }
  for (const std::size_t n1 : {63, 64, 500}) {
    pairs.emplace_back(n1, n1);
    pairs.emplace_back(n1, n1 + 1);
  }
  return pairs;
}

LengthPairs withPairs(LengthPairs pairs, const LengthPairs& more) {
  pairs.insert(pairs.end(), more.begin(), more.end());
  return pairs;
}

LengthPairs withLongOnes(LengthPairs pairs) {
  for (const auto& pair : LengthPairs{
           {1, 300}, {300, 1}, {2, 1000}, {1000, 3}, {257, 256}, {700, 900}}) {
    pairs.push_back(pair);
  }
  return pairs;
}

// The rotation merge works in the table itself: the runs are laid out in
// `out` and merged there.
void placeByRotations(std::int64_t* out, const std::int64_t* ag, std::size_t n1,
                      const std::int64_t* ad, std::size_t n2) {
  std::copy(ad, ad + n2, std::copy(ag, ag + n1, out));
  mergeWithoutScratch(out, out + n1, out + n1 + n2);
}

// The plain merge run from the top down, as the four chains finish theirs.
void placeStepByStepFromTheTop(std::int64_t* out, const std::int64_t* ag,
                               std::size_t n1, const std::int64_t* ad,
                               std::size_t n2) {
  if (n1 + n2 != 0) {
    mergeChecked<false>(out + n1 + n2 - 1, ag, n1, 0, ad, n2, 0, n1 + n2);
  }
}

#if TRIS_HAS_VECTOR_MERGE
// Whether to run the kernel comes from CPUID, not from the policy's
// answer, so that a policy that wrongly says no cannot skip this test.
const char* vectorMergeMissing() {
  return vectorKernelExpected()
             ? nullptr
             : "this CPU lacks AVX-512F: the vector merge is not tested here";
}

// The vector merge reads and stores in blocks of 16 with masks for the
// last ones: every length from 0 to 300 against every length around a
// block's bounds and its multiples, both ways round, and one run much
// longer than the other.
LengthPairs aroundVectorBlocks() {
  const std::vector<std::size_t> bounds = {0,  1,  2,  3,   7,   8,   9,   15,
                                           16, 17, 31, 32,  33,  47,  48,  49,
                                           63, 64, 65, 127, 128, 129, 255, 257};
  LengthPairs pairs;
  for (const std::size_t n1 : upTo(300)) {
    for (const std::size_t n2 : bounds) {
      pairs.emplace_back(n1, n2);
      pairs.emplace_back(n2, n1);
    }
  }
  return withPairs(pairs, {{1, 5000},
                           {5000, 1},
                           {3, 10000},
                           {10000, 17},
                           {2000, 3001},
                           {4099, 4096}});
}
#endif

#if TRIS_HAS_VECTOR_MERGE
// The vector network for lengths known when compiling, every pair of them
// up to a block, reached by the lengths given at run time.
template <std::size_t N1, std::size_t... N2>
constexpr std::array<Place, sizeof...(N2)> fixedMergesWithLeftLength(
    std::index_sequence<N2...> /*n2*/) {
  return {{[](std::int64_t* out, const std::int64_t* ag, std::size_t /*n1*/,
              const std::int64_t* ad, std::size_t /*n2*/) {
    placeFixedMergeInVectors<N1, N2>(out, ag, ad);
  }...}};
}

template <std::size_t... N1>
constexpr std::array<std::array<Place, kBlockKeys + 1>, sizeof...(N1)>
fixedMerges(std::index_sequence<N1...> /*n1*/) {
  return {{fixedMergesWithLeftLength<N1>(
      std::make_index_sequence<kBlockKeys + 1>())...}};
}

void placeFixedMergeOfAnyLengths(std::int64_t* out, const std::int64_t* ag,
                                 std::size_t n1, const std::int64_t* ad,
                                 std::size_t n2) {
  static constexpr auto kMerges =
      fixedMerges(std::make_index_sequence<kBlockKeys + 1>());
  kMerges.at(n1).at(n2)(out, ag, n1, ad, n2);
}
#endif

struct PlacementCase : tris_test::NamedCase {
  Place place;
  LengthPairs lengths;  // the pairs of run lengths it must place
  // Why the placement cannot run on this machine, or null where it can.
  const char* (*missing)() = nullptr;
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

// Each placement, at each of its pairs of lengths and with runs of every
// kind, writes the merge and nothing outside it.
TEST_P(PlacementTest, PlacesTheMergeByTheTieRuleAndNothingElse) {
  constexpr std::int64_t kGuard = -4242;
  constexpr std::ptrdiff_t kGuards = 3;
  if (GetParam().missing != nullptr && GetParam().missing() != nullptr) {
    GTEST_SKIP() << GetParam().missing();
  }
  std::mt19937_64 random(18);
  for (const auto& [n1, n2] : GetParam().lengths) {
    for (const RunValues values : kAllRunValues) {
      const Table ag = makeRun(values, true, n1, random);
      const Table ad = makeRun(values, false, n2, random);
      Table out(n1 + n2 + 2 * kGuards, kGuard);
      GetParam().place(out.data() + kGuards, ag.data(), n1, ad.data(), n2);

      const Table placed(out.begin() + kGuards, out.end() - kGuards);
      ASSERT_EQ(placed, mergedByTheRule(ag, ad))
          << runValuesName(values) << ", runs of " << n1 << " and " << n2;
      const auto isGuard = [](std::int64_t v) { return v == kGuard; };
      ASSERT_TRUE(std::all_of(out.begin(), out.begin() + kGuards, isGuard));
      ASSERT_TRUE(std::all_of(out.end() - kGuards, out.end(), isGuard));
    }
  }
}

// The placements of every build, and the vector merge where it is built.
std::vector<PlacementCase> placementCases() {
  std::vector<PlacementCase> cases = {
      PlacementCase{{"StepByStep"},
                    placeMergedStepByStep,
                    withLongOnes(everyPair(upTo(20)))},
      PlacementCase{{"StepByStepFromTheTop"},
                    placeStepByStepFromTheTop,
                    withLongOnes(everyPair(upTo(20)))},
      PlacementCase{{"FromBothEnds"}, placeMergedFromBothEnds, halves()},
      // From the fewest elements, where no chain step runs together and
      // a chain may have nothing to place, to well past the quarters.
      PlacementCase{
          {"InFourChains"},
          placeMergedInFourChains,
          withLongOnes(everyPair({1,  2,  3,  4,  5,  7,  8,  9,   15,  16,
                                  17, 31, 32, 33, 63, 64, 65, 127, 128, 129}))},
      // At the module's own switch (merge_policy.h), where the long pairs
      // go by chains several times.
      PlacementCase{{"ByStretches"},
                    placeMergedByStretches<StretchSwitch>,
                    withLongOnes(withPairs(
                        everyPair({0, 1, 2, 3, 31, 32, 33, 40, 64, 65, 500}),
                        // long enough for several parts between stretches to
                        // go by chains
                        {{9000, 9000}, {6000, 11000}}))},
      PlacementCase{{"ByStretchesSwitchingEagerly"},
                    placeMergedByStretches<EagerStretchSwitch>,
                    withLongOnes(everyPair({0, 1, 2, 3, 4, 5, 9, 33, 64}))},
      PlacementCase{{"ByRotations"},
                    placeByRotations,
                    withLongOnes(everyPair(upTo(20)))}};
#if TRIS_HAS_VECTOR_MERGE
  cases.push_back({{"InOneVectorNetwork"},
                   placeShortMergeInVectors,
                   everyPair(upTo(kMaxNetworkRun)),
                   vectorMergeMissing});
  cases.push_back({{"FixedInOneVectorNetwork"},
                   placeFixedMergeOfAnyLengths,
                   everyPair(upTo(kBlockKeys)),
                   vectorMergeMissing});
  cases.push_back({{"InTwoVectorChains"},
                   placeMergedInVectorChains<2>,
                   aroundVectorBlocks(),
                   vectorMergeMissing});
  cases.push_back({{"InFourVectorChains"},
                   placeMergedInVectorChains<4>,
                   aroundVectorBlocks(),
                   vectorMergeMissing});
#endif
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Placements, PlacementTest,
                         ::testing::ValuesIn(placementCases()), CaseName());

#if TRIS_HAS_VECTOR_MERGE
// fusion's runs must be ascending. Runs that are not still leave the vector
// chains inside their blocks and their output: the searches that split the
// merge among the chains are kept in order, so every key is placed once,
// somewhere in the output, and nothing past it is written (ASan sees reads
// past the blocks, which are exactly the runs' size).
TEST(VectorChainsTest, RunsOutOfOrderStayInsideTheBlocksAndKeepEveryKey) {
  if (vectorMergeMissing() != nullptr) {
    GTEST_SKIP() << vectorMergeMissing();
  }
  constexpr std::int64_t kGuard = -4242;
  std::mt19937_64 random(39);
  const Place chains[] = {placeMergedInVectorChains<2>,
                          placeMergedInVectorChains<4>};
  for (const Place place : chains) {
    for (const auto& [n1, n2] :
         withLongOnes(everyPair({0, 1, 15, 16, 17, 33, 64, 100, 257}))) {
      Table ag(n1);
      Table ad(n2);
      for (std::int64_t& value : ag) {
        value = static_cast<std::int64_t>(random() % 1000);
      }
      for (std::int64_t& value : ad) {
        value = static_cast<std::int64_t>(random() % 1000);
      }
      Table out(n1 + n2 + 2, kGuard);
      place(out.data() + 1, ag.data(), n1, ad.data(), n2);
      ASSERT_EQ(out.front(), kGuard) << n1 << " and " << n2;
      ASSERT_EQ(out.back(), kGuard) << n1 << " and " << n2;
      Table keys(ag);
      keys.insert(keys.end(), ad.begin(), ad.end());
      ASSERT_EQ(sortedCopy(Table(out.begin() + 1, out.end() - 1)),
                sortedCopy(keys))
          << n1 << " and " << n2;
    }
  }
}
#endif

// leftShare says how many of the merged run's first `count` elements come
// from the left run: what a plain merge by the rule takes for that many.
TEST(LeftShareTest, CountsTheLeftElementsOfEveryPrefix) {
  std::mt19937_64 random(7);
  for (const auto& [n1, n2] : everyPair({0, 1, 2, 5, 16, 33})) {
    for (const RunValues values : kAllRunValues) {
      const Table ag = makeRun(values, true, n1, random);
      const Table ad = makeRun(values, false, n2, random);
      std::size_t i = 0;
      std::size_t j = 0;
      for (std::size_t count = 0; count <= n1 + n2; ++count) {
        ASSERT_EQ(leftShare(ag.data(), n1, ad.data(), n2, count), i)
            << runValuesName(values) << ", runs of " << n1 << " and " << n2
            << ", first " << count;
        const bool left = j == n2 || (i < n1 && ag[i] < ad[j]);
        (left ? i : j) += 1;
      }
    }
  }
}

// gallop finds the end of the stretch that goes first, from any start:
// the first element past it, as a scan would.
TEST(GallopTest, FindsWhereTheStretchThatGoesFirstEnds) {
  const Table run = {0, 0, 1, 1, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 9};
  for (std::int64_t value = -1; value <= 10; ++value) {
    for (std::size_t from = 0; from <= run.size(); ++from) {
      for (const bool orEqual : {false, true}) {
        const auto goesBefore = [&](std::int64_t element) {
          return orEqual ? element <= value : element < value;
        };
        std::size_t expected = from;
        while (expected < run.size() && goesBefore(run[expected])) {
          ++expected;
        }
        ASSERT_EQ(gallop(run.data(), from, run.size(), goesBefore), expected)
            << "value " << value << " from " << from << " or equal " << orEqual;
      }
    }
  }
}

// The sampling that tells the policy whether runs come in stretches:
// every sample of a run of equal values shows one, no sample of a run of
// distinct values does, and a run too short to sample shows none without
// being read past its end (the vectors hold exactly the run). Counted as
// the policy counts (merge_policy.h).
TEST(StretchSamplesTest, CountsSamplesWithinTheRuns) {
  constexpr std::size_t kSamples = kStretchSamples;
  constexpr std::size_t kStretch = kSampledStretch;
  const auto samples = samplesInStretches<kSamples, kStretch>;
  for (const std::size_t n :
       {std::size_t{0}, std::size_t{1}, kStretch - 1, kStretch}) {
    const Table shortRun(n, 5);
    Table shortDistinct(n);
    for (std::size_t k = 0; k < n; ++k) {
      shortDistinct[k] = static_cast<std::int64_t>(k);
    }
    EXPECT_EQ(samples(shortRun.data(), n), 0U) << n;
    EXPECT_EQ(samples(shortDistinct.data(), n), 0U) << n;
  }
  for (const std::size_t n :
       {kStretch + 1, kStretch + 2, std::size_t{100}, std::size_t{5000}}) {
    const Table equal(n, 5);
    Table distinct(n);
    for (std::size_t k = 0; k < n; ++k) {
      distinct[k] = static_cast<std::int64_t>(k);
    }
    EXPECT_EQ(samples(equal.data(), n), kSamples) << n;
    EXPECT_EQ(samples(distinct.data(), n), 0U) << n;
  }
}

// Every network, for every pair of lengths that fits one, not only those
// the small-range sort uses today. By the 0-1 principle a network merges
// all ascending runs if it merges every pair of ascending runs of 0s and
// 1s.
template <std::size_t N1, std::size_t N2>
void checkNetworkOnZerosAndOnes() {
  for (std::size_t ones1 = 0; ones1 <= N1; ++ones1) {
    for (std::size_t ones2 = 0; ones2 <= N2; ++ones2) {
      std::array<std::int64_t, N1> ag{};
      std::array<std::int64_t, N2> ad{};
      std::fill(ag.end() - static_cast<std::ptrdiff_t>(ones1), ag.end(), 1);
      std::fill(ad.end() - static_cast<std::ptrdiff_t>(ones2), ad.end(), 1);
      Table out(N1 + N2, -1);
      SmallMerge<N1, N2>::place(out.data(), ag.data(), ad.data());
      ASSERT_EQ(out, mergedByTheRule(Table(ag.begin(), ag.end()),
                                     Table(ad.begin(), ad.end())))
          << "runs of " << N1 << " and " << N2 << ", with " << ones1 << " and "
          << ones2 << " ones";
    }
  }
}

template <std::size_t N1, std::size_t... N2>
void checkNetworksWithLeftLength(std::index_sequence<N2...> /*n2*/) {
  (checkNetworkOnZerosAndOnes<N1, N2 + 1>(), ...);
}

template <std::size_t... N1>
void checkEveryNetwork(std::index_sequence<N1...> /*n1*/) {
  (checkNetworksWithLeftLength<N1 + 1>(
       std::make_index_sequence<kMaxNetworkSlots - (N1 + 1)>()),
   ...);
}

TEST(MergeNetworkTest, EveryPairOfLengthsMergesZerosAndOnes) {
  checkEveryNetwork(std::make_index_sequence<kMaxNetworkSlots - 1>());
}

// What each placement requires of its caller is checked where assertions
// are on (Debug and the sanitizer builds): a broken precondition stops the
// program instead of reading outside the blocks.
#ifndef NDEBUG
struct BrokenPrecondition : tris_test::NamedCase {
  void (*call)();
};

class PreconditionTest : public ::testing::TestWithParam<BrokenPrecondition> {};

TEST_P(PreconditionTest, StopsTheProgram) {
  EXPECT_DEATH(GetParam().call(), "Assertion");
}

// The runs every call below is given.
const std::int64_t kRun[] = {1, 2, 3, 4};

INSTANTIATE_TEST_SUITE_P(
    Placements, PreconditionTest,
    ::testing::Values(
        BrokenPrecondition{{"BothEndsWithTheRightRunTwoLonger"},
                           [] {
                             std::int64_t out[6];
                             placeMergedFromBothEnds(out, kRun, 2, kRun, 4);
                           }},
        BrokenPrecondition{{"BothEndsWithTheRightRunShorter"},
                           [] {
                             std::int64_t out[5];
                             placeMergedFromBothEnds(out, kRun, 3, kRun, 2);
                           }},
        BrokenPrecondition{{"FourChainsWithAnEmptyRun"},
                           [] {
                             std::int64_t out[4];
                             placeMergedInFourChains(out, kRun, 0, kRun, 4);
                           }},
        BrokenPrecondition{{"CheckedStepsPastTheBlocks"},
                           [] {
                             std::int64_t out[8];
                             mergeChecked<true>(out, kRun, 1, 4, kRun, 0, 4, 8);
                           }},
        BrokenPrecondition{{"LeftSharePastBothRuns"},
                           [] { leftShare(kRun, 2, kRun, 2, 5); }},
        BrokenPrecondition{
            {"GallopFromPastTheRun"},
            [] { gallop(kRun, 5, 4, [](std::int64_t v) { return v < 3; }); }}),
    CaseName());
#endif

// Which kernel places this machine's long mixed merges, said where CI logs
// show it: the test's name ends with the kernel's, as the build machine's
// CPU chose it when the tests were listed ("avx512f", or "portable" on a
// CPU without AVX-512F, in a build with TRIS_VECTOR_MERGE=OFF and on other
// architectures), and it prints the same. A machine that shows "portable"
// has not tested the vector merge. Whichever kernel it is, whole sorts whose
// merges go by it must equal std::sort, with the trace of their lengths.
class MergeKernelTest : public ::testing::TestWithParam<std::string> {};

// Random values, or values drawn from a few near the int64 extremes (the
// vector merge pads its last blocks with INT64_MAX), at lengths whose
// merges leave every size of last block.
Table mixedTable(std::size_t length, bool extremes, std::mt19937_64& random) {
  Table table(length);
  for (std::int64_t& value : table) {
    value = extremes
                ? kNearInt64Extremes[random() % std::size(kNearInt64Extremes)]
                : static_cast<std::int64_t>(random());
  }
  return table;
}

TEST_P(MergeKernelTest, WholeSortsEqualTheReference) {
  std::printf("merge kernel: %s\n", GetParam().c_str());
  std::fflush(stdout);
  RecordProperty("merge_kernel", GetParam());
  // What the module names, against what the build and CPUID call for: a
  // policy that looked for the wrong feature, or was compiled without
  // the vector merge, would name the portable kernel on an AVX-512F CPU.
  EXPECT_EQ(GetParam(), expectedMergeKernel());
  std::mt19937_64 random(31);
  StdoutCapture capture;
  for (const std::size_t length : {129, 200, 1000, 4111, 100003}) {
    for (const bool extremes : {false, true}) {
      Table table = mixedTable(length, extremes, random);
      const Table expected = sortedCopy(table);
      const std::string trace =
          capture.run([&] { triFusion(table.data(), table.size()); });
      ASSERT_EQ(table, expected)
          << "length " << length << (extremes ? ", extremes" : ", random");
      ASSERT_EQ(countTraceLines(trace), expectedWholeSortCounts(length));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ThisMachine, MergeKernelTest,
                         ::testing::Values(std::string(mergeKernelName())),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
