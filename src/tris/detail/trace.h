// The merge trace's lines and the buffer that gathers them. Internal to the
// module: included by merge_runs.h, range_walk.h, range_sort.h and tris.cpp,
// and by the merge floor of the tests and the benchmark
// (tests/support/merge_floor.cpp), which hands the stream the same blocks;
// never installed.
#ifndef TRIS_DETAIL_TRACE_H
#define TRIS_DETAIL_TRACE_H

#include <cassert>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <cwchar>

// NOLINTBEGIN(misc-definitions-in-headers)
namespace {

constexpr char kMallocLine[] = "Malloc\n";
constexpr char kCopySousTableLine[] = "CopySousTable\n";
constexpr char kSousTriFusionLine[] = "Sous Tri fusion\n";
constexpr char kTriFusionLine[] = "Tri fusion\n";

// A merge's two trace lines, in their order: its blocks taken, then its
// runs copied. A merge adds both once it has done both; the trace reaches
// the stream only when the buffer hands it over, so the lines stand where
// they would have stood had each been written as it happened.
template <class Trace>
constexpr void addMergeLines(Trace& trace) {
  trace.add(kMallocLine);
  trace.add(kCopySousTableLine);
}

template <std::size_t N>
constexpr std::size_t lineLength(const char (&/*line*/)[N]) {
  return N - 1;
}

// Writes `text` to a wide-oriented stream, one wide character for each of
// its bytes, under the stream's lock for the whole block, as fwrite holds
// it for a byte stream's; the stream converts them to its own encoding, as
// it does any wide output. A character per call keeps the stack as small as
// for fwrite: flush runs at the deepest point of the recursion. The first
// failure, on the error flag, ends the block.
inline void writeWide(std::FILE* stream, const char* text, std::size_t length) {
  ::flockfile(stream);
  for (std::size_t k = 0; k < length; ++k) {
    if (std::fputwc(static_cast<wchar_t>(text[k]), stream) == WEOF) {
      break;
    }
  }
  ::funlockfile(stream);
}

// The trace of one public call, gathered on that call's stack and handed to
// its stream in blocks. The merge trace runs to millions of lines on large
// tables, and one library call per line would cost more than the sort
// itself; a block goes through std::fwrite, which holds the stream's lock
// for the whole block, so lines stay whole beside other threads' output.
// Everything is handed over before the public call returns, so the trace
// keeps its place among the caller's own writes to the stream. Each block
// costs the stream one write to its file, so blocks are large; the cost of
// smaller ones is measured in docs/decisions.md. With no stream, nothing is
// gathered at all.
class TraceBuffer {
 public:
  static constexpr std::size_t kCapacity = 32768;

  explicit TraceBuffer(std::FILE* stream) : stream_(stream) {}
  TraceBuffer(const TraceBuffer&) = delete;
  TraceBuffer& operator=(const TraceBuffer&) = delete;
  TraceBuffer(TraceBuffer&&) = delete;
  TraceBuffer& operator=(TraceBuffer&&) = delete;
  ~TraceBuffer() = default;

  template <std::size_t N>
  void add(const char (&line)[N]) {
    static_assert(N - 1 <= kCapacity, "a trace line must fit the buffer");
    add(line, lineLength(line));
  }

  // `length` is at most kCapacity.
  void add(const char* text, std::size_t length) {
    if (stream_ == nullptr) {
      return;
    }
    if (kCapacity - used_ < length) {
      flush();
    }
    // A copy one byte too long would land in used_, within this object,
    // where no sanitizer looks; the builds that keep assertions check it.
    assert(used_ + length <= kCapacity);
    std::memcpy(text_ + used_, text, length);
    used_ += length;
  }

  // Every public call adds at least one line before it flushes, and add
  // flushes only a buffer too full for the next text, so a flush to a
  // stream always has something to write. Failures are left on the
  // stream's error flag, where callers of stdio look for them; the sort
  // goes on regardless. A stream the caller has made wide-oriented takes
  // no bytes (fwrite writes nothing there and flags nothing), so it gets
  // the block as wide characters; asking costs one call a block.
  void flush() {
    if (stream_ == nullptr) {
      return;
    }
    assert(used_ != 0);
    if (std::fwide(stream_, 0) > 0) {
      writeWide(stream_, text_, used_);
    } else {
      std::fwrite(text_, 1, used_, stream_);
    }
    used_ = 0;
  }

 private:
  std::FILE* stream_;
  char text_[kCapacity];
  std::size_t used_ = 0;
};

}  // namespace
// NOLINTEND(misc-definitions-in-headers)

#endif  // TRIS_DETAIL_TRACE_H
