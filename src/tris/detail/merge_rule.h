// The merge's ordering rule, and the search by it that both kernels split
// their work with. Internal to the module: included by merge_placements.h,
// merge_vector.h and merge_policy.h, and through them by tris.cpp and the
// tests that call the placements directly; never installed.
#ifndef TRIS_DETAIL_MERGE_RULE_H
#define TRIS_DETAIL_MERGE_RULE_H

#include <cassert>
#include <cstddef>
#include <cstdint>

// NOLINTBEGIN(misc-definitions-in-headers)
namespace {

// The merge's one ordering rule. Of equal values the right run's come
// first, so a left element goes before a right one only when it is strictly
// smaller. The placements that take each element from one run or the other
// decide by this, also those that work from the top down; the networks and
// the vector merge keep the smaller and the larger of two values instead,
// which for equal values, the same int64, is the same table.
constexpr bool leftGoesBefore(std::int64_t left, std::int64_t right) {
  return left < right;
}

// Whether runs are already in order, the left one wholly before the right
// one: its last value at most the right one's first. Where the two are
// equal the rule puts the right run's equal values first, but equal values
// are the same int64, so the left run then the right one is the same table.
// Ranges of sorted input split inside stretches of equal values meet this.
constexpr bool leftWhollyBefore(std::int64_t leftLast,
                                std::int64_t rightFirst) {
  return !(rightFirst < leftLast);
}

// How many of the first `count` elements of the merged run come from the
// left run, found by halving: the point where the merge's path crosses the
// count-th output.
std::size_t leftShare(const std::int64_t* ag, std::size_t n1,
                      const std::int64_t* ad, std::size_t n2,
                      std::size_t count) {
  assert(count <= n1 + n2);
  std::size_t low = count > n2 ? count - n2 : 0;
  std::size_t high = count < n1 ? count : n1;
  while (low < high) {
    const std::size_t i = low + (high - low) / 2;
    // ag[i] goes among the first `count` when it goes before the right
    // element that would otherwise fill the last place.
    if (leftGoesBefore(ag[i], ad[count - i - 1])) {
      low = i + 1;
    } else {
      high = i;
    }
  }
  return low;
}

}  // namespace
// NOLINTEND(misc-definitions-in-headers)

#endif  // TRIS_DETAIL_MERGE_RULE_H
