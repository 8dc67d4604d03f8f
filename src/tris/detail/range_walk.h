// The order in which the range sort does its work and writes its trace,
// written once (walkRangeSort), and the trace it gives a small range,
// written out when compiling (SmallRangeTrace). Included by range_sort.h,
// whose steps sort the table by the same walk at run time, and by the merge
// floor of the tests and the benchmark (tests/support/merge_floor.cpp),
// which writes the same trace; never installed.
#ifndef TRIS_DETAIL_RANGE_WALK_H
#define TRIS_DETAIL_RANGE_WALK_H

#include <tris/detail/range_split.h>
#include <tris/detail/trace.h>

#include <array>
#include <cstddef>

// NOLINTBEGIN(misc-definitions-in-headers)
namespace {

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

}  // namespace
// NOLINTEND(misc-definitions-in-headers)

#endif  // TRIS_DETAIL_RANGE_WALK_H
