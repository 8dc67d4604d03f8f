/*
 * Reads a stdio stream back through a buffer and size that are current only after a flush or
 * close.
 */
#include "memory_stream.h"

#include <cstdlib>

#include "require.h"

MemoryStream::MemoryStream() : stream_(open_memstream(&buffer_, &size_)) {
  requireOk(stream_ != nullptr, "open_memstream");
}

MemoryStream::~MemoryStream() {
  // fclose may still write to the buffer, so the free has to follow it.
  std::fclose(stream_);
  std::free(buffer_);
}

std::string MemoryStream::text() {
  requireOk(std::fflush(stream_) == 0, "fflush of a memory stream");
  return {buffer_, size_};
}
