// Reads three bounds, a pattern of heap refusals and an int64 table from the
// input bytes. Sorts the range between the first two bounds with
// sousTriFusion, in the order they come, so that reversed and empty ranges
// occur, the first of them counted down from the top of size_t when its
// top bit is set, so that reversed ranges whose first bound is near the top
// occur too; merges two ascending runs split at the three bounds, in ascending
// order, with fusion, so that runs of any lengths, empty ones included,
// meet; then sorts the whole table with triFusion. The heap refuses the
// blocks the pattern names, so merges also go without scratch. Each call
// must leave the table and write the trace, byte for byte, as the plain
// reference merge sort does, and release every block it took.
#include <tris/tris.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "capture_stdout.h"
#include "fuzz_check.h"
#include "heap_ledger.h"
#include "oracle.h"
#include "reference_merge_sort.h"

namespace {

using Table = std::vector<std::int64_t>;

constexpr std::size_t kBounds = 3;
constexpr std::size_t kBoundBytes = 2 * kBounds;  // 16 bits a bound
constexpr std::size_t kRefusalBytes = 8;
constexpr std::size_t kHeaderBytes = kBoundBytes + kRefusalBytes;

// Bit (k - 1) mod 64 of the pattern set: the k-th malloc of a call fails.
std::uint64_t refusalPattern = 0;

bool refusedByPattern(std::size_t call) {
  return ((refusalPattern >> ((call - 1) % 64)) & 1U) != 0;
}

std::size_t rawBound(const std::uint8_t* bytes) {
  return static_cast<std::size_t>(bytes[0]) |
         (static_cast<std::size_t>(bytes[1]) << 8U);
}

// A bound from 0 to `length` included.
std::size_t boundFrom(const std::uint8_t* bytes, std::size_t length) {
  return rawBound(bytes) % (length + 1);
}

// The range sort's first bound: as any other, or, with the top bit of its
// 16 set, from the top of size_t down to `length` below it, the other 15
// bits counting down. Such a range is reversed, and its length taken as
// size - first would wrap to a few elements.
constexpr std::size_t kFromTheTop = 0x8000;

std::size_t rangeFirstFrom(const std::uint8_t* bytes, std::size_t length) {
  const std::size_t raw = rawBound(bytes);
  if ((raw & kFromTheTop) == 0) {
    return raw % (length + 1);
  }
  return std::numeric_limits<std::size_t>::max() -
         (raw & ~kFromTheTop) % (length + 1);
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

// stdout takes its buffer from the heap at its first write. That write is
// made once, before any ledger opens, so that a ledger sees the sort's
// blocks alone.
void giveStdoutItsBuffer() {
  static bool given = false;
  if (!given) {
    capture().run([] { triFusion(nullptr, 0); });
    given = true;
  }
}

// Runs `call` with the heap refusing what the pattern says, and returns
// its trace.
template <class Call>
std::string runRecorded(Call call) {
  giveStdoutItsBuffer();
  HeapLedger ledger;
  ledger.refuse = refusedByPattern;
  std::string trace = capture().run([&] {
    ledger.open();
    call();
    ledger.close();
  });
  requireThat(!ledger.overflowed, "the ledger kept track of every block");
  requireThat(
      ledger.blocksReleased == ledger.blocksTaken && ledger.liveBytes == 0,
      "every block taken is released");
  return trace;
}

void checkRangeSort(const Table& original, std::size_t first, std::size_t end) {
  Table table = original;
  const std::string trace =
      runRecorded([&] { sousTriFusion(table.data(), first, end); });
  Table expected = original;
  std::string expectedTrace;
  reference::sousTriFusion(expected, first, end, expectedTrace);
  requireThat(table == expected,
              "the range is sorted and everything outside it is untouched");
  requireThat(trace == expectedTrace, "the range sort's trace, byte for byte");
}

void checkMerge(const Table& original, std::array<std::size_t, kBounds> at) {
  std::sort(at.begin(), at.end());
  Table table =
      withRangeSorted(withRangeSorted(original, at[0], at[1]), at[1], at[2]);
  Table expected = table;
  std::string expectedTrace;
  reference::fusion(expected, at[0], at[1], at[2], expectedTrace);
  const std::string trace =
      runRecorded([&] { fusion(table.data(), at[0], at[1], at[2]); });
  requireThat(table == expected,
              "the merged runs are in order and nothing else moved");
  requireThat(trace == expectedTrace, "the merge's trace, byte for byte");
}

void checkWholeSort(const Table& original) {
  Table table = original;
  const std::string trace =
      runRecorded([&] { triFusion(table.data(), table.size()); });
  Table expected = original;
  std::string expectedTrace;
  reference::triFusion(expected, expectedTrace);
  requireThat(table == expected && table == sortedCopy(original),
              "the whole table is sorted");
  requireThat(trace == expectedTrace, "the whole sort's trace, byte for byte");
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
  std::memcpy(&refusalPattern, data + kBoundBytes, kRefusalBytes);
  checkRangeSort(original, rangeFirstFrom(data, original.size()), bounds[1]);
  checkMerge(original, bounds);
  checkWholeSort(original);
  return 0;
}
