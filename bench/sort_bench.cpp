// Every sort series, registered from one table: each contender on each
// shape and length, timed by timeSort. The merge sort's trace goes to
// /dev/null (see bench_main.cpp).
#include "sort_bench.h"

#include <benchmark/benchmark.h>
#include <tris/tris.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "bench_tables.h"

namespace {

template <class Int>
struct Contender {
  const char* name;
  void (*sort)(std::vector<Int>& table);
  bool randomOnly;             // a reference needed on random input alone
  benchmark::BigO complexity;  // on random input
};

// libstdc++'s own insertion sort, the one std::sort finishes with.
void libstdcxxInsertion(std::vector<std::int32_t>& t) {
  std::__insertion_sort(t.begin(), t.end(),
                        __gnu_cxx::__ops::__iter_less_iter());
}

const Contender<std::int32_t> kInsertionContenders[] = {
    {"triInsertion",
     [](std::vector<std::int32_t>& t) {
       triInsertion(t.data(), static_cast<std::int32_t>(t.size()));
     },
     false, benchmark::oNSquared},
    {"libstdcxxInsertion", libstdcxxInsertion, false, benchmark::oNSquared},
    {"stdSort_int32",
     [](std::vector<std::int32_t>& t) { std::sort(t.begin(), t.end()); }, true,
     benchmark::oNLogN},
};

const Contender<std::int64_t> kMergeContenders[] = {
    {"triFusion",
     [](std::vector<std::int64_t>& t) { triFusion(t.data(), t.size()); }, false,
     benchmark::oNLogN},
    {"stableSort",
     [](std::vector<std::int64_t>& t) { std::stable_sort(t.begin(), t.end()); },
     false, benchmark::oNLogN},
    {"stdSort_int64",
     [](std::vector<std::int64_t>& t) { std::sort(t.begin(), t.end()); }, false,
     benchmark::oNLogN},
};

constexpr Shape kShapes[] = {Shape::kRandom, Shape::kAscending,
                             Shape::kDescending, Shape::kOrganPipe,
                             Shape::kFewUnique};

const std::vector<std::int64_t> kInsertionRandomLengths = {
    8, 16, 64, 256, 1024, 4096, 10000, 16384};
const std::vector<std::int64_t> kInsertionOrderedLengths = {16, 256, 10000};
const std::vector<std::int64_t> kMergeRandomLengths = {
    16, 64, 256, 1024, 4096, 10000, 16384, 65536, 262144, 1000000, 1048576};
const std::vector<std::int64_t> kMergeOrderedLengths = {10000, 1000000};

// Google Benchmark keeps what it registers until the program ends, which
// the analyser does not see.
// NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
template <class Int, class MakePool>
void registerSeries(const Contender<Int>& contender, Shape shape,
                    const std::vector<std::int64_t>& lengths,
                    MakePool makePool) {
  const std::string name = std::string(contender.name) + "_" + shapeName(shape);
  auto* series = benchmark::RegisterBenchmark(
      name.c_str(), [&contender, shape, makePool](benchmark::State& state) {
        timeSort(state,
                 makePool(static_cast<std::size_t>(state.range(0)), shape),
                 contender.sort);
      });
  for (const std::int64_t length : lengths) {
    series->Arg(length);
  }
  if (shape == Shape::kRandom) {
    series->Complexity(contender.complexity);
  }
}
// NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)

template <class Int, std::size_t N, class MakePool>
void registerContenders(const Contender<Int> (&contenders)[N],
                        const std::vector<std::int64_t>& randomLengths,
                        const std::vector<std::int64_t>& orderedLengths,
                        MakePool makePool) {
  for (const Contender<Int>& contender : contenders) {
    for (const Shape shape : kShapes) {
      if (shape == Shape::kRandom) {
        registerSeries(contender, shape, randomLengths, makePool);
      } else if (!contender.randomOnly) {
        registerSeries(contender, shape, orderedLengths, makePool);
      }
    }
  }
}

}  // namespace

void registerSortBenchmarks() {
  registerContenders(kInsertionContenders, kInsertionRandomLengths,
                     kInsertionOrderedLengths, int32Tables);
  registerContenders(kMergeContenders, kMergeRandomLengths,
                     kMergeOrderedLengths, int64Tables);
}
