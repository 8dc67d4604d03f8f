#ifndef TRIS_TESTS_RUN_VALUES_H
#define TRIS_TESTS_RUN_VALUES_H

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

// The pairs of sorted runs that the merge tests feed a merge: which values
// each run holds decides which way the merge places them.

// Ways to fill a pair of runs, each sorted afterwards.
enum class RunValues {
  kRandom,       // the whole int64 range: next to no ties
  kFewValues,    // 0 to 3: ties everywhere
  kLeftBelow,    // every left value below every right one
  kLeftAbove,    // every left value above every right one
  kTouching,     // the left run ends on the value the right one starts at
  kAllEqual,     // one value in both runs
  kStretches,    // stretches of about 40 equal values
  kInterleaved,  // even values on the left, odd ones on the right
  kHalfZeros,    // zero in 55 % of the places, random elsewhere
  kExtremes,     // mostly INT64_MIN and INT64_MAX, the vector merge's padding
};

inline constexpr RunValues kAllRunValues[] = {
    RunValues::kRandom,    RunValues::kFewValues,   RunValues::kLeftBelow,
    RunValues::kLeftAbove, RunValues::kTouching,    RunValues::kAllEqual,
    RunValues::kStretches, RunValues::kInterleaved, RunValues::kHalfZeros,
    RunValues::kExtremes};

const char* runValuesName(RunValues values);

// A sorted run of `n` values of the given kind, the left run's or the right
// one's, in a vector of exactly n elements, so that AddressSanitizer sees
// any read past its end.
std::vector<std::int64_t> makeRun(RunValues values, bool leftRun, std::size_t n,
                                  std::mt19937_64& random);

#endif  // TRIS_TESTS_RUN_VALUES_H
