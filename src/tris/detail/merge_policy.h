// Which way each merge is placed: every threshold that chooses a merge's
// path, and the one function that places a merged run by them. The ways
// themselves are mechanisms of their own headers: the networks
// (merge_networks.h), the placements (merge_placements.h) and the vector
// merge (merge_vector.h). Internal to the module: included by merge_runs.h
// and range_sort.h, through them by tris.cpp, and by the tests that call
// the placements directly, for the thresholds; never installed.
//
// The path of a merge of two non-empty runs, in the order it is decided:
// both lengths fixed when compiling (the merges within a range of up to
// kMaxSmallRange elements) go by a network; runs already in order stay
// where they were copied from; runs in reverse order are copied, the right
// one first. What is left mixes its values, and goes by its length:
//
// | keys       | AVX-512F CPU               | other CPUs                 |
// |------------|----------------------------|----------------------------|
// | below 32   | both ends, or step by step | both ends, or step by step |
// | 32 to 127  | vector                     | both ends, or step by step |
// | 128 and on | stretches where sampled,   | stretches where sampled,   |
// |            | else vector                | else four chains           |
//
// 32 is kMinVectorMerge; 128 is kMinFourChainMerge, and kMinSampledMerge
// from which runs are sampled for stretches. Of the short merges, halves
// (lengths that differ by at most one) go from both ends, and the other
// lengths, which only fusion is given, step by step.
#ifndef TRIS_DETAIL_MERGE_POLICY_H
#define TRIS_DETAIL_MERGE_POLICY_H

#include <tris/detail/kernel_probe.h>
#include <tris/detail/merge_networks.h>
#include <tris/detail/merge_placements.h>
#include <tris/detail/merge_rule.h>
#include <tris/detail/merge_vector.h>
#include <tris/detail/range_split.h>

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>  // std::integral_constant

// Internal linkage, for the reason HACKING.md's layout gives: definitions
// in a header are meant here.
// NOLINTBEGIN(misc-definitions-in-headers)
namespace {

// ---------------------------------------------------------------------------
// The thresholds, each with why it stands where it does (docs/decisions.md
// has the measurements).

// From this many keys on, a merge of values that mix goes by the vector
// registers where the CPU has AVX-512F: below, a merge does not fill the
// blocks of 16 that each step places.
constexpr std::size_t kMinVectorMerge = 32;

// From this many keys on, on a CPU without the vector merge, a merge of
// values that mix goes by four chains: below, their search and finishing
// steps cost more than they win.
constexpr std::size_t kMinFourChainMerge = 128;

// From this many keys on, a merge's runs are sampled for stretches of equal
// values: the length from which galloping through them was measured to pay
// for the samples, on every CPU.
constexpr std::size_t kMinSampledMerge = 128;

// Whether a merge goes by stretches, judged from kStretchSamples samples in
// each run, each compared with the element kSampledStretch places on: when
// a quarter of them show a stretch, galloping beats stepping, since the
// parts between the stretches go by chains all the same. Random runs, even
// with a few repeated values, show none and cost only the samples; a run
// too short to sample says no.
constexpr std::size_t kStretchSamples = 16;
constexpr std::size_t kSampledStretch = 32;

// When a merge by stretches hands a part to the chains: this many gallops in
// a row that each move fewer than kShortStretch elements say that this part
// of the runs is not made of stretches, and the next kChainedPart elements
// go by four chains.
struct StretchSwitch {
  static constexpr std::size_t kShortStretch = 4;
  static constexpr std::size_t kShortGallopsBeforeChains = 8;
  static constexpr std::size_t kChainedPart = 4096;
};

static_assert(kMaxSmallRange <= kMaxNetworkSlots,
              "a small range's last merge must fit a network");
static_assert(kMinVectorMerge == 32 && kMinFourChainMerge == 128 &&
                  kMinSampledMerge == 128,
              "the table at the head of this file names these lengths");

// ---------------------------------------------------------------------------
// The choice.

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

// Whether the samples of both runs show stretches, as kStretchSamples says.
inline bool comesInLongStretches(const std::int64_t* ag, std::size_t n1,
                                 const std::int64_t* ad, std::size_t n2) {
  return n1 > kSampledStretch && n2 > kSampledStretch &&
         samplesInStretches<kStretchSamples, kSampledStretch>(ag, n1) +
                 samplesInStretches<kStretchSamples, kSampledStretch>(ad, n2) >=
             kStretchSamples / 2;
}

// Places the merge of two non-empty runs from their blocks into `out`, the
// place in the table that the blocks were just copied from, by the path the
// table above gives.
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
  } else {
    // What is left mixes its values. The kernel that places such merges on
    // this CPU, the vector registers or the four chains, is asked once.
    const bool inVectors = vectorMergeRunsHere();
    const std::size_t total = n1 + n2;
    if (total < (inVectors ? kMinVectorMerge : kMinFourChainMerge)) {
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
    } else if (total >= kMinSampledMerge &&
               comesInLongStretches(ag, n1, ad, n2)) {
      // Where the samples show long stretches of equal values, a gallop
      // moves each as one block, far fewer compares than stepping.
      placeMergedByStretches<StretchSwitch>(out, ag, n1, ad, n2);
#if TRIS_HAS_VECTOR_MERGE
    } else if (inVectors) {
      // Long enough to fill the vector blocks all along.
      placeMergedInVectors(out, ag, n1, ad, n2);
      noteKernelTaken(kVectorKernelName);
#endif
    } else {
      // Long enough to pay for the four chains' search and finishing steps.
      placeMergedInFourChains(out, ag, n1, ad, n2);
      noteKernelTaken(kPortableKernelName);
    }
  }
}

}  // namespace
// NOLINTEND(misc-definitions-in-headers)

#endif  // TRIS_DETAIL_MERGE_POLICY_H
