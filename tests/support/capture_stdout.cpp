#include "capture_stdout.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

int openAnonymousFile() {
  char path[] = "/tmp/stdout-capture-XXXXXX";
  const int fd = ::mkostemp(path, O_CLOEXEC);
  if (fd < 0) {
    throw std::runtime_error("cannot create a capture file");
  }
  ::unlink(path);
  return fd;
}

void checked(bool ok, const char* what) {
  if (!ok) {
    throw std::runtime_error(what);
  }
}

}  // namespace

StdoutCapture::StdoutCapture() : captureFd_(openAnonymousFile()) {}

StdoutCapture::~StdoutCapture() {
  if (savedStdoutFd_ >= 0) {
    std::fflush(stdout);
    ::dup2(savedStdoutFd_, STDOUT_FILENO);
    ::close(savedStdoutFd_);
  }
  ::close(captureFd_);
}

void StdoutCapture::begin() {
  // Whatever stdio still holds belongs to the time before the capture.
  std::fflush(stdout);
  checked(::ftruncate(captureFd_, 0) == 0, "cannot empty the capture file");
  checked(::lseek(captureFd_, 0, SEEK_SET) == 0, "cannot rewind capture");
  savedStdoutFd_ = ::dup(STDOUT_FILENO);
  checked(savedStdoutFd_ >= 0, "cannot save standard output");
  checked(::dup2(captureFd_, STDOUT_FILENO) >= 0, "cannot redirect stdout");
}

std::string StdoutCapture::end() {
  std::fflush(stdout);
  ::dup2(savedStdoutFd_, STDOUT_FILENO);
  ::close(savedStdoutFd_);
  savedStdoutFd_ = -1;
  std::clearerr(stdout);

  std::string captured;
  const off_t length = ::lseek(captureFd_, 0, SEEK_END);
  checked(length >= 0, "cannot size the capture file");
  captured.resize(static_cast<std::size_t>(length));
  std::size_t done = 0;
  while (done < captured.size()) {
    const ssize_t got =
        ::pread(captureFd_, &captured[done], captured.size() - done,
                static_cast<off_t>(done));
    checked(got > 0, "cannot read the capture file");
    done += static_cast<std::size_t>(got);
  }
  return captured;
}
