/*
 * Gives tests a scratch file that lives only as long as its descriptors, and reads one back by
 * explicit offset, leaving the descriptor's position alone.
 */
#include "temp_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

int openAnonymousTempFile() {
  char path[] = "/tmp/tris-test-XXXXXX";
  const int fd = ::mkostemp(path, O_CLOEXEC);
  if (fd < 0) {
    throw std::runtime_error("cannot create a temporary file");
  }
  ::unlink(path);
  return fd;
}

std::string readWholeFile(int fd) {
  std::string text;
  char block[4096];
  for (off_t offset = 0;;) {
    const ssize_t got = ::pread(fd, block, sizeof block, offset);
    if (got < 0) {
      throw std::runtime_error("cannot read a temporary file");
    }
    if (got == 0) {
      return text;
    }
    // A read may return less than a full block.
    text.append(block, static_cast<std::size_t>(got));
    offset += got;
  }
}
