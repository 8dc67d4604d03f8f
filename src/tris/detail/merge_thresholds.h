// Every length that chooses how the merge sort does its work, one block
// for them all, each with its reason in a line (docs/decisions.md has the
// measurements). merge_policy.h and range_sort.h act on them; the merge
// floor of the tests and the benchmark, and the tests that probe a path's
// bounds, read them here. Never installed.
#ifndef TRIS_DETAIL_MERGE_THRESHOLDS_H
#define TRIS_DETAIL_MERGE_THRESHOLDS_H

#include <cstddef>

// NOLINTBEGIN(misc-definitions-in-headers)
namespace {

// Ranges up to this long are sorted by code made for their length, their
// merges by networks: most merges are there, and a network has no branch.
constexpr std::size_t kMaxSmallRange = 16;

// Vector merges from here on: below, a network's padding costs more than
// stepping through the keys.
constexpr std::size_t kMinVectorMerge = 16;

// Runs up to this long each go by one vector network: no search, no loop.
constexpr std::size_t kMaxVectorNetworkRun = 32;

// Four vector chains from here on: below, the searches for their splits
// cost more than the latency they hide.
constexpr std::size_t kMinFourVectorChains = 2048;

// A small range's merges of this many keys and more go by a vector network
// where the CPU has one: from here it beats the scalar network.
constexpr std::size_t kMinVectorFixedMerge = 12;

// Four chains from here on, without the vector merge: below, their search
// and finishing steps cost more than they win.
constexpr std::size_t kMinFourChainMerge = 128;

// Runs sampled for stretches from here on: shorter, galloping was not
// measured to pay for the samples, on any CPU.
constexpr std::size_t kMinSampledMerge = 128;

// kStretchSamples samples a run, each against the element kSampledStretch
// further: a quarter of both runs' showing a stretch says that galloping
// beats stepping. Random runs show none and cost only the samples.
constexpr std::size_t kStretchSamples = 16;
constexpr std::size_t kSampledStretch = 32;

// kShortGallopsBeforeChains gallops in a row, each moving fewer than
// kShortStretch elements, say this part is not stretches: the next
// kChainedPart elements go by four chains.
struct StretchSwitch {
  static constexpr std::size_t kShortStretch = 4;
  static constexpr std::size_t kShortGallopsBeforeChains = 8;
  static constexpr std::size_t kChainedPart = 4096;
};

}  // namespace
// NOLINTEND(misc-definitions-in-headers)

#endif  // TRIS_DETAIL_MERGE_THRESHOLDS_H
