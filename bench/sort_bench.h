#ifndef TRIS_BENCH_SORT_BENCH_H
#define TRIS_BENCH_SORT_BENCH_H

// Registers the sort series and the merge sort's cost series with Google
// Benchmark.
void registerSortBenchmarks();
void registerCostBenchmarks();

#endif  // TRIS_BENCH_SORT_BENCH_H
