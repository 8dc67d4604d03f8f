#ifndef TRIS_TESTS_RUN_PROGRAM_H
#define TRIS_TESTS_RUN_PROGRAM_H

#include <iosfwd>
#include <string>
#include <vector>

// Where a child's standard output goes.
enum class StdoutSink {
  kFile,            // a regular file, read back afterwards
  kPipe,            // a pipe, drained while the child runs
  kDevFull,         // /dev/full: every write fails with ENOSPC
  kClosedPipe,      // a pipe whose reading end is already closed
  kClosed,          // no descriptor 1 at all: every write fails with EBADF
  kHungUpTerminal,  // a terminal with no other side: writes fail with EIO
};

// Test names and failure messages show a sink by its name.
void PrintTo(StdoutSink sink, std::ostream* out);

struct ProgramResult {
  int exitStatus = -1;     // exit code, or -1 when ended by a signal
  int signal = 0;          // the signal that ended it, or 0
  std::string stdoutText;  // empty unless written to a file or open pipe
  std::string stderrText;
};

// Runs the program at `path` with `args`, no standard input, an empty
// environment and SIGPIPE at its default action, and waits for it to end.
ProgramResult runProgram(const std::string& path,
                         const std::vector<std::string>& args, StdoutSink sink);

#endif  // TRIS_TESTS_RUN_PROGRAM_H
