// Compares builds of libtris.so, loaded side by side into one process: each
// library is opened with dlopen(RTLD_LOCAL), so each keeps its own copy of
// the module, and its sorts are looked up by name. Every round times each
// library once on each series, on copies of the same inputs, the libraries
// taken in an order that rotates from round to round; each library's time is
// divided by the first library's time of the same round, and the median of
// those ratios over the rounds is reported. The merge trace goes to
// /dev/null, the report to the original standard output.
//
// Usage: build_ratio ROUNDS REFERENCE.so OTHER.so...
// Output: one line per series and library: series, library index, the
// median ratio to the reference and the reference's median time in ns.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

using InsertionSort = void (*)(std::int32_t*, std::int32_t);
using MergeSort = void (*)(std::int64_t*, std::size_t);

struct Library {
  InsertionSort insertion = nullptr;
  MergeSort merge = nullptr;
};

// One series: `tables` tables of `length` random values, all sorted by one
// timed sample, so that a sample is long against the clock's resolution.
struct Series {
  const char* name;
  bool merge;  // triFusion on int64 values, else triInsertion on int32
  std::size_t length;
  std::size_t tables;
};

// Past the first, each series holds some 2^16 elements in all: enough that
// the branch predictor cannot learn the comparisons, few enough for the L2
// cache.
constexpr Series kSeries[] = {
    {"triFusion/random/1000000", true, 1000000, 1},
    {"triFusion/random/10000", true, 10000, 6},
    {"triFusion/random/1000", true, 1000, 64},
    {"triFusion/random/16", true, 16, 4096},
    {"triInsertion/random/10000", false, 10000, 6},
    {"triInsertion/random/256", false, 256, 256},
    {"triInsertion/random/16", false, 16, 4096},
    {"triInsertion/random/8", false, 8, 8192},
};

std::int64_t nowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle]
                                : (values[middle - 1] + values[middle]) / 2;
}

bool load(const char* path, Library& library) {
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "build_ratio: %s\n", dlerror());
    return false;
  }
  // POSIX guarantees that a function's address from dlsym converts so.
  library.insertion =
      reinterpret_cast<InsertionSort>(dlsym(handle, "triInsertion"));
  library.merge = reinterpret_cast<MergeSort>(dlsym(handle, "triFusion"));
  if (library.insertion == nullptr || library.merge == nullptr) {
    std::fprintf(stderr, "build_ratio: %s lacks the sorts\n", path);
    return false;
  }
  return true;
}

// The inputs of a series, from a fixed seed: every library sorts the same.
template <class Int>
std::vector<Int> inputs(const Series& series) {
  std::mt19937_64 random(series.length * 7919 + series.tables);
  std::vector<Int> values(series.length * series.tables);
  for (Int& value : values) {
    value = static_cast<Int>(random());
  }
  return values;
}

// Times one sample: copies the inputs, then sorts each table. The copy is
// outside the timing. Returns -1 if a table came out wrong.
template <class Int, class Sort>
std::int64_t sample(const Series& series, const std::vector<Int>& input,
                    const std::vector<Int>& sorted, std::vector<Int>& work,
                    Sort sort, bool check) {
  std::copy(input.begin(), input.end(), work.begin());
  const std::int64_t start = nowNs();
  for (std::size_t t = 0; t < series.tables; ++t) {
    sort(work.data() + t * series.length, series.length);
  }
  const std::int64_t elapsed = nowNs() - start;
  return check && work != sorted ? -1 : elapsed;
}

template <class Int>
std::vector<Int> sortedTables(const Series& series, std::vector<Int> values) {
  for (std::size_t t = 0; t < series.tables; ++t) {
    const auto first =
        values.begin() + static_cast<std::ptrdiff_t>(t * series.length);
    std::sort(first, first + static_cast<std::ptrdiff_t>(series.length));
  }
  return values;
}

// Runs every round of one series over the libraries; fills `ratios` (per
// library, per round) and the reference's times.
template <class Int, class Sort>
bool runSeries(const Series& series, const std::vector<Library>& libraries,
               int rounds, Sort sortOf,
               std::vector<std::vector<double>>& ratios,
               std::vector<double>& referenceNs) {
  const std::vector<Int> input = inputs<Int>(series);
  const std::vector<Int> sorted = sortedTables(series, input);
  std::vector<Int> work(input.size());
  const std::size_t count = libraries.size();
  std::vector<std::int64_t> times(count);
  // One untimed, checked pass over every library first: it warms the caches
  // and the page tables, and proves each build sorts.
  for (std::size_t l = 0; l < count; ++l) {
    if (sample(series, input, sorted, work, sortOf(libraries[l]), true) < 0) {
      std::fprintf(stderr, "build_ratio: library %zu sorted %s wrongly\n", l,
                   series.name);
      return false;
    }
  }
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t l = (k + static_cast<std::size_t>(round)) % count;
      times[l] =
          sample(series, input, sorted, work, sortOf(libraries[l]), false);
    }
    for (std::size_t l = 0; l < count; ++l) {
      ratios[l].push_back(static_cast<double>(times[l]) /
                          static_cast<double>(times[0]));
    }
    referenceNs.push_back(static_cast<double>(times[0]));
  }
  return true;
}

// Returns a stream on the original standard output, whose descriptor is
// then pointed at /dev/null for the trace.
FILE* divertStdout() {
  std::fflush(stdout);
  const int report = dup(STDOUT_FILENO);
  const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (report < 0 || devNull < 0 || dup2(devNull, STDOUT_FILENO) < 0) {
    return nullptr;
  }
  close(devNull);
  return fdopen(report, "w");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: build_ratio ROUNDS REFERENCE.so OTHER.so...\n");
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  if (rounds < 1) {
    std::fprintf(stderr, "build_ratio: ROUNDS must be at least 1\n");
    return 2;
  }
  std::vector<Library> libraries(static_cast<std::size_t>(argc - 2));
  for (std::size_t l = 0; l < libraries.size(); ++l) {
    if (!load(argv[l + 2], libraries[l])) {
      return 1;
    }
  }
  FILE* report = divertStdout();
  if (report == nullptr) {
    std::perror("build_ratio: cannot send the trace to /dev/null");
    return 1;
  }
  for (const Series& series : kSeries) {
    std::vector<std::vector<double>> ratios(libraries.size());
    std::vector<double> referenceNs;
    const bool sorted =
        series.merge
            ? runSeries<std::int64_t>(
                  series, libraries, rounds,
                  [](const Library& library) {
                    return [merge = library.merge](
                               std::int64_t* A, std::size_t n) { merge(A, n); };
                  },
                  ratios, referenceNs)
            : runSeries<std::int32_t>(
                  series, libraries, rounds,
                  [](const Library& library) {
                    return [insertion = library.insertion](std::int32_t* A,
                                                           std::size_t n) {
                      insertion(A, static_cast<std::int32_t>(n));
                    };
                  },
                  ratios, referenceNs);
    if (!sorted) {
      return 1;
    }
    for (std::size_t l = 1; l < libraries.size(); ++l) {
      std::fprintf(report, "%s %zu %.4f %.0f\n", series.name, l,
                   median(ratios[l]), median(referenceNs));
    }
    std::fflush(report);
  }
  return std::fclose(report) == 0 ? 0 : 1;
}
