/*
 * Points the stdout descriptor at a reusable temporary file from begin to end, which restores it
 * and returns the text.
 */
#include "capture_stdout.h"

#include <unistd.h>

#include <cstdio>

#include "require.h"
#include "temp_file.h"

StdoutCapture::StdoutCapture() : captureFd_(openAnonymousTempFile()) {}

StdoutCapture::~StdoutCapture() {
  // Still set only when a capture began without reaching end.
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
  requireOk(::ftruncate(captureFd_, 0) == 0, "cannot empty the capture file");
  // Truncating leaves the offset alone; without this, a second capture would start with a gap of
  // zero bytes.
  requireOk(::lseek(captureFd_, 0, SEEK_SET) == 0, "cannot rewind capture");
  savedStdoutFd_ = ::dup(STDOUT_FILENO);
  requireOk(savedStdoutFd_ >= 0, "cannot save standard output");
  requireOk(::dup2(captureFd_, STDOUT_FILENO) >= 0, "cannot redirect stdout");
}

std::string StdoutCapture::end() {
  // Must precede the dup2, or buffered captured text would reach the restored stdout.
  std::fflush(stdout);
  ::dup2(savedStdoutFd_, STDOUT_FILENO);
  ::close(savedStdoutFd_);
  savedStdoutFd_ = -1;
  std::clearerr(stdout);

  return readWholeFile(captureFd_);
}
