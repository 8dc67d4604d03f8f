// triInsertion against std::sort and libstdc++'s own insertion sort, the one
// std::sort finishes with; see timeSort for what is timed.
#include <benchmark/benchmark.h>
#include <tris/tris.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench_tables.h"

namespace {

using Table = std::vector<std::int32_t>;

// The length comes from the benchmark's first argument, so each registration below must supply
// one. The pool is fetched while the call's arguments are evaluated, before the timed loop starts,
// so building tables on first use is not measured.
template <class Sort>
void runSort(benchmark::State& state, Order order, Sort sort) {
  timeSort(state, int32Tables(static_cast<std::size_t>(state.range(0)), order),
           sort);
}

// The module takes a 32-bit length; the largest one registered here, 16384, fits easily.
void triInsertionSort(Table& t) {
  triInsertion(t.data(), static_cast<std::int32_t>(t.size()));
}
void stdSort(Table& t) { std::sort(t.begin(), t.end()); }
void libstdcxxInsertionSort(Table& t) {
  // This internal function wants a comparator over iterators rather than values, hence the
  // library's own wrapper around operator<.
  std::__insertion_sort(t.begin(), t.end(),
                        __gnu_cxx::__ops::__iter_less_iter());
}

void BM_triInsertion_random(benchmark::State& s) {
  runSort(s, Order::kRandom, triInsertionSort);
}
void BM_triInsertion_ascending(benchmark::State& s) {
  runSort(s, Order::kAscending, triInsertionSort);
}
void BM_triInsertion_descending(benchmark::State& s) {
  runSort(s, Order::kDescending, triInsertionSort);
}
void BM_libstdcxxInsertion_random(benchmark::State& s) {
  runSort(s, Order::kRandom, libstdcxxInsertionSort);
}
void BM_libstdcxxInsertion_ascending(benchmark::State& s) {
  runSort(s, Order::kAscending, libstdcxxInsertionSort);
}
void BM_libstdcxxInsertion_descending(benchmark::State& s) {
  runSort(s, Order::kDescending, libstdcxxInsertionSort);
}
void BM_stdSort_int32_random(benchmark::State& s) {
  runSort(s, Order::kRandom, stdSort);
}

// With a multiplier of 4, the range up to kLargest gives 16, 64, 256, 1024, 4096 and 16384.
constexpr std::int64_t kSmallest = 16;
constexpr std::int64_t kLargest = 16384;

}  // namespace

BENCHMARK(BM_triInsertion_random)
    ->RangeMultiplier(4)
    ->Range(kSmallest, kLargest)
    ->Arg(10000)
    ->Complexity(benchmark::oNSquared);
BENCHMARK(BM_libstdcxxInsertion_random)
    ->RangeMultiplier(4)
    ->Range(kSmallest, kLargest)
    ->Arg(10000)
    ->Complexity(benchmark::oNSquared);
// On ascending input each element is already in place, so an insertion sort does constant work per
// element and the fit is linear.
BENCHMARK(BM_triInsertion_ascending)
    ->RangeMultiplier(4)
    ->Range(kSmallest, kLargest)
    ->Arg(10000)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_libstdcxxInsertion_ascending)
    ->RangeMultiplier(4)
    ->Range(kSmallest, kLargest)
    ->Arg(10000)
    ->Complexity(benchmark::oN);
// Descending input is the worst case: element i moves past all i before it, n(n - 1)/2 shifts in
// all, or 120 for n = 16.
BENCHMARK(BM_triInsertion_descending)
    ->RangeMultiplier(4)
    ->Range(kSmallest, kLargest)
    ->Arg(10000)
    ->Complexity(benchmark::oNSquared);
BENCHMARK(BM_libstdcxxInsertion_descending)
    ->RangeMultiplier(4)
    ->Range(kSmallest, kLargest)
    ->Arg(10000)
    ->Complexity(benchmark::oNSquared);
// Only the powers of 4 are run here, without the extra length 10000.
BENCHMARK(BM_stdSort_int32_random)
    ->RangeMultiplier(4)
    ->Range(kSmallest, kLargest)
    ->Complexity(benchmark::oNLogN);
