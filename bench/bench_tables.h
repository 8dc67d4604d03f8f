#ifndef TRIS_BENCH_BENCH_TABLES_H
#define TRIS_BENCH_BENCH_TABLES_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// The input shapes measured: random values, and the ordered shapes where a
// sort that notices order can do less work.
enum class Shape { kRandom, kAscending, kDescending, kOrganPipe, kFewUnique };

const char* shapeName(Shape shape);

template <class Int>
using TablePool = std::vector<std::vector<Int>>;

// Several tables of `length` elements, from fixed seeds so that every sort
// in a run sees the same inputs, made on first use and kept. Sorting one
// same small table over and over would let the branch predictor learn its
// comparisons and flatter the branchy sorts; a pool of some 2^16 elements in
// all is past what it learns and still fits in the L2 cache.
const TablePool<std::int32_t>& int32Tables(std::size_t length, Shape shape);
const TablePool<std::int64_t>& int64Tables(std::size_t length, Shape shape);

// Times `sort` on a fresh copy of the pool's next table per iteration. The
// copy is timed too, alike for every contender, and is small beside a sort.
template <class Int, class Sort>
void timeSort(benchmark::State& state, const TablePool<Int>& pool, Sort sort) {
  std::vector<Int> table(pool.front().size());
  std::size_t next = 0;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
    const std::vector<Int>& input = pool[next];
    next = next + 1 == pool.size() ? 0 : next + 1;
    std::copy(input.begin(), input.end(), table.begin());
    sort(table);
    benchmark::DoNotOptimize(table.data());
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

#endif  // TRIS_BENCH_BENCH_TABLES_H
