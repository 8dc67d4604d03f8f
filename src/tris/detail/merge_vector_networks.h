// The vector merge's bitonic networks, on blocks of 16 int64 keys held in
// two AVX-512 registers: a block's masked load and store, the sort of a
// bitonic block, and the merge of an ascending block with a descending one.
// Equal keys are the same int64, so min and max need no tie rule. Compiled
// for AVX-512F alone, or against SIMDe in the emulated test build; nothing
// where merge_kernel.h builds no vector merge. Included by
// merge_vector_chains.h and merge_vector.h; never installed.
#ifndef TRIS_DETAIL_MERGE_VECTOR_NETWORKS_H
#define TRIS_DETAIL_MERGE_VECTOR_NETWORKS_H

#include <tris/detail/merge_kernel.h>

#if TRIS_HAS_VECTOR_MERGE
#ifdef TRIS_NATIVE_VECTOR_MERGE
#include <immintrin.h>
#else
#include <tris/detail/simde_avx512_shim.h>
#endif

#include <cstddef>
#include <cstdint>
#endif

// NOLINTBEGIN(misc-definitions-in-headers)
namespace {

#if TRIS_HAS_VECTOR_MERGE

// The vector functions are compiled for AVX-512F whatever the build's
// target; optimised, the steps are always inlined, so that a merge's keys
// stay in registers from load to store. Unoptimised, each step is a call
// of its own: inlined with nothing to share stack slots, the chains took a
// frame of 111 KiB, past the stack that tris(3) asks a sorting thread for.
#ifdef TRIS_NATIVE_VECTOR_MERGE
#define TRIS_VECTOR_TARGET __attribute__((target(TRIS_VECTOR_FEATURE)))
#ifdef __OPTIMIZE__
#define TRIS_VECTOR_STEP \
  __attribute__((target(TRIS_VECTOR_FEATURE), always_inline))
#else
#define TRIS_VECTOR_STEP __attribute__((target(TRIS_VECTOR_FEATURE)))
#endif
#else
// Emulated, each step is a call of its own: inlined, the SIMDe temporaries
// of a whole chain loop take one frame of some 200 KiB, past the stack that
// tris(3) asks a sorting thread for.
#define TRIS_VECTOR_TARGET
#define TRIS_VECTOR_STEP __attribute__((noinline))
#endif

// 16 keys, lanes 0 to 7 in `low` and 8 to 15 in `high`.
struct KeyBlock {
  __m512i low;
  __m512i high;
};

constexpr std::size_t kBlockKeys = 16;

// Every lane selected: the plain intrinsics' undefined source register is
// reported by g++ 12 as used uninitialized; the instructions are the same.
constexpr __mmask8 kEveryLane = 0xFF;

// The lanes of a block's first `keys` keys (all of them from 16 on).
constexpr unsigned blockLanes(std::size_t keys) {
  return keys < kBlockKeys ? (1U << keys) - 1U : 0xFFFFU;
}

// The next block of a run that holds `rest` more keys: fewer than 16 are
// read through a mask, the lanes past them INT64_MAX. No key goes after
// INT64_MAX, so the merge of padded runs is the runs' merge followed by the
// padding, and no read leaves a run; an empty rest reads nothing.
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

// The block of run[0, n) that starts at `from`, forming no pointer past it.
TRIS_VECTOR_STEP inline KeyBlock loadBlockAt(const std::int64_t* run,
                                             std::size_t n, std::size_t from) {
  return from < n ? loadBlock(run + from, n - from) : loadBlock(run, 0);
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

TRIS_VECTOR_STEP inline __m512i lanesMin(__m512i a, __m512i b) {
  return _mm512_maskz_min_epi64(kEveryLane, a, b);
}

TRIS_VECTOR_STEP inline __m512i lanesMax(__m512i a, __m512i b) {
  return _mm512_maskz_max_epi64(kEveryLane, a, b);
}

// A block in the other order: its lanes reversed.
TRIS_VECTOR_STEP inline KeyBlock reversed(KeyBlock block) {
  const __m512i lanesReversed = _mm512_set_epi64(0, 1, 2, 3, 4, 5, 6, 7);
  return {_mm512_maskz_permutexvar_epi64(kEveryLane, lanesReversed, block.high),
          _mm512_maskz_permutexvar_epi64(kEveryLane, lanesReversed, block.low)};
}

// The smaller and the larger of each pair of lanes, the smaller first when
// ascending: one compare-exchange serves two registers' stage.
template <bool kAscending>
TRIS_VECTOR_STEP inline void exchange(__m512i& first, __m512i& second) {
  const __m512i smaller = lanesMin(first, second);
  const __m512i larger = lanesMax(first, second);
  first = kAscending ? smaller : larger;
  second = kAscending ? larger : smaller;
}

// Sorts two bitonic sequences of 8 keys, a and b, in the same direction.
// Each stage gathers the lanes of both registers that are compared into two
// registers, the lower partners in one and the upper in the other, so that
// one min and one max serve both: distance 4 pairs 128-bit lanes 0-1 with
// 2-3, distance 2 lanes 0 and 2 with 1 and 3, distance 1 the two keys of a
// lane. One permute per register puts the keys back in lane order.
template <bool kAscending>
TRIS_VECTOR_STEP inline void sortBitonic8Pair(__m512i& a, __m512i& b) {
  __m512i lower = _mm512_maskz_shuffle_i64x2(kEveryLane, a, b, 0x44);
  __m512i upper = _mm512_maskz_shuffle_i64x2(kEveryLane, a, b, 0xEE);
  exchange<kAscending>(lower, upper);
  // a's keys 0-3 are lower's 128-bit lanes 0-1, 4-7 upper's; b's lanes 2-3.
  __m512i lower2 = _mm512_maskz_shuffle_i64x2(kEveryLane, lower, upper, 0x88);
  __m512i upper2 = _mm512_maskz_shuffle_i64x2(kEveryLane, lower, upper, 0xDD);
  exchange<kAscending>(lower2, upper2);
  // a's keys 0-1, 2-3, 4-5, 6-7 are lane 0 of lower2, upper2, and lane 2 of
  // lower2, upper2; b's the same in lanes 1 and 3.
  __m512i evens = _mm512_maskz_unpacklo_epi64(kEveryLane, lower2, upper2);
  __m512i odds = _mm512_maskz_unpackhi_epi64(kEveryLane, lower2, upper2);
  exchange<kAscending>(evens, odds);
  // Key 2k of a register is in evens, 2k + 1 in odds, at the same lane.
  const __m512i aOrder = _mm512_set_epi64(13, 5, 12, 4, 9, 1, 8, 0);
  const __m512i bOrder = _mm512_set_epi64(15, 7, 14, 6, 11, 3, 10, 2);
  a = _mm512_maskz_permutex2var_epi64(kEveryLane, evens, aOrder, odds);
  b = _mm512_maskz_permutex2var_epi64(kEveryLane, evens, bOrder, odds);
}

// Sorts a bitonic block of 16 keys, ascending or descending.
template <bool kAscending>
TRIS_VECTOR_STEP inline KeyBlock sortBitonic16(KeyBlock block) {
  exchange<kAscending>(block.low, block.high);
  sortBitonic8Pair<kAscending>(block.low, block.high);
  return block;
}

// The lane-wise smaller and larger keys of two blocks. Of the two halves
// of a bitonic sequence, such as an ascending block and a descending one,
// each comes out bitonic, every key of `smaller` at most every key of
// `larger`.
struct BlockHalves {
  KeyBlock smaller;
  KeyBlock larger;
};

TRIS_VECTOR_STEP inline BlockHalves halfClean(KeyBlock first, KeyBlock second) {
  return {{lanesMin(first.low, second.low), lanesMin(first.high, second.high)},
          {lanesMax(first.low, second.low), lanesMax(first.high, second.high)}};
}

// The 16 smaller keys of an ascending and a descending block, ascending,
// and the 16 larger, in the order kLargerAscending names.
template <bool kLargerAscending>
TRIS_VECTOR_STEP inline BlockHalves mergeBlocks(KeyBlock ascending,
                                                KeyBlock descending) {
  const BlockHalves halves = halfClean(ascending, descending);
  return {sortBitonic16<true>(halves.smaller),
          sortBitonic16<kLargerAscending>(halves.larger)};
}

#endif

}  // namespace
// NOLINTEND(misc-definitions-in-headers)

#endif  // TRIS_DETAIL_MERGE_VECTOR_NETWORKS_H
