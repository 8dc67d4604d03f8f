#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

const char* const kListing =
    "3 \n2 \n5 \n1 \n4 \n"
    "\n"
    "1 \n2 \n3 \n4 \n5 \n";

struct RunCase {
  const char* name;
  StdoutSink sink;
  std::vector<std::string> args;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class DemoRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(DemoRunTest, PrintsTheListingAndExitsZero) {
  const RunCase& c = GetParam();
  const ProgramResult result = runProgram(TRI_DEMO_PATH, c.args, c.sink);
  EXPECT_EQ(result.stdoutText, kListing);
  EXPECT_EQ(result.stderrText, "");
  EXPECT_EQ(result.exitStatus, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, DemoRunTest,
    ::testing::Values(
        RunCase{"ToFile", StdoutSink::kFile, {}},
        RunCase{"ToPipe", StdoutSink::kPipe, {}},
        RunCase{"ArgumentsIgnored", StdoutSink::kFile, {"9", "8", "--help"}},
        RunCase{"EmptyArgumentIgnored", StdoutSink::kPipe, {""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DemoRunTest, ReportsALostListingAndFails) {
  const ProgramResult result =
      runProgram(TRI_DEMO_PATH, {}, StdoutSink::kDevFull);
  EXPECT_EQ(result.stderrText,
            "tri-demo: write error: No space left on device\n");
  EXPECT_EQ(result.exitStatus, 1);
}

TEST(DemoRunTest, EndsBySigpipeWhenTheReaderHasGone) {
  const ProgramResult result =
      runProgram(TRI_DEMO_PATH, {}, StdoutSink::kClosedPipe);
  EXPECT_EQ(result.signal, SIGPIPE);
  EXPECT_EQ(result.stderrText, "");
}

}  // namespace
