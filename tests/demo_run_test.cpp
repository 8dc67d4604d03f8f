/*
 * Runs the demo program with its standard output sent to various sinks and checks what it wrote
 * and how it ended. One parameterized test expects the full listing and status 0, another a
 * message on stderr and status 1 when the listing is lost. A plain test covers the run that a
 * signal ends, which has no exit status to compare.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "case_name.h"
#include "run_program.h"

namespace {

// The blank line parts the table as given from the table sorted. The space before each newline
// comes from affichertab's format, and triInsertion adds no trace lines.
const char* const kListing =
    "3 \n2 \n5 \n1 \n4 \n"
    "\n"
    "1 \n2 \n3 \n4 \n5 \n";

struct RunCase : tris_test::NamedCase {
  StdoutSink sink;
  std::vector<std::string> args;
};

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
        RunCase{{"ToFile"}, StdoutSink::kFile, {}},
        RunCase{{"ToPipe"}, StdoutSink::kPipe, {}},
        RunCase{{"ArgumentsIgnored"}, StdoutSink::kFile, {"9", "8", "--help"}},
        RunCase{{"EmptyArgumentIgnored"}, StdoutSink::kPipe, {""}}),
    CaseName());

struct LostListingCase : tris_test::NamedCase {
  StdoutSink sink;
  // Compared with the whole of stderr, final newline included; a reason, where given, is
  // strerror's wording.
  const char* message;
};

class LostListingTest : public ::testing::TestWithParam<LostListingCase> {};

TEST_P(LostListingTest, ReportsALostListingAndFails) {
  const ProgramResult result = runProgram(TRI_DEMO_PATH, {}, GetParam().sink);
  EXPECT_EQ(result.stderrText, GetParam().message);
  EXPECT_EQ(result.exitStatus, 1);
}

// The reason is given only when the final flush is what failed; on a
// terminal each line is written as it comes, the failure is already past
// by then, and no reason would be the right one.
INSTANTIATE_TEST_SUITE_P(
    Sinks, LostListingTest,
    ::testing::Values(
        LostListingCase{{"DiskFull"},
                        StdoutSink::kDevFull,
                        "tri-demo: write error: No space left on device\n"},
        LostListingCase{{"NoDescriptor"},
                        StdoutSink::kClosed,
                        "tri-demo: write error: Bad file descriptor\n"},
        LostListingCase{{"HungUpTerminal"},
                        StdoutSink::kHungUpTerminal,
                        "tri-demo: write error\n"}),
    CaseName());

TEST(DemoRunTest, EndsBySigpipeWhenTheReaderHasGone) {
  const ProgramResult result =
      runProgram(TRI_DEMO_PATH, {}, StdoutSink::kClosedPipe);
  // The default action of SIGPIPE ends the program during the write, before finishListing can
  // report, so stderr stays empty.
  EXPECT_EQ(result.signal, SIGPIPE);
  EXPECT_EQ(result.stderrText, "");
}

}  // namespace
