#include "merge_floor.h"

#include <tris/detail/range_split.h>
#include <tris/detail/trace.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

// The floor's work is the rules' work in its cheapest form: ranges of up to
// kMaxSmallRange elements, most of a large sort's merges, go by code made
// for their length, whose copies the compiler lays out flat, and add their
// trace, which depends on the length alone, in one piece.

namespace {

// The trace's lines and its buffer are the module's own: the floor hands the
// stream the same bytes in the same blocks, at the same cost. So is the
// length up to which a range is sorted whole (kMaxSmallRange).
constexpr char kMergeLines[] = "Malloc\nCopySousTable\n";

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
    smallRangeWork<kCopyBack, L / 2>(A);
    smallRangeWork<kCopyBack, L - L / 2>(A + L / 2);
    mergeWork<kCopyBack>(A, Fixed<L / 2>(), Fixed<L - L / 2>());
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

template <std::size_t N>
char* appendText(char* out, const char (&line)[N]) {
  return std::copy_n(line, N - 1, out);
}

char* appendRangeTrace(char* out, std::size_t length) {
  if (length >= 2) {
    out = appendRangeTrace(out, length / 2);
    out = appendRangeTrace(out, length - length / 2);
    out = appendText(out, kMergeLines);
  }
  return appendText(out, kSousTriFusionLine);
}

// The traces of the small ranges, by length, made once, in storage of
// their own: the heap sees only the rules' calls.
struct SmallRangeTraces {
  char text[16384];
  std::size_t start[kMaxSmallRange + 2];
};

const SmallRangeTraces& smallRangeTraces() {
  static const SmallRangeTraces kTraces = [] {
    SmallRangeTraces traces{};
    char* out = traces.text;
    for (std::size_t l = 0; l <= kMaxSmallRange; ++l) {
      traces.start[l] = static_cast<std::size_t>(out - traces.text);
      out = appendRangeTrace(out, l);
    }
    traces.start[kMaxSmallRange + 1] =
        static_cast<std::size_t>(out - traces.text);
    return traces;
  }();
  return kTraces;
}

template <bool kCopyBack>
void floorRange(std::int64_t* A, std::size_t first, std::size_t size,
                TraceBuffer& trace) {
  const std::size_t length = first < size ? size - first : 0;
  if (length <= kMaxSmallRange) {
    kSmallWork<kCopyBack>[length](A + first);
    const SmallRangeTraces& traces = smallRangeTraces();
    trace.add(traces.text + traces.start[length],
              traces.start[length + 1] - traces.start[length]);
    return;
  }
  const std::size_t middle = first + length / 2;
  floorRange<kCopyBack>(A, first, middle, trace);
  floorRange<kCopyBack>(A, middle, size, trace);
  mergeWork<kCopyBack>(A + first, middle - first, size - middle);
  trace.add(kMergeLines);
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
