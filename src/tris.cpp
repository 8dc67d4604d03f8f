#include "tris.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The merge trace runs to millions of lines on large tables, so a line must
// cost next to nothing. The program is single-threaded by design, which
// rules out taking the stream lock per line. Where glibc is the C library,
// a line that fits in the stream's buffer is copied straight into it, as
// that many putc_unlocked calls would do on their fast path; any other case
// (no buffer yet, a full buffer, a line-buffered or unbuffered stream, whose
// write window glibc keeps empty) takes the library's own unlocked write.
template <std::size_t N>
void writeTraceLine(const char (&line)[N]) {
  constexpr std::size_t kLength = N - 1;
#if defined(__GLIBC__)
  std::FILE* const out = stdout;
  if (out->_IO_write_end - out->_IO_write_ptr >=
      static_cast<std::ptrdiff_t>(kLength)) {
    std::memcpy(out->_IO_write_ptr, line, kLength);
    out->_IO_write_ptr += kLength;
    return;
  }
  fwrite_unlocked(line, 1, kLength, out);
#else
  std::fwrite(line, 1, kLength, stdout);
#endif
}

// Places the merge of ag[0, n1) and ad[0, n2) into A[first, first + n1 + n2).
void placeMerged(std::int64_t* A, std::size_t first, const std::int64_t* ag,
                 std::size_t n1, const std::int64_t* ad, std::size_t n2) {
  std::size_t indg = 0;
  std::size_t indd = 0;
  std::size_t i = first;
  // Neither run used up: the left element goes first only when strictly
  // smaller. The choice is data, not a jump, because on random input a
  // branch here would be mispredicted half the time.
  while (indg < n1 && indd < n2) {
    const bool leftFirst = ag[indg] < ad[indd];
    A[i++] = leftFirst ? ag[indg] : ad[indd];
    indg += static_cast<std::size_t>(leftFirst);
    indd += static_cast<std::size_t>(!leftFirst);
  }
  // One run is used up: the rest of the other one follows as a block.
  if (indg == n1) {
    std::copy(ad + indd, ad + n2, A + i);  // left run used up
  } else {
    std::copy(ag + indg, ag + n1, A + i);  // right run used up
  }
}

// Merges the adjacent ascending runs [first, middle) and [middle, last) in
// place by rotations, for when no scratch memory can be had. Equal values
// are ordered as the buffered merge orders them, right run first.
void mergeWithoutScratch(std::int64_t* first, std::int64_t* middle,
                         std::int64_t* last) {
  if (first == middle || middle == last) {
    return;
  }
  if (last - first == 2) {
    if (!(*first < *middle)) {
      std::swap(*first, *middle);
    }
    return;
  }
  std::int64_t* leftCut = first;
  std::int64_t* rightCut = middle;
  if (middle - first > last - middle) {
    leftCut += (middle - first) / 2;
    rightCut = std::upper_bound(middle, last, *leftCut);
  } else {
    rightCut += (last - middle) / 2;
    leftCut = std::lower_bound(first, middle, *rightCut);
  }
  std::int64_t* const newMiddle = std::rotate(leftCut, middle, rightCut);
  mergeWithoutScratch(first, leftCut, newMiddle);
  mergeWithoutScratch(newMiddle, rightCut, last);
}

}  // namespace

void triInsertion(std::int32_t* A, std::int32_t n) {
  for (std::int32_t i = 1; i < n; ++i) {
    const std::int32_t cle = A[i];
    if (cle < A[0]) {
      // The key travels to index 0: every element before it moves up one
      // place, as one block.
      std::memmove(A + 1, A, static_cast<std::size_t>(i) * sizeof *A);
      A[0] = cle;
    } else {
      // A[0] <= cle stops the scan by itself, so it needs no bounds test.
      // j points at the element compared, the key's slot is j[1].
      std::int32_t* j = A + i - 1;
      while (cle < *j) {
        j[1] = *j;
        --j;
      }
      j[1] = cle;
    }
  }
}

void triFusion(std::int64_t* A, std::size_t size) {
  sousTriFusion(A, 0, size);
  writeTraceLine("Tri fusion\n");
}

void sousTriFusion(std::int64_t* A, std::size_t first, std::size_t size) {
  if (first < size && size - first > 1) {
    // Written this way, the midpoint cannot overflow.
    const std::size_t middle = first + (size - first) / 2;
    sousTriFusion(A, first, middle);
    sousTriFusion(A, middle, size);
    fusion(A, first, middle, size);
  }
  writeTraceLine("Sous Tri fusion\n");
}

void fusion(std::int64_t* A, std::size_t first, std::size_t middle,
            std::size_t size) {
  const std::size_t n1 = middle - first;
  const std::size_t n2 = size - middle;
  // A run is empty only when a caller merges with an empty run directly; if
  // malloc(0) then answers null, the in-place path does the (empty) work.
  // NOLINTBEGIN(clang-analyzer-optin.portability.UnixAPI)
  auto* ag = static_cast<std::int64_t*>(std::malloc(n1 * sizeof *A));
  auto* ad = static_cast<std::int64_t*>(std::malloc(n2 * sizeof *A));
  // NOLINTEND(clang-analyzer-optin.portability.UnixAPI)
  writeTraceLine("Malloc\n");
  if (ag != nullptr && ad != nullptr) {
    copySousTable(A, ag, first, n1);
    copySousTable(A, ad, middle, n2);
    writeTraceLine("CopySousTable\n");
    placeMerged(A, first, ag, n1, ad, n2);
  } else {
    // The trace must not depend on the heap, so it reads as if copied.
    writeTraceLine("CopySousTable\n");
    mergeWithoutScratch(A + first, A + middle, A + size);
  }
  std::free(ag);
  std::free(ad);
}

void copySousTable(const std::int64_t* mainT, std::int64_t* underT,
                   std::size_t id, std::size_t size) {
  std::copy_n(mainT + id, size, underT);
}
