// Where the range sort splits a range. Included by range_walk.h and
// range_sort.h, and by the merge floor of the tests and the benchmark
// (tests/support/merge_floor.cpp), which does the same work; never
// installed.
#ifndef TRIS_DETAIL_RANGE_SPLIT_H
#define TRIS_DETAIL_RANGE_SPLIT_H

#include <cstddef>

// NOLINTBEGIN(misc-definitions-in-headers)
namespace {

// The left half gets the lower half of the length, so for an odd length
// the right half is the longer one; first + size is never formed, so it
// cannot overflow.
constexpr std::size_t rangeMiddle(std::size_t first, std::size_t size) {
  return first + (size - first) / 2;
}

}  // namespace
// NOLINTEND(misc-definitions-in-headers)

#endif  // TRIS_DETAIL_RANGE_SPLIT_H
