// The merge sort's functions that take the trace's stream: the same bytes
// as the stdout functions write, to the stream named, or none for null.
#include <gtest/gtest.h>
#include <tris/tris.h>
#include <unistd.h>  // close, unlink

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "capture_stdout.h"
#include "case_name.h"
#include "memory_stream.h"
#include "module_facts.h"
#include "oracle.h"
#include "recording_stream.h"
#include "require.h"
#include "table_shapes.h"
#include "temp_file.h"
#include "trace_counts.h"

namespace {

using Table = std::vector<std::int64_t>;

// The buffer each call gathers its trace in, the module's own.
const std::size_t kTraceBufferBytes = traceBufferCapacity();

// The lengths of the trace tests: every length up to 64, where small ranges
// are sorted by code of their own, and past where the trace fills the
// module's 32 KiB buffer.
std::vector<std::size_t> traceLengths() {
  std::vector<std::size_t> lengths;
  for (std::size_t length = 0; length <= 64; ++length) {
    lengths.push_back(length);
  }
  for (const std::size_t length : {100, 127, 128, 129, 1000, 4097}) {
    lengths.push_back(length);
  }
  return lengths;
}

const Shape kTraceShapes[] = {Shape::kAscending, Shape::kDescending,
                              Shape::kRandom, Shape::kAllEqual};

class FluxTraceTest : public ::testing::Test {
 protected:
  // Runs `onStdout` and `onStream` on two copies of `table`, the first
  // writing to stdout and the second to a memory stream, and checks that
  // both write the same trace and leave the same table.
  template <class OnStdout, class OnStream>
  void checkSameAsStdout(const Table& table, OnStdout onStdout,
                         OnStream onStream, const std::string& what) {
    Table viaStdout = table;
    Table viaStream = table;
    const std::string stdoutTrace =
        capture_.run([&] { onStdout(viaStdout.data()); });
    std::string stdoutDuringStream;
    const std::string streamTrace = writtenTo([&](std::FILE* stream) {
      stdoutDuringStream =
          capture_.run([&] { onStream(viaStream.data(), stream); });
    });
    ASSERT_EQ(streamTrace, stdoutTrace) << what;
    ASSERT_EQ(viaStream, viaStdout) << what;
    ASSERT_EQ(stdoutDuringStream, "") << what;
  }

  std::mt19937_64 random_{2112};
  StdoutCapture capture_;
};

TEST_F(FluxTraceTest, WholeSortWritesTheStdoutTraceToItsStream) {
  for (const Shape shape : kTraceShapes) {
    for (const std::size_t length : traceLengths()) {
      const Table table = makeTable(shape, length, random_);
      checkSameAsStdout(
          table, [&](std::int64_t* A) { triFusion(A, length); },
          [&](std::int64_t* A, std::FILE* s) { triFusionFlux(A, length, s); },
          std::string(shapeName(shape)) + ", length " + std::to_string(length));
    }
  }
}

TEST_F(FluxTraceTest, RangeSortWritesTheStdoutTraceToItsStream) {
  const Table table = makeTable(Shape::kRandom, 4200, random_);
  for (const std::size_t first : {0, 1, 7, 100}) {
    for (const std::size_t length : traceLengths()) {
      const std::size_t size = first + length;
      checkSameAsStdout(
          table, [&](std::int64_t* A) { sousTriFusion(A, first, size); },
          [&](std::int64_t* A, std::FILE* s) {
            sousTriFusionFlux(A, first, size, s);
          },
          "range [" + std::to_string(first) + ", " + std::to_string(size) +
              ")");
    }
  }
  checkSameAsStdout(
      table, [&](std::int64_t* A) { sousTriFusion(A, 9, 2); },
      [&](std::int64_t* A, std::FILE* s) { sousTriFusionFlux(A, 9, 2, s); },
      "reversed range");
}

TEST_F(FluxTraceTest, MergeWritesTheStdoutTraceToItsStream) {
  for (const std::size_t n1 : {0, 1, 2, 17, 64, 300}) {
    for (const std::size_t n2 : {0, 1, 3, 64, 301}) {
      Table table = withRangeSorted(
          withRangeSorted(makeTable(Shape::kFewUnique4, n1 + n2, random_), 0,
                          n1),
          n1, n1 + n2);
      checkSameAsStdout(
          table, [&](std::int64_t* A) { fusion(A, 0, n1, n1 + n2); },
          [&](std::int64_t* A, std::FILE* s) {
            fusionFlux(A, 0, n1, n1 + n2, s);
          },
          "runs of " + std::to_string(n1) + " and " + std::to_string(n2));
    }
  }
}

// With no stream there is no trace anywhere, and the table is sorted as
// the stdout functions sort it.
TEST_F(FluxTraceTest, NullStreamWritesNothingAndSortsTheSame) {
  for (const std::size_t length : traceLengths()) {
    Table table = makeTable(Shape::kRandom, length, random_);
    const Table expected = sortedCopy(table);
    Table range = table;
    Table runs = withRangeSorted(withRangeSorted(table, 0, length / 3),
                                 length / 3, length);
    const Table mergedRuns = sortedCopy(runs);
    const std::string out = capture_.run([&] {
      triFusionFlux(table.data(), length, nullptr);
      sousTriFusionFlux(range.data(), 0, length, nullptr);
      fusionFlux(runs.data(), 0, length / 3, length, nullptr);
    });
    ASSERT_EQ(out, "") << "length " << length;
    ASSERT_EQ(table, expected) << "length " << length;
    ASSERT_EQ(range, expected) << "length " << length;
    ASSERT_EQ(runs, mergedRuns) << "length " << length;
  }
  EXPECT_EQ(capture_.run([] { triFusionFlux(nullptr, 0, nullptr); }), "");
}

// A stream whose writes fail: the sort still comes out right, and the
// failure is on that stream's error flag: at once when the trace is longer
// than the stream's buffer, else when the caller's flush fails.
TEST_F(FluxTraceTest, FullStreamShowsTheErrorAndTheSortStaysRight) {
  for (const std::size_t length : {3, 4097}) {
    std::FILE* const full = std::fopen("/dev/full", "w");
    requireOk(full != nullptr, "fopen /dev/full");
    Table table = makeTable(Shape::kDescending, length, random_);
    const Table expected = sortedCopy(table);
    const std::string out =
        capture_.run([&] { triFusionFlux(table.data(), length, full); });
    const bool errorAtReturn = std::ferror(full) != 0;
    const bool flushFailed = std::fflush(full) == EOF;
    const bool errorAfterFlush = std::ferror(full) != 0;
    std::fclose(full);
    EXPECT_EQ(table, expected) << "length " << length;
    EXPECT_EQ(out, "") << "length " << length;
    EXPECT_EQ(errorAtReturn, length > 3) << "length " << length;
    EXPECT_EQ(flushFailed, length == 3) << "length " << length;
    EXPECT_TRUE(errorAfterFlush) << "length " << length;
  }
}

// The blocks a stream gets: whole lines, none larger than the buffer, the
// whole trace when put together. Each case's length makes the trace meet
// the buffer's edge: a block that fills it to its last byte, and one that
// leaves it a byte short of the line that comes next, a range's last line;
// `room` is what the buffer has left after that block. The whole sort and
// the range sort of that length meet it alike.
struct BufferEdgeCase : tris_test::NamedCase {
  std::size_t length;
  std::size_t room;
};

class TraceBlocksTest : public ::testing::TestWithParam<BufferEdgeCase> {
 protected:
  static void checkBlocks(const std::vector<std::string>& blocks,
                          const std::string& trace, std::size_t room) {
    std::string joined;
    bool meetsTheEdge = false;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const std::string& block = blocks[i];
      ASSERT_FALSE(block.empty()) << "block " << i;
      ASSERT_LE(block.size(), kTraceBufferBytes) << "block " << i;
      ASSERT_EQ(block.back(), '\n') << "block " << i;
      joined += block;
      meetsTheEdge =
          meetsTheEdge ||
          (i + 1 < blocks.size() && kTraceBufferBytes - block.size() == room &&
           startsWith(blocks[i + 1], kSousTriFusionLine));
    }
    EXPECT_EQ(joined, trace);
    // The case's premise, which another order of adding the trace's pieces
    // would undo: a block ends where the case says.
    EXPECT_TRUE(meetsTheEdge) << "no block leaves " << room
                              << " bytes of the buffer before a range's line";
  }

  static bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
  }

  std::mt19937_64 random_{37};
};

TEST_P(TraceBlocksTest, BlocksAreWholeLinesThatFitTheBuffer) {
  const std::size_t length = GetParam().length;
  const Table table = makeTable(Shape::kRandom, length, random_);
  const Table expected = sortedCopy(table);
  Table copy = table;
  const std::string wholeTrace =
      captureStdout([&] { triFusion(copy.data(), length); });
  const std::string rangeTrace =
      captureStdout([&] { sousTriFusion(copy.data(), 0, length); });

  Table whole = table;
  RecordingStream wholeStream;
  triFusionFlux(whole.data(), length, wholeStream.stream());
  checkBlocks(wholeStream.blocks(), wholeTrace, GetParam().room);
  EXPECT_EQ(whole, expected);

  Table range = table;
  RecordingStream rangeStream;
  sousTriFusionFlux(range.data(), 0, length, rangeStream.stream());
  checkBlocks(rangeStream.blocks(), rangeTrace, GetParam().room);
  EXPECT_EQ(range, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, TraceBlocksTest,
    ::testing::Values(BufferEdgeCase{{"BlockFillsTheBuffer"}, 2830, 0},
                      BufferEdgeCase{{"LineMissesTheBufferByOneByte"},
                                     37349,
                                     kSousTriFusionLine.size() - 1}),
    CaseName());

// A stream the caller has made wide-oriented (fwide, or a first wide write
// such as fputws) takes no bytes. The trace goes there as wide characters:
// the same bytes as on a byte stream, in its place between the caller's
// own wide output, the error flag clear.
struct WideStreamCase : tris_test::NamedCase {
  std::size_t length;
  std::function<void(std::int64_t* A, std::size_t n)> onStdout;
  std::function<void(std::int64_t* A, std::size_t n, std::FILE* s)> onStream;
};

std::vector<WideStreamCase> wideStreamCases() {
  std::vector<WideStreamCase> cases;
  // One block, and many: 4097 elements fill the trace buffer three times.
  for (const std::size_t length : {1, 9, 4097}) {
    const std::string suffix = std::to_string(length);
    cases.push_back({{"WholeSort" + suffix},
                     length,
                     [](std::int64_t* A, std::size_t n) { triFusion(A, n); },
                     [](std::int64_t* A, std::size_t n, std::FILE* s) {
                       triFusionFlux(A, n, s);
                     }});
    cases.push_back(
        {{"RangeSort" + suffix},
         length,
         [](std::int64_t* A, std::size_t n) { sousTriFusion(A, 1, n); },
         [](std::int64_t* A, std::size_t n, std::FILE* s) {
           sousTriFusionFlux(A, 1, n, s);
         }});
    cases.push_back(
        {{"Merge" + suffix},
         length,
         [](std::int64_t* A, std::size_t n) { fusion(A, 0, n / 2, n); },
         [](std::int64_t* A, std::size_t n, std::FILE* s) {
           fusionFlux(A, 0, n / 2, n, s);
         }});
  }
  return cases;
}

class WideStreamTest : public ::testing::TestWithParam<WideStreamCase> {};

TEST_P(WideStreamTest, GetsTheSameBytesAmongTheCallersWideOutput) {
  const WideStreamCase& c = GetParam();
  std::mt19937_64 random(c.length);
  const Table table = withRangeSorted(
      withRangeSorted(makeTable(Shape::kRandom, c.length, random), 0,
                      c.length / 2),
      c.length / 2, c.length);
  Table viaStdout = table;
  const std::string trace =
      captureStdout([&] { c.onStdout(viaStdout.data(), c.length); });

  const int fd = openAnonymousTempFile();
  std::FILE* const stream = ::fdopen(fd, "w+");
  requireOk(stream != nullptr, "fdopen");
  ASSERT_GT(std::fwide(stream, 1), 0);
  Table viaStream = table;
  std::fputws(L"before\n", stream);
  c.onStream(viaStream.data(), c.length, stream);
  std::fputws(L"after\n", stream);
  const bool flushed = std::fflush(stream) == 0;
  const bool errorFlagged = std::ferror(stream) != 0;
  const std::string written = readWholeFile(fd);
  std::fclose(stream);

  EXPECT_TRUE(flushed);
  EXPECT_FALSE(errorFlagged);
  EXPECT_EQ(written, "before\n" + trace + "after\n");
  EXPECT_EQ(viaStream, viaStdout);
}

INSTANTIATE_TEST_SUITE_P(Calls, WideStreamTest,
                         ::testing::ValuesIn(wideStreamCases()), CaseName());

// A wide-oriented stream whose writes fail shows it on its error flag, as
// a byte stream does, and the sort stays right.
TEST(WideStreamFailureTest, FullStreamShowsTheError) {
  constexpr std::size_t kLength = 4097;  // more trace than the stream buffers
  std::FILE* const full = std::fopen("/dev/full", "w");
  requireOk(full != nullptr, "fopen /dev/full");
  ASSERT_GT(std::fwide(full, 1), 0);
  std::mt19937_64 random(5);
  Table table = makeTable(Shape::kRandom, kLength, random);
  const Table expected = sortedCopy(table);
  triFusionFlux(table.data(), kLength, full);
  const bool errorAtReturn = std::ferror(full) != 0;
  std::fclose(full);
  EXPECT_TRUE(errorAtReturn);
  EXPECT_EQ(table, expected);
}

// The write calls this thread has made so far, failed ones included, as
// the kernel counts them.
std::size_t writeCallsOfThisThread() {
  std::FILE* const io = std::fopen("/proc/thread-self/io", "r");
  requireOk(io != nullptr, "fopen /proc/thread-self/io");
  char line[128];
  unsigned long long calls = 0;
  bool found = false;
  while (!found && std::fgets(line, sizeof line, io) != nullptr) {
    found = std::sscanf(line, "syscw: %llu", &calls) == 1;
  }
  std::fclose(io);
  requireOk(found, "syscw in /proc/thread-self/io");
  return static_cast<std::size_t>(calls);
}

// A wide-oriented stream whose writes fail is not tried again for the rest
// of the block: with a full buffer that it cannot empty, it would be tried
// once for each character. So its file sees at most a couple of write
// calls for each block of the trace, a block being more than half the
// buffer, beside the few that a checker running the test (valgrind) may
// make from the same thread; a stream tried for each character would take
// tens of thousands.
TEST(WideStreamFailureTest, FailingStreamIsTriedOnceOrTwiceABlock) {
  constexpr std::size_t kLength = 2000;  // a trace of a few blocks
  std::mt19937_64 random(7);
  Table table = makeTable(Shape::kRandom, kLength, random);
  const Table expected = sortedCopy(table);
  Table copy = table;
  const std::string trace =
      captureStdout([&] { triFusion(copy.data(), kLength); });
  const std::size_t mostBlocks = trace.size() / (kTraceBufferBytes / 2) + 1;

  std::FILE* const full = std::fopen("/dev/full", "w");
  requireOk(full != nullptr, "fopen /dev/full");
  ASSERT_GT(std::fwide(full, 1), 0);
  const std::size_t callsBefore = writeCallsOfThisThread();
  triFusionFlux(table.data(), kLength, full);
  const std::size_t calls = writeCallsOfThisThread() - callsBefore;
  const bool errorAtReturn = std::ferror(full) != 0;
  std::fclose(full);
  EXPECT_TRUE(errorAtReturn);
  EXPECT_GE(calls, 1U);
  constexpr std::size_t kCheckersWrites = 16;
  EXPECT_LE(calls, 2 * mostBlocks + kCheckersWrites)
      << "for a trace of " << trace.size() << " bytes";
  EXPECT_EQ(table, expected);
}

// A wide-oriented stream converts what it is given: the trace's characters
// reach its file in the stream's encoding, for UTF-16LE each of them as two
// bytes, its ASCII code then a zero, with no byte-order mark; in one block
// and in several. The stream is flushed, not closed: glibc's fclose of a
// "ccs=" stream loses its converter's steps, a block that the leak checkers
// of the sanitizer and valgrind builds would report, where a stream left
// open keeps it reachable.
TEST(WideStreamEncodingTest, Utf16StreamGetsTheTraceInUtf16) {
  for (const std::size_t length : {3, 4097}) {
    std::mt19937_64 random(length);
    Table table = makeTable(Shape::kRandom, length, random);
    Table copy = table;
    const std::string trace =
        captureStdout([&] { triFusion(copy.data(), length); });
    std::string expected;
    for (const char c : trace) {
      expected += c;
      expected += '\0';
    }

    char path[] = "/tmp/tris-utf16-XXXXXX";
    const int fd = ::mkstemp(path);
    requireOk(fd >= 0, "mkstemp");
    std::FILE* const stream = std::fopen(path, "w,ccs=UTF-16LE");
    ::unlink(path);
    if (stream == nullptr) {
      ::close(fd);
      // As under qemu-user, whose guest prefix has no gconv modules.
      GTEST_SKIP() << "this C library has no UTF-16LE converter";
    }
    ASSERT_GT(std::fwide(stream, 0), 0);  // ccs= makes the stream wide
    triFusionFlux(table.data(), length, stream);
    const bool flushed = std::fflush(stream) == 0;
    const std::string written = readWholeFile(fd);
    ::close(fd);

    EXPECT_TRUE(flushed) << "length " << length;
    EXPECT_EQ(written, expected) << "length " << length;
    EXPECT_EQ(table, copy) << "length " << length;
  }
}

}  // namespace
