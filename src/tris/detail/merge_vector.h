// The vector merge's placements, which merge_policy.h calls where
// merge_kernel.h says the CPU runs them: short runs as one network, small
// ranges' merges of lengths fixed when compiling, and long runs by chains.
// Only these functions are compiled for AVX-512F, not inlined into the
// baseline code around them; elsewhere, and with TRIS_VECTOR_MERGE=0, this
// header declares nothing. Included by merge_policy.h and by the tests that
// call the placements directly; never installed.
#ifndef TRIS_DETAIL_MERGE_VECTOR_H
#define TRIS_DETAIL_MERGE_VECTOR_H

#include <tris/detail/merge_vector_chains.h>
#include <tris/detail/merge_vector_networks.h>

#if TRIS_HAS_VECTOR_MERGE
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>  // std::make_index_sequence
#endif

// NOLINTBEGIN(misc-definitions-in-headers)
namespace {

#if TRIS_HAS_VECTOR_MERGE

// The longest run that one network merges: two blocks.
constexpr std::size_t kMaxNetworkRun = 2 * kBlockKeys;

// Writes what block b, of the blocks that hold an output's first `keys`
// keys in order, holds of them.
TRIS_VECTOR_STEP inline void storeBlockOf(std::int64_t* out, std::size_t keys,
                                          std::size_t b, KeyBlock block) {
  if (b * kBlockKeys < keys) {
    storeBlock(out + b * kBlockKeys, keys - b * kBlockKeys, block);
  }
}

// The merge of runs of up to one block each: the left run ascending and
// the right one reversed make one bitonic sequence of 32 keys, padding
// included, sorted by one network with no search and no loop.
TRIS_VECTOR_STEP inline void mergeOneBlockRuns(std::int64_t* out,
                                               const std::int64_t* ag,
                                               std::size_t n1,
                                               const std::int64_t* ad,
                                               std::size_t n2) {
  const BlockHalves merged =
      mergeBlocks<true>(loadBlock(ag, n1), reversed(loadBlock(ad, n2)));
  storeBlockOf(out, n1 + n2, 0, merged.smaller);
  storeBlockOf(out, n1 + n2, 1, merged.larger);
}

// The same for runs of up to two blocks each: a network of 64 keys.
TRIS_VECTOR_STEP inline void mergeTwoBlockRuns(std::int64_t* out,
                                               const std::int64_t* ag,
                                               std::size_t n1,
                                               const std::int64_t* ad,
                                               std::size_t n2) {
  const BlockHalves first =
      halfClean(loadBlockAt(ag, n1, 0), reversed(loadBlockAt(ad, n2, 16)));
  const BlockHalves second =
      halfClean(loadBlockAt(ag, n1, 16), reversed(loadBlockAt(ad, n2, 0)));
  const BlockHalves lower = halfClean(first.smaller, second.smaller);
  const BlockHalves upper = halfClean(first.larger, second.larger);
  storeBlockOf(out, n1 + n2, 0, sortBitonic16<true>(lower.smaller));
  storeBlockOf(out, n1 + n2, 1, sortBitonic16<true>(lower.larger));
  storeBlockOf(out, n1 + n2, 2, sortBitonic16<true>(upper.smaller));
  storeBlockOf(out, n1 + n2, 3, sortBitonic16<true>(upper.larger));
}

// Places the merge of ag[0, n1) and ad[0, n2), neither longer than
// kMaxNetworkRun, as one network of 32 keys or of 64.
TRIS_VECTOR_TARGET void placeShortMergeInVectors(std::int64_t* out,
                                                 const std::int64_t* ag,
                                                 std::size_t n1,
                                                 const std::int64_t* ad,
                                                 std::size_t n2) {
  assert(n1 <= kMaxNetworkRun && n2 <= kMaxNetworkRun);
  if (n1 <= kBlockKeys && n2 <= kBlockKeys) {
    mergeOneBlockRuns(out, ag, n1, ad, n2);
  } else {
    mergeTwoBlockRuns(out, ag, n1, ad, n2);
  }
}

// The same for lengths known when compiling, each at most a block: the
// masks are constants.
template <std::size_t N1, std::size_t N2>
TRIS_VECTOR_TARGET void placeFixedMergeInVectors(std::int64_t* out,
                                                 const std::int64_t* ag,
                                                 const std::int64_t* ad) {
  static_assert(N1 <= kBlockKeys && N2 <= kBlockKeys, "one block each");
  mergeOneBlockRuns(out, ag, N1, ad, N2);
}

// Places the merge of ag[0, n1) and ad[0, n2), any lengths, as kChains
// chains side by side.
template <std::size_t kChains>
TRIS_VECTOR_TARGET void placeMergedInVectorChains(std::int64_t* out,
                                                  const std::int64_t* ag,
                                                  std::size_t n1,
                                                  const std::int64_t* ad,
                                                  std::size_t n2) {
  placeByVectorChains(out, ag, n1, ad, n2, std::make_index_sequence<kChains>());
}

#endif

}  // namespace
// NOLINTEND(misc-definitions-in-headers)

#endif  // TRIS_DETAIL_MERGE_VECTOR_H
