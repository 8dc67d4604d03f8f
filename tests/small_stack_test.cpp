#include <gtest/gtest.h>

#include <string>

#include "run_program.h"
#include "trace_counts.h"

namespace {

// The stack a sorting thread needs for the sort, as the README names it:
// the trace buffer, the recursion's frames and stdio's own.
constexpr int kSortStackKiB = TRIS_SORT_STACK_KIB;

// 2^20 elements: twenty levels of recursion, and a trace that fills the
// buffer many times over.
constexpr std::size_t kLength = std::size_t{1} << 20;

TEST(SmallStackTest, SortsOnAThreadWithTheStackTheModuleAsksFor) {
  const ProgramResult result =
      runProgram(SMALL_STACK_PROGRAM_PATH,
                 {std::to_string(kSortStackKiB), std::to_string(kLength)},
                 StdoutSink::kFile);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitStatus, 0) << result.stderrText;
  EXPECT_EQ(countTraceLines(result.stdoutText),
            expectedWholeSortCounts(kLength));
}

}  // namespace
