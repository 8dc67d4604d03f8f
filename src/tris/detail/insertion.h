// The insertion sort, every step of it: how the first keys go, and how each
// later key finds its place. Internal to the module: included by tris.cpp
// alone; never installed.
#ifndef TRIS_DETAIL_INSERTION_H
#define TRIS_DETAIL_INSERTION_H

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

// NOLINTBEGIN(misc-definitions-in-headers)
namespace {

// The thresholds that choose how a key is placed, each with its reason.

// The first keys take the pass of selects unasked: in random order, asking
// each whether it is in place mispredicts more than the pass costs.
constexpr std::size_t kAlwaysSelect = 8;

// Keys this close to the start go by a pass of selects: a scan's exit would
// mispredict about once a key.
constexpr std::size_t kSelectPrefix = 16;

// How far a place is scanned for before a search: most keys of small or
// nearly sorted tables land this close.
constexpr std::size_t kInsertionScan = 64;

// The first of the `count` ascending elements from `first` that is greater
// than `key`, given that the last one is. Each halving moves `first` by a
// mask rather than a jump: on random keys a jump here would be mispredicted
// half the time. The mask is 32 bits wide (a table's count is an int32_t,
// so every half fits): clang's x86 back end turns a 64-bit select in a loop
// back into a jump when the select waits on a load, and it leaves a 32-bit
// one as it is. The lengths stay 64 bits wide, which g++ folds into the
// addressing.
inline std::int32_t* firstGreater(std::int32_t* first, std::size_t count,
                                  std::int32_t key) {
  assert(count >= 1 && count <= UINT32_MAX && key < first[count - 1]);
  std::size_t left = count;
  while (left > 1) {
    const std::size_t half = left / 2;
    // All ones when the upper half is where the place lies; widened with
    // zeros, which keeps every bit a half can have.
    const std::uint32_t mask =
        std::uint32_t{0} - static_cast<std::uint32_t>(first[half - 1] <= key);
    first += half & mask;
    left -= half;
  }
  return first;
}

// Places `cle`, the key in A[i], into the ascending A[0, i] by one pass
// from the top with no data-dependent branch: each place takes the element
// below it when that one is greater than the key, the key when it is the
// first such place, and keeps its own element otherwise, which is the key
// held between the two neighbours, max(below, min(key, own)). Greater, not
// greater or equal, keeps the sort stable; a key already in place stays.
// Written with min and max, which both compilers make conditional moves.
inline void insertBySelects(std::int32_t* A, std::size_t i, std::int32_t cle) {
  assert(i >= 1 && cle == A[i]);
  std::int32_t above = A[i];
  for (std::size_t j = i; j > 0; --j) {
    const std::int32_t below = A[j - 1];
    A[j] = std::max(below, std::min(cle, above));
    above = below;
  }
  A[0] = std::min(cle, above);
}

// Inserts A[i] into the ascending A[0, i), after any equal elements, so the
// sort stays stable. A key already in place costs one compare.
inline void insertKey(std::int32_t* A, std::size_t i) {
  assert(i >= 1);
  const std::int32_t cle = A[i];
  if (!(cle < A[i - 1])) {
    return;
  }
  if (i < kSelectPrefix) {
    insertBySelects(A, i, cle);
    return;
  }
  if (cle < A[0]) {
    // The key travels to index 0: every element before it moves up one
    // place, as one block.
    std::memmove(A + 1, A, i * sizeof *A);
    A[0] = cle;
    return;
  }
  std::int32_t* hole = A + i;
  if (i > kInsertionScan &&
      cle < hole[-static_cast<std::ptrdiff_t>(kInsertionScan)]) {
    // Far to go: the place lies in A[1, i - kInsertionScan + 1), found by
    // halving, and everything from it up to the key moves up as one block.
    std::int32_t* const place = firstGreater(A + 1, i - kInsertionScan, cle);
    std::memmove(place + 1, place,
                 static_cast<std::size_t>(hole - place) * sizeof *A);
    *place = cle;
    return;
  }
  // Close by: A[0] <= cle, or A[i - kInsertionScan] <= cle, stops the scan
  // by itself, so it needs no bounds test.
  do {
    *hole = hole[-1];
    --hole;
  } while (cle < hole[-1]);
  *hole = cle;
}

// Sorts A[0, count), count >= 2. The first keys go by the pass of selects,
// unless they are in order already: counting the descents among them takes
// no jump, and the one question that follows is answered alike for nearly
// every random table (eight random keys are in order one time in 40,320)
// and every sorted one. Every later key is inserted on its own. Inlined
// into its caller before anything else: left to its own weighing, g++ lays
// the sort of a few keys out otherwise, and more slowly.
[[gnu::always_inline]] inline void sortByInsertion(std::int32_t* A,
                                                   std::size_t count) {
  assert(count >= 2);
  const std::size_t head = count < kAlwaysSelect ? count : kAlwaysSelect;
  std::size_t descents = 0;
  for (std::size_t k = 1; k < head; ++k) {
    descents += static_cast<std::size_t>(A[k] < A[k - 1]);
  }
  if (descents != 0) {
    for (std::size_t i = 1; i < head; ++i) {
      insertBySelects(A, i, A[i]);
    }
  }
  for (std::size_t i = head; i < count; ++i) {
    insertKey(A, i);
  }
}

}  // namespace
// NOLINTEND(misc-definitions-in-headers)

#endif  // TRIS_DETAIL_INSERTION_H
