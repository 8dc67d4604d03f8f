#ifndef TRIS_TESTS_CAPTURE_STDOUT_H
#define TRIS_TESTS_CAPTURE_STDOUT_H

#include <string>
#include <utility>

// Collects what code writes to standard output, at the file-descriptor level,
// so that printf, puts and raw writes are all seen, in order. Output goes to
// an anonymous temporary file rather than a pipe, so a long trace can never
// block the writer. One capture can be reused for many calls.
class StdoutCapture {
 public:
  StdoutCapture();
  ~StdoutCapture();
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;
  StdoutCapture(StdoutCapture&&) = delete;
  StdoutCapture& operator=(StdoutCapture&&) = delete;

  // Runs call() with descriptor 1 pointed at the capture file and returns
  // everything written meanwhile.
  template <class Call>
  std::string run(Call&& call) {
    begin();
    std::forward<Call>(call)();
    return end();
  }

 private:
  void begin();
  std::string end();

  int captureFd_;
  int savedStdoutFd_ = -1;
};

// Convenience for a single call.
template <class Call>
std::string captureStdout(Call&& call) {
  StdoutCapture capture;
  return capture.run(std::forward<Call>(call));
}

#endif  // TRIS_TESTS_CAPTURE_STDOUT_H
