#ifndef TRIS_TESTS_MEMORY_STREAM_H
#define TRIS_TESTS_MEMORY_STREAM_H

#include <cstddef>
#include <cstdio>
#include <string>

// A stdio stream that writes into memory (open_memstream), for the trace
// functions that take the caller's stream: what reached it can be read back
// at any time, with nothing going through a file descriptor.
class MemoryStream {
 public:
  MemoryStream();
  ~MemoryStream();
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  MemoryStream(MemoryStream&&) = delete;
  MemoryStream& operator=(MemoryStream&&) = delete;

  std::FILE* stream() const { return stream_; }

  // Everything written so far, once the stream is flushed.
  std::string text();

 private:
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* stream_;
};

// What `call` writes to a fresh memory stream it is given.
template <class Call>
std::string writtenTo(Call&& call) {
  MemoryStream memory;
  call(memory.stream());
  return memory.text();
}

#endif  // TRIS_TESTS_MEMORY_STREAM_H
