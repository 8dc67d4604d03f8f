// The benchmark runner, which bench/bench.py drives: for each job (a
// family, a shape, a length) it times every contender of the family, round
// by round, on fresh copies of the same batch of tables, the order rotating
// from round to round and reversed every other cycle (HACKING.md's method
// says why), and writes each contender's time of every round to --report,
// one JSON object a line. The merge sort's trace goes to standard output.
//
// Usage: runner --report=PATH [--min-rounds=R] [--min-seconds=S]
//               [--library=NAME=PATH.so]... job...
// where a job is merge:SHAPE:N (int64) or insertion:SHAPE:N (int32), SHAPE
// a name from table_shapes.h. Each --library is a build of the module,
// opened with dlopen(RTLD_LOCAL) so that it keeps its own copy, whose sorts
// join the families as triFusion@NAME, triFusionFlux_null@NAME and
// triInsertion@NAME.
#include <dlfcn.h>
#include <sched.h>
#include <tris/tris.h>

#include <algorithm>
#include <boost/sort/pdqsort/pdqsort.hpp>
#include <boost/sort/spinsort/spinsort.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "merge_floor.h"
#include "table_shapes.h"

// The merge kernel the module takes on this CPU, in the module's own words
// (mergeKernelName). Of the header's placements the runner calls none.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <tris/detail/merge_vector.h>
#pragma GCC diagnostic pop

namespace {

// --- The contenders -----------------------------------------------------

// Each family's sorts share the module's signature, so that a library's
// sort, looked up by name, is one more contender like the others; the
// silent call, triFusionFlux(A, n, NULL), is called through `silent`.
using MergeSort = void (*)(std::int64_t*, std::size_t);
using SilentSort = void (*)(std::int64_t*, std::size_t, std::FILE*);
using InsertionSort = void (*)(std::int32_t*, std::int32_t);

template <class Sort>
struct Contender {
  std::string key;
  Sort sort;
  bool sorts = true;  // false for the floor, which leaves the table as it is
  SilentSort silent = nullptr;
};

void floorBare(std::int64_t* A, std::size_t n) { mergeFloorBare(A, n, stdout); }
void floorCopyBack(std::int64_t* A, std::size_t n) {
  mergeFloorCopyBack(A, n, stdout);
}
void stableSort64(std::int64_t* A, std::size_t n) {
  std::stable_sort(A, A + n);
}
void stdSort64(std::int64_t* A, std::size_t n) { std::sort(A, A + n); }
// The fastest unstable and stable sorts a user could pick instead, as
// Debian ships them (libboost-dev).
void pdqSort64(std::int64_t* A, std::size_t n) {
  boost::sort::pdqsort(A, A + n);
}
void spinSort64(std::int64_t* A, std::size_t n) {
  boost::sort::spinsort(A, A + n);
}
// libstdc++'s own insertion sort, the one std::sort finishes with.
void libstdcxxInsertion(std::int32_t* A, std::int32_t n) {
  std::__insertion_sort(A, A + n, __gnu_cxx::__ops::__iter_less_iter());
}
void stdSort32(std::int32_t* A, std::int32_t n) { std::sort(A, A + n); }

std::vector<Contender<MergeSort>> mergeContenders() {
  return {{"triFusion", triFusion},
          {"triFusionFlux_null", nullptr, true, triFusionFlux},
          {"stable_sort", stableSort64},
          {"sort", stdSort64},
          {"pdqsort", pdqSort64},
          {"spinsort", spinSort64},
          {"floor_F0", floorBare, false},
          {"floor_F1", floorCopyBack, false}};
}

std::vector<Contender<InsertionSort>> insertionContenders() {
  return {{"triInsertion", triInsertion},
          {"insertion_sort", libstdcxxInsertion},
          {"sort", stdSort32}};
}

void sortTable(const Contender<MergeSort>& contender, std::int64_t* table,
               std::size_t length) {
  if (contender.silent != nullptr) {
    contender.silent(table, length, nullptr);
  } else {
    contender.sort(table, length);
  }
}

void sortTable(const Contender<InsertionSort>& contender, std::int32_t* table,
               std::size_t length) {
  contender.sort(table, static_cast<std::int32_t>(length));
}

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "runner: %s%s\n", what, detail.c_str());
  std::exit(2);
}

// POSIX guarantees that a function's address from dlsym converts so.
template <class Function>
Function symbol(void* library, const char* name, const std::string& path) {
  void* const found = ::dlsym(library, name);
  if (found == nullptr) {
    fail("lacks the sorts: ", path);
  }
  return reinterpret_cast<Function>(found);
}

// Adds the sorts of the build at `path` to both families.
void loadLibrary(const std::string& name, const std::string& path,
                 std::vector<Contender<MergeSort>>& merge,
                 std::vector<Contender<InsertionSort>>& insertion) {
  void* const library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    fail("", ::dlerror());
  }
  merge.push_back(
      {"triFusion@" + name, symbol<MergeSort>(library, "triFusion", path)});
  merge.push_back({"triFusionFlux_null@" + name, nullptr, true,
                   symbol<SilentSort>(library, "triFusionFlux", path)});
  insertion.push_back({"triInsertion@" + name,
                       symbol<InsertionSort>(library, "triInsertion", path)});
}

// --- The tables ---------------------------------------------------------

// A batch past what the branch predictor learns, within the L2 cache; a
// pool of several batches, so that the input changes from round to round.
constexpr std::size_t kBatchElements = std::size_t{1} << 16;
constexpr std::size_t kLeastPoolTables = 4;

// The tables of a job, from a seed fixed by the length: every process
// sees the same inputs (the int32 ones narrowed, see makeTable).
template <class Int>
std::vector<std::vector<Int>> makePool(Shape shape, std::size_t length,
                                       std::size_t tables) {
  std::mt19937_64 random(length);
  std::vector<std::vector<Int>> pool;
  for (std::size_t t = 0; t < tables; ++t) {
    const std::vector<std::int64_t> wide = makeTable(shape, length, random);
    pool.emplace_back(wide.begin(), wide.end());
  }
  return pool;
}

// --- The rounds ---------------------------------------------------------

struct Options {
  std::string report;
  std::size_t minRounds = 12;
  double minSeconds = 0.5;
};

// Rounds stop at about this many, in whole cycles, even when --min-seconds
// asks for more.
constexpr std::size_t kMaxRounds = 240;

struct Job {
  std::string family;
  Shape shape = Shape::kRandom;
  std::size_t length = 0;
};

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
      .count();
}

// The order of round `round` over `count` contenders: rotated by the round,
// reversed in every other cycle of `count` rounds.
std::vector<std::size_t> roundOrder(std::size_t round, std::size_t count) {
  std::vector<std::size_t> order(count);
  for (std::size_t k = 0; k < count; ++k) {
    order[k] = (k + round) % count;
  }
  if ((round / count) % 2 == 1) {
    std::reverse(order.begin(), order.end());
  }
  return order;
}

// The storage of one job's rounds, kept from round to round so that the
// heap looks the same to every round.
template <class Int>
struct Batch {
  std::size_t tables = 0;
  std::size_t length = 0;
  std::vector<Int> work;
  std::vector<Int> sorted;  // the first sorting contender's result
};

// Times every contender on the batch at pool table `first`; `ns` gets each
// one's time per sort. Returns false if a sort left a table unsorted, or
// unlike another sort did.
template <class Int, class Sort>
bool round(const std::vector<Contender<Sort>>& contenders,
           const std::vector<std::vector<Int>>& pool, std::size_t first,
           const std::vector<std::size_t>& order, Batch<Int>& batch,
           std::vector<double>& ns) {
  const std::size_t length = batch.length;
  bool agreed = true;
  bool sortedYet = false;
  for (const std::size_t c : order) {
    for (std::size_t t = 0; t < batch.tables; ++t) {
      const std::vector<Int>& table = pool[(first + t) % pool.size()];
      std::copy(table.begin(), table.end(), batch.work.data() + t * length);
    }
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t t = 0; t < batch.tables; ++t) {
      sortTable(contenders[c], batch.work.data() + t * length, length);
    }
    // The trace a sort leaves in stdout's buffer is part of its cost.
    std::fflush(stdout);
    ns[c] = secondsSince(start) * 1e9 / static_cast<double>(batch.tables);
    if (!contenders[c].sorts) {
      continue;
    }
    for (std::size_t t = 0; t < batch.tables; ++t) {
      const Int* const table = batch.work.data() + t * length;
      agreed = agreed && std::is_sorted(table, table + length);
    }
    if (!sortedYet) {
      batch.sorted = batch.work;
      sortedYet = true;
    }
    agreed = agreed && batch.work == batch.sorted;
  }
  return agreed;
}

template <class Int, class Sort>
void runJob(std::FILE* report, const Options& options,
            const std::vector<Contender<Sort>>& contenders, const Job& job) {
  Batch<Int> batch;
  batch.tables = std::max<std::size_t>(1, kBatchElements / job.length);
  batch.length = job.length;
  batch.work.resize(batch.tables * job.length);
  const std::size_t tables = std::max(batch.tables, kLeastPoolTables);
  const auto pool = makePool<Int>(job.shape, job.length, tables);
  const std::size_t count = contenders.size();
  std::vector<double> ns(count);
  std::vector<std::vector<double>> times(count);
  // A round to warm up, not counted.
  bool agreed = round(contenders, pool, 0, roundOrder(0, count), batch, ns);
  const auto start = std::chrono::steady_clock::now();
  std::size_t rounds = 0;
  std::size_t next = 0;
  // Whole cycles of both directions, so every order comes equally often.
  const std::size_t cycle = 2 * count;
  const std::size_t most = std::max(cycle, kMaxRounds - kMaxRounds % cycle);
  while (rounds < most && (rounds % cycle != 0 || rounds < options.minRounds ||
                           secondsSince(start) < options.minSeconds)) {
    next = (next + batch.tables) % tables;
    agreed =
        round(contenders, pool, next, roundOrder(rounds, count), batch, ns) &&
        agreed;
    for (std::size_t c = 0; c < count; ++c) {
      times[c].push_back(ns[c]);
    }
    ++rounds;
  }
  if (!agreed) {
    fail("a sort left a table unsorted, or unlike the others: ", job.family);
  }
  std::fprintf(report,
               R"({"family": "%s", "shape": "%s", "n": %zu, )"
               R"("batch": %zu, "rounds": %zu, "ns": {)",
               job.family.c_str(), shapeName(job.shape), job.length,
               batch.tables, rounds);
  for (std::size_t c = 0; c < count; ++c) {
    std::fprintf(report, R"(%s"%s": [)", c == 0 ? "" : ", ",
                 contenders[c].key.c_str());
    for (std::size_t r = 0; r < rounds; ++r) {
      std::fprintf(report, "%s%.1f", r == 0 ? "" : ", ", times[c][r]);
    }
    std::fprintf(report, "]");
  }
  std::fprintf(report, "}}\n");
  std::fflush(report);
}

// --- The process --------------------------------------------------------

const char* compiler() {
#ifdef __clang__
  return "clang++ " __clang_version__;
#else
  return "g++ " __VERSION__;
#endif
}

bool parseJob(const std::string& text, Job* job) {
  const std::size_t first = text.find(':');
  const std::size_t second = text.find(':', first + 1);
  if (second == std::string::npos) {
    return false;
  }
  job->family = text.substr(0, first);
  const std::string shape = text.substr(first + 1, second - first - 1);
  char* end = nullptr;
  job->length = std::strtoull(text.c_str() + second + 1, &end, 10);
  return (job->family == "merge" || job->family == "insertion") &&
         *end == '\0' && job->length > 0 &&
         shapeNamed(shape.c_str(), &job->shape);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::vector<Job> jobs;
  auto merge = mergeContenders();
  auto insertion = insertionContenders();
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const std::string value =
        equals == std::string::npos ? "" : argument.substr(equals + 1);
    Job job;
    if (name == "--report" && !value.empty()) {
      options.report = value;
    } else if (name == "--min-rounds" && !value.empty()) {
      options.minRounds = std::strtoul(value.c_str(), nullptr, 10);
    } else if (name == "--min-seconds" && !value.empty()) {
      options.minSeconds = std::strtod(value.c_str(), nullptr);
    } else if (name == "--library" && value.find('=') != std::string::npos) {
      const std::size_t at = value.find('=');
      loadLibrary(value.substr(0, at), value.substr(at + 1), merge, insertion);
    } else if (parseJob(argument, &job)) {
      jobs.push_back(job);
    } else {
      fail("not an option or a job: ", argument);
    }
  }
  std::FILE* const report = std::fopen(options.report.c_str(), "w");
  if (report == nullptr) {
    fail("cannot write the report: ", options.report);
  }
  // The report's first line: what every figure depends on, the build's
  // compiler and the merge kernel this CPU gets.
  std::fprintf(report,
               R"({"compiler": "%s", "merge_kernel": "%s", "cpu": %d})"
               "\n",
               compiler(), mergeKernelName(), ::sched_getcpu());
  for (const Job& job : jobs) {
    if (job.family == "merge") {
      runJob<std::int64_t>(report, options, merge, job);
    } else {
      runJob<std::int32_t>(report, options, insertion, job);
    }
  }
  return std::fclose(report) == 0 ? 0 : 1;
}
