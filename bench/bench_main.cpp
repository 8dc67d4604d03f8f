// The merge sort writes millions of trace lines per run. Descriptor 1 is
// pointed at /dev/null for the whole run, so the trace costs what a write to
// a real sink costs but never floods the terminal, while the report goes to
// a duplicate of the original standard output.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ext/stdio_filebuf.h>
#include <ostream>

#include "sort_bench.h"

namespace {

// Returns a descriptor on the original standard output, or -1.
int divertStdoutToDevNull() {
  std::fflush(stdout);
  const int report = ::dup(STDOUT_FILENO);
  const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (report < 0 || devNull < 0 || ::dup2(devNull, STDOUT_FILENO) < 0) {
    return -1;
  }
  ::close(devNull);
  return report;
}

}  // namespace

int main(int argc, char** argv) {
  registerSortBenchmarks();
  registerCostBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  const int report = divertStdoutToDevNull();
  if (report < 0) {
    std::perror("cannot send the trace to /dev/null");
    return 1;
  }
  __gnu_cxx::stdio_filebuf<char> reportBuffer(report, std::ios::out);
  std::ostream reportStream(&reportBuffer);
  // Colour only for a terminal: the report is often kept in a file.
  benchmark::ConsoleReporter console(
      ::isatty(report) != 0 ? benchmark::ConsoleReporter::OO_Defaults
                            : benchmark::ConsoleReporter::OO_Tabular);
  console.SetOutputStream(&reportStream);
  benchmark::RunSpecifiedBenchmarks(&console);
  benchmark::Shutdown();
  return 0;
}
