// Every sort series, registered from one table: each contender on each
// shape and length, timed by timeSort. The merge sort's trace goes to
// /dev/null (see bench_main.cpp).
#include "sort_bench.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_tables.h"
#include "contenders.h"

namespace {

const std::vector<std::int64_t> kInsertionRandomLengths = {
    8, 16, 64, 256, 1024, 4096, 10000, 16384};
const std::vector<std::int64_t> kInsertionShapeLengths = {16, 256, 10000};
const std::vector<std::int64_t> kMergeRandomLengths = {
    16, 64, 256, 1024, 4096, 10000, 16384, 65536, 262144, 1000000, 1048576};
const std::vector<std::int64_t> kMergeShapeLengths = {10000, 100000, 1000000};

// Google Benchmark keeps what it registers until the program ends, which
// the analyser does not see.
// NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
template <class Int, class Pool>
void registerSeries(const char* type, const Contender<Int>& contender,
                    Shape shape, const std::vector<std::int64_t>& lengths,
                    Pool pool, benchmark::BigO complexity) {
  const std::string name =
      std::string(type) + "_" + contender.key + "_" + shapeName(shape);
  auto* series = benchmark::RegisterBenchmark(
      name.c_str(), [&contender, shape, pool](benchmark::State& state) {
        timeSort(state, pool(static_cast<std::size_t>(state.range(0)), shape),
                 contender.sort);
      });
  for (const std::int64_t length : lengths) {
    series->Arg(length);
  }
  if (shape == Shape::kRandom) {
    series->Complexity(complexity);
  }
}
// NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)

}  // namespace

void registerSortBenchmarks() {
  // std::sort, the last insertion contender, is a reference on random input
  // alone; the insertion sorts are quadratic there, as the series show.
  for (const Contender<std::int32_t>& contender : kInsertionContenders) {
    const bool insertion = &contender != &kInsertionContenders[2];
    registerSeries("int32", contender, Shape::kRandom, kInsertionRandomLengths,
                   int32Tables,
                   insertion ? benchmark::oNSquared : benchmark::oNLogN);
    for (const Shape shape : kBenchShapes) {
      if (insertion && shape != Shape::kRandom) {
        registerSeries("int32", contender, shape, kInsertionShapeLengths,
                       int32Tables, benchmark::oNSquared);
      }
    }
  }
  for (const Contender<std::int64_t>& contender : kMergeContenders) {
    registerSeries("int64", contender, Shape::kRandom, kMergeRandomLengths,
                   int64Tables, benchmark::oNLogN);
    for (const Shape shape : kBenchShapes) {
      if (shape != Shape::kRandom) {
        registerSeries("int64", contender, shape, kMergeShapeLengths,
                       int64Tables, benchmark::oNLogN);
      }
    }
  }
}
