// Speed as paired ratios, the one kind of figure this machine allows: its
// speed drifts by tens of per cent over minutes, so a time measured alone
// says little, while two sorts timed back to back on the same input see the
// same machine. For each job (a family of sorts, a shape and a length) the
// program runs rounds; each round takes the pool's next batch of tables and
// times every contender on fresh copies of that same batch, in an order
// that changes from round to round, so that each contender goes first, and
// last, equally often. Each round gives the ratio of the module's sort to
// each reference, and the job reports the median and the range of those
// per-round ratios.
//
// The merge sort's trace goes where --sink says, for the whole process:
// to /dev/null (its cheapest sink) or into a pipe read by a child
// `cat > /dev/null` (what `program | consumer` costs). The report goes to
// the original standard output, one JSON object a line.
//
// Usage: paired_ratios [--sink=null|pipe] [--sink-cpu=N] [--min-rounds=R]
//                      [--min-seconds=S] job...
//        paired_ratios --about   (its compiler and the shapes it measures)
// where each job is merge:SHAPE:N (triFusion against std::stable_sort and
// std::sort, int64), untraced:SHAPE:N (the same with triFusionFlux and no
// trace) or insertion:SHAPE:N (triInsertion against libstdc++'s insertion
// sort and std::sort, int32), SHAPE a name from table_shapes.h.
// The program does not pin itself: run it under `taskset -c CPU`, as
// bench/ratios.py does. The pipe's reader runs on --sink-cpu, else wherever
// this process may run.
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "contenders.h"
#include "table_pool.h"

namespace {

struct Options {
  bool pipeSink = false;
  int sinkCpu = -1;
  std::size_t minRounds = 12;
  double minSeconds = 0.5;
};

// Rounds stop at this many even when --min-seconds asks for more.
constexpr std::size_t kMaxRounds = 240;

// Large tables come one to a batch; a pool of this many still varies the
// input from round to round.
constexpr std::size_t kLeastPoolTables = 4;

enum class Family { kMerge, kUntracedMerge, kInsertion };

struct Job {
  Family family = Family::kMerge;
  Shape shape = Shape::kRandom;
  std::size_t length = 0;
};

const char* compiler() {
#ifdef __clang__
  return "clang++ " __clang_version__;
#else
  return "g++ " __VERSION__;
#endif
}

[[noreturn]] void fail(const char* what, const char* detail) {
  std::fprintf(stderr, "paired_ratios: %s%s\n", what, detail);
  std::exit(2);
}

bool parseJob(const std::string& text, Job* job) {
  const std::size_t first = text.find(':');
  const std::size_t second = text.find(':', first + 1);
  if (first == std::string::npos || second == std::string::npos) {
    return false;
  }
  const std::string family = text.substr(0, first);
  const std::string shape = text.substr(first + 1, second - first - 1);
  char* end = nullptr;
  const unsigned long long length =
      std::strtoull(text.c_str() + second + 1, &end, 10);
  if ((family != "merge" && family != "untraced" && family != "insertion") ||
      *end != '\0' || length == 0 || !shapeNamed(shape.c_str(), &job->shape)) {
    return false;
  }
  job->family = family == "merge"      ? Family::kMerge
                : family == "untraced" ? Family::kUntracedMerge
                                       : Family::kInsertion;
  job->length = static_cast<std::size_t>(length);
  return true;
}

// Reads the options and jobs; a word it does not know ends the program.
Options parseArguments(int argc, char** argv, std::vector<Job>* jobs) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const std::string value =
        equals == std::string::npos ? "" : argument.substr(equals + 1);
    Job job;
    if (argument == "--about") {
      std::printf(R"({"compiler": "%s", "shapes": [)", compiler());
      for (const Shape shape : kBenchShapes) {
        std::printf(R"(%s"%s")", shape == kBenchShapes[0] ? "" : ", ",
                    shapeName(shape));
      }
      std::printf("]}\n");
      std::exit(0);
    }
    if (name == "--sink" && (value == "null" || value == "pipe")) {
      options.pipeSink = value == "pipe";
    } else if (name == "--sink-cpu" && !value.empty()) {
      options.sinkCpu = std::atoi(value.c_str());
    } else if (name == "--min-rounds" && !value.empty()) {
      options.minRounds = std::strtoul(value.c_str(), nullptr, 10);
    } else if (name == "--min-seconds" && !value.empty()) {
      options.minSeconds = std::strtod(value.c_str(), nullptr);
    } else if (parseJob(argument, &job)) {
      jobs->push_back(job);
    } else {
      fail("not an option or a job: ", argument.c_str());
    }
  }
  if (jobs->empty()) {
    fail("no job given; see the comment at the top of paired_ratios.cpp", "");
  }
  return options;
}

// Points descriptor 1 at the sink and returns a stream on the original
// standard output, for the report. For a pipe, `*reader` is the child that
// drains it.
std::FILE* divertStdout(const Options& options, pid_t* reader) {
  std::fflush(stdout);
  const int report = ::dup(STDOUT_FILENO);
  const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (report < 0 || devNull < 0) {
    fail("cannot open /dev/null: ", std::strerror(errno));
  }
  ::fcntl(report, F_SETFD, FD_CLOEXEC);
  int sink = devNull;
  *reader = -1;
  if (options.pipeSink) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
      fail("cannot make the pipe: ", std::strerror(errno));
    }
    *reader = ::fork();
    if (*reader == 0) {
      if (options.sinkCpu >= 0) {
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        CPU_SET(static_cast<unsigned>(options.sinkCpu), &cpus);
        ::sched_setaffinity(0, sizeof cpus, &cpus);
      }
      ::dup2(ends[0], STDIN_FILENO);
      ::dup2(devNull, STDOUT_FILENO);
      ::execlp("cat", "cat", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (*reader < 0) {
      fail("cannot start the pipe's reader: ", std::strerror(errno));
    }
    ::close(ends[0]);
    sink = ends[1];
  }
  if (::dup2(sink, STDOUT_FILENO) < 0) {
    fail("cannot redirect the trace: ", std::strerror(errno));
  }
  ::close(sink);
  if (sink != devNull) {
    ::close(devNull);
  }
  std::FILE* const out = ::fdopen(report, "w");
  if (out == nullptr) {
    fail("cannot write the report: ", std::strerror(errno));
  }
  return out;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t half = values.size() / 2;
  return values.size() % 2 == 1 ? values[half]
                                : (values[half - 1] + values[half]) / 2;
}

template <class Int, std::size_t K>
class PairedRun {
 public:
  PairedRun(const Contender<Int> (&contenders)[K], TablePool<Int> pool,
            std::size_t batch)
      : contenders_(contenders),
        pool_(std::move(pool)),
        batch_(batch),
        length_(pool_.front().size()),
        work_(batch * length_),
        times_(K) {
    std::iota(order_.begin(), order_.end(), std::size_t{0});
  }

  // One round on the batch that starts at pool table `first`; returns
  // false if a contender left a table unsorted, or sorted it otherwise than
  // the first contender did.
  bool round(std::size_t first) {
    bool agreed = true;
    for (const std::size_t c : order_) {
      copyBatch(first);
      const auto start = std::chrono::steady_clock::now();
      for (std::size_t t = 0; t < batch_; ++t) {
        contenders_[c].sort(work_.data() + t * length_, length_);
      }
      // The trace a sort leaves in stdout's buffer is part of its cost.
      std::fflush(stdout);
      const auto stop = std::chrono::steady_clock::now();
      times_[c] =
          std::chrono::duration<double, std::nano>(stop - start).count();
      agreed = agreed && checked(c);
    }
    std::next_permutation(order_.begin(), order_.end());
    return agreed;
  }

  const std::vector<double>& times() const { return times_; }

 private:
  void copyBatch(std::size_t first) {
    for (std::size_t t = 0; t < batch_; ++t) {
      const std::vector<Int>& table = pool_[(first + t) % pool_.size()];
      std::copy(table.begin(), table.end(), work_.begin() + offset(t));
    }
  }

  std::ptrdiff_t offset(std::size_t table) const {
    return static_cast<std::ptrdiff_t>(table * length_);
  }

  bool checked(std::size_t contender) {
    for (std::size_t t = 0; t < batch_; ++t) {
      if (!std::is_sorted(work_.begin() + offset(t),
                          work_.begin() + offset(t + 1))) {
        return false;
      }
    }
    if (contender == order_.front()) {
      firstResult_ = work_;
      return true;
    }
    return work_ == firstResult_;
  }

  const Contender<Int> (&contenders_)[K];
  TablePool<Int> pool_;
  std::size_t batch_;
  std::size_t length_;
  std::vector<Int> work_;
  std::vector<Int> firstResult_;
  std::vector<double> times_;
  std::array<std::size_t, K> order_{};
};

std::size_t factorial(std::size_t k) {
  return k <= 1 ? 1 : k * factorial(k - 1);
}

template <class Int, std::size_t K>
void runJob(std::FILE* report, const Options& options, const char* family,
            const Contender<Int> (&contenders)[K], const Job& job,
            TablePool<Int> (*makePool)(std::size_t, Shape, std::size_t)) {
  const std::size_t batch = poolTables(job.length);
  const std::size_t tables = std::max(batch, kLeastPoolTables);
  PairedRun<Int, K> run(contenders, makePool(job.length, job.shape, tables),
                        batch);
  // Every order of the contenders comes equally often.
  const std::size_t orders = factorial(K);
  std::vector<std::vector<double>> times(K);
  std::size_t next = 0;
  bool agreed = run.round(next);  // a round to warm up, not counted
  const auto start = std::chrono::steady_clock::now();
  std::size_t rounds = 0;
  for (; rounds < kMaxRounds; ++rounds) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
            .count();
    if (rounds % orders == 0 && rounds >= options.minRounds &&
        seconds >= options.minSeconds) {
      break;
    }
    next = (next + batch) % tables;
    agreed = run.round(next) && agreed;
    for (std::size_t c = 0; c < K; ++c) {
      times[c].push_back(run.times()[c]);
    }
  }
  if (!agreed) {
    fail("a sort left a table unsorted, or unlike the others: ", family);
  }
  std::fprintf(report,
               R"({"family": "%s", "shape": "%s", "n": %zu, "sink": "%s", )"
               R"("rounds": %zu, "batch": %zu, "ns_per_sort": {)",
               family, shapeName(job.shape), job.length,
               options.pipeSink ? "pipe" : "null", rounds, batch);
  for (std::size_t c = 0; c < K; ++c) {
    std::fprintf(report, R"(%s"%s": %.1f)", c == 0 ? "" : ", ",
                 contenders[c].key,
                 median(times[c]) / static_cast<double>(batch));
  }
  std::fprintf(report, R"(}, "ratios": [)");
  for (std::size_t c = 1; c < K; ++c) {
    std::vector<double> ratios;
    for (std::size_t r = 0; r < rounds; ++r) {
      ratios.push_back(times[0][r] / times[c][r]);
    }
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    std::fprintf(report,
                 R"(%s{"contender": "%s", "reference": "%s", )"
                 R"("median": %.4f, "min": %.4f, "max": %.4f})",
                 c == 1 ? "" : ", ", contenders[0].key, contenders[c].key,
                 median(ratios), *low, *high);
  }
  std::fprintf(report, "]}\n");
  std::fflush(report);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Job> jobs;
  const Options options = parseArguments(argc, argv, &jobs);
  pid_t reader = -1;
  std::FILE* const report = divertStdout(options, &reader);
  std::fprintf(report,
               R"({"compiler": "%s", "cpu": %d})"
               "\n",
               compiler(), ::sched_getcpu());
  for (const Job& job : jobs) {
    switch (job.family) {
      case Family::kMerge:
        runJob(report, options, "merge", kMergeContenders, job, makeInt64Pool);
        break;
      case Family::kUntracedMerge:
        runJob(report, options, "untraced", kUntracedMergeContenders, job,
               makeInt64Pool);
        break;
      case Family::kInsertion:
        runJob(report, options, "insertion", kInsertionContenders, job,
               makeInt32Pool);
        break;
    }
  }
  // The reader ends when the pipe's last writer is gone.
  std::fflush(stdout);
  ::close(STDOUT_FILENO);
  if (reader > 0) {
    ::waitpid(reader, nullptr, 0);
  }
  return std::fclose(report) == 0 ? 0 : 1;
}
