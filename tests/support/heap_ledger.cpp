#include "heap_ledger.h"

#include <algorithm>

// The C library's own allocator, under the names glibc gives it for
// programs that define malloc and free themselves.
// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" void* __libc_malloc(std::size_t bytes);
extern "C" void* __libc_calloc(std::size_t count, std::size_t bytes);
extern "C" void* __libc_realloc(void* block, std::size_t bytes);
extern "C" void __libc_free(void* block);
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)

namespace {

struct LiveBlock {
  void* address;
  std::size_t bytes;
};

// A merge holds two blocks at a time; this leaves room for callers that hold
// more while the ledger stays free of heap memory of its own.
constexpr std::size_t kMaxLiveBlocks = 64;
LiveBlock liveBlocks[kMaxLiveBlocks];
std::size_t liveCount = 0;
HeapLedger* openLedger = nullptr;

void* recordMalloc(HeapLedger& ledger, std::size_t bytes) {
  ++ledger.mallocCalls;
  if (ledger.refuse != nullptr && ledger.refuse(ledger.mallocCalls)) {
    return nullptr;
  }
  void* block = __libc_malloc(bytes);
  if (block == nullptr) {
    return nullptr;
  }
  if (liveCount == kMaxLiveBlocks) {
    ledger.overflowed = true;
    return block;
  }
  liveBlocks[liveCount++] = {block, bytes};
  ++ledger.blocksTaken;
  ledger.liveBytes += bytes;
  ledger.peakLiveBytes = std::max(ledger.peakLiveBytes, ledger.liveBytes);
  return block;
}

void recordFree(HeapLedger& ledger, void* block) {
  for (std::size_t i = 0; i < liveCount; ++i) {
    if (liveBlocks[i].address == block) {
      ledger.liveBytes -= liveBlocks[i].bytes;
      ++ledger.blocksReleased;
      liveBlocks[i] = liveBlocks[--liveCount];
      return;
    }
  }
}

}  // namespace

void HeapLedger::open() {
  liveCount = 0;
  openLedger = this;
}

void HeapLedger::close() {
  if (openLedger == this) {
    openLedger = nullptr;
  }
}

// Defined in the program, these take the place of the C library's malloc
// and free for every object in the process, a shared libtris included.
// calloc and realloc are replaced too, only so that every block a free here
// sees comes from the same allocator, also where a sanitizer brings one of
// its own.
// The C library declares them with parameter names of its own.
// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name)
extern "C" void* malloc(std::size_t bytes) noexcept {
  return openLedger != nullptr ? recordMalloc(*openLedger, bytes)
                               : __libc_malloc(bytes);
}

extern "C" void free(void* block) noexcept {
  if (openLedger != nullptr && block != nullptr) {
    recordFree(*openLedger, block);
  }
  __libc_free(block);
}

extern "C" void* calloc(std::size_t count, std::size_t bytes) noexcept {
  return __libc_calloc(count, bytes);
}

extern "C" void* realloc(void* block, std::size_t bytes) noexcept {
  return __libc_realloc(block, bytes);
}
// NOLINTEND(readability-inconsistent-declaration-parameter-name)
