// Which way each merge is placed, in one function, placeMergedRun, by the
// thresholds of merge_thresholds.h. The ways themselves are mechanisms of
// their own headers: the networks (merge_networks.h), the placements
// (merge_placements.h) and the vector merge (merge_vector.h), which runs
// where merge_kernel.h says. Included by merge_runs.h and by the tests that
// call the placements directly; never installed.
//
// The path of a merge of two non-empty runs, in the order it is decided:
// both lengths fixed when compiling (the merges within a range of up to
// kMaxSmallRange elements) go by a network; runs already in order stay
// where they were copied from; runs in reverse order are copied, the right
// one first. What is left mixes its values, and goes by its length:
//
// | keys          | AVX-512F CPU               | other CPUs                 |
// |---------------|----------------------------|----------------------------|
// | below 16      | both ends, or step by step | both ends, or step by step |
// | 16 and on,    | one vector network         | both ends, or step by step |
// | runs up to 32 |                            |                            |
// | up to 127     | two vector chains          | both ends, or step by step |
// | 128 to 2047   | stretches where sampled,   | stretches where sampled,   |
// |               | else two vector chains     | else four chains           |
// | 2048 and on   | stretches where sampled,   | stretches where sampled,   |
// |               | else four vector chains    | else four chains           |
//
// 16 is kMinVectorMerge, 32 kMaxVectorNetworkRun, 128 kMinFourChainMerge
// and kMinSampledMerge, from which runs are sampled for stretches, 2048
// kMinFourVectorChains. Small ranges' merges of kMinVectorFixedMerge keys
// and more go by a vector network too, on an AVX-512F CPU. Of the short
// merges, those whose right run is as long as the left or one longer, as
// halving makes them, go from both ends; the other lengths, which only
// fusion is given, step by step.
#ifndef TRIS_DETAIL_MERGE_POLICY_H
#define TRIS_DETAIL_MERGE_POLICY_H

#include <tris/detail/merge_kernel.h>
#include <tris/detail/merge_networks.h>
#include <tris/detail/merge_placements.h>
#include <tris/detail/merge_rule.h>
#include <tris/detail/merge_thresholds.h>
#include <tris/detail/merge_vector.h>

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>  // std::integral_constant

// NOLINTBEGIN(misc-definitions-in-headers)
namespace {

static_assert(kMaxSmallRange <= kMaxNetworkSlots,
              "a small range's last merge must fit a network");
static_assert(kMinVectorMerge == 16 && kMaxVectorNetworkRun == 32 &&
                  kMinFourChainMerge == 128 && kMinSampledMerge == 128 &&
                  kMinFourVectorChains == 2048,
              "the table at the head of this file names these lengths");
#if TRIS_HAS_VECTOR_MERGE
static_assert(kMaxVectorNetworkRun <= kMaxNetworkRun &&
                  kMaxSmallRange - kMaxSmallRange / 2 <= kBlockKeys,
              "the vector networks must hold the runs sent to them");
#endif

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

// A small range's merge, its lengths known when compiling: a network costs
// no branch, in vectors from kMinVectorFixedMerge keys where the CPU has
// them, and no test of the runs' order would pay for itself.
template <std::size_t N1, std::size_t N2>
void placeFixedMerge(std::int64_t* out, const std::int64_t* ag,
                     const std::int64_t* ad) {
#if TRIS_HAS_VECTOR_MERGE
  if constexpr (N1 + N2 >= kMinVectorFixedMerge) {
    if (vectorMergeRunsHere()) {
      placeFixedMergeInVectors<N1, N2>(out, ag, ad);
      noteKernelTaken(kVectorKernelName);
      return;
    }
  }
#endif
  SmallMerge<N1, N2>::place(out, ag, ad);
}

#if TRIS_HAS_VECTOR_MERGE
// A merge of values that mix, long enough for the vector registers: runs
// that one network takes go by it, longer ones by chains, four from
// kMinFourVectorChains keys.
inline void placeMixedInVectors(std::int64_t* out, const std::int64_t* ag,
                                std::size_t n1, const std::int64_t* ad,
                                std::size_t n2) {
  if (n1 <= kMaxVectorNetworkRun && n2 <= kMaxVectorNetworkRun) {
    placeShortMergeInVectors(out, ag, n1, ad, n2);
  } else if (n1 + n2 < kMinFourVectorChains) {
    placeMergedInVectorChains<2>(out, ag, n1, ad, n2);
  } else {
    placeMergedInVectorChains<4>(out, ag, n1, ad, n2);
  }
  noteKernelTaken(kVectorKernelName);
}
#endif

// Places the merge of two non-empty runs from their blocks into `out`, the
// place in the table that the blocks were just copied from, by the path the
// table above gives.
template <class LeftLength, class RightLength>
void placeMergedRun(std::int64_t* out, const std::int64_t* ag, LeftLength n1,
                    const std::int64_t* ad, RightLength n2) {
  if constexpr (kIsFixedLength<LeftLength> && kIsFixedLength<RightLength>) {
    placeFixedMerge<LeftLength::value, RightLength::value>(out, ag, ad);
  } else if (leftWhollyBefore(ag[n1 - 1], ad[0])) {
    // Sorted input, and the long runs of ordered stretches, meet this at
    // every level: one compare spares the whole placing.
    assert(std::equal(ag, ag + n1, out) && std::equal(ad, ad + n2, out + n1));
  } else if (!leftGoesBefore(ag[0], ad[n2 - 1])) {
    // Reversed input meets this at every level: two block copies cost less
    // than any merge's compares.
    std::copy(ag, ag + n1, std::copy(ad, ad + n2, out));
  } else {
    // What is left mixes its values; the kernel is asked once.
    const bool inVectors = vectorMergeRunsHere();
    const std::size_t total = n1 + n2;
    if (total < (inVectors ? kMinVectorMerge : kMinFourChainMerge)) {
      if (n2 == n1 || n2 == n1 + 1) {
        // Halves too short for a kernel: two chains from both ends still
        // halve the dependency chain, with no bounds tests.
        placeMergedFromBothEnds(out, ag, n1, ad, n2);
      } else {
        // Only fusion is given other short lengths, too rare to be worth a
        // placement of their own.
        placeMergedStepByStep(out, ag, n1, ad, n2);
      }
    } else if (total >= kMinSampledMerge &&
               comesInLongStretches(ag, n1, ad, n2)) {
      // A gallop moves each stretch of equal values as one block.
      placeMergedByStretches<StretchSwitch>(out, ag, n1, ad, n2);
#if TRIS_HAS_VECTOR_MERGE
    } else if (inVectors) {
      placeMixedInVectors(out, ag, n1, ad, n2);
#endif
    } else {
      placeMergedInFourChains(out, ag, n1, ad, n2);
      noteKernelTaken(kPortableKernelName);
    }
  }
}

}  // namespace
// NOLINTEND(misc-definitions-in-headers)

#endif  // TRIS_DETAIL_MERGE_POLICY_H
