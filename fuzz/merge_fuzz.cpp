// Reads three bounds and an int64 table from the input bytes. Sorts the
// range between the first two bounds with sousTriFusion, in the order they
// come, so that reversed and empty ranges occur; merges two ascending runs
// split at the three bounds, in ascending order, with fusion, so that runs
// of any lengths, empty ones included, meet; then sorts the whole table with
// triFusion. Checks each result against std::sort and each trace against
// what it must hold.
#include <tris/tris.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "capture_stdout.h"
#include "fuzz_check.h"
#include "oracle.h"
#include "trace_counts.h"

namespace {

using Table = std::vector<std::int64_t>;

constexpr std::size_t kBounds = 3;
constexpr std::size_t kHeaderBytes = 2 * kBounds;  // 16 bits a bound

// A bound from 0 to `length` included.
std::size_t boundFrom(const std::uint8_t* bytes, std::size_t length) {
  const std::size_t raw = static_cast<std::size_t>(bytes[0]) |
                          (static_cast<std::size_t>(bytes[1]) << 8U);
  return raw % (length + 1);
}

Table tableFrom(const std::uint8_t* data, std::size_t size) {
  Table table(size / sizeof(std::int64_t));
  if (!table.empty()) {
    std::memcpy(table.data(), data, table.size() * sizeof(std::int64_t));
  }
  return table;
}

StdoutCapture& capture() {
  static StdoutCapture capture;
  return capture;
}

void checkRangeSort(const Table& original, std::size_t first, std::size_t end) {
  Table table = original;
  const std::string trace =
      capture().run([&] { sousTriFusion(table.data(), first, end); });
  requireThat(table == withRangeSorted(original, first, end),
              "the range is sorted and everything outside it is untouched");
  const std::size_t length = first < end ? end - first : 0;
  requireThat(countTraceLines(trace) == expectedRangeCounts(length),
              "the range sort writes its expected trace lines");
}

void checkMerge(const Table& original, std::array<std::size_t, kBounds> at) {
  std::sort(at.begin(), at.end());
  Table table =
      withRangeSorted(withRangeSorted(original, at[0], at[1]), at[1], at[2]);
  const Table expected = withRangeSorted(table, at[0], at[2]);
  const std::string trace =
      capture().run([&] { fusion(table.data(), at[0], at[1], at[2]); });
  requireThat(table == expected,
              "the merged runs are in order and nothing else moved");
  requireThat(trace == mergeLines(), "the merge writes its two lines");
}

void checkWholeSort(const Table& original) {
  Table table = original;
  const std::string trace =
      capture().run([&] { triFusion(table.data(), table.size()); });
  requireThat(table == sortedCopy(original), "the whole table is sorted");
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
  std::array<std::size_t, kBounds> bounds{};
  for (std::size_t i = 0; i < kBounds; ++i) {
    bounds[i] = boundFrom(data + 2 * i, original.size());
  }
  checkRangeSort(original, bounds[0], bounds[1]);
  checkMerge(original, bounds);
  checkWholeSort(original);
  return 0;
}
