/*
 * Runs a helper program under several stdout bufferings, into a file or a pipe, and compares its
 * whole output with a text built in this process, so a lost, doubled or misplaced line fails the
 * case.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "capture_stdout.h"
#include "run_program.h"
#include "tris.h"

namespace {

struct StreamCase {
  const char* name;
  const char* buffering;
  StdoutSink sink;
};

void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.name; }

class TraceStreamTest : public ::testing::TestWithParam<StreamCase> {};

// Long enough for the trace to fill a stdio buffer several times.
constexpr std::size_t kLength = 3000;

std::string expectedOutput() {
  std::vector<std::int64_t> table(kLength);
  std::string expected = "before\n";
  // This table is all zeros, while the helper sorts a descending one: the comparison relies on the
  // trace depending on the length alone.
  expected += captureStdout([&] { triFusion(table.data(), table.size()); });
  // The helper's table runs from 3000 down to 1, so once sorted it prints 1 to 3000.
  for (std::size_t value = 1; value <= kLength; ++value) {
    expected += std::to_string(value) + "\n";
  }
  expected += "after\n";
  return expected;
}

TEST_P(TraceStreamTest, TraceComesOutWholeAndInOrderWithOtherOutput) {
  const StreamCase& c = GetParam();
  const ProgramResult result = runProgram(
      TRACE_PROGRAM_PATH, {c.buffering, std::to_string(kLength)}, c.sink);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.stderrText, "");
  EXPECT_EQ(result.stdoutText, expectedOutput());
}

INSTANTIATE_TEST_SUITE_P(
    Buffering, TraceStreamTest,
    ::testing::Values(
        StreamCase{"FullyBufferedFile", "full", StdoutSink::kFile},
        StreamCase{"FullyBufferedPipe", "full", StdoutSink::kPipe},
        StreamCase{"LineBufferedPipe", "line", StdoutSink::kPipe},
        StreamCase{"UnbufferedFile", "none", StdoutSink::kFile}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
