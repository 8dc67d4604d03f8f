#include "merge_floor.h"

#include <gtest/gtest.h>
#include <tris/tris.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "capture_stdout.h"
#include "case_name.h"
#include "heap_ledger.h"
#include "table_shapes.h"

// Read by GoogleTest when two sequences of calls differ.
void PrintTo(const HeapCall& call, std::ostream* out) {
  *out << (call.kind == HeapCall::kMalloc ? "malloc #" : "free #") << call.block
       << " (" << call.bytes << " bytes)";
}

namespace {

using Table = std::vector<std::int64_t>;
using Sort = void (*)(std::int64_t*, std::size_t);

// What one sort did: its trace, and every heap call in order.
struct Work {
  std::string trace;
  std::vector<HeapCall> calls;
};

Work recordWork(Sort sort, Table& table) {
  // Two calls per block, two blocks per merge, fewer merges than elements;
  // one slot more shows a sort that makes more calls than that.
  std::vector<HeapCall> calls(4 * table.size() + 1);
  HeapLedger ledger;
  ledger.calls = calls.data();
  ledger.callCapacity = calls.size();
  Work work;
  work.trace = captureStdout([&] {
    ledger.open();
    sort(table.data(), table.size());
    ledger.close();
  });
  calls.resize(std::min(ledger.callCount, calls.size()));
  work.calls = calls;
  return work;
}

void sortByModule(std::int64_t* A, std::size_t size) { triFusion(A, size); }
void floorBare(std::int64_t* A, std::size_t size) {
  mergeFloorBare(A, size, stdout);
}
void floorCopyBack(std::int64_t* A, std::size_t size) {
  mergeFloorCopyBack(A, size, stdout);
}

struct FloorCase : tris_test::NamedCase {
  Sort floor;
};

class MergeFloorTest : public ::testing::TestWithParam<FloorCase> {};

// The floor is a floor of these rules only if it does all the work they
// ask: the same trace, byte for byte, and the same blocks taken and released
// in the same order and sizes as triFusion, for lengths that end in small
// ranges and in ones long enough for several trace blocks. And it does no
// more: the table comes back as it went in.
TEST_P(MergeFloorTest, WritesTheSameTraceAndMakesTheSameHeapCalls) {
  for (const std::size_t length : {0, 1, 2, 3, 17, 1000, 5000}) {
    std::mt19937_64 random(length);
    const Table input = makeTable(Shape::kRandom, length, random);
    Table sorted = input;
    const Work expected = recordWork(sortByModule, sorted);
    Table untouched = input;
    const Work floor = recordWork(GetParam().floor, untouched);

    ASSERT_EQ(floor.trace, expected.trace) << "length " << length;
    ASSERT_EQ(floor.calls, expected.calls) << "length " << length;
    ASSERT_EQ(untouched, input) << "length " << length;
  }
}

INSTANTIATE_TEST_SUITE_P(Floors, MergeFloorTest,
                         ::testing::Values(FloorCase{{"Bare"}, floorBare},
                                           FloorCase{{"CopyBack"},
                                                     floorCopyBack}),
                         CaseName());

}  // namespace
