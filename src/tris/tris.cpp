#include <tris/tris.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>  // std::swap, std::index_sequence

namespace {

// The lines of the merge trace.
constexpr char kMallocLine[] = "Malloc\n";
constexpr char kCopySousTableLine[] = "CopySousTable\n";
constexpr char kSousTriFusionLine[] = "Sous Tri fusion\n";
constexpr char kTriFusionLine[] = "Tri fusion\n";

// The trace of one public call, gathered on that call's stack and handed to
// stdio in blocks. The merge trace runs to millions of lines on large
// tables, and one library call per line would cost more than the sort
// itself; a block goes through std::fwrite, which holds the stream's lock
// for the whole block, so lines stay whole beside other threads' output.
// Everything is flushed before the public call returns, so the trace keeps
// its place among the caller's own writes to stdout. 32 KiB blocks: each
// block costs the stream a write to its file, and with 8 KiB those writes
// took a tenth of a large sort's time.
class TraceBuffer {
 public:
  static constexpr std::size_t kCapacity = 32768;

  TraceBuffer() = default;
  TraceBuffer(const TraceBuffer&) = delete;
  TraceBuffer& operator=(const TraceBuffer&) = delete;
  TraceBuffer(TraceBuffer&&) = delete;
  TraceBuffer& operator=(TraceBuffer&&) = delete;
  ~TraceBuffer() = default;

  template <std::size_t N>
  void add(const char (&line)[N]) {
    static_assert(N - 1 <= kCapacity, "a trace line must fit the buffer");
    add(line, N - 1);
  }

  // `length` is at most kCapacity.
  void add(const char* text, std::size_t length) {
    if (kCapacity - used_ < length) {
      flush();
    }
    std::memcpy(text_ + used_, text, length);
    used_ += length;
  }

  // Failures are left on the stream's error flag, where callers of stdio
  // look for them; the sort goes on regardless.
  void flush() {
    if (used_ != 0) {
      std::fwrite(text_, 1, used_, stdout);
      used_ = 0;
    }
  }

 private:
  char text_[kCapacity];
  std::size_t used_ = 0;
};

// Places the merge of ag[0, n1) and ad[0, n2) into A[first, first + n1 + n2),
// for runs of any lengths.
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

// `ifTrue` or `ifFalse` as `condition` says, by arithmetic on a mask: g++
// turns some ternary selects in the merge loop into jumps, and on random
// input such a jump is mispredicted half the time.
inline std::int64_t select(bool condition, std::int64_t ifTrue,
                           std::int64_t ifFalse) {
  const std::uint64_t mask =
      std::uint64_t{0} - static_cast<std::uint64_t>(condition);
  return static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(ifTrue) & mask) |
      (static_cast<std::uint64_t>(ifFalse) & ~mask));
}

// Places the merge of ag[0, n1) and ad[0, n2) into out[0, n1 + n2) for runs
// whose lengths differ by at most one, the right one being the longer, as
// the halving makes them (n1 >= 1).
//
// It works from both ends at once: the front takes the smaller element, the
// back the larger, two independent chains instead of one. Each end holds its
// two candidates in registers and loads the elements that would follow them
// before it compares, so a step waits on a compare and a select, not on a
// load. The k-th step from either end reads at offset i + j = k into the
// runs, and a step loads ahead only when another step follows, so with
// k + 1 < n1 no read leaves the runs and the loop needs no bounds tests.
// Ties go as in placeMerged: the front takes the left element only when
// strictly smaller, so the back takes it when greater or equal.
inline void placeMergedFromBothEnds(std::int64_t* out, const std::int64_t* ag,
                                    std::size_t n1, const std::int64_t* ad,
                                    std::size_t n2) {
  std::size_t frontLeft = 0;  // positions of the front's candidates
  std::size_t frontRight = 0;
  std::size_t backLeft = n1 - 1;  // positions of the back's candidates
  std::size_t backRight = n2 - 1;
  std::int64_t smallLeft = ag[0];
  std::int64_t smallRight = ad[0];
  std::int64_t largeLeft = ag[backLeft];
  std::int64_t largeRight = ad[backRight];
  std::int64_t* const back = out + n1 + n2 - 1;
  std::size_t k = 0;
  for (; k + 1 < n1; ++k) {
    const bool leftFirst = smallLeft < smallRight;
    out[k] = leftFirst ? smallLeft : smallRight;
    const std::int64_t nextLeft = ag[frontLeft + 1];
    const std::int64_t nextRight = ad[frontRight + 1];
    frontLeft += static_cast<std::size_t>(leftFirst);
    frontRight += static_cast<std::size_t>(!leftFirst);
    smallLeft = select(leftFirst, nextLeft, smallLeft);
    smallRight = select(leftFirst, smallRight, nextRight);

    const bool leftLast = !(largeLeft < largeRight);
    *(back - k) = leftLast ? largeLeft : largeRight;
    const std::int64_t previousLeft = ag[backLeft - 1];
    const std::int64_t previousRight = ad[backRight - 1];
    backLeft -= static_cast<std::size_t>(leftLast);
    backRight -= static_cast<std::size_t>(!leftLast);
    largeLeft = select(leftLast, previousLeft, largeLeft);
    largeRight = select(leftLast, largeRight, previousRight);
  }
  // The last step from each end, with nothing to load after it.
  const bool leftFirst = smallLeft < smallRight;
  out[k] = leftFirst ? smallLeft : smallRight;
  const bool leftLast = !(largeLeft < largeRight);
  *(back - k) = leftLast ? largeLeft : largeRight;
  if (n2 > n1) {  // one element is left, in the middle
    frontLeft += static_cast<std::size_t>(leftFirst);
    frontRight += static_cast<std::size_t>(!leftFirst);
    // Left elements remain from frontLeft up to backLeft, less the one the
    // back has just taken.
    const std::size_t leftEnd =
        backLeft + 1 - static_cast<std::size_t>(leftLast);
    out[n1] = frontLeft < leftEnd ? ag[frontLeft] : ad[frontRight];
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

// copySousTable's body, kept internal so that the merges' copies can be
// inlined also where the exported function could be interposed.
inline void copyRun(const std::int64_t* mainT, std::int64_t* underT,
                    std::size_t id, std::size_t size) {
  std::copy_n(mainT + id, size, underT);
}

// Merges [first, middle) and [middle, size) of A, its trace going to
// `trace`.
void mergeRuns(std::int64_t* A, std::size_t first, std::size_t middle,
               std::size_t size, TraceBuffer& trace) {
  const std::size_t n1 = middle - first;
  const std::size_t n2 = size - middle;
  // A run is empty only when a caller merges with an empty run directly; if
  // malloc(0) then answers null, the in-place path does the (empty) work.
  // NOLINTBEGIN(clang-analyzer-optin.portability.UnixAPI)
  auto* ag = static_cast<std::int64_t*>(std::malloc(n1 * sizeof *A));
  auto* ad = static_cast<std::int64_t*>(std::malloc(n2 * sizeof *A));
  // NOLINTEND(clang-analyzer-optin.portability.UnixAPI)
  trace.add(kMallocLine);
  if (ag != nullptr && ad != nullptr) {
    copyRun(A, ag, first, n1);
    copyRun(A, ad, middle, n2);
    trace.add(kCopySousTableLine);
    if (n1 != 0 && (n2 == n1 || n2 == n1 + 1)) {
      placeMergedFromBothEnds(A + first, ag, n1, ad, n2);
    } else {
      placeMerged(A, first, ag, n1, ad, n2);
    }
  } else {
    // The trace must not depend on the heap, so it reads as if copied.
    trace.add(kCopySousTableLine);
    mergeWithoutScratch(A + first, A + middle, A + size);
  }
  std::free(ag);
  std::free(ad);
}

// Small ranges, which make up most of the merges of a large sort, are
// sorted by code made for their length: the same merges, scratch blocks,
// copies and trace as the general path, with every size known when
// compiling, so the copies and merges are laid out flat, and the range's
// whole trace, which depends on its length alone, is added in one piece.
constexpr std::size_t kSmallRange = 16;

// One merge of runs of N1 and N2 elements, done as mergeRuns does it but
// without its trace lines. It stays a copy of its own: one body shared with
// mergeRuns, inlined with constant sizes, measured 8 to 10 % slower on
// tables of 16 to 64 elements with g++, and 20 % slower left out of line.
template <std::size_t N1, std::size_t N2>
void mergeSmallRuns(std::int64_t* A) {
  // NOLINTBEGIN(clang-analyzer-optin.portability.UnixAPI)
  auto* ag = static_cast<std::int64_t*>(std::malloc(N1 * sizeof *A));
  auto* ad = static_cast<std::int64_t*>(std::malloc(N2 * sizeof *A));
  // NOLINTEND(clang-analyzer-optin.portability.UnixAPI)
  if (ag != nullptr && ad != nullptr) {
    copyRun(A, ag, 0, N1);
    copyRun(A, ad, N1, N2);
    placeMergedFromBothEnds(A, ag, N1, ad, N2);
  } else {
    mergeWithoutScratch(A, A + N1, A + N1 + N2);
  }
  std::free(ag);
  std::free(ad);
}

template <std::size_t L>
void sortSmallRange(std::int64_t* A) {
  if constexpr (L >= 2) {
    constexpr std::size_t kLeft = L / 2;
    sortSmallRange<kLeft>(A);
    sortSmallRange<L - kLeft>(A + kLeft);
    mergeSmallRuns<kLeft, L - kLeft>(A);
  }
}

// The trace of sorting a range of `length` elements, built by the same rule
// as sortRange writes it: both halves' traces, the merge, the range's line.
constexpr std::size_t rangeTraceLength(std::size_t length) {
  return length < 2 ? sizeof kSousTriFusionLine - 1
                    : rangeTraceLength(length / 2) +
                          rangeTraceLength(length - length / 2) +
                          sizeof kMallocLine - 1 + sizeof kCopySousTableLine -
                          1 + sizeof kSousTriFusionLine - 1;
}

constexpr char* appendText(char* out, const char* text) {
  while (*text != '\0') {
    *out++ = *text++;
  }
  return out;
}

constexpr char* writeRangeTrace(char* out, std::size_t length) {
  if (length >= 2) {
    out = writeRangeTrace(out, length / 2);
    out = writeRangeTrace(out, length - length / 2);
    out = appendText(out, kMallocLine);
    out = appendText(out, kCopySousTableLine);
  }
  return appendText(out, kSousTriFusionLine);
}

template <std::size_t L>
struct SmallRangeTrace {
  static constexpr std::array<char, rangeTraceLength(L)> make() {
    std::array<char, rangeTraceLength(L)> text{};
    writeRangeTrace(text.data(), L);
    return text;
  }
  static constexpr std::array<char, rangeTraceLength(L)> kText = make();
  static_assert(kText.size() <= TraceBuffer::kCapacity,
                "a small range's trace must fit the trace buffer");
};

struct SmallRangeSort {
  void (*sort)(std::int64_t* A);
  const char* trace;
  std::size_t traceLength;
};

template <std::size_t... L>
constexpr std::array<SmallRangeSort, sizeof...(L)> makeSmallRangeSorts(
    std::index_sequence<L...> /*lengths*/) {
  return {{{&sortSmallRange<L>, SmallRangeTrace<L>::kText.data(),
            SmallRangeTrace<L>::kText.size()}...}};
}

// Constant data, indexed by length: one sort and one trace per small length.
constexpr std::array<SmallRangeSort, kSmallRange + 1> kSmallRangeSorts =
    makeSmallRangeSorts(std::make_index_sequence<kSmallRange + 1>());

// Sorts [first, size) of A, its trace going to `trace`.
void sortRange(std::int64_t* A, std::size_t first, std::size_t size,
               TraceBuffer& trace) {
  const std::size_t length = first < size ? size - first : 0;
  if (length <= kSmallRange) {
    const SmallRangeSort& small = kSmallRangeSorts[length];
    small.sort(A + first);
    trace.add(small.trace, small.traceLength);
    return;
  }
  // Written this way, the midpoint cannot overflow.
  const std::size_t middle = first + length / 2;
  sortRange(A, first, middle, trace);
  sortRange(A, middle, size, trace);
  mergeRuns(A, first, middle, size, trace);
  trace.add(kSousTriFusionLine);
}

// A merge of runs that are not adjacent and in order would read and write
// outside the caller's table; stop the program before it touches anything.
void requireOrderedBounds(std::size_t first, std::size_t middle,
                          std::size_t size) {
  if (first <= middle && middle <= size) {
    return;
  }
  std::fprintf(stderr,
               "fusion: bounds out of order: first %zu, middle %zu, size %zu "
               "(need first <= middle <= size)\n",
               first, middle, size);
  std::abort();
}

// How far the insertion sort looks for a key's place one element at a time
// before it searches: in small or nearly sorted tables most keys land this
// close, where a scan beats the search's set-up.
constexpr std::size_t kInsertionScan = 64;

// The first of the `count` ascending elements from `first` that is greater
// than `key`, given that the last one is. Each halving is a select, not a
// jump: on random keys a branch here would be mispredicted half the time.
inline std::int32_t* firstGreater(std::int32_t* first, std::size_t count,
                                  std::int32_t key) {
  while (count > 1) {
    const std::size_t half = count / 2;
    // The mask is all ones when the upper half is where the place lies.
    const std::size_t mask =
        std::size_t{0} - static_cast<std::size_t>(first[half - 1] <= key);
    first += half & mask;
    count -= half;
  }
  return first;
}

// Inserts A[i] into the ascending A[0, i), after any equal elements, so the
// sort stays stable.
inline void insertKey(std::int32_t* A, std::size_t i) {
  const std::int32_t cle = A[i];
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
    // Far to go: the place lies in A[1, i - kInsertionScan], found by
    // halving, and everything from it up to the key moves up as one block.
    std::int32_t* const place = firstGreater(A + 1, i - kInsertionScan, cle);
    std::memmove(place + 1, place,
                 static_cast<std::size_t>(hole - place) * sizeof *A);
    *place = cle;
    return;
  }
  // Close by: A[0] <= cle, or A[i - kInsertionScan] <= cle, stops the scan
  // by itself, so it needs no bounds test.
  while (cle < hole[-1]) {
    *hole = hole[-1];
    --hole;
  }
  *hole = cle;
}

}  // namespace

void triInsertion(std::int32_t* A, std::int32_t n) {
  for (std::int32_t i = 1; i < n; ++i) {
    insertKey(A, static_cast<std::size_t>(i));
  }
}

void triFusion(std::int64_t* A, std::size_t size) {
  TraceBuffer trace;
  sortRange(A, 0, size, trace);
  trace.add(kTriFusionLine);
  trace.flush();
}

void sousTriFusion(std::int64_t* A, std::size_t first, std::size_t size) {
  TraceBuffer trace;
  sortRange(A, first, size, trace);
  trace.flush();
}

void fusion(std::int64_t* A, std::size_t first, std::size_t middle,
            std::size_t size) {
  requireOrderedBounds(first, middle, size);
  TraceBuffer trace;
  mergeRuns(A, first, middle, size, trace);
  trace.flush();
}

void copySousTable(const std::int64_t* mainT, std::int64_t* underT,
                   std::size_t id, std::size_t size) {
  copyRun(mainT, underT, id, size);
}
