#ifndef TRIS_TESTS_ORACLE_H
#define TRIS_TESTS_ORACLE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

// What the sorts must produce, by the standard library's sort.

template <class Int>
std::vector<Int> sortedCopy(std::vector<Int> table) {
  std::sort(table.begin(), table.end());
  return table;
}

// The table with [first, end) sorted and everything else as it was; an
// empty or reversed range changes nothing.
template <class Int>
std::vector<Int> withRangeSorted(std::vector<Int> table, std::size_t first,
                                 std::size_t end) {
  if (first < end) {
    std::sort(table.begin() + static_cast<std::ptrdiff_t>(first),
              table.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return table;
}

inline constexpr std::int32_t kInt32Min =
    std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t kInt32Max =
    std::numeric_limits<std::int32_t>::max();
inline constexpr std::int64_t kInt64Min =
    std::numeric_limits<std::int64_t>::min();
inline constexpr std::int64_t kInt64Max =
    std::numeric_limits<std::int64_t>::max();

// Values at and beside the int64 extremes: a merge that pads its last
// blocks with INT64_MAX, or that compares by subtracting, goes wrong there.
inline constexpr std::int64_t kNearInt64Extremes[] = {
    kInt64Min, kInt64Min + 1, -1, 0, kInt64Max - 1, kInt64Max};

#endif  // TRIS_TESTS_ORACLE_H
