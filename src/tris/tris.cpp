#include <tris/detail/insertion.h>
#include <tris/detail/merge_runs.h>
#include <tris/detail/range_sort.h>
#include <tris/detail/trace.h>
#include <tris/tris.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The sorts' translation unit (the display has utils.cpp): the public
// functions and the check of their bounds. What they call is in the
// internal headers, one job each, as HACKING.md's layout lists them.

namespace {

// A merge of runs that are not adjacent and in order would read and write
// outside the caller's table; stop the program before it touches anything,
// naming the function that was called.
void requireOrderedBounds(const char* function, std::size_t first,
                          std::size_t middle, std::size_t size) {
  if (first <= middle && middle <= size) {
    return;
  }
  std::fprintf(stderr,
               "%s: bounds out of order: first %zu, middle %zu, size %zu "
               "(need first <= middle <= size)\n",
               function, first, middle, size);
  std::abort();
}

// The bodies of the public merge-sort functions, whose trace goes to
// stdout or to the caller's stream, or nowhere when that is null.
void sortWholeTable(std::int64_t* A, std::size_t size, std::FILE* stream) {
  TraceBuffer trace(stream);
  RangeSort(A, trace).sortRange(0, size);
  trace.add(kTriFusionLine);
  trace.flush();
}

void sortRangeOf(std::int64_t* A, std::size_t first, std::size_t size,
                 std::FILE* stream) {
  TraceBuffer trace(stream);
  RangeSort(A, trace).sortRange(first, size);
  trace.flush();
}

void mergeRunsOf(const char* function, std::int64_t* A, std::size_t first,
                 std::size_t middle, std::size_t size, std::FILE* stream) {
  requireOrderedBounds(function, first, middle, size);
  TraceBuffer trace(stream);
  mergeRuns(A, first, middle - first, size - middle, trace);
  trace.flush();
}

}  // namespace

void triInsertion(std::int32_t* A, std::int32_t n) {
  if (n < 2) {
    return;
  }
  sortByInsertion(A, static_cast<std::size_t>(n));
}

void triFusion(std::int64_t* A, std::size_t size) {
  sortWholeTable(A, size, stdout);
}

void sousTriFusion(std::int64_t* A, std::size_t first, std::size_t size) {
  sortRangeOf(A, first, size, stdout);
}

void fusion(std::int64_t* A, std::size_t first, std::size_t middle,
            std::size_t size) {
  mergeRunsOf("fusion", A, first, middle, size, stdout);
}

void triFusionFlux(std::int64_t* A, std::size_t size, std::FILE* trace) {
  sortWholeTable(A, size, trace);
}

void sousTriFusionFlux(std::int64_t* A, std::size_t first, std::size_t size,
                       std::FILE* trace) {
  sortRangeOf(A, first, size, trace);
}

void fusionFlux(std::int64_t* A, std::size_t first, std::size_t middle,
                std::size_t size, std::FILE* trace) {
  mergeRunsOf("fusionFlux", A, first, middle, size, trace);
}

void copySousTable(const std::int64_t* mainT, std::int64_t* underT,
                   std::size_t id, std::size_t size) {
  copyRun(mainT, underT, id, size);
}
