// The stdout functions' trace under every set-up of stdout a program may
// have made (each buffering, on a file and on a pipe; a stream reopened or
// swapped for another; a wide orientation), in a program of its own run as
// a subprocess, and on a stdout whose writes fail.
#include <gtest/gtest.h>
#include <tris/tris.h>

#include <cstdint>
#include <string>
#include <vector>

#include "capture_stdout.h"
#include "case_name.h"
#include "run_program.h"

namespace {

struct StreamCase : tris_test::NamedCase {
  std::string setup;  // trace_program's first argument
  StdoutSink sink;
};

// Every buffering on both kinds of sink, then the streams that are not the
// one stdout started with, then stdout made wide-oriented, whose trace must
// be the same bytes.
std::vector<StreamCase> streamCases() {
  const struct {
    const char* name;
    const char* setup;
  } bufferings[] = {{"FullyBuffered", "full"},
                    {"LineBuffered", "line"},
                    {"Unbuffered", "none"},
                    {"OneByteBuffer", "tiny1"},
                    {"SevenByteBuffer", "tiny7"}};
  std::vector<StreamCase> cases;
  for (const auto& buffering : bufferings) {
    cases.push_back({{std::string(buffering.name) + "File"},
                     buffering.setup,
                     StdoutSink::kFile});
    cases.push_back({{std::string(buffering.name) + "Pipe"},
                     buffering.setup,
                     StdoutSink::kPipe});
  }
  cases.push_back({{"Freopened"}, "freopen", StdoutSink::kPipe});
  cases.push_back({{"MemoryStream"}, "memstream", StdoutSink::kFile});
  cases.push_back({{"WideOrientedFile"}, "wide", StdoutSink::kFile});
  cases.push_back({{"WideOrientedPipe"}, "wide", StdoutSink::kPipe});
  return cases;
}

// Long enough for the trace to fill a stdio buffer, and the module's own,
// several times.
constexpr std::size_t kLength = 3000;

std::string expectedOutput() {
  std::vector<std::int64_t> table(kLength);
  std::string expected = "before\n";
  expected += captureStdout([&] { triFusion(table.data(), table.size()); });
  for (std::size_t value = 1; value <= kLength; ++value) {
    expected += std::to_string(value) + "\n";
  }
  expected += "after\n";
  return expected;
}

class TraceStreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(TraceStreamTest, TraceComesOutWholeAndInOrderWithOtherOutput) {
  const StreamCase& c = GetParam();
  const ProgramResult result = runProgram(
      TRACE_PROGRAM_PATH, {c.setup, std::to_string(kLength)}, c.sink);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.stderrText, "");
  EXPECT_EQ(result.stdoutText, expectedOutput());
}

INSTANTIATE_TEST_SUITE_P(Streams, TraceStreamTest,
                         ::testing::ValuesIn(streamCases()), CaseName());

class FailingStdoutTest : public ::testing::TestWithParam<StdoutSink> {};

// The program exits 1 for an unsorted table and 4 when, the table sorted,
// stdout's error flag is set; on a byte stream and on a wide-oriented one.
TEST_P(FailingStdoutTest, SortStaysRightAndTheStreamShowsTheError) {
  for (const char* setup : {"full", "wide"}) {
    for (const std::size_t length : {std::size_t{3}, kLength}) {
      const ProgramResult result = runProgram(
          TRACE_PROGRAM_PATH, {setup, std::to_string(length)}, GetParam());
      EXPECT_EQ(result.exitStatus, 4) << setup << ", length " << length;
      EXPECT_EQ(result.stderrText, "stdout error flagged\n");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sinks, FailingStdoutTest,
                         ::testing::Values(StdoutSink::kDevFull,
                                           StdoutSink::kClosed),
                         ::testing::PrintToStringParamName());

}  // namespace
