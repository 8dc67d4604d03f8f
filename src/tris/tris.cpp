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

// ---------------------------------------------------------------------------
// Placing a merge. Every merge first copies both runs into their blocks,
// ag[0, n1) and ad[0, n2); the functions below write the merged run into
// out[0, n1 + n2) from those blocks, by whichever way suits the runs. Of
// equal values the right run's come first: a left element goes before a
// right one only when strictly smaller.

// Merges ag[i, n1) and ad[j, n2) into out, one checked step at a time, for
// `count` steps: the plain merge, for short stretches and for what the
// chains below leave over.
void mergeForward(std::int64_t* out, const std::int64_t* ag, std::size_t n1,
                  std::size_t i, const std::int64_t* ad, std::size_t n2,
                  std::size_t j, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    const bool left = j == n2 || (i < n1 && ag[i] < ad[j]);
    out[k] = left ? ag[i] : ad[j];
    i += static_cast<std::size_t>(left);
    j += static_cast<std::size_t>(!left);
  }
}

// The same from the top down: the `count` largest of ag[0, i) and ad[0, j)
// go to out[-count + 1] .. out[0], the largest last. A left element goes
// after a right one when greater or equal.
void mergeBackward(std::int64_t* out, const std::int64_t* ag, std::size_t i,
                   const std::int64_t* ad, std::size_t j, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    const bool left = j == 0 || (i > 0 && !(ag[i - 1] < ad[j - 1]));
    *(out - k) = left ? ag[i - 1] : ad[j - 1];
    i -= static_cast<std::size_t>(left);
    j -= static_cast<std::size_t>(!left);
  }
}

// How many of the first `count` elements of the merged run come from the
// left run, found by halving: the point where the merge's path crosses the
// count-th output.
std::size_t leftShare(const std::int64_t* ag, std::size_t n1,
                      const std::int64_t* ad, std::size_t n2,
                      std::size_t count) {
  std::size_t low = count > n2 ? count - n2 : 0;
  std::size_t high = count < n1 ? count : n1;
  while (low < high) {
    const std::size_t i = low + (high - low) / 2;
    // ag[i] goes among the first `count` when it comes before the right
    // element that would otherwise fill the last place.
    if (ag[i] < ad[count - i - 1]) {
      low = i + 1;
    } else {
      high = i;
    }
  }
  return low;
}

// One chain of a merge: its next candidates in both blocks and its next
// output place. A step compares the two candidates, writes the one taken
// and moves past it. The choice is one condition feeding a ternary and two
// pointer steps, a form that both g++ and clang++ compile without a jump:
// on random input a jump there would be mispredicted half the time. A chain
// runs up from the smallest elements, or down from the largest: then
// `left` and `right` point at the largest elements still to place, and the
// left one goes last on ties.
template <bool kUp>
struct Chain {
  const std::int64_t* left;
  const std::int64_t* right;
  std::int64_t* out;

  void step() {
    constexpr std::ptrdiff_t kStep = kUp ? 1 : -1;
    const std::int64_t l = *left;
    const std::int64_t r = *right;
    const bool takeLeft = kUp ? l < r : !(l < r);
    *out = takeLeft ? l : r;
    out += kStep;
    left += kStep * static_cast<std::ptrdiff_t>(takeLeft);
    right += kStep * static_cast<std::ptrdiff_t>(!takeLeft);
  }
};
using ForwardChain = Chain<true>;
using BackwardChain = Chain<false>;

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
// needs no bounds tests. Ties go as in mergeForward: the front takes the
// left element only when strictly smaller, so the back takes it when greater
// or equal.
void placeMergedFromBothEnds(std::int64_t* out, const std::int64_t* ag,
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

// Places a long merge as four independent chains, so that each step waits
// on its own compare and loads rather than on the step before it. One search
// finds where the merged run's lower half ends in both runs; a chain runs
// up from the bottom and one down from that point, meeting at the first
// quarter, and likewise over the upper half. Each chain knows how many
// outputs it makes, so it needs no test of its own to stop. They all run in
// one loop for as many steps as every one of them can take with its reads
// and its pointers inside the blocks: a forward chain from (i, j) has
// min(n1 - i, n2 - j) such steps, a backward one with i and j elements left
// min(i, j) - 1. Each then finishes the few steps it has left with checks.
// (The output is written through the chains, which the check for pointers
// that could point to const does not follow.)
// NOLINTNEXTLINE(readability-non-const-parameter)
void placeMergedInFourChains(std::int64_t* out, const std::int64_t* ag,
                             std::size_t n1, const std::int64_t* ad,
                             std::size_t n2) {
  const std::size_t total = n1 + n2;
  const std::size_t half = total / 2;
  const std::size_t hl = leftShare(ag, n1, ad, n2, half);  // the lower half's
  const std::size_t hr = half - hl;                        // share of each
  const std::size_t quarter = half / 2;
  const std::size_t threeQuarters = half + (total - half) / 2;
  const std::size_t counts[] = {quarter, half - quarter, threeQuarters - half,
                                total - threeQuarters};
  const std::size_t together =
      hl == 0 || hr == 0 ? 0
                         : std::min({counts[0], counts[1], counts[2], counts[3],
                                     n1 - hl, n2 - hr, std::min(hl, hr) - 1});

  ForwardChain lowUp{ag, ad, out};
  BackwardChain lowDown{hl != 0 ? ag + hl - 1 : ag, hr != 0 ? ad + hr - 1 : ad,
                        out + half - 1};
  ForwardChain highUp{ag + hl, ad + hr, out + half};
  BackwardChain highDown{ag + n1 - 1, ad + n2 - 1, out + total - 1};
  for (std::size_t k = 0; k < together; ++k) {
    lowUp.step();
    lowDown.step();
    highUp.step();
    highDown.step();
  }

  // What each chain has left, by indices, so that no pointer leaves the
  // blocks.
  const auto index = [](const std::int64_t* p, const std::int64_t* block) {
    return static_cast<std::size_t>(p - block);
  };
  const auto below = [&](const std::int64_t* p, const std::int64_t* block,
                         std::size_t before) {
    return together == 0 ? before : index(p, block) + 1;
  };
  mergeForward(lowUp.out, ag, n1, index(lowUp.left, ag), ad, n2,
               index(lowUp.right, ad), counts[0] - together);
  mergeBackward(lowDown.out, ag, below(lowDown.left, ag, hl), ad,
                below(lowDown.right, ad, hr), counts[1] - together);
  mergeForward(highUp.out, ag, n1, index(highUp.left, ag), ad, n2,
               index(highUp.right, ad), counts[2] - together);
  mergeBackward(highDown.out, ag, below(highDown.left, ag, n1), ad,
                below(highDown.right, ad, n2), counts[3] - together);
}

// The end of the stretch of run[from, n) that goes before `value`, an
// element of the other run: the first element not smaller than `value`, or,
// with `orEqual`, the first greater. Found by steps that double, then by
// halving the last one, so a stretch of s elements costs about 2 log s
// compares.
std::size_t gallop(const std::int64_t* run, std::size_t from, std::size_t n,
                   std::int64_t value, bool orEqual) {
  std::size_t step = 1;
  std::size_t low = from;  // every element before low goes first
  while (low + step <= n && (orEqual ? !(value < run[low + step - 1])
                                     : run[low + step - 1] < value)) {
    low += step;
    step *= 2;
  }
  const std::int64_t* const high = run + std::min(low + step, n);
  const std::int64_t* const end =
      orEqual ? std::upper_bound(run + low, high, value)
              : std::lower_bound(run + low, high, value);
  return static_cast<std::size_t>(end - run);
}

// Places a merge whose runs come in long stretches: each stretch that one
// run contributes before the other's next element is found by galloping and
// moved as one block.
void placeMergedByStretches(std::int64_t* out, const std::int64_t* ag,
                            std::size_t n1, const std::int64_t* ad,
                            std::size_t n2) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < n1 && j < n2) {
    // Left elements smaller than ad[j] go first...
    const std::size_t leftEnd = gallop(ag, i, n1, ad[j], false);
    out = std::copy(ag + i, ag + leftEnd, out);
    i = leftEnd;
    if (i == n1) {
      break;
    }
    // ...then right elements up to and including ag[i]'s value.
    const std::size_t rightEnd = gallop(ad, j, n2, ag[i], true);
    out = std::copy(ad + j, ad + rightEnd, out);
    j = rightEnd;
  }
  out = std::copy(ag + i, ag + n1, out);
  std::copy(ad + j, ad + n2, out);
}

// Whether a merge is worth placing by stretches, judged from samples: in
// each run, evenly spaced elements are compared with the element a fixed
// distance further on. Equal means a stretch of equal values at least that
// long, which the merge places as one piece; when most samples show one,
// galloping beats stepping. Random runs, even with a few repeated values,
// show none, and cost only the samples.
bool mergesByStretches(const std::int64_t* ag, std::size_t n1,
                       const std::int64_t* ad, std::size_t n2) {
  constexpr std::size_t kSamples = 16;
  constexpr std::size_t kStretch = 32;
  const auto stretches = [](const std::int64_t* run, std::size_t n) {
    std::size_t found = 0;
    for (std::size_t s = 0; s < kSamples; ++s) {
      const std::size_t at = s * (n - kStretch) / kSamples;
      found += run[at] == run[at + kStretch] ? 1 : 0;
    }
    return found;
  };
  return n1 > kStretch && n2 > kStretch &&
         stretches(ag, n1) + stretches(ad, n2) >= kSamples;
}

// ---------------------------------------------------------------------------
// Small merges by merging networks. The merges of a small range have lengths
// known when compiling, so each is placed by a fixed sequence of
// compare-exchanges on the values read back from the blocks: straight-line
// code with no data-dependent branch, where a stepping merge of so few
// elements would mispredict its way through.

constexpr std::size_t kMaxSmallRange = 16;
constexpr std::size_t kMaxComparators = 64;

// After a comparator, the value in slot `low` is the smaller of the two.
struct Comparator {
  std::size_t low;
  std::size_t high;
};

// Slots of the value array, in some order.
struct SlotList {
  std::size_t at[kMaxSmallRange] = {};
  std::size_t size = 0;

  constexpr void add(std::size_t slot) { at[size++] = slot; }
};

struct MergeNetwork {
  Comparator comparators[kMaxComparators] = {};
  std::size_t size = 0;
  SlotList order;  // the slots from smallest value to largest, afterwards

  constexpr void add(std::size_t low, std::size_t high) {
    comparators[size++] = {low, high};
  }
};

constexpr SlotList everyOther(const SlotList& list, std::size_t from) {
  SlotList picked;
  for (std::size_t k = from; k < list.size; k += 2) {
    picked.add(list.at[k]);
  }
  return picked;
}

// Batcher's odd-even merge of the ascending values in slots x and y, for
// lists of any lengths: merge the even-placed values of both, then the
// odd-placed ones, and one comparator between neighbours sets the rest in
// order. Returns the slots in ascending order of the values they end with.
constexpr SlotList oddEvenMerge(const SlotList& x, const SlotList& y,
                                MergeNetwork& network) {
  if (x.size == 0) {
    return y;
  }
  if (y.size == 0) {
    return x;
  }
  SlotList merged;
  if (x.size == 1 && y.size == 1) {
    network.add(x.at[0], y.at[0]);
    merged.add(x.at[0]);
    merged.add(y.at[0]);
    return merged;
  }
  const SlotList evens =
      oddEvenMerge(everyOther(x, 0), everyOther(y, 0), network);
  const SlotList odds =
      oddEvenMerge(everyOther(x, 1), everyOther(y, 1), network);
  merged.add(evens.at[0]);
  std::size_t k = 0;
  for (; k + 1 < evens.size && k < odds.size; ++k) {
    network.add(evens.at[k + 1], odds.at[k]);
    merged.add(evens.at[k + 1]);
    merged.add(odds.at[k]);
  }
  for (std::size_t rest = k + 1; rest < evens.size; ++rest) {
    merged.add(evens.at[rest]);
  }
  for (std::size_t rest = k; rest < odds.size; ++rest) {
    merged.add(odds.at[rest]);
  }
  return merged;
}

// The network that merges a left run in slots [0, n1) with a right run in
// slots [n1, n1 + n2).
constexpr MergeNetwork makeMergeNetwork(std::size_t n1, std::size_t n2) {
  SlotList left;
  SlotList right;
  for (std::size_t slot = 0; slot < n1 + n2; ++slot) {
    (slot < n1 ? left : right).add(slot);
  }
  MergeNetwork network;
  network.order = oddEvenMerge(left, right, network);
  return network;
}

// Leaves the smaller of a and b in a and the larger in b: one condition
// feeding two ternaries, which both g++ and clang++ make conditional moves.
inline void compareExchange(std::int64_t& a, std::int64_t& b) {
  const bool swap = b < a;
  const std::int64_t low = swap ? b : a;
  const std::int64_t high = swap ? a : b;
  a = low;
  b = high;
}

template <std::size_t N1, std::size_t N2>
struct SmallMerge {
  static constexpr MergeNetwork kNetwork = makeMergeNetwork(N1, N2);
  static_assert(kNetwork.size <= kMaxComparators, "the network must fit");

  template <std::size_t... C, std::size_t... S>
  static void place(std::int64_t* out, const std::int64_t* ag,
                    const std::int64_t* ad,
                    std::index_sequence<C...> /*comparators*/,
                    std::index_sequence<S...> /*slots*/) {
    std::int64_t value[N1 + N2] = {(S < N1 ? ag[S] : ad[S - N1])...};
    (compareExchange(value[kNetwork.comparators[C].low],
                     value[kNetwork.comparators[C].high]),
     ...);
    ((out[S] = value[kNetwork.order.at[S]]), ...);
  }

  static void place(std::int64_t* out, const std::int64_t* ag,
                    const std::int64_t* ad) {
    place(out, ag, ad, std::make_index_sequence<kNetwork.size>(),
          std::make_index_sequence<N1 + N2>());
  }
};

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

// Below this many elements a merge goes by two chains, from both ends: the
// four chains' search and finishing steps cost more than they win there
// (HACKING.md has the measurements).
constexpr std::size_t kMinFourChainMerge = 128;

template <class Length>
constexpr bool kIsFixedLength = false;
template <std::size_t N>
constexpr bool kIsFixedLength<FixedLength<N>> = true;

// Places the merge of two non-empty runs from their blocks. A small merge,
// whose lengths are fixed, goes by its network. Otherwise runs that are
// already in order, one wholly before the other, are two block copies. A
// middling merge goes from both ends, when its runs are halves of a range,
// else by the plain merge. A long one goes by stretches when its runs come
// in long stretches of equal values, else by four chains.
template <class LeftLength, class RightLength>
void placeMergedRun(std::int64_t* out, const std::int64_t* ag, LeftLength n1,
                    const std::int64_t* ad, RightLength n2) {
  if constexpr (kIsFixedLength<LeftLength> && kIsFixedLength<RightLength>) {
    SmallMerge<LeftLength::value, RightLength::value>::place(out, ag, ad);
  } else if (ag[n1 - 1] < ad[0]) {
    std::copy(ad, ad + n2, std::copy(ag, ag + n1, out));
  } else if (!(ag[0] < ad[n2 - 1])) {
    std::copy(ag, ag + n1, std::copy(ad, ad + n2, out));
  } else if (n1 + n2 < kMinFourChainMerge) {
    if (n2 == n1 || n2 == n1 + 1) {
      placeMergedFromBothEnds(out, ag, n1, ad, n2);
    } else {
      mergeForward(out, ag, n1, 0, ad, n2, 0, n1 + n2);
    }
  } else if (mergesByStretches(ag, n1, ad, n2)) {
    placeMergedByStretches(out, ag, n1, ad, n2);
  } else {
    placeMergedInFourChains(out, ag, n1, ad, n2);
  }
}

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
// copies are laid out flat and the merges go by their networks; and the
// range's whole trace, which depends on its length alone, is added in one
// piece.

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

// Keys this close to the start are placed by a pass of selects: in so short
// a prefix, the scan's exit would be mispredicted about once a key, which
// costs more than the pass.
constexpr std::size_t kSelectPrefix = 16;

// Places `cle`, which must go before A[i - 1], into the ascending A[0, i]
// (A[i] holding the key) by one pass from the top with no data-dependent
// branch: each place takes the element below it when that one is greater
// than the key, the key when it is the first such place, and keeps its own
// element otherwise. Greater, not greater or equal, keeps the sort stable.
inline void insertBySelects(std::int32_t* A, std::size_t i, std::int32_t cle) {
  std::int32_t above = A[i];
  for (std::size_t j = i; j > 0; --j) {
    const std::int32_t below = A[j - 1];
    const bool shift = cle < below;
    const bool place = cle < above;
    A[j] = shift ? below : (place ? cle : above);
    above = below;
  }
  A[0] = cle < above ? cle : above;
}

// Inserts A[i] into the ascending A[0, i), after any equal elements, so the
// sort stays stable. A key already in place costs one compare.
inline void insertKey(std::int32_t* A, std::size_t i) {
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
