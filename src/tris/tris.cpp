#include <tris/detail/insertion.h>
#include <tris/detail/kernel_probe.h>
#include <tris/detail/merge_networks.h>
#include <tris/detail/merge_placements.h>
#include <tris/detail/merge_vector.h>
#include <tris/detail/trace.h>
#include <tris/tris.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <type_traits>  // std::integral_constant
#include <utility>      // std::index_sequence

// The module's one translation unit: the public functions, the policy that
// decides how each merge is placed (every threshold beside the dispatcher),
// and the order of the merge trace, written once. The mechanisms, each in an
// internal header of its own, are the trace buffer (detail/trace.h), the
// placements and the rotation merge (detail/merge_placements.h), the long
// merge in vector registers where the CPU has them (detail/merge_vector.h),
// the merging networks (detail/merge_networks.h) and the insertion sort,
// whole (detail/insertion.h).

namespace {

// Where a range of two or more elements is split: the left half gets the
// lower half of its length, so for an odd length the right half is the
// longer one. Written this way, the sum first + size cannot overflow.
constexpr std::size_t rangeMiddle(std::size_t first, std::size_t size) {
  return first + (size - first) / 2;
}

// ---------------------------------------------------------------------------
// Which way a merge is placed.

// A run length known when compiling. Code written over the type of its
// lengths is one body for both: with std::size_t the lengths are read at
// run time, with FixedLength each instance knows them, inlined or not, and
// lays its copies and loops out flat.
template <std::size_t N>
using FixedLength = std::integral_constant<std::size_t, N>;

template <class Length>
constexpr bool kIsFixedLength = false;
template <std::size_t N>
constexpr bool kIsFixedLength<FixedLength<N>> = true;

// Ranges of up to this many elements are sorted by code made for their
// length, their merges by networks: most of a large sort's merges are
// there, and a network has no branch to mispredict.
constexpr std::size_t kMaxSmallRange = 16;
static_assert(kMaxSmallRange <= kMaxNetworkSlots,
              "a small range's last merge must fit a network");

// Below this many elements, on a CPU without the vector merge, a merge goes
// by two chains, from both ends: the four chains' search and finishing
// steps cost more than they win there (docs/decisions.md has the
// measurements).
constexpr std::size_t kMinFourChainMerge = 128;

// When a merge by stretches hands a part to the chains: this many gallops in
// a row that each move fewer than kShortStretch elements say that this part
// of the runs is not made of stretches, and the next kChainedPart elements
// go by four chains.
struct StretchSwitch {
  static constexpr std::size_t kShortStretch = 4;
  static constexpr std::size_t kShortGallopsBeforeChains = 8;
  static constexpr std::size_t kChainedPart = 4096;
};

// Whether a long merge goes by stretches, judged from kStretchSamples
// samples in each run, each compared with the element kSampledStretch
// places on: when a quarter of them show a stretch, galloping beats
// stepping, since the parts between the stretches go by chains all the
// same. Random runs, even with a few repeated values, show none and cost
// only the samples; a run too short to sample says no.
constexpr std::size_t kStretchSamples = 16;
constexpr std::size_t kSampledStretch = 32;

bool comesInLongStretches(const std::int64_t* ag, std::size_t n1,
                          const std::int64_t* ad, std::size_t n2) {
  return n1 > kSampledStretch && n2 > kSampledStretch &&
         samplesInStretches<kStretchSamples, kSampledStretch>(ag, n1) +
                 samplesInStretches<kStretchSamples, kSampledStretch>(ad, n2) >=
             kStretchSamples / 2;
}

// From this many keys on, a merge of values that mix goes by the vector
// registers where the CPU has AVX-512F: below, a merge does not fill the
// blocks of 16 that each step places (docs/decisions.md has the
// measurements).
constexpr std::size_t kMinVectorMerge = 32;

// Whether a merge is too short for the kernel this CPU takes for merges of
// values that mix, the vector registers or the four chains.
bool tooShortForTheKernel(std::size_t total) {
  return total < (vectorMergeRunsHere() ? kMinVectorMerge : kMinFourChainMerge);
}

// Places a merge of values that mix by that kernel.
void placeByTheKernel(std::int64_t* out, const std::int64_t* ag, std::size_t n1,
                      const std::int64_t* ad, std::size_t n2) {
#if TRIS_HAS_VECTOR_MERGE
  if (vectorMergeRunsHere()) {
    placeMergedInVectors(out, ag, n1, ad, n2);
    noteKernelTaken(kVectorKernelName);
    return;
  }
#endif
  placeMergedInFourChains(out, ag, n1, ad, n2);
  noteKernelTaken(kPortableKernelName);
}

// Places the merge of two non-empty runs from their blocks into `out`, the
// place in the table that the blocks were just copied from.
template <class LeftLength, class RightLength>
void placeMergedRun(std::int64_t* out, const std::int64_t* ag, LeftLength n1,
                    const std::int64_t* ad, RightLength n2) {
  if constexpr (kIsFixedLength<LeftLength> && kIsFixedLength<RightLength>) {
    // Both lengths known when compiling (a small range's merge): a network
    // for them costs no branch, and no test below would pay for itself.
    SmallMerge<LeftLength::value, RightLength::value>::place(out, ag, ad);
  } else if (leftWhollyBefore(ag[n1 - 1], ad[0])) {
    // Sorted input, and the long runs of ordered stretches, meet this at
    // every level: one compare spares the whole placing.
    assert(std::equal(ag, ag + n1, out) && std::equal(ad, ad + n2, out + n1));
  } else if (!leftGoesBefore(ag[0], ad[n2 - 1])) {
    // Reversed input meets this at every level: two block copies cost less
    // than any merge's compares.
    std::copy(ag, ag + n1, std::copy(ad, ad + n2, out));
  } else if (tooShortForTheKernel(n1 + n2)) {
    if (n2 == n1 || n2 == n1 + 1) {
      // Halves too short for the kernel to earn its set-up: two chains
      // from both ends still halve the dependency chain, with no bounds
      // tests, as the halves' lengths allow.
      placeMergedFromBothEnds(out, ag, n1, ad, n2);
    } else {
      // Only fusion is given other short lengths, too rare to be worth a
      // placement of their own.
      placeMergedStepByStep(out, ag, n1, ad, n2);
    }
  } else if (n1 + n2 >= kMinFourChainMerge &&
             comesInLongStretches(ag, n1, ad, n2)) {
    // Where the samples show long stretches of equal values, a gallop moves
    // each as one block, far fewer compares than stepping (sampled from
    // the length where it was measured to pay).
    placeMergedByStretches<StretchSwitch>(out, ag, n1, ad, n2);
  } else {
    // What is left mixes its values all along, and is long enough to pay
    // for the kernel's set-up: independent chains, or vector registers.
    placeByTheKernel(out, ag, n1, ad, n2);
  }
}

// ---------------------------------------------------------------------------
// The merge itself.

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

// A merge's two trace lines, in their order: its blocks taken, then its
// runs copied. A merge adds both once it has done both; the trace reaches
// the stream only when the buffer hands it over, so the lines stand where
// they would have stood had each been written as it happened.
template <class Trace>
constexpr void addMergeLines(Trace& trace) {
  trace.add(kMallocLine);
  trace.add(kCopySousTableLine);
}

// Stands in for the trace where a whole range's trace is added at once.
struct NoTrace {
  template <std::size_t N>
  void add(const char (&/*line*/)[N]) {}
};

// Merges the runs of n1 and n2 elements that start at A[first] through a
// heap copy of each, its lines going to `trace`. It serves in two regimes:
// traced, for fusion and the merges of ranges too long for the small-range
// table, where `trace` is the call's buffer and gets the merge's two lines
// as they happen; and within a small range, where `trace` is a NoTrace and
// the lengths are fixed, since sortRange adds that range's whole trace,
// these lines included, in one piece.
template <class Trace, class LeftLength, class RightLength>
void mergeRuns(std::int64_t* A, std::size_t first, LeftLength n1,
               RightLength n2, Trace& trace) {
  const std::size_t middle = first + n1;
  const std::size_t size = middle + n2;
  // NOLINTBEGIN(clang-analyzer-optin.portability.UnixAPI)
  auto* ag = static_cast<std::int64_t*>(std::malloc(n1 * sizeof *A));
  auto* ad = static_cast<std::int64_t*>(std::malloc(n2 * sizeof *A));
  // NOLINTEND(clang-analyzer-optin.portability.UnixAPI)
  // malloc(0) may answer null; an empty run needs no block anyway.
  const bool copied = (ag != nullptr || n1 == 0) && (ad != nullptr || n2 == 0);
  if (copied) {
    copyRun(A, ag, first, n1);
    copyRun(A, ad, middle, n2);
  }
  // The trace must not depend on the heap, so it reads as if copied.
  addMergeLines(trace);
  // With an empty run the other one is already in place, and A, which may
  // then be null, is not touched.
  if (n1 != 0 && n2 != 0) {
    if (copied) {
      placeMergedRun(A + first, ag, n1, ad, n2);
    } else {
      mergeWithoutScratch(A + first, A + middle, A + size);
    }
  }
  std::free(ag);
  std::free(ad);
}

// Small ranges, which make up most of the merges of a large sort, are
// sorted by code made for their length: the same merges, scratch blocks and
// copies as the general path with every size known when compiling, so the
// copies are laid out flat and the merges go by their networks.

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

// ---------------------------------------------------------------------------
// The order of the trace, written once.

// The order of sorting [first, size), with its trace: a range of two or
// more elements is split, its left half sorted before its right half
// (`steps.sortHalf`), and the halves merged; every range, split or not, is
// finished by its own line. Two kinds of steps follow it: when compiling,
// TraceText counts the trace's bytes or writes its text, walking the halves
// by this same order; at run time, RangeSort sorts the table and gathers the
// trace, its halves sorted by sortRange, which takes small ranges whole.
template <class Steps>
constexpr void walkRangeSort(Steps& steps, std::size_t first,
                             std::size_t size) {
  if (first + 1 < size) {
    const std::size_t middle = rangeMiddle(first, size);
    steps.sortHalf(first, middle);
    steps.sortHalf(middle, size);
    steps.merge(first, middle, size);
  }
  steps.rangeSorted();
}

// The trace's text when compiling: its bytes counted, and written into
// `out` when that is not null.
class TraceText {
 public:
  constexpr explicit TraceText(char* out) : out_(out) {}

  constexpr void sortHalf(std::size_t first, std::size_t size) {
    walkRangeSort(*this, first, size);
  }
  constexpr void merge(std::size_t /*first*/, std::size_t /*middle*/,
                       std::size_t /*size*/) {
    addMergeLines(*this);
  }
  constexpr void rangeSorted() { add(kSousTriFusionLine); }

  constexpr std::size_t length() const { return length_; }

  constexpr void add(const char* line) {
    for (; *line != '\0'; ++line) {
      if (out_ != nullptr) {
        out_[length_] = *line;
      }
      ++length_;
    }
  }

 private:
  char* out_;
  std::size_t length_ = 0;
};

constexpr std::size_t rangeTraceLength(std::size_t length) {
  TraceText count(nullptr);
  walkRangeSort(count, 0, length);
  return count.length();
}

template <std::size_t L>
struct SmallRangeTrace {
  static constexpr std::array<char, rangeTraceLength(L)> make() {
    std::array<char, rangeTraceLength(L)> text{};
    TraceText write(text.data());
    walkRangeSort(write, 0, L);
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

void sortRange(std::int64_t* A, std::size_t first, std::size_t size,
               TraceBuffer& trace);

// The order's steps at run time: sorting A, the trace going to `trace`.
class RangeSort {
 public:
  RangeSort(std::int64_t* A, TraceBuffer& trace) : A_(A), trace_(trace) {}

  void sortHalf(std::size_t first, std::size_t size) {
    sortRange(A_, first, size, trace_);
  }
  void merge(std::size_t first, std::size_t middle, std::size_t size) {
    mergeRuns(A_, first, middle - first, size - middle, trace_);
  }
  void rangeSorted() { trace_.add(kSousTriFusionLine); }

 private:
  std::int64_t* A_;
  TraceBuffer& trace_;
};

// Sorts [first, size) of A, its trace going to `trace`. A small range,
// reversed bounds included, is sorted by code made for its length and its
// trace added in one piece, as written when compiling; one of fewer than
// two elements needs no work and forms no pointer into A.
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
  RangeSort steps(A, trace);
  walkRangeSort(steps, first, size);
}

// ---------------------------------------------------------------------------
// The public functions.

// A merge of runs that are not adjacent and in order would read and write
// outside the caller's table; stop the program before it touches anything,
// naming the function that was called.
void requireOrderedBounds(const char* function, std::size_t first,
                          std::size_t middle, std::size_t size) {
  if (first <= middle && middle <= size) {
    return;
  }
  std::fprintf(stderr,
               "%s: bounds out of order: first %zu, middle %zu, size %zu "
               "(need first <= middle <= size)\n",
               function, first, middle, size);
  std::abort();
}

// The bodies of the public merge-sort functions, whose trace goes to
// stdout or to the caller's stream, or nowhere when that is null.
void sortWholeTable(std::int64_t* A, std::size_t size, std::FILE* stream) {
  TraceBuffer trace(stream);
  sortRange(A, 0, size, trace);
  trace.add(kTriFusionLine);
  trace.flush();
}

void sortRangeOf(std::int64_t* A, std::size_t first, std::size_t size,
                 std::FILE* stream) {
  TraceBuffer trace(stream);
  sortRange(A, first, size, trace);
  trace.flush();
}

void mergeRunsOf(const char* function, std::int64_t* A, std::size_t first,
                 std::size_t middle, std::size_t size, std::FILE* stream) {
  requireOrderedBounds(function, first, middle, size);
  TraceBuffer trace(stream);
  mergeRuns(A, first, middle - first, size - middle, trace);
  trace.flush();
}

}  // namespace

void triInsertion(std::int32_t* A, std::int32_t n) {
  if (n < 2) {
    return;
  }
  sortByInsertion(A, static_cast<std::size_t>(n));
}

void triFusion(std::int64_t* A, std::size_t size) {
  sortWholeTable(A, size, stdout);
}

void sousTriFusion(std::int64_t* A, std::size_t first, std::size_t size) {
  sortRangeOf(A, first, size, stdout);
}

void fusion(std::int64_t* A, std::size_t first, std::size_t middle,
            std::size_t size) {
  mergeRunsOf("fusion", A, first, middle, size, stdout);
}

void triFusionFlux(std::int64_t* A, std::size_t size, std::FILE* trace) {
  sortWholeTable(A, size, trace);
}

void sousTriFusionFlux(std::int64_t* A, std::size_t first, std::size_t size,
                       std::FILE* trace) {
  sortRangeOf(A, first, size, trace);
}

void fusionFlux(std::int64_t* A, std::size_t first, std::size_t middle,
                std::size_t size, std::FILE* trace) {
  mergeRunsOf("fusionFlux", A, first, middle, size, trace);
}

void copySousTable(const std::int64_t* mainT, std::int64_t* underT,
                   std::size_t id, std::size_t size) {
  copyRun(mainT, underT, id, size);
}
