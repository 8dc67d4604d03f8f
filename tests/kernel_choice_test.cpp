// Which kernel the policy takes, checked against the CPU rather than
// against the policy's own answer. This program links a build of the
// module with its kernel probe compiled in (TRIS_KERNEL_PROBE), which tells
// trisKernelTaken below each time a kernel places a merge; the kernel that
// should place them comes from CPUID (expected_kernel.h). On a CPU with
// AVX-512F, a module that takes the portable kernel fails here; the
// kernels' results are the same, so no other test could tell. (The name
// the module gives its kernel is checked in placements_direct_test.cpp.)
#include <gtest/gtest.h>
#include <tris/detail/merge_thresholds.h>
#include <tris/tris.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "case_name.h"
#include "expected_kernel.h"
#include "oracle.h"
#include "run_values.h"
#include "table_shapes.h"

namespace {

// The kernels the probe was told of while one is open, with how often.
using KernelCounts = std::map<std::string, std::size_t>;
KernelCounts* openCounts = nullptr;

// Runs `work` and returns the kernels that placed its merges.
template <class Work>
KernelCounts kernelsTakenBy(Work work) {
  KernelCounts counts;
  openCounts = &counts;
  work();
  openCounts = nullptr;
  return counts;
}

}  // namespace

void trisKernelTaken(const char* kernel) {
  if (openCounts != nullptr) {
    ++(*openCounts)[kernel];
  }
}

namespace {

using Table = std::vector<std::int64_t>;

TEST(MergeKernelChoice, WholeSortOfRandomValuesTakesOnlyThatKernel) {
  std::mt19937_64 random(34);
  Table table(100000);
  std::generate(table.begin(), table.end(),
                [&] { return static_cast<std::int64_t>(random()); });
  const Table expected = sortedCopy(table);
  const KernelCounts taken = kernelsTakenBy(
      [&] { triFusionFlux(table.data(), table.size(), nullptr); });
  EXPECT_EQ(table, expected);
  ASSERT_EQ(taken.size(), 1U) << "kernels of more than one kind, or none";
  EXPECT_EQ(taken.begin()->first, expectedMergeKernel());
}

struct MergeCase : tris_test::NamedCase {
  std::size_t n1;
  std::size_t n2;
  RunValues values;
  // Whether a kernel places it: always, only where it is the vector one
  // (which pays from a shorter merge), or never.
  enum Kernel { kAlways, kWhereVector, kNever } kernel;
};

class MergeKernelPathTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeKernelPathTest, TakesTheExpectedKernelOrNone) {
  const MergeCase& c = GetParam();
  std::mt19937_64 random(c.n1 * 31 + c.n2);
  const Table ag = makeRun(c.values, true, c.n1, random);
  const Table ad = makeRun(c.values, false, c.n2, random);
  Table table(ag);
  table.insert(table.end(), ad.begin(), ad.end());
  const Table expected = sortedCopy(table);

  const KernelCounts taken = kernelsTakenBy(
      [&] { fusionFlux(table.data(), 0, c.n1, table.size(), nullptr); });

  EXPECT_EQ(table, expected);
  const bool kernelExpected =
      c.kernel == MergeCase::kAlways ||
      (c.kernel == MergeCase::kWhereVector && vectorKernelExpected());
  if (kernelExpected) {
    EXPECT_EQ(taken, (KernelCounts{{expectedMergeKernel(), 1}}));
  } else {
    EXPECT_TRUE(taken.empty()) << "taken: " << taken.begin()->first;
  }
}

// The shortest merges each kernel takes, and the longest it leaves, from
// the policy's own thresholds.
constexpr std::size_t kHalfVector = kMinVectorMerge / 2;
constexpr std::size_t kMidLeft = (kMinVectorMerge + kMinFourChainMerge) / 4;
static_assert(kMidLeft * 2 + 1 < kMinFourChainMerge &&
                  kMidLeft * 2 >= kMinVectorMerge,
              "MidLength lies between the two kernels' thresholds");

INSTANTIATE_TEST_SUITE_P(
    Merges, MergeKernelPathTest,
    ::testing::Values(
        MergeCase{
            {"LongMixed"}, 600, 601, RunValues::kRandom, MergeCase::kAlways},
        MergeCase{
            {"LongUneven"}, 100, 3000, RunValues::kRandom, MergeCase::kAlways},
        MergeCase{
            {"LeftLonger"}, 5000, 17, RunValues::kRandom, MergeCase::kAlways},
        MergeCase{{"ShortestForTheVector"},
                  kHalfVector,
                  kMinVectorMerge - kHalfVector,
                  RunValues::kRandom,
                  MergeCase::kWhereVector},
        MergeCase{{"MidLength"},
                  kMidLeft,
                  kMidLeft + 1,
                  RunValues::kRandom,
                  MergeCase::kWhereVector},
        MergeCase{{"Short"},
                  kHalfVector - 1,
                  kMinVectorMerge - kHalfVector,
                  RunValues::kRandom,
                  MergeCase::kNever},
        MergeCase{{"LongestForOneNetwork"},
                  kMaxVectorNetworkRun,
                  kMaxVectorNetworkRun,
                  RunValues::kRandom,
                  MergeCase::kWhereVector},
        MergeCase{{"ShortestForFourVectorChains"},
                  kMinFourVectorChains / 2,
                  kMinFourVectorChains / 2,
                  RunValues::kRandom,
                  MergeCase::kAlways},
        MergeCase{
            {"InOrder"}, 600, 601, RunValues::kLeftBelow, MergeCase::kNever},
        MergeCase{
            {"Reversed"}, 600, 601, RunValues::kLeftAbove, MergeCase::kNever},
        MergeCase{
            {"Stretches"}, 600, 601, RunValues::kFewValues, MergeCase::kNever}),
    CaseName());

// A small range's merges have lengths fixed when compiling; from
// kMinVectorFixedMerge keys on they go by the vector network where the
// kernel is the vector one, and by the scalar networks, which no kernel
// notes, elsewhere.
static_assert(kMinVectorFixedMerge > kMaxSmallRange - kMaxSmallRange / 2,
              "of a small range's merges only the last is that long");

TEST(MergeKernelChoice, SmallRangesTakeTheVectorNetworkFromItsLength) {
  for (const std::size_t length :
       {kMinVectorFixedMerge - 1, kMinVectorFixedMerge, kMaxSmallRange}) {
    std::mt19937_64 random(length);
    Table table = makeTable(Shape::kRandom, length, random);
    const Table expected = sortedCopy(table);
    const KernelCounts taken = kernelsTakenBy(
        [&] { sousTriFusionFlux(table.data(), 0, length, nullptr); });
    EXPECT_EQ(table, expected) << length;
    if (length >= kMinVectorFixedMerge && vectorKernelExpected()) {
      EXPECT_EQ(taken, (KernelCounts{{expectedMergeKernel(), 1}})) << length;
    } else {
      EXPECT_TRUE(taken.empty()) << length << ": " << taken.begin()->first;
    }
  }
}

}  // namespace
