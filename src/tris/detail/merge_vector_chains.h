// The vector merge's chains, for runs longer than one network takes: each
// chain places its share of the merge a block of 16 keys at a time, through
// the networks of merge_vector_networks.h, and several chains run side by
// side so that each hides the others' latency. Included by merge_vector.h;
// never installed.
#ifndef TRIS_DETAIL_MERGE_VECTOR_CHAINS_H
#define TRIS_DETAIL_MERGE_VECTOR_CHAINS_H

#include <tris/detail/merge_rule.h>
#include <tris/detail/merge_vector_networks.h>

#if TRIS_HAS_VECTOR_MERGE
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>  // std::index_sequence
#endif

// NOLINTBEGIN(misc-definitions-in-headers)
namespace {

#if TRIS_HAS_VECTOR_MERGE

// One chain. It holds the 16 largest keys it has read, descending (the
// carry). A step reads the next block of the run whose next key is the
// smaller and merges it with the carry: the 16 smaller keys are stored,
// the 16 larger are the new carry. Reading from the run with the smaller
// next key keeps every stored key at most every key not yet read. `i` and
// `j` count the keys read from each run, `stored` the keys stored of the
// `count` the chain places.
struct VectorChain {
  const std::int64_t* ag;
  std::size_t n1;
  std::size_t i;
  const std::int64_t* ad;
  std::size_t n2;
  std::size_t j;
  std::int64_t* out;
  std::size_t count;
  std::size_t stored;
  KeyBlock carry;

  bool readsMore() const { return i < n1 || j < n2; }
  bool readsWholeBlocks() const {
    return i + kBlockKeys <= n1 && j + kBlockKeys <= n2;
  }
};

// What a run offers as its next key: a run with none left offers
// INT64_MAX, read from here so that the choice below needs no jump.
constexpr std::int64_t kNoNextKey = INT64_MAX;

// Merges `block` into the chain's carry and returns the lower 16 keys.
TRIS_VECTOR_STEP inline KeyBlock mergeIntoCarry(VectorChain& chain,
                                                KeyBlock block) {
  const BlockHalves halves = mergeBlocks<false>(block, chain.carry);
  chain.carry = halves.larger;
  return halves.smaller;
}

// Merges `block` into the carry and stores what the lower 16 keys hold of
// the chain's.
TRIS_VECTOR_STEP inline void mergeBlock(VectorChain& chain, KeyBlock block) {
  const KeyBlock lower = mergeIntoCarry(chain, block);
  if (chain.stored < chain.count) {
    storeBlock(chain.out + chain.stored, chain.count - chain.stored, lower);
  }
  chain.stored += kBlockKeys;
}

// The step while both runs hold a whole block: the keys it stores come
// before the chain's last 32, so neither load nor store needs a mask. The
// run is chosen without a jump, which random keys would mispredict half
// the time.
TRIS_VECTOR_STEP inline void mergeNextWholeBlock(VectorChain& chain) {
  const bool fromLeft = !(chain.ad[chain.j] < chain.ag[chain.i]);
  const std::int64_t* const next =
      fromLeft ? chain.ag + chain.i : chain.ad + chain.j;
  const auto left = static_cast<std::size_t>(fromLeft);
  chain.i += left * kBlockKeys;
  chain.j += (1U - left) * kBlockKeys;
  const KeyBlock lower = mergeIntoCarry(
      chain, {_mm512_loadu_si512(next), _mm512_loadu_si512(next + 8)});
  _mm512_storeu_si512(chain.out + chain.stored, lower.low);
  _mm512_storeu_si512(chain.out + chain.stored + 8, lower.high);
  chain.stored += kBlockKeys;
}

// The step near the runs' ends, through masks; of equal next keys it reads
// the left's, as they cannot be told apart.
TRIS_VECTOR_STEP inline void mergeNextPartBlock(VectorChain& chain) {
  const bool leftHasMore = chain.i < chain.n1;
  const bool rightHasMore = chain.j < chain.n2;
  const std::int64_t left = *(leftHasMore ? chain.ag + chain.i : &kNoNextKey);
  const std::int64_t right = *(rightHasMore ? chain.ad + chain.j : &kNoNextKey);
  const bool fromLeft = left < right || (left == right && leftHasMore);
  const std::size_t rest = fromLeft ? chain.n1 - chain.i : chain.n2 - chain.j;
  const KeyBlock block =
      loadBlock(fromLeft ? chain.ag + chain.i : chain.ad + chain.j, rest);
  const std::size_t read = std::min(rest, kBlockKeys);
  chain.i += fromLeft ? read : 0;
  chain.j += fromLeft ? 0 : read;
  mergeBlock(chain, block);
}

TRIS_VECTOR_STEP inline void mergeNextBlock(VectorChain& chain) {
  if (chain.readsWholeBlocks()) {
    mergeNextWholeBlock(chain);
  } else {
    mergeNextPartBlock(chain);
  }
}

// A chain placing the merge of ag[0, n1) and ad[0, n2), either possibly
// empty, into out[0, n1 + n2), its first block of each run read and merged.
// (The output is written through the chain, which the check for pointers
// that could point to const does not follow.)
// NOLINTNEXTLINE(readability-non-const-parameter)
TRIS_VECTOR_STEP inline VectorChain startChain(std::int64_t* out,
                                               const std::int64_t* ag,
                                               std::size_t n1,
                                               const std::int64_t* ad,
                                               std::size_t n2) {
  const std::size_t i = std::min(n1, kBlockKeys);
  const std::size_t j = std::min(n2, kBlockKeys);
  VectorChain chain{ag, n1,  i,       ad, n2,
                    j,  out, n1 + n2, 0,  reversed(loadBlock(ad, n2))};
  mergeBlock(chain, loadBlock(ag, n1));
  return chain;
}

// Reads the rest of the chain's keys and stores what the carry then holds
// of them, ascending.
TRIS_VECTOR_STEP inline void finishAlone(VectorChain& chain) {
  while (chain.readsMore()) {
    mergeNextBlock(chain);
  }
  if (chain.stored < chain.count) {
    storeBlock(chain.out + chain.stored, chain.count - chain.stored,
               reversed(chain.carry));
  }
}

// Where kChains equal shares of the merge of ag[0, n1) and ad[0, n2) end:
// share c places outputs [end[c], end[c + 1]), of them left keys
// [leftEnd[c], leftEnd[c + 1]). Each split is where the merge's path
// crosses the share's end (leftShare), kept between the split before it and
// as far past it as the share holds, which ascending runs give by
// themselves: so that runs out of order, against fusion's contract, still
// share out every key once, and no chain reads or writes outside the blocks.
template <std::size_t kChains>
struct ChainShares {
  std::size_t end[kChains + 1];
  std::size_t leftEnd[kChains + 1];
};

template <std::size_t kChains>
TRIS_VECTOR_STEP inline ChainShares<kChains> splitIntoShares(
    const std::int64_t* ag, std::size_t n1, const std::int64_t* ad,
    std::size_t n2) {
  ChainShares<kChains> shares{};
  const std::size_t total = n1 + n2;
  for (std::size_t c = 1; c < kChains; ++c) {
    shares.end[c] = total * c / kChains;
    const std::size_t before = shares.leftEnd[c - 1];
    shares.leftEnd[c] =
        std::clamp(leftShare(ag, n1, ad, n2, shares.end[c]), before,
                   before + (shares.end[c] - shares.end[c - 1]));
  }
  shares.end[kChains] = total;
  shares.leftEnd[kChains] = n1;
  return shares;
}

// The chain that places share c.
template <std::size_t kChains>
TRIS_VECTOR_STEP inline VectorChain startShare(
    std::int64_t* out, const std::int64_t* ag, const std::int64_t* ad,
    const ChainShares<kChains>& shares, std::size_t c) {
  const std::size_t first = shares.end[c];
  const std::size_t leftFirst = shares.leftEnd[c];
  const std::size_t rightFirst = first - leftFirst;
  const std::size_t left = shares.leftEnd[c + 1] - leftFirst;
  return startChain(out + first, ag + leftFirst, left, ad + rightFirst,
                    shares.end[c + 1] - first - left);
}

// Places the merge of ag[0, n1) and ad[0, n2) as one chain for each index
// in C, one a share: they step in turn while each has keys to read, then
// each finishes alone. Each chain is named by a constant index, never by a
// loop's, so that its state stays in registers.
template <std::size_t... C>
TRIS_VECTOR_STEP inline void placeByVectorChains(
    std::int64_t* out, const std::int64_t* ag, std::size_t n1,
    const std::int64_t* ad, std::size_t n2, std::index_sequence<C...> /*c*/) {
  constexpr std::size_t kChains = sizeof...(C);
  const ChainShares<kChains> shares = splitIntoShares<kChains>(ag, n1, ad, n2);
  VectorChain chains[kChains] = {startShare(out, ag, ad, shares, C)...};
  while ((chains[C].readsMore() && ...)) {
    (mergeNextBlock(chains[C]), ...);
  }
  (finishAlone(chains[C]), ...);
}

#endif

}  // namespace
// NOLINTEND(misc-definitions-in-headers)

#endif  // TRIS_DETAIL_MERGE_VECTOR_CHAINS_H
