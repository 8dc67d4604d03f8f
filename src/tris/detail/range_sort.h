// The merge sort of a range, and the order of its trace, written once
// (walkRangeSort): the same walk counts the bytes of a small range's trace
// and writes its text when compiling, and sorts the table and gathers the
// trace at run time. Small ranges are sorted whole from a table of code and
// trace made for each length. Internal to the module: included by tris.cpp
// alone; never installed.
#ifndef TRIS_DETAIL_RANGE_SORT_H
#define TRIS_DETAIL_RANGE_SORT_H

#include <tris/detail/merge_policy.h>
#include <tris/detail/merge_runs.h>
#include <tris/detail/merge_thresholds.h>
#include <tris/detail/range_split.h>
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

// The order of sorting [first, size), with its trace: a range of two or
// more elements is split, its left half sorted before its right half
// (`steps.sortRange`), and the halves merged; every range, split or not, is
// finished by its own line. Two kinds of steps follow it: when compiling,
// TraceText counts the trace's bytes or writes its text, walking the halves
// by this same order; at run time, RangeSort sorts the table and gathers the
// trace, taking small ranges whole.
template <class Steps>
constexpr void walkRangeSort(Steps& steps, std::size_t first,
                             std::size_t size) {
  if (first + 1 < size) {
    const std::size_t middle = rangeMiddle(first, size);
    steps.sortRange(first, middle);
    steps.sortRange(middle, size);
    steps.merge(first, middle, size);
  }
  steps.rangeSorted();
}

// The trace's text when compiling: its bytes counted, and written into
// `out` when that is not null.
class TraceText {
 public:
  constexpr explicit TraceText(char* out) : out_(out) {}

  constexpr void sortRange(std::size_t first, std::size_t size) {
    walkRangeSort(*this, first, size);
  }
  constexpr void merge(std::size_t /*first*/, std::size_t /*middle*/,
                       std::size_t /*size*/) {
    addMergeLines(*this);
  }
  constexpr void rangeSorted() { add(kSousTriFusionLine); }

  constexpr std::size_t length() const { return length_; }

  constexpr void add(const char* line) {
    for (; *line != '\0'; ++line) {
      if (out_ != nullptr) {
        out_[length_] = *line;
      }
      ++length_;
    }
  }

 private:
  char* out_;
  std::size_t length_ = 0;
};

constexpr std::size_t rangeTraceLength(std::size_t length) {
  TraceText count(nullptr);
  walkRangeSort(count, 0, length);
  return count.length();
}

template <std::size_t L>
struct SmallRangeTrace {
  static constexpr std::array<char, rangeTraceLength(L)> make() {
    std::array<char, rangeTraceLength(L)> text{};
    TraceText write(text.data());
    walkRangeSort(write, 0, L);
    return text;
  }
  static constexpr std::array<char, rangeTraceLength(L)> kText = make();
  static_assert(kText.size() <= TraceBuffer::kCapacity,
                "a small range's trace must fit the trace buffer");
};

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
