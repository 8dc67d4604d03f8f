/*
 * Receives the malloc and free calls that the linker's wrap option redirects here, and counts
 * blocks and bytes in whichever HeapLedger is open. With none open, calls pass straight to the
 * real functions. The table of live blocks is a fixed array shared by successive ledgers, so
 * recording takes no heap memory.
 */
#include "heap_ledger.h"

#include <algorithm>

// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" void* __real_malloc(std::size_t bytes);
extern "C" void __real_free(void* block);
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
  // The count already includes this call, so refuse gets 1 for the first; a refused call still
  // counts in mallocCalls but not in blocksTaken.
  if (ledger.refuse != nullptr && ledger.refuse(ledger.mallocCalls)) {
    return nullptr;
  }
  void* block = __real_malloc(bytes);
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
      // The last entry fills the gap, so the array stays dense but unordered.
      liveBlocks[i] = liveBlocks[--liveCount];
      return;
    }
  }
}

}  // namespace

void HeapLedger::open() {
  // Drops entries left by an earlier ledger; freeing those blocks later changes no counts.
  liveCount = 0;
  openLedger = this;
}

void HeapLedger::close() {
  if (openLedger == this) {
    openLedger = nullptr;
  }
}

// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" void* __wrap_malloc(std::size_t bytes) {
  return openLedger != nullptr ? recordMalloc(*openLedger, bytes)
                               : __real_malloc(bytes);
}

extern "C" void __wrap_free(void* block) {
  if (openLedger != nullptr && block != nullptr) {
    recordFree(*openLedger, block);
  }
  __real_free(block);
}
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)
