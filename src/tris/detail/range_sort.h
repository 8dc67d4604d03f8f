// The merge sort of a range, by the order of range_walk.h: the table and
// its trace at run time, small ranges sorted whole from a table of code and
// trace made for each length. Internal to the module: included by tris.cpp
// alone; never installed.
#ifndef TRIS_DETAIL_RANGE_SORT_H
#define TRIS_DETAIL_RANGE_SORT_H

#include <tris/detail/merge_policy.h>
#include <tris/detail/merge_runs.h>
#include <tris/detail/merge_thresholds.h>
#include <tris/detail/range_split.h>
#include <tris/detail/range_walk.h>
#include <tris/detail/trace.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>  // std::index_sequence

// NOLINTBEGIN(misc-definitions-in-headers)
namespace {

// Stands in for the trace where a whole range's trace is added at once.
struct NoTrace {
  template <std::size_t N>
  void add(const char (&/*line*/)[N]) {}
};

// Small ranges, which make up most of the merges of a large sort, are
// sorted by code made for their length: the same merges, scratch blocks and
// copies as the general path with every size known when compiling, so the
// copies are laid out flat and the merges go by their networks.
template <std::size_t L>
void sortSmallRange(std::int64_t* A) {
  if constexpr (L >= 2) {
    constexpr std::size_t kMiddle = rangeMiddle(0, L);
    sortSmallRange<kMiddle>(A);
    sortSmallRange<L - kMiddle>(A + kMiddle);
    NoTrace noTrace;
    mergeRuns(A, 0, FixedLength<kMiddle>(), FixedLength<L - kMiddle>(),
              noTrace);
  }
}

struct SmallRangeSort {
  void (*sort)(std::int64_t* A);
  const char* trace;
  std::size_t traceLength;
};

template <std::size_t... L>
constexpr std::array<SmallRangeSort, sizeof...(L)> makeSmallRangeSorts(
    std::index_sequence<L...> /*lengths*/) {
  return {{{&sortSmallRange<L>, SmallRangeTrace<L>::kText.data(),
            SmallRangeTrace<L>::kText.size()}...}};
}

// Constant data, indexed by length: one sort and one trace per small length.
constexpr std::array<SmallRangeSort, kMaxSmallRange + 1> kSmallRangeSorts =
    makeSmallRangeSorts(std::make_index_sequence<kMaxSmallRange + 1>());

// The order's steps at run time: sorting A, the trace going to `trace`.
class RangeSort {
 public:
  RangeSort(std::int64_t* A, TraceBuffer& trace) : A_(A), trace_(trace) {}

  void sortRange(std::size_t first, std::size_t size);
  void merge(std::size_t first, std::size_t middle, std::size_t size) {
    mergeRuns(A_, first, middle - first, size - middle, trace_);
  }
  void rangeSorted() { trace_.add(kSousTriFusionLine); }

 private:
  std::int64_t* A_;
  TraceBuffer& trace_;
};

// Sorts [first, size) of A, its trace going to `trace`. A small range,
// reversed bounds included, is sorted by code made for its length and its
// trace added in one piece, as written when compiling; one of fewer than
// two elements needs no work and forms no pointer into A. A longer one is
// walked, its halves sorted by this same function.
void RangeSort::sortRange(std::size_t first, std::size_t size) {
  const std::size_t length = first < size ? size - first : 0;
  if (length <= kMaxSmallRange) {
    const SmallRangeSort& small = kSmallRangeSorts[length];
    if (length >= 2) {
      small.sort(A_ + first);
    }
    trace_.add(small.trace, small.traceLength);
    return;
  }
  walkRangeSort(*this, first, size);
}

}  // namespace
// NOLINTEND(misc-definitions-in-headers)

#endif  // TRIS_DETAIL_RANGE_SORT_H
