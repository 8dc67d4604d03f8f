#include "merge_floor.h"

#include <tris/detail/merge_thresholds.h>
#include <tris/detail/range_split.h>
#include <tris/detail/range_walk.h>
#include <tris/detail/trace.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <type_traits>
#include <utility>

// The floor's work is the rules' work in its cheapest form: ranges of up to
// kMaxSmallRange elements, most of a large sort's merges, go by code made
// for their length, whose copies the compiler lays out flat, and add their
// trace, which depends on the length alone, in one piece. The trace's lines
// and its buffer, the split, that length and the small ranges' traces are
// the module's own: the floor hands the stream the same bytes in the same
// blocks, at the same cost.

namespace {

// One merge's heap calls and copies: both blocks taken, both runs copied
// in, each copied back for F1, both blocks released, in the rules' order.
template <bool kCopyBack, class LeftLength, class RightLength>
void mergeWork(std::int64_t* A, LeftLength n1, RightLength n2) {
  // NOLINTBEGIN(clang-analyzer-optin.portability.UnixAPI)
  auto* ag = static_cast<std::int64_t*>(std::malloc(n1 * sizeof *A));
  auto* ad = static_cast<std::int64_t*>(std::malloc(n2 * sizeof *A));
  // NOLINTEND(clang-analyzer-optin.portability.UnixAPI)
  if (ag == nullptr || ad == nullptr) {
    std::abort();  // both runs hold an element; a floor has no fallback
  }
  std::copy_n(A, n1, ag);
  std::copy_n(A + n1, n2, ad);
  if constexpr (kCopyBack) {
    std::copy_n(ad, n2, std::copy_n(ag, n1, A));
  }
  std::free(ag);
  std::free(ad);
}

template <std::size_t N>
using Fixed = std::integral_constant<std::size_t, N>;

template <bool kCopyBack, std::size_t L>
void smallRangeWork(std::int64_t* A) {
  if constexpr (L >= 2) {
    constexpr std::size_t kMiddle = rangeMiddle(0, L);
    smallRangeWork<kCopyBack, kMiddle>(A);
    smallRangeWork<kCopyBack, L - kMiddle>(A + kMiddle);
    mergeWork<kCopyBack>(A, Fixed<kMiddle>(), Fixed<L - kMiddle>());
  }
}

template <bool kCopyBack, std::size_t... L>
constexpr std::array<void (*)(std::int64_t*), sizeof...(L)> makeSmallWork(
    std::index_sequence<L...> /*lengths*/) {
  return {{&smallRangeWork<kCopyBack, L>...}};
}

template <bool kCopyBack>
constexpr auto kSmallWork =
    makeSmallWork<kCopyBack>(std::make_index_sequence<kMaxSmallRange + 1>());

// The small ranges' traces by length, as the module writes them when
// compiling: the heap sees only the rules' calls.
struct SmallRangeText {
  const char* text;
  std::size_t size;
};

template <std::size_t... L>
constexpr std::array<SmallRangeText, sizeof...(L)> makeSmallRangeTexts(
    std::index_sequence<L...> /*lengths*/) {
  return {{{SmallRangeTrace<L>::kText.data(),
            SmallRangeTrace<L>::kText.size()}...}};
}

constexpr std::array<SmallRangeText, kMaxSmallRange + 1> kSmallRangeTexts =
    makeSmallRangeTexts(std::make_index_sequence<kMaxSmallRange + 1>());

template <bool kCopyBack>
void floorRange(std::int64_t* A, std::size_t first, std::size_t size,
                TraceBuffer& trace) {
  const std::size_t length = first < size ? size - first : 0;
  if (length <= kMaxSmallRange) {
    kSmallWork<kCopyBack>[length](A + first);
    trace.add(kSmallRangeTexts[length].text, kSmallRangeTexts[length].size);
    return;
  }
  const std::size_t middle = rangeMiddle(first, size);
  floorRange<kCopyBack>(A, first, middle, trace);
  floorRange<kCopyBack>(A, middle, size, trace);
  mergeWork<kCopyBack>(A + first, middle - first, size - middle);
  addMergeLines(trace);
  trace.add(kSousTriFusionLine);
}

template <bool kCopyBack>
void floorSort(std::int64_t* A, std::size_t size, std::FILE* stream) {
  TraceBuffer trace(stream);
  floorRange<kCopyBack>(A, 0, size, trace);
  trace.add(kTriFusionLine);
  trace.flush();
}

}  // namespace

void mergeFloorBare(std::int64_t* A, std::size_t size, std::FILE* trace) {
  floorSort<false>(A, size, trace);
}

void mergeFloorCopyBack(std::int64_t* A, std::size_t size, std::FILE* trace) {
  floorSort<true>(A, size, trace);
}
