// The merge of two adjacent runs of the table, as every public merge makes
// it: both runs copied into blocks from the heap, the merge's trace lines,
// the placing (merge_policy.h chooses how), or the rotation merge when the
// heap refuses the blocks. Internal to the module: included by
// range_sort.h and tris.cpp; never installed.
#ifndef TRIS_DETAIL_MERGE_RUNS_H
#define TRIS_DETAIL_MERGE_RUNS_H

#include <tris/detail/merge_placements.h>
#include <tris/detail/merge_policy.h>
#include <tris/detail/trace.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// NOLINTBEGIN(misc-definitions-in-headers)
namespace {

// copySousTable's body, kept internal so that the merges' copies can be
// inlined also where the exported function could be interposed. An empty
// copy forms no pointer at all: the tables may then be null, and id any
// value.
inline void copyRun(const std::int64_t* mainT, std::int64_t* underT,
                    std::size_t id, std::size_t size) {
  if (size != 0) {
    std::copy_n(mainT + id, size, underT);
  }
}

// Merges the runs of n1 and n2 elements that start at A[first] through a
// heap copy of each, its lines going to `trace`. It serves in two regimes:
// traced, for fusion and the merges of ranges too long for the small-range
// table, where `trace` is the call's buffer and gets the merge's two lines
// as they happen; and within a small range, where `trace` stands in for
// none and the lengths are fixed, since the range sort adds that range's
// whole trace, these lines included, in one piece.
template <class Trace, class LeftLength, class RightLength>
void mergeRuns(std::int64_t* A, std::size_t first, LeftLength n1,
               RightLength n2, Trace& trace) {
  const std::size_t middle = first + n1;
  const std::size_t size = middle + n2;
  // NOLINTBEGIN(clang-analyzer-optin.portability.UnixAPI)
  auto* ag = static_cast<std::int64_t*>(std::malloc(n1 * sizeof *A));
  auto* ad = static_cast<std::int64_t*>(std::malloc(n2 * sizeof *A));
  // NOLINTEND(clang-analyzer-optin.portability.UnixAPI)
  // malloc(0) may answer null; an empty run needs no block anyway.
  const bool copied = (ag != nullptr || n1 == 0) && (ad != nullptr || n2 == 0);
  if (copied) {
    copyRun(A, ag, first, n1);
    copyRun(A, ad, middle, n2);
  }
  // The trace must not depend on the heap, so it reads as if copied.
  addMergeLines(trace);
  // With an empty run the other one is already in place, and A, which may
  // then be null, is not touched.
  if (n1 != 0 && n2 != 0) {
    if (copied) {
      placeMergedRun(A + first, ag, n1, ad, n2);
    } else {
      mergeWithoutScratch(A + first, A + middle, A + size);
    }
  }
  std::free(ag);
  std::free(ad);
}

}  // namespace
// NOLINTEND(misc-definitions-in-headers)

#endif  // TRIS_DETAIL_MERGE_RUNS_H
