/*
 * Runs a child program and gathers how it ended and what it wrote. wireStdout prepares the
 * descriptors for the chosen sink, spawn hands them to the child, and the parent then drops its
 * copy of the child's end. A pipe is drained before the wait, while the temporary files are read
 * after it, once the child has ended. Failed setup steps that are checked end in an exception from
 * requireOk.
 */
#include "run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ostream>

#include "require.h"
#include "temp_file.h"

namespace {

// Reads until end of file, which a pipe reports only once no process holds its writing end open.
// One read may return less than the child wrote in one go, so the pieces are joined.
std::string readPipe(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    requireOk(got >= 0, "cannot read child output");
    if (got == 0) {
      return text;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

// A terminal whose other side is gone: writes to it fail with EIO, and a
// program's standard output on it is line buffered, so the listing fails
// line by line rather than at the final flush.
int openHungUpTerminal() {
  const int controller = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  requireOk(controller >= 0, "cannot open a pseudo-terminal");
  requireOk(::grantpt(controller) == 0 && ::unlockpt(controller) == 0,
            "cannot unlock the pseudo-terminal");
  const char* const name = ::ptsname(controller);
  requireOk(name != nullptr, "cannot name the pseudo-terminal");
  // The terminal side has to be opened while the controller still exists; closing the controller
  // afterwards is what hangs the terminal up.
  const int terminal = ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
  requireOk(terminal >= 0, "cannot open the pseudo-terminal");
  ::close(controller);
  return terminal;
}

// Descriptors the child's standard output is wired to: `childEnd` goes to
// descriptor 1 in the child; `parentEnd` is read by the parent.
struct StdoutWiring {
  int childEnd = -1;
  int parentEnd = -1;
};

StdoutWiring wireStdout(StdoutSink sink) {
  StdoutWiring wiring;
  if (sink == StdoutSink::kFile) {
    wiring.childEnd = openAnonymousTempFile();
    // The duplicate refers to the same open file, so the parent can still read the output after it
    // has closed childEnd.
    wiring.parentEnd = ::dup(wiring.childEnd);
  } else if (sink == StdoutSink::kPipe || sink == StdoutSink::kClosedPipe) {
    int ends[2];
    // Close-on-exec keeps the original ends out of the child's program. The copy that spawn makes
    // on descriptor 1 does not carry the flag and so stays open.
    requireOk(::pipe2(ends, O_CLOEXEC) == 0, "cannot create a pipe");
    wiring.childEnd = ends[1];
    if (sink == StdoutSink::kPipe) {
      wiring.parentEnd = ends[0];
    } else {
      ::close(ends[0]);
    }
  } else if (sink == StdoutSink::kDevFull) {
    wiring.childEnd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    requireOk(wiring.childEnd >= 0, "cannot open /dev/full");
  } else if (sink == StdoutSink::kHungUpTerminal) {
    wiring.childEnd = openHungUpTerminal();
  }  // kClosed: no descriptor at all
  return wiring;
}

pid_t spawn(const std::string& path, const std::vector<std::string>& args,
            int stdoutFd, int stderrFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null",
                                   O_RDONLY, 0);
  // A negative descriptor is how wireStdout passes on kClosed: the child then starts without a
  // descriptor 1.
  if (stdoutFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
  }
  posix_spawn_file_actions_adddup2(&actions, stderrFd, STDERR_FILENO);

  std::vector<char*> argv;
  // posix_spawn wants pointers to non-const characters but does not change them. The pointers
  // borrow from path and args, which outlive the call.
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  char* noEnvironment[] = {nullptr};

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaultSignals;
  sigemptyset(&defaultSignals);
  // An ignored signal stays ignored across exec, so without this reset a child could inherit that
  // from the test process and get EPIPE instead of being ended by SIGPIPE.
  sigaddset(&defaultSignals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaultSignals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  pid_t pid = -1;
  const int failed = ::posix_spawn(&pid, path.c_str(), &actions, &attributes,
                                   argv.data(), noEnvironment);
  // posix_spawn returns its error number, so the result can wait in `failed` until both objects
  // are destroyed; checking first would leak them when requireOk throws.
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  requireOk(failed == 0, "cannot start the program");
  return pid;
}

void waitForExit(pid_t pid, ProgramResult& result) {
  int status = 0;
  requireOk(::waitpid(pid, &status, 0) == pid, "cannot wait for the program");
  // A program that returns 3 gives exitStatus 3 and signal 0; one ended by SIGPIPE gives -1 and
  // SIGPIPE.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

}  // namespace

ProgramResult runProgram(const std::string& path,
                         const std::vector<std::string>& args,
                         StdoutSink sink) {
  const StdoutWiring out = wireStdout(sink);
  const int err = openAnonymousTempFile();
  const pid_t pid = spawn(path, args, out.childEnd, err);
  // This must come before readPipe: while the parent holds a writing end itself, read would wait
  // for more instead of reporting end of file.
  if (out.childEnd >= 0) {
    ::close(out.childEnd);
  }

  ProgramResult result;
  // A child that fills the pipe blocks until someone reads, so waiting for its exit first could
  // leave both processes stuck.
  if (sink == StdoutSink::kPipe) {
    result.stdoutText = readPipe(out.parentEnd);
  }
  waitForExit(pid, result);
  if (sink == StdoutSink::kFile) {
    result.stdoutText = readWholeFile(out.parentEnd);
  }
  result.stderrText = readWholeFile(err);
  if (out.parentEnd >= 0) {
    ::close(out.parentEnd);
  }
  ::close(err);
  return result;
}

// GoogleTest finds this overload by argument-dependent lookup. With no default case, compilers can
// warn when a new sink is not handled here.
void PrintTo(StdoutSink sink, std::ostream* out) {
  switch (sink) {
    case StdoutSink::kFile:
      *out << "File";
      return;
    case StdoutSink::kPipe:
      *out << "Pipe";
      return;
    case StdoutSink::kDevFull:
      *out << "DevFull";
      return;
    case StdoutSink::kClosedPipe:
      *out << "ClosedPipe";
      return;
    case StdoutSink::kClosed:
      *out << "ClosedDescriptor";
      return;
    case StdoutSink::kHungUpTerminal:
      *out << "HungUpTerminal";
      return;
  }
}
