#include "trace_counts.h"

#include <ostream>

std::ostream& operator<<(std::ostream& out, const TraceCounts& counts) {
  return out << "{Sous Tri fusion: " << counts.sousTriFusion
             << ", Malloc: " << counts.malloc
             << ", CopySousTable: " << counts.copySousTable
             << ", Tri fusion: " << counts.triFusion
             << ", other: " << counts.other << "}";
}

TraceCounts countTraceLines(const std::string& trace) {
  TraceCounts counts;
  std::size_t start = 0;
  while (start < trace.size()) {
    const std::size_t end = trace.find('\n', start);
    if (end == std::string::npos) {
      ++counts.other;
      break;
    }
    const std::string line = trace.substr(start, end - start);
    if (line == "Sous Tri fusion") {
      ++counts.sousTriFusion;
    } else if (line == "Malloc") {
      ++counts.malloc;
    } else if (line == "CopySousTable") {
      ++counts.copySousTable;
    } else if (line == "Tri fusion") {
      ++counts.triFusion;
    } else {
      ++counts.other;
    }
    start = end + 1;
  }
  return counts;
}

std::size_t mergeCount(std::size_t length) {
  return length == 0 ? 0 : length - 1;
}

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
