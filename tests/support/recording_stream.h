#ifndef TRIS_TESTS_RECORDING_STREAM_H
#define TRIS_TESTS_RECORDING_STREAM_H

#include <sys/types.h>  // ssize_t

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// A byte stream whose file is the test's own (fopencookie), unbuffered, so
// that each write the stream makes reaches it as one call, kept as one
// block: the tests see how a stream is written to, block by block.
class RecordingStream {
 public:
  RecordingStream();
  ~RecordingStream();
  RecordingStream(const RecordingStream&) = delete;
  RecordingStream& operator=(const RecordingStream&) = delete;
  RecordingStream(RecordingStream&&) = delete;
  RecordingStream& operator=(RecordingStream&&) = delete;

  std::FILE* stream() const { return stream_; }

  // The writes so far, each as its call delivered it.
  const std::vector<std::string>& blocks() const { return blocks_; }

 private:
  static ssize_t write(void* cookie, const char* data, std::size_t size);

  std::vector<std::string> blocks_;
  std::FILE* stream_;
};

#endif  // TRIS_TESTS_RECORDING_STREAM_H
