// Reads a sub-range and an int64 table from the input bytes, sorts the range
// with sousTriFusion and then the whole table with triFusion, and checks the
// results against std::sort and the traces against their line counts.
#include <tris/tris.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "capture_stdout.h"
#include "fuzz_check.h"
#include "trace_counts.h"

namespace {

using Table = std::vector<std::int64_t>;

constexpr std::size_t kHeaderBytes = 4;  // two 16-bit range selectors

std::size_t selector(const std::uint8_t* bytes) {
  return static_cast<std::size_t>(bytes[0]) |
         (static_cast<std::size_t>(bytes[1]) << 8U);
}

Table tableFrom(const std::uint8_t* data, std::size_t size) {
  Table table(size / sizeof(std::int64_t));
  if (!table.empty()) {
    std::memcpy(table.data(), data, table.size() * sizeof(std::int64_t));
  }
  return table;
}

void checkRangeSort(const Table& original, std::size_t first, std::size_t end) {
  static StdoutCapture capture;
  Table table = original;
  const std::string trace =
      capture.run([&] { sousTriFusion(table.data(), first, end); });

  Table expected = original;
  std::sort(expected.begin() + static_cast<std::ptrdiff_t>(first),
            expected.begin() + static_cast<std::ptrdiff_t>(end));
  requireThat(table == expected,
              "the range is sorted and everything outside it is untouched");
  requireThat(countTraceLines(trace) == expectedRangeCounts(end - first),
              "the range sort writes its expected trace lines");
}

void checkWholeSort(const Table& original) {
  static StdoutCapture capture;
  Table table = original;
  const std::string trace =
      capture.run([&] { triFusion(table.data(), table.size()); });

  Table expected = original;
  std::sort(expected.begin(), expected.end());
  requireThat(table == expected, "the whole table is sorted");
  requireThat(countTraceLines(trace) == expectedWholeSortCounts(table.size()),
              "the whole sort writes its expected trace lines");
  const std::string last(kTriFusionLine);
  requireThat(
      trace.size() >= last.size() &&
          trace.compare(trace.size() - last.size(), last.size(), last) == 0,
      "the whole sort's trace ends with its own line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < kHeaderBytes) {
    return 0;
  }
  const Table original = tableFrom(data + kHeaderBytes, size - kHeaderBytes);
  const std::size_t length = original.size();
  const std::size_t first = selector(data) % (length + 1);
  const std::size_t end = first + selector(data + 2) % (length - first + 1);

  checkRangeSort(original, first, end);
  checkWholeSort(original);
  return 0;
}
