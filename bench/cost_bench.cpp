// Two costs of triFusion that the library sorts do not have, each priced
// alone from what a real sort does: writing its trace, and taking and
// releasing its scratch blocks. Both are taken from a sort's own output, so
// they follow the module without restating its block size or how it splits
// a range.
#include <benchmark/benchmark.h>
#include <sys/types.h>
#include <tris/tris.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sort_bench.h"

namespace {

// What triFusion hands to stdout for a table of `length` elements: the
// text, and the size of each of its writes. stdout is pointed for the call
// at a glibc cookie stream without a buffer of its own, so each write the
// module makes arrives whole at recordWrite.
struct SortTrace {
  std::string text;
  std::vector<std::size_t> writes;
};

ssize_t recordWrite(void* cookie, const char* data, std::size_t size) {
  auto& trace = *static_cast<SortTrace*>(cookie);
  trace.text.append(data, size);
  trace.writes.push_back(size);
  return static_cast<ssize_t>(size);
}

SortTrace traceOfSort(std::size_t length) {
  SortTrace trace;
  std::vector<std::int64_t> table(length);
  cookie_io_functions_t functions{};
  functions.write = recordWrite;
  std::FILE* const recorder = ::fopencookie(&trace, "w", functions);
  if (recorder == nullptr || std::setvbuf(recorder, nullptr, _IONBF, 0) != 0) {
    throw std::runtime_error("cannot record the trace");
  }
  std::FILE* const original = stdout;
  stdout = recorder;  // glibc's stdout is an assignable variable
  triFusion(table.data(), table.size());
  stdout = original;
  std::fclose(recorder);
  return trace;
}

// The run lengths of each merge, in the order of the merges. The trace is
// the sort's tree in post-order: a range's line closes it, and follows the
// lines of a merge exactly when the range was split, into the two ranges
// closed last. A stack of range lengths rebuilds the tree.
std::vector<std::pair<std::size_t, std::size_t>> mergeRunLengths(
    std::string_view trace) {
  std::vector<std::pair<std::size_t, std::size_t>> merges;
  std::vector<std::size_t> ranges;
  bool merged = false;
  while (!trace.empty()) {
    const std::size_t end = trace.find('\n');
    const std::string_view line = trace.substr(0, end);
    trace.remove_prefix(end == std::string_view::npos ? trace.size() : end + 1);
    if (line == "Malloc") {
      merges.emplace_back(ranges[ranges.size() - 2], ranges.back());
      merged = true;
    } else if (line == "Sous Tri fusion") {
      if (merged) {
        const std::size_t right = ranges.back();
        ranges.pop_back();
        ranges.back() += right;
      } else {
        ranges.push_back(1);
      }
      merged = false;
    }
  }
  return merges;
}

// The trace's writes, of the sizes the module made them, to the real
// stdout (/dev/null here).
void BM_traceOnly(benchmark::State& state) {
  const SortTrace trace = traceOfSort(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
    const char* next = trace.text.data();
    for (const std::size_t size : trace.writes) {
      std::fwrite(next, 1, size, stdout);
      next += size;
    }
    std::fflush(stdout);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same text in writes of range(1) bytes, the price of a smaller trace
// buffer.
void BM_traceInBlocks(benchmark::State& state) {
  const std::string text =
      traceOfSort(static_cast<std::size_t>(state.range(0))).text;
  const auto block = static_cast<std::size_t>(state.range(1));
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
    for (std::size_t at = 0; at < text.size(); at += block) {
      std::fwrite(text.data() + at, 1, std::min(block, text.size() - at),
                  stdout);
    }
    std::fflush(stdout);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_scratchOnly(benchmark::State& state) {
  const auto merges = mergeRunLengths(
      traceOfSort(static_cast<std::size_t>(state.range(0))).text);
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
    for (const auto& [left, right] : merges) {
      void* const ag = std::malloc(left * sizeof(std::int64_t));
      void* const ad = std::malloc(right * sizeof(std::int64_t));
      // Shown to the optimiser, so the pair cannot be elided.
      const void* const taken[] = {ag, ad};
      benchmark::DoNotOptimize(taken);
      std::free(ag);
      std::free(ad);
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

constexpr std::int64_t kLength = 1000000;

}  // namespace

// Google Benchmark keeps what it registers until the program ends, which
// the analyser does not see.
// NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
void registerCostBenchmarks() {
  benchmark::RegisterBenchmark("traceOnly", BM_traceOnly)->Arg(kLength);
  benchmark::RegisterBenchmark("traceInBlocks", BM_traceInBlocks)
      ->Args({kLength, 4096})
      ->Args({kLength, 8192})
      ->Args({kLength, 32768});
  benchmark::RegisterBenchmark("scratchOnly", BM_scratchOnly)->Arg(kLength);
}
// NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)
