#ifndef TRIS_BENCH_BENCH_TABLES_H
#define TRIS_BENCH_BENCH_TABLES_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

enum class Order { kRandom, kAscending, kDescending };

// Tables of a fixed seed, so every sort in a run sees the same input.
std::vector<std::int32_t> int32Table(std::size_t length, Order order);
std::vector<std::int64_t> int64Table(std::size_t length, Order order);

// Times `sort` on a fresh copy of `input` per iteration. The copy is timed
// too, alike for every contender, and is small beside any sort.
template <class Int, class Sort>
void timeSort(benchmark::State& state, const std::vector<Int>& input,
              Sort sort) {
  std::vector<Int> table(input.size());
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
    std::copy(input.begin(), input.end(), table.begin());
    sort(table);
    benchmark::DoNotOptimize(table.data());
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

#endif  // TRIS_BENCH_BENCH_TABLES_H
