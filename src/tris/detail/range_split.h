// How the range sort divides its work: where a range is split, and up to
// which length a range is sorted whole, by code made for its length.
// Internal to the module: included by merge_policy.h and range_sort.h,
// through them by tris.cpp, and by the merge floor of the tests and the
// benchmark (tests/support/merge_floor.cpp), which does the same work;
// never installed.
#ifndef TRIS_DETAIL_RANGE_SPLIT_H
#define TRIS_DETAIL_RANGE_SPLIT_H

#include <cstddef>

// Internal linkage, for the reason HACKING.md's layout gives: definitions
// in a header are meant here.
// NOLINTBEGIN(misc-definitions-in-headers)
namespace {

// Where a range of two or more elements is split: the left half gets the
// lower half of its length, so for an odd length the right half is the
// longer one. Written this way, the sum first + size cannot overflow.
constexpr std::size_t rangeMiddle(std::size_t first, std::size_t size) {
  return first + (size - first) / 2;
}

// Ranges of up to this many elements are sorted by code made for their
// length, their merges by networks: most of a large sort's merges are
// there, and a network has no branch to mispredict.
constexpr std::size_t kMaxSmallRange = 16;

}  // namespace
// NOLINTEND(misc-definitions-in-headers)

#endif  // TRIS_DETAIL_RANGE_SPLIT_H
