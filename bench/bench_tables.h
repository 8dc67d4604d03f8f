#ifndef TRIS_BENCH_BENCH_TABLES_H
#define TRIS_BENCH_BENCH_TABLES_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "table_pool.h"

// The pool of poolTables(length) tables of the shape, made on first use and
// kept for the whole run.
const TablePool<std::int32_t>& int32Tables(std::size_t length, Shape shape);
const TablePool<std::int64_t>& int64Tables(std::size_t length, Shape shape);

// Times `sort` on a fresh copy of the pool's next table per iteration. The
// copy is timed too, alike for every contender, and is small beside a sort.
template <class Int>
void timeSort(benchmark::State& state, const TablePool<Int>& pool,
              void (*sort)(Int* table, std::size_t length)) {
  std::vector<Int> table(pool.front().size());
  std::size_t next = 0;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
    const std::vector<Int>& input = pool[next];
    next = next + 1 == pool.size() ? 0 : next + 1;
    std::copy(input.begin(), input.end(), table.begin());
    sort(table.data(), table.size());
    benchmark::DoNotOptimize(table.data());
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

#endif  // TRIS_BENCH_BENCH_TABLES_H
