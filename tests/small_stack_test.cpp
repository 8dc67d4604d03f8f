#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "run_program.h"
#include "trace_counts.h"

namespace {

// The stack a sorting thread needs for the sort, as the README names it:
// the trace buffer, the recursion's frames and stdio's own.
constexpr std::size_t kSortStackBytes = std::size_t{TRIS_SORT_STACK_KIB} * 1024;

// 2^20 elements: twenty levels of recursion, and a trace that fills the
// buffer many times over.
constexpr std::size_t kLength = std::size_t{1} << 20;

// Whether a thread with a stack of `bytes` sorts the table, trace and all.
bool sortsOnAStackOf(std::size_t bytes) {
  const ProgramResult result = runProgram(
      SMALL_STACK_PROGRAM_PATH,
      {std::to_string(bytes), std::to_string(kLength)}, StdoutSink::kFile);
  return result.signal == 0 && result.exitStatus == 0 &&
         countTraceLines(result.stdoutText) == expectedWholeSortCounts(kLength);
}

TEST(SmallStackTest, SortsOnAThreadWithTheStackTheModuleAsksFor) {
  EXPECT_TRUE(sortsOnAStackOf(kSortStackBytes));
}

// The smallest stack that sorts, to 256 bytes, at this build's
// optimisation: what the README's figure comes from. The stack the module
// asks for must leave a margin over it for what differs between builds,
// compilers and C libraries. The call's 32 KiB trace buffer lies on that
// stack, so a smaller figure would mean the measurement missed the sort.
TEST(SmallStackTest, TheStackAskedForLeavesAMarginOverTheSmallestThatSorts) {
  constexpr std::size_t kStep = 256;
  constexpr std::size_t kTraceBufferBytes = std::size_t{32} * 1024;
  constexpr std::size_t kMarginBytes = std::size_t{4} * 1024;
  std::size_t fails =
      std::size_t{16} * 1024;  // the least a thread may be given
  std::size_t sorts = kSortStackBytes;
  ASSERT_FALSE(sortsOnAStackOf(fails));
  ASSERT_TRUE(sortsOnAStackOf(sorts));
  while (sorts - fails > kStep) {
    const std::size_t middle = (fails + (sorts - fails) / 2) / kStep * kStep;
    (sortsOnAStackOf(middle) ? sorts : fails) = middle;
  }
  RecordProperty("smallest_sorting_stack_bytes", std::to_string(sorts));
  std::printf("smallest stack that sorts 2^20 elements: %zu bytes\n", sorts);
  EXPECT_GT(sorts, kTraceBufferBytes);
  EXPECT_LE(sorts + kMarginBytes, kSortStackBytes)
      << "smallest stack that sorts: " << sorts << " bytes";
}

}  // namespace
