// One sort in a fresh process: what a program that starts, makes one table
// and sorts it once sees, with cold caches, branch predictors and heap. The
// table is the first of the pool paired_ratios uses for the same job; the
// sort alone is timed, and its nanoseconds are written in decimal, with a
// newline, to descriptor 3, which the caller opens (bench/ratios.py pairs
// such runs). The trace goes to standard output, as the caller set it.
//
// Usage: fresh_sort merge|insertion CONTENDER SHAPE N 3>figure
// where CONTENDER is a key of contenders.h, such as triFusion or
// stable_sort.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "contenders.h"
#include "table_pool.h"

namespace {

constexpr int kFigureDescriptor = 3;

[[noreturn]] void usage(const char* problem) {
  std::fprintf(stderr,
               "fresh_sort: %s\nusage: fresh_sort merge|insertion CONTENDER "
               "SHAPE N 3>figure\n",
               problem);
  std::exit(2);
}

template <class Int, std::size_t K>
double timeOneSort(const Contender<Int> (&contenders)[K], const char* key,
                   std::vector<Int> table) {
  for (const Contender<Int>& contender : contenders) {
    if (std::strcmp(contender.key, key) == 0) {
      const auto start = std::chrono::steady_clock::now();
      contender.sort(table.data(), table.size());
      std::fflush(stdout);
      const auto stop = std::chrono::steady_clock::now();
      if (!std::is_sorted(table.begin(), table.end())) {
        usage("the sort left the table unsorted");
      }
      return std::chrono::duration<double, std::nano>(stop - start).count();
    }
  }
  usage("no such contender");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    usage("four arguments expected");
  }
  const std::string_view family = argv[1];
  Shape shape{};
  char* end = nullptr;
  const unsigned long long length = std::strtoull(argv[4], &end, 10);
  if (!shapeNamed(argv[3], &shape) || *end != '\0' || length == 0) {
    usage("no such shape, or not a length");
  }
  double nanoseconds = 0;
  if (family == "merge") {
    nanoseconds = timeOneSort(kMergeContenders, argv[2],
                              std::move(makeInt64Pool(length, shape, 1)[0]));
  } else if (family == "insertion") {
    nanoseconds = timeOneSort(kInsertionContenders, argv[2],
                              std::move(makeInt32Pool(length, shape, 1)[0]));
  } else {
    usage("no such family");
  }
  std::FILE* const figure = ::fdopen(kFigureDescriptor, "w");
  if (figure == nullptr || std::fprintf(figure, "%.0f\n", nanoseconds) < 0 ||
      std::fclose(figure) != 0) {
    usage("cannot write the figure to descriptor 3");
  }
  return 0;
}
