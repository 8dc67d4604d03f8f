/*
 * Turns each write on a stdio stream into one stored string, through a cookie that points back at
 * the object.
 */
#include "recording_stream.h"

#include "require.h"

RecordingStream::RecordingStream() {
  cookie_io_functions_t functions{};
  functions.write = &RecordingStream::write;
  stream_ = fopencookie(this, "w", functions);
  requireOk(stream_ != nullptr, "fopencookie");
  requireOk(std::setvbuf(stream_, nullptr, _IONBF, 0) == 0, "setvbuf");
}

RecordingStream::~RecordingStream() { std::fclose(stream_); }

ssize_t RecordingStream::write(void* cookie, const char* data,
                               std::size_t size) {
  static_cast<RecordingStream*>(cookie)->blocks_.emplace_back(data, size);
  // Reporting the full size tells stdio that nothing of the write is left over.
  return static_cast<ssize_t>(size);
}
