/*
 * Tallies a captured merge trace by kind of line and computes, from the length alone, the tally a
 * sort should give. Order is not looked at. The whole-sort expectation builds on the range one,
 * which builds on the merge count.
 */
#include "trace_counts.h"

#include <ostream>

#include "lines.h"

std::ostream& operator<<(std::ostream& out, const TraceCounts& counts) {
  return out << "{Sous Tri fusion: " << counts.sousTriFusion
             << ", Malloc: " << counts.malloc
             << ", CopySousTable: " << counts.copySousTable
             << ", Tri fusion: " << counts.triFusion
             << ", other: " << counts.other << "}";
}

TraceCounts countTraceLines(std::string_view trace) {
  TraceCounts counts;
  for (const std::string_view line : splitLines(trace)) {
    if (line == kSousTriFusionLine) {
      ++counts.sousTriFusion;
    } else if (line == kMallocLine) {
      ++counts.malloc;
    } else if (line == kCopySousTableLine) {
      ++counts.copySousTable;
    } else if (line == kTriFusionLine) {
      ++counts.triFusion;
    } else {
      ++counts.other;  // an unterminated line among them
    }
  }
  return counts;
}

bool isTraceLine(std::string_view line) {
  return line == kSousTriFusionLine || line == kMallocLine ||
         line == kCopySousTableLine || line == kTriFusionLine;
}

std::size_t mergeCount(std::size_t length) {
  // Unsigned: without the test, length 0 would wrap to the largest size_t.
  return length == 0 ? 0 : length - 1;
}

// For length 4: 3 merges, so 7 range-sort lines, 3 Malloc and 3 CopySousTable; for length 0, a
// single range-sort line.
TraceCounts expectedRangeCounts(std::size_t length) {
  TraceCounts counts;
  const std::size_t merges = mergeCount(length);
  counts.sousTriFusion = 2 * merges + 1;
  counts.malloc = merges;
  counts.copySousTable = merges;
  return counts;
}

TraceCounts expectedWholeSortCounts(std::size_t length) {
  TraceCounts counts = expectedRangeCounts(length);
  counts.triFusion = 1;
  return counts;
}
