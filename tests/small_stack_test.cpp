#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>

#include "module_facts.h"
#include "run_program.h"
#include "trace_counts.h"

namespace {

// The least stack the C library gives a thread: 16 KiB on x86-64 and
// i386, 128 KiB on arm64, for instance.
std::size_t smallestThreadStack() {
  const long bytes = ::sysconf(_SC_THREAD_STACK_MIN);
  return bytes > 0 ? static_cast<std::size_t>(bytes) : 0;
}

// The stack a sorting thread needs for the sort, as tris(3) names it:
// the trace buffer, the recursion's frames and stdio's own; or the
// platform's least, where that is more.
std::size_t sortStackBytes() {
  return std::max(std::size_t{TRIS_SORT_STACK_KIB} * 1024,
                  smallestThreadStack());
}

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
  EXPECT_TRUE(sortsOnAStackOf(sortStackBytes()));
}

// The smallest stack that sorts, to 256 bytes, at this build's
// optimisation: what the manual page's figure comes from. The stack the module
// asks for must leave a margin over it for what differs between builds,
// compilers and C libraries. The call's trace buffer lies on that
// stack, so a smaller figure would mean the measurement missed the sort.
// No thread can be given less than the platform's least, so where that
// already sorts there is nothing below it to measure.
TEST(SmallStackTest, TheStackAskedForLeavesAMarginOverTheSmallestThatSorts) {
  constexpr std::size_t kStep = 256;
  const std::size_t kTraceBufferBytes = traceBufferCapacity();
  constexpr std::size_t kMarginBytes = std::size_t{4} * 1024;
  const std::size_t asked = sortStackBytes();
  std::size_t fails = smallestThreadStack();
  std::size_t sorts = asked;
  if (fails == asked) {
    ASSERT_TRUE(sortsOnAStackOf(fails));
    GTEST_SKIP() << "the least stack a thread may have here, " << fails
                 << " bytes, sorts already";
  }
  ASSERT_FALSE(sortsOnAStackOf(fails));
  ASSERT_TRUE(sortsOnAStackOf(sorts));
  while (sorts - fails > kStep) {
    const std::size_t middle = (fails + (sorts - fails) / 2) / kStep * kStep;
    (sortsOnAStackOf(middle) ? sorts : fails) = middle;
  }
  RecordProperty("smallest_sorting_stack_bytes", std::to_string(sorts));
  std::printf("smallest stack that sorts 2^20 elements: %zu bytes\n", sorts);
  EXPECT_GT(sorts, kTraceBufferBytes);
  EXPECT_LE(sorts + kMarginBytes, asked)
      << "smallest stack that sorts: " << sorts << " bytes";
}

}  // namespace
