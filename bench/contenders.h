#ifndef TRIS_BENCH_CONTENDERS_H
#define TRIS_BENCH_CONTENDERS_H

#include <tris/tris.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

// The sorts measured, each over a table given by its first element and its
// length: the module's two, each followed by the references it is held
// against. Every benchmark program takes its contenders from here.
template <class Int>
struct Contender {
  const char* key;    // in series names and on command lines
  const char* title;  // in reports and on the plot
  void (*sort)(Int* table, std::size_t length);
};

namespace bench_sorts {

inline void fusionSort(std::int64_t* table, std::size_t length) {
  triFusion(table, length);
}

// The merge sort with no trace at all: what a program that keeps its
// standard output to itself pays.
inline void untracedFusionSort(std::int64_t* table, std::size_t length) {
  triFusionFlux(table, length, nullptr);
}

inline void insertionSort(std::int32_t* table, std::size_t length) {
  triInsertion(table, static_cast<std::int32_t>(length));
}

template <class Int>
void stableSort(Int* table, std::size_t length) {
  std::stable_sort(table, table + length);
}

template <class Int>
void stdSort(Int* table, std::size_t length) {
  std::sort(table, table + length);
}

// libstdc++'s own insertion sort, the one std::sort finishes with.
inline void libstdcxxInsertion(std::int32_t* table, std::size_t length) {
  std::__insertion_sort(table, table + length,
                        __gnu_cxx::__ops::__iter_less_iter());
}

}  // namespace bench_sorts

// The merge sort against the two library sorts, on int64.
inline constexpr Contender<std::int64_t> kMergeContenders[] = {
    {"triFusion", "triFusion", bench_sorts::fusionSort},
    {"stable_sort", "std::stable_sort", bench_sorts::stableSort<std::int64_t>},
    {"sort", "std::sort", bench_sorts::stdSort<std::int64_t>},
};

// The same with the merge sort writing no trace.
inline constexpr Contender<std::int64_t> kUntracedMergeContenders[] = {
    {"triFusionFlux_null", "triFusionFlux(A, n, NULL)",
     bench_sorts::untracedFusionSort},
    {"stable_sort", "std::stable_sort", bench_sorts::stableSort<std::int64_t>},
    {"sort", "std::sort", bench_sorts::stdSort<std::int64_t>},
};

// The insertion sort against libstdc++'s and std::sort, on int32.
inline constexpr Contender<std::int32_t> kInsertionContenders[] = {
    {"triInsertion", "triInsertion", bench_sorts::insertionSort},
    {"insertion_sort", "libstdc++ insertion sort",
     bench_sorts::libstdcxxInsertion},
    {"sort", "std::sort", bench_sorts::stdSort<std::int32_t>},
};

#endif  // TRIS_BENCH_CONTENDERS_H
