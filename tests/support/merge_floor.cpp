#include "merge_floor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

class TraceBlock {
 public:
  explicit TraceBlock(std::FILE* stream) : stream_(stream) {}

  template <std::size_t N>
  void add(const char (&line)[N]) {
    if (kCapacity - used_ < N - 1) {
      flush();
    }
    std::memcpy(text_ + used_, line, N - 1);
    used_ += N - 1;
  }

  void flush() {
    std::fwrite(text_, 1, used_, stream_);
    used_ = 0;
  }

 private:
  static constexpr std::size_t kCapacity = 32768;
  std::FILE* stream_;
  char text_[kCapacity];
  std::size_t used_ = 0;
};

template <bool kCopyBack>
void floorRange(std::int64_t* A, std::size_t first, std::size_t size,
                TraceBlock& trace) {
  if (first + 1 < size) {
    const std::size_t middle = first + (size - first) / 2;
    floorRange<kCopyBack>(A, first, middle, trace);
    floorRange<kCopyBack>(A, middle, size, trace);
    const std::size_t n1 = middle - first;
    const std::size_t n2 = size - middle;
    // NOLINTBEGIN(clang-analyzer-optin.portability.UnixAPI)
    auto* ag = static_cast<std::int64_t*>(std::malloc(n1 * sizeof *A));
    auto* ad = static_cast<std::int64_t*>(std::malloc(n2 * sizeof *A));
    // NOLINTEND(clang-analyzer-optin.portability.UnixAPI)
    if (ag == nullptr || ad == nullptr) {
      std::abort();  // both runs hold an element: a bench has no fallback
    }
    trace.add("Malloc\n");
    std::copy_n(A + first, n1, ag);
    std::copy_n(A + middle, n2, ad);
    trace.add("CopySousTable\n");
    if constexpr (kCopyBack) {
      std::copy_n(ad, n2, std::copy_n(ag, n1, A + first));
    }
    std::free(ag);
    std::free(ad);
  }
  trace.add("Sous Tri fusion\n");
}

template <bool kCopyBack>
void floorSort(std::int64_t* A, std::size_t size, std::FILE* stream) {
  TraceBlock trace(stream);
  floorRange<kCopyBack>(A, 0, size, trace);
  trace.add("Tri fusion\n");
  trace.flush();
}

}  // namespace

void mergeFloorBare(std::int64_t* A, std::size_t size, std::FILE* trace) {
  floorSort<false>(A, size, trace);
}

void mergeFloorCopyBack(std::int64_t* A, std::size_t size, std::FILE* trace) {
  floorSort<true>(A, size, trace);
}
