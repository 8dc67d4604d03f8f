#include <tris/tris.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>  // std::integral_constant
#include <utility>      // std::swap, std::index_sequence

namespace {

// The lines of the merge trace.
constexpr char kMallocLine[] = "Malloc\n";
constexpr char kCopySousTableLine[] = "CopySousTable\n";
constexpr char kSousTriFusionLine[] = "Sous Tri fusion\n";
constexpr char kTriFusionLine[] = "Tri fusion\n";

template <std::size_t N>
constexpr std::size_t lineLength(const char (&/*line*/)[N]) {
  return N - 1;
}

// Where a range of two or more elements is split: the left half gets the
// lower half of its length, so for an odd length the right half is the
// longer one. Written this way, the sum first + size cannot overflow.
constexpr std::size_t rangeMiddle(std::size_t first, std::size_t size) {
  return first + (size - first) / 2;
}

// The bytes of the trace of sorting a range of `length` elements: one range
// line per call, 2L - 1 calls, and two merge lines for each of the L - 1
// merges; an empty range is one call with no merge.
constexpr std::size_t rangeTraceLength(std::size_t length) {
  const std::size_t merges = length < 2 ? 0 : length - 1;
  return (2 * merges + 1) * lineLength(kSousTriFusionLine) +
         merges * (lineLength(kMallocLine) + lineLength(kCopySousTableLine));
}

// The trace of one public call, gathered on that call's stack and handed to
// stdio in blocks. The merge trace runs to millions of lines on large
// tables, and one library call per line would cost more than the sort
// itself; a block goes through std::fwrite, which holds the stream's lock
// for the whole block, so lines stay whole beside other threads' output.
// Everything is flushed before the public call returns, so the trace keeps
// its place among the caller's own writes to stdout. Each block costs the
// stream one write to its file, so blocks are large; the cost of smaller
// ones is measured in HACKING.md.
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
    add(line, lineLength(line));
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

// Places the merge of ag[0, n1) and ad[0, n2) into out[0, n1 + n2), for runs
// of any lengths, both non-empty. The left element goes first only when
// strictly smaller, so of equal values the right run's come first.
void placeMerged(std::int64_t* out, const std::int64_t* ag, std::size_t n1,
                 const std::int64_t* ad, std::size_t n2) {
  std::size_t indg = 0;
  std::size_t indd = 0;
  while (indg < n1 && indd < n2) {
    const bool leftFirst = ag[indg] < ad[indd];
    *out++ = leftFirst ? ag[indg] : ad[indd];
    indg += static_cast<std::size_t>(leftFirst);
    indd += static_cast<std::size_t>(!leftFirst);
  }
  // One run is used up: the rest of the other one follows as a block.
  if (indg == n1) {
    std::copy(ad + indd, ad + n2, out);
  } else {
    std::copy(ag + indg, ag + n1, out);
  }
}

// `ifTrue` or `ifFalse` as `condition` says, computed with a mask rather
// than a ternary: g++ turns some ternaries of the merge loop below into
// jumps, and on random input such a jump is mispredicted half the time.
inline std::int64_t chooseByMask(bool condition, std::int64_t ifTrue,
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
// before it compares, so a step waits on a compare and a choice, not on a
// load. After k steps the front has read k elements of the two runs
// together, and so has the back, and a step loads ahead only when another
// step follows, so while k + 1 < n1 no read leaves the runs and the loop
// needs no bounds tests. Ties go as in placeMerged: the front takes the left
// element only when strictly smaller, so the back takes it when greater or
// equal.
template <class LeftLength, class RightLength>
void placeMergedFromBothEnds(std::int64_t* out, const std::int64_t* ag,
                             LeftLength n1, const std::int64_t* ad,
                             RightLength n2) {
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
    smallLeft = chooseByMask(leftFirst, nextLeft, smallLeft);
    smallRight = chooseByMask(leftFirst, smallRight, nextRight);

    const bool leftLast = !(largeLeft < largeRight);
    *(back - k) = leftLast ? largeLeft : largeRight;
    const std::int64_t previousLeft = ag[backLeft - 1];
    const std::int64_t previousRight = ad[backRight - 1];
    backLeft -= static_cast<std::size_t>(leftLast);
    backRight -= static_cast<std::size_t>(!leftLast);
    largeLeft = chooseByMask(leftLast, previousLeft, largeLeft);
    largeRight = chooseByMask(leftLast, largeRight, previousRight);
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
// inlined also where the exported function could be interposed. An empty
// copy forms no pointer at all: the tables may then be null, and id any
// value.
inline void copyRun(const std::int64_t* mainT, std::int64_t* underT,
                    std::size_t id, std::size_t size) {
  if (size != 0) {
    std::copy_n(mainT + id, size, underT);
  }
}

// Stands in for the trace where a whole range's trace is added at once.
struct NoTrace {
  template <std::size_t N>
  void add(const char (&/*line*/)[N]) {}
};

// A run length known when compiling. Code written over the type of its
// lengths is one body for both: with std::size_t the lengths are read at
// run time, with FixedLength each instance knows them, inlined or not, and
// lays its copies and loops out flat.
template <std::size_t N>
using FixedLength = std::integral_constant<std::size_t, N>;

// Merges the runs of n1 and n2 elements that start at A[first] through a
// heap copy of each, its lines going to `trace`.
template <class Trace, class LeftLength, class RightLength>
void mergeRuns(std::int64_t* A, std::size_t first, LeftLength n1,
               RightLength n2, Trace& trace) {
  const std::size_t middle = first + n1;
  const std::size_t size = middle + n2;
  // NOLINTBEGIN(clang-analyzer-optin.portability.UnixAPI)
  auto* ag = static_cast<std::int64_t*>(std::malloc(n1 * sizeof *A));
  auto* ad = static_cast<std::int64_t*>(std::malloc(n2 * sizeof *A));
  // NOLINTEND(clang-analyzer-optin.portability.UnixAPI)
  trace.add(kMallocLine);
  // malloc(0) may answer null; an empty run needs no block anyway.
  const bool copied = (ag != nullptr || n1 == 0) && (ad != nullptr || n2 == 0);
  if (copied) {
    copyRun(A, ag, first, n1);
    copyRun(A, ad, middle, n2);
  }
  // The trace must not depend on the heap, so it reads as if copied.
  trace.add(kCopySousTableLine);
  // With an empty run the other one is already in place, and A, which may
  // then be null, is not touched.
  if (n1 != 0 && n2 != 0) {
    if (!copied) {
      mergeWithoutScratch(A + first, A + middle, A + size);
    } else if (n2 == n1 || n2 == n1 + 1) {
      placeMergedFromBothEnds(A + first, ag, n1, ad, n2);
    } else {
      placeMerged(A + first, ag, n1, ad, n2);
    }
  }
  std::free(ag);
  std::free(ad);
}

// Small ranges, which make up most of the merges of a large sort, are
// sorted by code made for their length: the same merges, scratch blocks and
// copies as the general path with every size known when compiling, so the
// copies and merges are laid out flat; and the range's whole trace, which
// depends on its length alone, is added in one piece.
constexpr std::size_t kMaxSmallRange = 16;

template <std::size_t L>
void sortSmallRange(std::int64_t* A) {
  if constexpr (L >= 2) {
    constexpr std::size_t kMiddle = rangeMiddle(0, L);
    sortSmallRange<kMiddle>(A);
    sortSmallRange<L - kMiddle>(A + kMiddle);
    NoTrace noTrace;
    mergeRuns(A, 0, FixedLength<kMiddle>(), FixedLength<L - kMiddle>(),
              noTrace);
  }
}

constexpr char* appendText(char* out, const char* text) {
  while (*text != '\0') {
    *out++ = *text++;
  }
  return out;
}

// The trace of sorting [first, size), in the order sortRange writes it:
// both halves' traces, the merge, the range's own line.
constexpr char* writeRangeTrace(char* out, std::size_t first,
                                std::size_t size) {
  if (first + 1 < size) {
    const std::size_t middle = rangeMiddle(first, size);
    out = writeRangeTrace(out, first, middle);
    out = writeRangeTrace(out, middle, size);
    out = appendText(out, kMallocLine);
    out = appendText(out, kCopySousTableLine);
  }
  return appendText(out, kSousTriFusionLine);
}

template <std::size_t L>
struct SmallRangeTrace {
  static constexpr std::array<char, rangeTraceLength(L)> make() {
    std::array<char, rangeTraceLength(L)> text{};
    writeRangeTrace(text.data(), 0, L);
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
constexpr std::array<SmallRangeSort, kMaxSmallRange + 1> kSmallRangeSorts =
    makeSmallRangeSorts(std::make_index_sequence<kMaxSmallRange + 1>());

// Sorts [first, size) of A, its trace going to `trace`. A range of fewer
// than two elements, reversed bounds included, needs no work and forms no
// pointer into A.
void sortRange(std::int64_t* A, std::size_t first, std::size_t size,
               TraceBuffer& trace) {
  const std::size_t length = first < size ? size - first : 0;
  if (length <= kMaxSmallRange) {
    const SmallRangeSort& small = kSmallRangeSorts[length];
    if (length >= 2) {
      small.sort(A + first);
    }
    trace.add(small.trace, small.traceLength);
    return;
  }
  const std::size_t middle = rangeMiddle(first, size);
  sortRange(A, first, middle, trace);
  sortRange(A, middle, size, trace);
  mergeRuns(A, first, middle - first, size - middle, trace);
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
// than `key`, given that the last one is. Each halving moves `first` by a
// mask rather than a jump: on random keys a jump here would be mispredicted
// half the time.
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
  mergeRuns(A, first, middle - first, size - middle, trace);
  trace.flush();
}

void copySousTable(const std::int64_t* mainT, std::int64_t* underT,
                   std::size_t id, std::size_t size) {
  copyRun(mainT, underT, id, size);
}
