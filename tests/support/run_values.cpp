/*
 * Fills a run element by element, from the index, a constant or the caller's engine, then sorts
 * it, so the formulas need not ascend. Kinds that draw advance that engine, so with one engine for
 * both runs, the values depend on which run is made first.
 */
#include "run_values.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

const char* runValuesName(RunValues values) {
  switch (values) {
    case RunValues::kRandom:
      return "random";
    case RunValues::kFewValues:
      return "few values";
    case RunValues::kLeftBelow:
      return "left below right";
    case RunValues::kLeftAbove:
      return "left above right";
    case RunValues::kTouching:
      return "touching";
    case RunValues::kAllEqual:
      return "all equal";
    case RunValues::kStretches:
      return "stretches";
    case RunValues::kInterleaved:
      return "interleaved";
    case RunValues::kHalfZeros:
      return "half zeros";
    case RunValues::kExtremes:
      return "extremes";
  }
  return "?";
}

namespace {

std::int64_t valueAt(RunValues values, bool leftRun, std::size_t k,
                     std::mt19937_64& random) {
  const auto index = static_cast<std::int64_t>(k);
  switch (values) {
    case RunValues::kRandom:
      return static_cast<std::int64_t>(random());
    case RunValues::kFewValues:
      return static_cast<std::int64_t>(random() % 4);
    case RunValues::kLeftBelow:
      return leftRun ? -index : index;
    case RunValues::kLeftAbove:
      return leftRun ? index : -index;
    case RunValues::kTouching:
      return leftRun ? -index : index;  // both hold 0, the left's largest
    case RunValues::kAllEqual:
      return 7;
    case RunValues::kStretches:
      // The integer division leaves 250 values, 0 to 249, so a value fills n / 250 places on
      // average: 40 when n is 10000.
      return static_cast<std::int64_t>(random() % 10000) / 40;
    case RunValues::kInterleaved:
      return 2 * index + (leftRun ? 0 : 1);
    case RunValues::kHalfZeros:
      // A place that is not zeroed takes a second draw, so the number of draws varies with the
      // outcomes.
      return random() % 100 < 55 ? 0 : static_cast<std::int64_t>(random());
    case RunValues::kExtremes: {
      // Repeated entries weight the draw: of 8 slots, INT64_MAX has three and INT64_MIN two.
      constexpr std::int64_t kNear[] = {INT64_MIN, INT64_MIN,     INT64_MIN + 1,
                                        0,         INT64_MAX - 1, INT64_MAX,
                                        INT64_MAX, INT64_MAX};
      return kNear[random() % std::size(kNear)];
    }
  }
  return 0;
}

}  // namespace

std::vector<std::int64_t> makeRun(RunValues values, bool leftRun, std::size_t n,
                                  std::mt19937_64& random) {
  std::vector<std::int64_t> run(n);
  for (std::size_t k = 0; k < n; ++k) {
    run[k] = valueAt(values, leftRun, k, random);
  }
  // Needed even without draws: a run filled with -index comes out as 0, -1, -2 and must become -2,
  // -1, 0.
  std::sort(run.begin(), run.end());
  return run;
}
