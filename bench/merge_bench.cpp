// triFusion against std::stable_sort and std::sort on random int64 tables,
// with the trace going to /dev/null (see bench_main.cpp). Two more series
// price the two costs that the library sorts do not have: the trace lines
// and the scratch blocks.
#include <benchmark/benchmark.h>
#include <tris/tris.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_tables.h"

namespace {

using Table = std::vector<std::int64_t>;

template <class Sort>
void runSort(benchmark::State& state, Sort sort) {
  timeSort(
      state,
      int64Tables(static_cast<std::size_t>(state.range(0)), Order::kRandom),
      sort);
}

void BM_triFusion(benchmark::State& s) {
  runSort(s, [](Table& t) { triFusion(t.data(), t.size()); });
}
void BM_stableSort(benchmark::State& s) {
  runSort(s, [](Table& t) { std::stable_sort(t.begin(), t.end()); });
}
void BM_stdSort_int64(benchmark::State& s) {
  runSort(s, [](Table& t) { std::sort(t.begin(), t.end()); });
}

// The trace alone: the 4n - 2 lines of a whole sort of n elements, handed
// to stdio in 32 KiB blocks as the module hands them.
void appendRangeTrace(std::string& trace, std::size_t length) {
  if (length >= 2) {
    appendRangeTrace(trace, length / 2);
    appendRangeTrace(trace, length - length / 2);
    trace += "Malloc\nCopySousTable\n";
  }
  trace += "Sous Tri fusion\n";
}

void BM_traceOnly(benchmark::State& state) {
  std::string trace;
  appendRangeTrace(trace, static_cast<std::size_t>(state.range(0)));
  trace += "Tri fusion\n";
  constexpr std::size_t kBlock = 32768;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
    for (std::size_t at = 0; at < trace.size(); at += kBlock) {
      std::fwrite(trace.data() + at, 1, std::min(kBlock, trace.size() - at),
                  stdout);
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The 2(L - 1) scratch blocks of a sort of L elements, taken and released in
// the same sizes and order, with nothing else.
void takeAndReleaseScratch(std::size_t first, std::size_t size) {
  if (size - first < 2) {
    return;
  }
  const std::size_t middle = first + (size - first) / 2;
  takeAndReleaseScratch(first, middle);
  takeAndReleaseScratch(middle, size);
  void* left = std::malloc((middle - first) * sizeof(std::int64_t));
  void* right = std::malloc((size - middle) * sizeof(std::int64_t));
  // Shown to the optimiser, so the pair cannot be elided.
  const void* const taken[] = {left, right};
  benchmark::DoNotOptimize(taken);
  std::free(left);
  std::free(right);
}

void BM_scratchOnly(benchmark::State& state) {
  const auto length = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
    takeAndReleaseScratch(0, length);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

constexpr std::int64_t kSmallest = 16;
constexpr std::int64_t kLargest = 1 << 20;
constexpr std::int64_t kTarget = 1000000;

}  // namespace

BENCHMARK(BM_triFusion)
    ->RangeMultiplier(4)
    ->Range(kSmallest, kLargest)
    ->Arg(kTarget)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_stableSort)
    ->RangeMultiplier(4)
    ->Range(kSmallest, kLargest)
    ->Arg(kTarget)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_stdSort_int64)
    ->RangeMultiplier(4)
    ->Range(kSmallest, kLargest)
    ->Arg(kTarget)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_traceOnly)->Arg(kTarget);
BENCHMARK(BM_scratchOnly)->Arg(kTarget);
