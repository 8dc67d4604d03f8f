#include "heap_ledger.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

// The allocator underneath the ledger. Under AddressSanitizer or
// ThreadSanitizer it must be the sanitizer's own: that allocator is what
// puts red zones around each block and tracks who touches it, and the
// sanitizer's runtime, which frees blocks of its own making, expects every
// block to come from it. Its entry points go by these names on Linux, where
// plain malloc and free are only weak aliases of them, which the ledger's
// definitions below override. Otherwise it is the C library's allocator,
// under the names glibc gives it for programs that define malloc and free
// themselves.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TRIS_LEDGER_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TRIS_LEDGER_UNDER_SANITIZER 1
#endif
#endif

// ThreadSanitizer instruments every function's entry, and its runtime
// needs to be set up first; but the dynamic loader calls malloc while that
// runtime is still setting itself up. So the functions that stand in for
// the allocator are left uninstrumented there: they only pass blocks on,
// and the sanitizer's own allocator still sees every one.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TRIS_LEDGER_ENTRY __attribute__((disable_sanitizer_instrumentation))
#endif
#endif
#ifndef TRIS_LEDGER_ENTRY
#define TRIS_LEDGER_ENTRY
#endif

// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming)
#ifdef TRIS_LEDGER_UNDER_SANITIZER
#define TRIS_UNDERLYING(name) __interceptor_##name
#else
#define TRIS_UNDERLYING(name) __libc_##name
#endif
extern "C" void* TRIS_UNDERLYING(malloc)(std::size_t bytes);
extern "C" void* TRIS_UNDERLYING(calloc)(std::size_t count, std::size_t bytes);
extern "C" void* TRIS_UNDERLYING(realloc)(void* block, std::size_t bytes);
extern "C" void TRIS_UNDERLYING(free)(void* block);

namespace {
namespace underlying {

TRIS_LEDGER_ENTRY void* malloc(std::size_t bytes) {
  return TRIS_UNDERLYING(malloc)(bytes);
}
TRIS_LEDGER_ENTRY void* calloc(std::size_t count, std::size_t bytes) {
  return TRIS_UNDERLYING(calloc)(count, bytes);
}
TRIS_LEDGER_ENTRY void* realloc(void* block, std::size_t bytes) {
  return TRIS_UNDERLYING(realloc)(block, bytes);
}
TRIS_LEDGER_ENTRY void free(void* block) { TRIS_UNDERLYING(free)(block); }

}  // namespace underlying
}  // namespace
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)

namespace {

struct LiveBlock {
  void* address;
  std::size_t bytes;
  std::size_t number;  // of the malloc call that took it
  // A fenced block's pages, fence included; null for the allocator's.
  void* pages;
  std::size_t pagesBytes;
};

// A merge holds two blocks at a time; this leaves room for callers that hold
// more while the ledger stays free of heap memory of its own.
constexpr std::size_t kMaxLiveBlocks = 64;
LiveBlock liveBlocks[kMaxLiveBlocks];
std::size_t liveCount = 0;
HeapLedger* openLedger = nullptr;

void recordCall(HeapLedger& ledger, HeapCall call) {
  if (ledger.callCount < ledger.callCapacity) {
    ledger.calls[ledger.callCount] = call;
  }
  ++ledger.callCount;
}

// A block of `bytes` with a page that may not be touched beside it, on the
// side `fence` names, in pages of its own; null when they cannot be had.
void* takeFencedBlock(std::size_t bytes, HeapLedger::Fence fence,
                      LiveBlock& live) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t rounded = (bytes + 7) / 8 * 8;
  // A block of no bytes before the fence is the fence's own address; one
  // after it still needs a page to start in.
  const std::size_t leastPages = fence == HeapLedger::kBeforeTheStart ? 1 : 0;
  const std::size_t dataPages =
      std::max((rounded + page - 1) / page, leastPages);
  live.pagesBytes = (dataPages + 1) * page;
  live.pages = mmap(nullptr, live.pagesBytes, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (live.pages == MAP_FAILED) {
    live.pages = nullptr;
    return nullptr;
  }
  char* const pages = static_cast<char*>(live.pages);
  if (fence == HeapLedger::kPastTheEnd) {
    char* const guard = pages + dataPages * page;
    mprotect(guard, page, PROT_NONE);
    return guard - rounded;
  }
  mprotect(pages, page, PROT_NONE);
  return pages + page;
}

void* recordMalloc(HeapLedger& ledger, std::size_t bytes) {
  const std::size_t number = ++ledger.mallocCalls;
  if (ledger.refuse != nullptr && ledger.refuse(number)) {
    recordCall(ledger, {HeapCall::kMalloc, bytes, 0});
    return nullptr;
  }
  LiveBlock live{nullptr, bytes, number, nullptr, 0};
  const bool fenced =
      ledger.fence != HeapLedger::kNoFence && liveCount < kMaxLiveBlocks;
  void* block = fenced ? takeFencedBlock(bytes, ledger.fence, live)
                       : underlying::malloc(bytes);
  recordCall(ledger, {HeapCall::kMalloc, bytes, block == nullptr ? 0 : number});
  if (block == nullptr) {
    return nullptr;
  }
  if (liveCount == kMaxLiveBlocks) {
    ledger.overflowed = true;
    return block;
  }
  live.address = block;
  liveBlocks[liveCount++] = live;
  ++ledger.blocksTaken;
  ledger.liveBytes += bytes;
  ledger.peakLiveBytes = std::max(ledger.peakLiveBytes, ledger.liveBytes);
  return block;
}

// Records the release of `block` and gives it back to where it came from.
void recordFree(HeapLedger& ledger, void* block) {
  for (std::size_t i = 0; i < liveCount; ++i) {
    if (liveBlocks[i].address == block) {
      const LiveBlock live = liveBlocks[i];
      recordCall(ledger, {HeapCall::kFree, live.bytes, live.number});
      ledger.liveBytes -= live.bytes;
      ++ledger.blocksReleased;
      liveBlocks[i] = liveBlocks[--liveCount];
      if (live.pages != nullptr) {
        munmap(live.pages, live.pagesBytes);
      } else {
        underlying::free(block);
      }
      return;
    }
  }
  underlying::free(block);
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
extern "C" TRIS_LEDGER_ENTRY void* malloc(std::size_t bytes) noexcept {
  return openLedger != nullptr ? recordMalloc(*openLedger, bytes)
                               : underlying::malloc(bytes);
}

extern "C" TRIS_LEDGER_ENTRY void free(void* block) noexcept {
  if (openLedger != nullptr && block != nullptr) {
    recordFree(*openLedger, block);
  } else {
    underlying::free(block);
  }
}

extern "C" TRIS_LEDGER_ENTRY void* calloc(std::size_t count,
                                          std::size_t bytes) noexcept {
  return underlying::calloc(count, bytes);
}

extern "C" TRIS_LEDGER_ENTRY void* realloc(void* block,
                                           std::size_t bytes) noexcept {
  return underlying::realloc(block, bytes);
}
// NOLINTEND(readability-inconsistent-declaration-parameter-name)
