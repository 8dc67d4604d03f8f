#include <gtest/gtest.h>
#include <tris/tris.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "capture_stdout.h"
#include "case_name.h"
#include "lines.h"
#include "run_program.h"
#include "trace_counts.h"

namespace {

struct ThreadCase : tris_test::NamedCase {
  const char* mode;         // printer or sorters
  const char* stdoutState;  // cold or warm
};

constexpr std::size_t kLength = 20000;
constexpr long kOtherLines = 20000;

// What the helper wrote, taken apart: the merge trace lines in order, the
// other thread's line numbers in order, and whatever fits neither.
struct SplitOutput {
  std::string trace;
  std::vector<long> otherNumbers;
  std::vector<std::string> framing;  // "start" and "done"
  std::vector<std::string> unknown;
};

SplitOutput split(std::string_view output) {
  SplitOutput parts;
  for (const std::string_view line : splitLines(output)) {
    if (line.back() != '\n') {
      parts.unknown.emplace_back(line);  // a cut-off last line
      break;
    }
    const std::string_view text = line.substr(0, line.size() - 1);
    if (isTraceLine(line)) {
      parts.trace += line;
    } else if (text.substr(0, 6) == "other ") {
      const std::string number(text.substr(6));
      if (number.empty() ||
          number.find_first_not_of("0123456789") != std::string::npos) {
        parts.unknown.emplace_back(text);
      } else {
        parts.otherNumbers.push_back(std::stol(number));
      }
    } else if (text == "start" || text == "done") {
      parts.framing.emplace_back(text);
    } else {
      parts.unknown.emplace_back(text);
    }
  }
  return parts;
}

std::string traceOfOneSort() {
  std::vector<std::int64_t> table(kLength);
  return captureStdout([&] { triFusion(table.data(), table.size()); });
}

class ThreadTraceTest : public ::testing::TestWithParam<ThreadCase> {};

TEST_P(ThreadTraceTest, EveryLineIsWholeAndNoneIsLostOrDoubled) {
  const ThreadCase& c = GetParam();
  const bool printer = std::string_view(c.mode) == "printer";
  const bool warm = std::string_view(c.stdoutState) == "warm";
  const ProgramResult result =
      runProgram(TRACE_THREADS_PROGRAM_PATH,
                 {c.mode, c.stdoutState, std::to_string(kLength),
                  std::to_string(kOtherLines)},
                 StdoutSink::kFile);
  ASSERT_EQ(result.exitStatus, 0) << result.stderrText;
  EXPECT_EQ(result.stderrText, "");

  const SplitOutput parts = split(result.stdoutText);
  EXPECT_EQ(parts.unknown, std::vector<std::string>{});
  const std::vector<std::string> framing =
      warm ? std::vector<std::string>{"start", "done"}
           : std::vector<std::string>{"done"};
  EXPECT_EQ(parts.framing, framing);
  const std::string oneSort = traceOfOneSort();
  if (printer) {
    // One sort alone: its trace, picked out, is exactly the usual one.
    EXPECT_EQ(parts.trace, oneSort);
    std::vector<long> expectedNumbers(kOtherLines);
    for (long i = 0; i < kOtherLines; ++i) {
      expectedNumbers[static_cast<std::size_t>(i)] = i;
    }
    EXPECT_EQ(parts.otherNumbers, expectedNumbers);
  } else {
    TraceCounts twice = expectedWholeSortCounts(kLength);
    twice.sousTriFusion *= 2;
    twice.malloc *= 2;
    twice.copySousTable *= 2;
    twice.triFusion *= 2;
    EXPECT_EQ(countTraceLines(parts.trace), twice);
    EXPECT_TRUE(parts.otherNumbers.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Threads, ThreadTraceTest,
    ::testing::Values(ThreadCase{{"SortBesidePrinterCold"}, "printer", "cold"},
                      ThreadCase{{"SortBesidePrinterWarm"}, "printer", "warm"},
                      ThreadCase{{"TwoSortsCold"}, "sorters", "cold"},
                      ThreadCase{{"TwoSortsWarm"}, "sorters", "warm"}),
    CaseName());

}  // namespace
