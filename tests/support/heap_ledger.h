#ifndef TRIS_TESTS_HEAP_LEDGER_H
#define TRIS_TESTS_HEAP_LEDGER_H

#include <cstddef>

// One call that an open ledger saw. A block is named by the number of the
// malloc call that took it, so that a sequence of calls compares between
// runs whatever addresses the heap hands out.
struct HeapCall {
  enum Kind : unsigned char { kMalloc, kFree };
  Kind kind;
  std::size_t bytes;  // asked for by a malloc, released by a free
  std::size_t block;  // the 1-based number of the malloc; 0 when refused
};

inline bool operator==(const HeapCall& a, const HeapCall& b) {
  return a.kind == b.kind && a.bytes == b.bytes && a.block == b.block;
}

// Records the heap blocks taken through malloc and released through free by
// any code of a program that uses a ledger: linking one in replaces malloc
// and free for the whole process. Only calls made while a ledger is open are
// recorded; others pass straight through to the C library.
struct HeapLedger {
  // When set, decides from the 1-based number of a malloc call whether that
  // call fails (returns null) instead of taking a block.
  bool (*refuse)(std::size_t call) = nullptr;

  // Where each block taken has a page beside it that may not be touched, so
  // that a read or write one element outside the block stops the program
  // at once, with or without a sanitizer: right past its end, or right
  // before its start. A fenced block is aligned to 8 bytes only, enough for
  // the int64 tables it is meant for, and must be released before the
  // ledger closes.
  enum Fence : unsigned char { kNoFence, kPastTheEnd, kBeforeTheStart };
  Fence fence = kNoFence;

  std::size_t mallocCalls = 0;
  std::size_t blocksTaken = 0;
  std::size_t blocksReleased = 0;
  std::size_t liveBytes = 0;
  std::size_t peakLiveBytes = 0;
  bool overflowed = false;  // more live blocks than the ledger can track

  // When set, each call is also written here in the order made, up to
  // callCapacity of them; the storage is the caller's, so that the ledger
  // takes no heap memory of its own. callCount counts every call, so a
  // count above callCapacity says that some were not written.
  HeapCall* calls = nullptr;
  std::size_t callCapacity = 0;
  std::size_t callCount = 0;

  // Opens this ledger for the calls made until close().
  void open();
  void close();
};

#endif  // TRIS_TESTS_HEAP_LEDGER_H
