// The merge trace beside other threads: on stdout, beside a thread that
// prints and beside another sort (in a program of their own, run as a
// subprocess); on a wide stream that another thread writes to; and with
// each thread's sort writing to a stream of its own.
#include <gtest/gtest.h>
#include <tris/tris.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "capture_stdout.h"
#include "case_name.h"
#include "lines.h"
#include "memory_stream.h"
#include "oracle.h"
#include "require.h"
#include "run_program.h"
#include "table_shapes.h"
#include "temp_file.h"
#include "trace_counts.h"

namespace {

using Table = std::vector<std::int64_t>;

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

// A wide-oriented stream shared with another thread that writes its own
// wide lines meanwhile: each block of the trace goes under the stream's
// lock, so no line of either is cut, and the trace, the other lines taken
// out, is whole and in order.
TEST(WideStreamThreadsTest, LinesStayWholeBesideAnotherThreadsWideOutput) {
  const std::string otherLine = "another thread's line\n";
  std::mt19937_64 random(6);
  Table table = makeTable(Shape::kRandom, kLength, random);
  Table copy = table;
  const std::string trace =
      captureStdout([&] { triFusion(copy.data(), copy.size()); });

  const int fd = openAnonymousTempFile();
  std::FILE* const stream = ::fdopen(fd, "w+");
  requireOk(stream != nullptr, "fdopen");
  ASSERT_GT(std::fwide(stream, 1), 0);
  std::thread other([&] {
    for (long k = 0; k < kOtherLines; ++k) {
      std::fputws(L"another thread's line\n", stream);
    }
  });
  triFusionFlux(table.data(), table.size(), stream);
  other.join();
  std::fflush(stream);
  const std::string written = readWholeFile(fd);
  std::fclose(stream);

  std::string traceAlone;
  long others = 0;
  for (const std::string_view line : splitLines(written)) {
    if (line == otherLine) {
      ++others;
    } else {
      traceAlone += line;
    }
  }
  EXPECT_EQ(others, kOtherLines);
  EXPECT_TRUE(traceAlone == trace) << "the trace came out cut or out of order";
}

// Threads that sort at once, each with a stream of its own: each stream
// gets its own sort's trace, whole, and nothing else.
TEST(FluxThreadsTest, EachThreadsStreamGetsItsOwnTraceWhole) {
  constexpr std::size_t kThreads = 4;
  const std::size_t lengths[kThreads] = {20000, 20001, 3000, 1};
  std::vector<Table> tables;
  std::vector<std::string> expectedTraces;
  std::mt19937_64 random(4);
  for (const std::size_t length : lengths) {
    tables.push_back(makeTable(Shape::kRandom, length, random));
    Table copy = tables.back();
    expectedTraces.push_back(
        captureStdout([&] { triFusion(copy.data(), copy.size()); }));
  }
  std::vector<std::string> traces(kThreads);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      traces[t] = writtenTo([&](std::FILE* stream) {
        triFusionFlux(tables[t].data(), tables[t].size(), stream);
      });
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (std::size_t t = 0; t < kThreads; ++t) {
    EXPECT_EQ(traces[t], expectedTraces[t]) << "thread " << t;
    EXPECT_EQ(tables[t], sortedCopy(tables[t])) << "thread " << t;
  }
}

}  // namespace
