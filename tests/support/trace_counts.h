#ifndef TRIS_TESTS_TRACE_COUNTS_H
#define TRIS_TESTS_TRACE_COUNTS_H

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

// The four lines of the merge trace, newline included.
inline constexpr std::string_view kSousTriFusionLine = "Sous Tri fusion\n";
inline constexpr std::string_view kMallocLine = "Malloc\n";
inline constexpr std::string_view kCopySousTableLine = "CopySousTable\n";
inline constexpr std::string_view kTriFusionLine = "Tri fusion\n";

// The two lines of one merge, in their order.
inline std::string mergeLines() {
  return std::string(kMallocLine).append(kCopySousTableLine);
}

// How many lines of each kind a merge trace holds.
struct TraceCounts {
  std::size_t sousTriFusion = 0;
  std::size_t malloc = 0;
  std::size_t copySousTable = 0;
  std::size_t triFusion = 0;
  std::size_t other = 0;  // lines that are none of the four, or unterminated

  bool operator==(const TraceCounts& o) const {
    return sousTriFusion == o.sousTriFusion && malloc == o.malloc &&
           copySousTable == o.copySousTable && triFusion == o.triFusion &&
           other == o.other;
  }
};

std::ostream& operator<<(std::ostream& out, const TraceCounts& counts);

TraceCounts countTraceLines(std::string_view trace);

// Whether `line`, newline included, is one of the four trace lines.
bool isTraceLine(std::string_view line);

// How many merges sorting a range of `length` elements makes: one per split,
// L - 1 for a range of L elements, none for an empty range.
std::size_t mergeCount(std::size_t length);

// What sorting a range of `length` elements must write: one range-sort line
// per call (2L - 1 calls, or one for an empty range) and one merge, so two
// lines, for each of the L - 1 splits. A whole sort adds one "Tri fusion".
TraceCounts expectedRangeCounts(std::size_t length);
TraceCounts expectedWholeSortCounts(std::size_t length);

#endif  // TRIS_TESTS_TRACE_COUNTS_H
