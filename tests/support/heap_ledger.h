#ifndef TRIS_TESTS_HEAP_LEDGER_H
#define TRIS_TESTS_HEAP_LEDGER_H

#include <cstddef>

// Records the heap blocks taken through malloc and released through free by
// any code of a program that uses a ledger: linking one in replaces malloc
// and free for the whole process. Only calls made while a ledger is open are
// recorded; others pass straight through to the C library.
struct HeapLedger {
  // When set, decides from the 1-based number of a malloc call whether that
  // call fails (returns null) instead of taking a block.
  bool (*refuse)(std::size_t call) = nullptr;

  std::size_t mallocCalls = 0;
  std::size_t blocksTaken = 0;
  std::size_t blocksReleased = 0;
  std::size_t liveBytes = 0;
  std::size_t peakLiveBytes = 0;
  bool overflowed = false;  // more live blocks than the ledger can track

  // Opens this ledger for the calls made until close().
  void open();
  void close();
};

#endif  // TRIS_TESTS_HEAP_LEDGER_H
