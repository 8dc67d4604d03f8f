#ifndef TRIS_FUZZ_REFERENCE_MERGE_SORT_H
#define TRIS_FUZZ_REFERENCE_MERGE_SORT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "trace_counts.h"

// The merge sort in its plainest form, one element at a time, with its
// trace gathered in a string: what the module's sorts must leave in the
// table and write, to the byte, however they go about it.
namespace reference {

using Table = std::vector<std::int64_t>;

inline void fusion(Table& A, std::size_t first, std::size_t middle,
                   std::size_t size, std::string& trace) {
  const Table ag(A.begin() + static_cast<std::ptrdiff_t>(first),
                 A.begin() + static_cast<std::ptrdiff_t>(middle));
  const Table ad(A.begin() + static_cast<std::ptrdiff_t>(middle),
                 A.begin() + static_cast<std::ptrdiff_t>(size));
  trace += kMallocLine;
  trace += kCopySousTableLine;
  std::size_t indg = 0;
  std::size_t indd = 0;
  for (std::size_t i = first; i < size; ++i) {
    const bool takeLeft =
        indd == ad.size() || (indg != ag.size() && ag[indg] < ad[indd]);
    A[i] = takeLeft ? ag[indg++] : ad[indd++];
  }
}

inline void sousTriFusion(Table& A, std::size_t first, std::size_t size,
                          std::string& trace) {
  // Not first + 1 < size, which wraps for a first bound at the top.
  if (first < size && size - first > 1) {
    const std::size_t middle = first + (size - first) / 2;
    sousTriFusion(A, first, middle, trace);
    sousTriFusion(A, middle, size, trace);
    fusion(A, first, middle, size, trace);
  }
  trace += kSousTriFusionLine;
}

inline void triFusion(Table& A, std::string& trace) {
  sousTriFusion(A, 0, A.size(), trace);
  trace += kTriFusionLine;
}

}  // namespace reference

#endif  // TRIS_FUZZ_REFERENCE_MERGE_SORT_H
