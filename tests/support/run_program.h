#ifndef TRIS_TESTS_RUN_PROGRAM_H
#define TRIS_TESTS_RUN_PROGRAM_H

#include <string>
#include <vector>

// Where a child's standard output goes.
enum class StdoutSink {
  kFile,     // a regular file, read back afterwards
  kPipe,     // a pipe, drained while the child runs
  kDevFull,  // /dev/full: every write fails with ENOSPC
};

struct ProgramResult {
  int exitStatus = -1;     // exit code, or -1 when ended by a signal
  std::string stdoutText;  // empty for StdoutSink::kDevFull
  std::string stderrText;
};

// Runs the program at `path` with `args`, no standard input and an empty
// environment, and waits for it to end.
ProgramResult runProgram(const std::string& path,
                         const std::vector<std::string>& args, StdoutSink sink);

#endif  // TRIS_TESTS_RUN_PROGRAM_H
