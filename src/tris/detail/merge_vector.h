// The merge of values that mix in vector registers, for x86-64 CPUs with
// AVX-512F: the mechanism only (which merges take it is decided in
// merge_policy.h, on the answer of merge_kernel.h). The library is built
// for the baseline architecture; the vector functions alone are compiled
// for AVX-512F. Elsewhere, and in a build with TRIS_VECTOR_MERGE=0, this
// header declares nothing. A test build with TRIS_EMULATED_VECTOR_MERGE=1
// compiles the same functions against SIMDe's portable AVX-512. Included by
// merge_policy.h and by the tests that call the placements directly; never
// installed.
#ifndef TRIS_DETAIL_MERGE_VECTOR_H
#define TRIS_DETAIL_MERGE_VECTOR_H

#include <tris/detail/merge_kernel.h>

#if TRIS_HAS_VECTOR_MERGE
#ifdef TRIS_NATIVE_VECTOR_MERGE
#include <immintrin.h>
#else
#include <tris/detail/simde_avx512_shim.h>
#endif
#include <tris/detail/merge_rule.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#endif

// NOLINTBEGIN(misc-definitions-in-headers)
namespace {

#if TRIS_HAS_VECTOR_MERGE

#ifdef TRIS_NATIVE_VECTOR_MERGE
// The vector functions are compiled for AVX-512F whatever the build's
// target; those of a step are always inlined, so that the chains' state
// stays in registers across the loop.
#define TRIS_VECTOR_TARGET __attribute__((target(TRIS_VECTOR_FEATURE)))
#define TRIS_VECTOR_STEP \
  __attribute__((target(TRIS_VECTOR_FEATURE), always_inline))
#else
// Emulated, the vector merge is compiled in the baseline's code.
#define TRIS_VECTOR_TARGET
#define TRIS_VECTOR_STEP __attribute__((always_inline))
#endif

// 16 keys, lanes 0 to 7 in `low` and 8 to 15 in `high`.
struct KeyBlock {
  __m512i low;
  __m512i high;
};

constexpr std::size_t kBlockKeys = 16;

// The lanes of a block's first `keys` keys (all of them from 16 on).
constexpr unsigned blockLanes(std::size_t keys) {
  return keys < kBlockKeys ? (1U << keys) - 1U : 0xFFFFU;
}

// A block of the next keys of a run, `rest` of them left in it: a run's
// last keys, fewer than 16, are read through a mask and the lanes past
// them filled with INT64_MAX. The merge of two padded runs is the merge of
// the runs followed by the padding, since no key goes after INT64_MAX, and
// its first n1 + n2 keys are all the merge stores, so no merge needs a
// scalar tail and no read leaves a run. An empty run reads nothing.
TRIS_VECTOR_STEP inline KeyBlock loadBlock(const std::int64_t* run,
                                           std::size_t rest) {
  const __m512i padding = _mm512_set1_epi64(INT64_MAX);
  if (rest == 0) {
    return {padding, padding};
  }
  const unsigned lanes = blockLanes(rest);
  const auto lowLanes = static_cast<__mmask8>(lanes & 0xFFU);
  const auto highLanes = static_cast<__mmask8>(lanes >> 8U);
  // With no high lane the address is not read; it stays inside the run.
  const std::int64_t* const high = highLanes != 0 ? run + 8 : run;
  return {_mm512_mask_loadu_epi64(padding, lowLanes, run),
          _mm512_mask_loadu_epi64(padding, highLanes, high)};
}

// Writes the first `keys` keys of a block (all 16 from 16 on, keys >= 1),
// so that the last block of a merge writes nothing past its output.
TRIS_VECTOR_STEP inline void storeBlock(std::int64_t* out, std::size_t keys,
                                        KeyBlock block) {
  const unsigned lanes = blockLanes(keys);
  _mm512_mask_storeu_epi64(out, static_cast<__mmask8>(lanes & 0xFFU),
                           block.low);
  const auto highLanes = static_cast<__mmask8>(lanes >> 8U);
  if (highLanes != 0) {
    _mm512_mask_storeu_epi64(out + 8, highLanes, block.high);
  }
}

// Lane-wise minimum and maximum, and a permutation of the lanes. Written
// with every lane selected rather than as the plain intrinsics, whose
// undefined source register g++ 12 reports as used uninitialized; the
// instructions are the same.
constexpr __mmask8 kEveryLane = 0xFF;

TRIS_VECTOR_STEP inline __m512i lanesMin(__m512i a, __m512i b) {
  return _mm512_maskz_min_epi64(kEveryLane, a, b);
}

TRIS_VECTOR_STEP inline __m512i lanesMax(__m512i a, __m512i b) {
  return _mm512_maskz_max_epi64(kEveryLane, a, b);
}

TRIS_VECTOR_STEP inline __m512i permuted(__m512i permute, __m512i keys) {
  return _mm512_maskz_permutexvar_epi64(kEveryLane, permute, keys);
}

// Each lane k's partner in the network's stage of distance d, lane k ^ d,
// by the shuffles of least latency: keys swapped within 128-bit lanes,
// 128-bit lanes swapped in pairs, 256-bit halves swapped.
template <int kDistance>
TRIS_VECTOR_STEP inline __m512i partnersAt(__m512i keys) {
  static_assert(kDistance == 1 || kDistance == 2 || kDistance == 4,
                "the stages within a register");
  if constexpr (kDistance == 1) {
    return _mm512_maskz_shuffle_epi32(0xFFFF, keys, _MM_PERM_BADC);
  } else if constexpr (kDistance == 2) {
    return _mm512_maskz_shuffle_i64x2(kEveryLane, keys, keys,
                                      _MM_SHUFFLE(2, 3, 0, 1));
  } else {
    return _mm512_maskz_shuffle_i64x2(kEveryLane, keys, keys,
                                      _MM_SHUFFLE(1, 0, 3, 2));
  }
}

// A block in the other order: its lanes reversed.
TRIS_VECTOR_STEP inline KeyBlock reversed(KeyBlock block) {
  const __m512i lanesReversed = _mm512_set_epi64(0, 1, 2, 3, 4, 5, 6, 7);
  return {permuted(lanesReversed, block.high),
          permuted(lanesReversed, block.low)};
}

// One stage of the network within a register: each lane against its
// partner at distance kDistance, the larger key going to the lanes
// `larger` sets.
template <int kDistance>
TRIS_VECTOR_STEP inline __m512i compareExchangeLanes(__m512i keys,
                                                     __mmask8 larger) {
  const __m512i partners = partnersAt<kDistance>(keys);
  const __m512i smaller = lanesMin(keys, partners);
  return _mm512_mask_max_epi64(smaller, larger, keys, partners);
}

// Sorts a bitonic sequence of 8 keys, ascending or descending.
template <bool kAscending>
TRIS_VECTOR_STEP inline __m512i sortBitonic8(__m512i keys) {
  const auto larger = [](unsigned upper) {
    return static_cast<__mmask8>(kAscending ? upper : ~upper & 0xFFU);
  };
  keys = compareExchangeLanes<4>(keys, larger(0xF0U));
  keys = compareExchangeLanes<2>(keys, larger(0xCCU));
  return compareExchangeLanes<1>(keys, larger(0xAAU));
}

// Sorts a bitonic block of 16 keys, ascending or descending.
template <bool kAscending>
TRIS_VECTOR_STEP inline KeyBlock sortBitonic16(KeyBlock block) {
  const __m512i smaller = lanesMin(block.low, block.high);
  const __m512i larger = lanesMax(block.low, block.high);
  return {sortBitonic8<kAscending>(kAscending ? smaller : larger),
          sortBitonic8<kAscending>(kAscending ? larger : smaller)};
}

// One chain of the vector merge. It holds the 16 largest keys it has read,
// in descending order (the carry). A step reads the next block of the run
// whose next key is the smaller, and a bitonic merging network of that
// ascending block and the descending carry yields the 16 smallest keys
// read, which it stores, ascending, and the 16 largest, the new carry.
// Taking the block from the run with the smaller next key keeps every
// stored key at most every key not yet read: of the keys read, only the
// carry can exceed one that is not. `i` and `j` count the keys read from
// each run, `stored` the keys stored of the `count` the chain places:
// while both runs hold a whole block, i + j - 16.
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
  const KeyBlock lower =
      sortBitonic16<true>({lanesMin(block.low, chain.carry.low),
                           lanesMin(block.high, chain.carry.high)});
  chain.carry = sortBitonic16<false>({lanesMax(block.low, chain.carry.low),
                                      lanesMax(block.high, chain.carry.high)});
  return lower;
}

// Merges `block` into the chain's carry and stores what the lower 16 keys
// hold of the chain's.
TRIS_VECTOR_STEP inline void mergeBlock(VectorChain& chain, KeyBlock block) {
  const KeyBlock lower = mergeIntoCarry(chain, block);
  if (chain.stored < chain.count) {
    storeBlock(chain.out + chain.stored, chain.count - chain.stored, lower);
  }
  chain.stored += kBlockKeys;
}

// The step while both runs hold a whole block: it reads whole blocks, and
// the keys it stores come before the chain's last 32, so neither needs a
// mask or a test. The run is chosen without a jump, which would be
// mispredicted half the time on random keys.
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

// Reads the next block, from the run whose next key is the smaller (of
// equal keys, the left's: they cannot be told apart), and merges it in,
// near the runs' ends through masks.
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

// Stores what the carry holds of the chain's keys, ascending.
TRIS_VECTOR_STEP inline void finishChain(const VectorChain& chain) {
  if (chain.stored < chain.count) {
    storeBlock(chain.out + chain.stored, chain.count - chain.stored,
               reversed(chain.carry));
  }
}

// Places the merge of ag[0, n1) and ad[0, n2) (any lengths) as two vector
// chains, split where the merged run's lower half ends (found by the
// search the four chains use): each chain's next step waits on its own
// network, so the two hide each other's latency.
TRIS_VECTOR_TARGET void placeMergedInVectors(std::int64_t* out,
                                             const std::int64_t* ag,
                                             std::size_t n1,
                                             const std::int64_t* ad,
                                             std::size_t n2) {
  const std::size_t half = (n1 + n2) / 2;
  const std::size_t hl = leftShare(ag, n1, ad, n2, half);
  const std::size_t hr = half - hl;
  VectorChain lower = startChain(out, ag, hl, ad, hr);
  VectorChain upper =
      startChain(out + half, ag + hl, n1 - hl, ad + hr, n2 - hr);
  while (lower.readsMore() && upper.readsMore()) {
    mergeNextBlock(lower);
    mergeNextBlock(upper);
  }
  while (lower.readsMore()) {
    mergeNextBlock(lower);
  }
  while (upper.readsMore()) {
    mergeNextBlock(upper);
  }
  finishChain(lower);
  finishChain(upper);
}

#undef TRIS_VECTOR_STEP
#undef TRIS_VECTOR_TARGET

#endif

}  // namespace
// NOLINTEND(misc-definitions-in-headers)

#endif  // TRIS_DETAIL_MERGE_VECTOR_H
