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
#include <tris/detail/merge_kernel.h>  // the kernel this CPU takes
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

namespace {

// A family's sorts share the module's signature, so that a library's sort,
// looked up by name, is one more contender like the others; the silent
// call, triFusionFlux(A, n, NULL), goes through `silent`.
template <class Int, class Length>
struct Contender {
  using Sort = void (*)(Int*, Length);
  using Silent = void (*)(Int*, Length, std::FILE*);
  std::string key;
  Sort sort;
  bool sorts = true;  // false for the floor, which leaves the table as it is
  Silent silent = nullptr;
  void operator()(Int* table, std::size_t length) const {
    if (silent != nullptr) {
      silent(table, static_cast<Length>(length), nullptr);
    } else {
      sort(table, static_cast<Length>(length));
    }
  }
};
using MergeContender = Contender<std::int64_t, std::size_t>;
using InsertionContender = Contender<std::int32_t, std::int32_t>;

void floorBare(std::int64_t* A, std::size_t n) { mergeFloorBare(A, n, stdout); }
void floorCopyBack(std::int64_t* A, std::size_t n) {
  mergeFloorCopyBack(A, n, stdout);
}
void stableSort(std::int64_t* A, std::size_t n) { std::stable_sort(A, A + n); }
void stdSort64(std::int64_t* A, std::size_t n) { std::sort(A, A + n); }
void stdSort32(std::int32_t* A, std::int32_t n) { std::sort(A, A + n); }
// The fastest unstable and stable sorts a user could pick instead, as
// Debian ships them (libboost-dev).
void pdqSort(std::int64_t* A, std::size_t n) { boost::sort::pdqsort(A, A + n); }
void spinSort(std::int64_t* A, std::size_t n) {
  boost::sort::spinsort(A, A + n);
}
// libstdc++'s own insertion sort, the one std::sort finishes with.
void libstdcxxInsertion(std::int32_t* A, std::int32_t n) {
  std::__insertion_sort(A, A + n, __gnu_cxx::__ops::__iter_less_iter());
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
                 std::vector<MergeContender>& merge,
                 std::vector<InsertionContender>& insertion) {
  void* const library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    fail("", ::dlerror());
  }
  merge.push_back({"triFusion@" + name,
                   symbol<MergeContender::Sort>(library, "triFusion", path)});
  merge.push_back(
      {"triFusionFlux_null@" + name, nullptr, true,
       symbol<MergeContender::Silent>(library, "triFusionFlux", path)});
  insertion.push_back(
      {"triInsertion@" + name,
       symbol<InsertionContender::Sort>(library, "triInsertion", path)});
}

// A round's batch, its pool and the cap on rounds (in whole cycles, whatever
// --min-seconds asks) are as HACKING.md's method gives them.
constexpr std::size_t kBatchElements = std::size_t{1} << 16;
constexpr std::size_t kLeastPoolTables = 4;
constexpr std::size_t kMaxRounds = 240;

struct Options {
  std::string report;
  std::size_t minRounds = 12;
  double minSeconds = 0.5;
};

struct Job {
  std::string family;
  Shape shape = Shape::kRandom;
  std::size_t length = 0;
};

// A job's tables, from a seed fixed by the length so that every process
// sees the same inputs (the int32 ones narrowed), and its rounds' storage,
// kept from round to round so that the heap looks the same to every round.
template <class Int>
struct Batch {
  explicit Batch(const Job& job)
      : tables(std::max<std::size_t>(1, kBatchElements / job.length)),
        length(job.length),
        work(tables * length) {
    std::mt19937_64 random(length);
    while (pool.size() < std::max(tables, kLeastPoolTables)) {
      const auto wide = makeTable(job.shape, length, random);
      pool.emplace_back(wide.begin(), wide.end());
    }
  }
  std::size_t tables;  // sorted in a round, one after the other
  std::size_t length;
  std::vector<std::vector<Int>> pool;
  std::vector<Int> work;
  std::vector<Int> sorted;  // the first sorting contender's result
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

// Times every contender of `round` on the batch at pool table `first`;
// `ns` gets each one's time per sort. Returns false if a sort left a table
// unsorted, or unlike another sort did.
template <class Int, class Contenders>
bool timeRound(const Contenders& contenders, std::size_t round,
               std::size_t first, Batch<Int>& batch, std::vector<double>& ns) {
  bool agreed = true;
  bool sortedYet = false;
  for (const std::size_t c : roundOrder(round, contenders.size())) {
    for (std::size_t t = 0; t < batch.tables; ++t) {
      const auto& table = batch.pool[(first + t) % batch.pool.size()];
      std::copy(table.begin(), table.end(), &batch.work[t * batch.length]);
    }
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t t = 0; t < batch.tables; ++t) {
      contenders[c](&batch.work[t * batch.length], batch.length);
    }
    // The trace a sort leaves in stdout's buffer is part of its cost.
    std::fflush(stdout);
    ns[c] = secondsSince(start) * 1e9 / static_cast<double>(batch.tables);
    if (!contenders[c].sorts) {
      continue;
    }
    for (std::size_t t = 0; t < batch.tables; ++t) {
      const auto table = batch.work.begin() + t * batch.length;
      agreed = agreed && std::is_sorted(table, table + batch.length);
    }
    if (!sortedYet) {
      batch.sorted = batch.work;
      sortedYet = true;
    }
    agreed = agreed && batch.work == batch.sorted;
  }
  return agreed;
}

template <class Int, class Contenders>
void runJob(std::FILE* report, const Options& options,
            const Contenders& contenders, const Job& job) {
  Batch<Int> batch(job);
  const std::size_t count = contenders.size();
  std::vector<double> ns(count);
  std::vector<std::vector<double>> times(count);
  // A round to warm up, not counted.
  bool agreed = timeRound(contenders, 0, 0, batch, ns);
  const auto start = std::chrono::steady_clock::now();
  std::size_t rounds = 0;
  // Whole cycles of both directions, so every order comes equally often.
  const std::size_t cycle = 2 * count;
  const std::size_t most = std::max(cycle, kMaxRounds - kMaxRounds % cycle);
  while (rounds < most && (rounds % cycle != 0 || rounds < options.minRounds ||
                           secondsSince(start) < options.minSeconds)) {
    const std::size_t first = (rounds + 1) * batch.tables % batch.pool.size();
    agreed = timeRound(contenders, rounds, first, batch, ns) && agreed;
    for (std::size_t c = 0; c < count; ++c) {
      times[c].push_back(ns[c]);
    }
    ++rounds;
  }
  if (!agreed) {
    fail("a sort left a table unsorted, or unlike the others: ", job.family);
  }
  std::fprintf(report, R"({"family": "%s", "shape": "%s", "n": %zu, "ns": {)",
               job.family.c_str(), shapeName(job.shape), job.length);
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

#ifdef __clang__
constexpr const char* kCompiler = "clang++ " __clang_version__;
#else
constexpr const char* kCompiler = "g++ " __VERSION__;
#endif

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
  std::vector<MergeContender> merge = {
      {"triFusion", triFusion},
      {"triFusionFlux_null", nullptr, true, triFusionFlux},
      {"stable_sort", stableSort},
      {"sort", stdSort64},
      {"pdqsort", pdqSort},
      {"spinsort", spinSort},
      {"floor_F0", floorBare, false},
      {"floor_F1", floorCopyBack, false}};
  std::vector<InsertionContender> insertion = {
      {"triInsertion", triInsertion},
      {"insertion_sort", libstdcxxInsertion},
      {"sort", stdSort32}};
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const std::string value =
        equals == std::string::npos ? "" : argument.substr(equals + 1);
    const std::size_t at = value.find('=');
    Job job;
    if (name == "--report" && !value.empty()) {
      options.report = value;
    } else if (name == "--min-rounds" && !value.empty()) {
      options.minRounds = std::strtoul(value.c_str(), nullptr, 10);
    } else if (name == "--min-seconds" && !value.empty()) {
      options.minSeconds = std::strtod(value.c_str(), nullptr);
    } else if (name == "--library" && at != std::string::npos) {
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
               R"({"compiler": "%s", "merge_kernel": "%s"})"
               "\n",
               kCompiler, mergeKernelName());
  for (const Job& job : jobs) {
    if (job.family == "merge") {
      runJob<std::int64_t>(report, options, merge, job);
    } else {
      runJob<std::int32_t>(report, options, insertion, job);
    }
  }
  return std::fclose(report) == 0 ? 0 : 1;
}
