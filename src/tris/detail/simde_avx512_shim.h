// What the vector merge uses of AVX-512F and SIMDe 0.7.4 leaves out, for
// the emulated build (TRIS_EMULATED_VECTOR_MERGE): written lane by lane
// with SIMDe's own loads and stores, under the names the kernel uses, so
// that its body reads as the native build's. Each is defined only where
// SIMDe has not defined it, so a newer SIMDe's own is taken instead.
// Internal to the module: included by merge_vector_networks.h alone, never
// installed; never part of a build that is used.
#ifndef TRIS_DETAIL_SIMDE_AVX512_SHIM_H
#define TRIS_DETAIL_SIMDE_AVX512_SHIM_H

#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>

#include <cstdint>
#include <cstring>

// The names are the intrinsics', which are reserved to the implementation
// that this header stands in for.
// NOLINTBEGIN(bugprone-reserved-identifier)

// The mask types. A typedef may be repeated with the same type, so one
// that a newer SIMDe (or the compiler's own intrinsics headers, which
// SIMDe then builds on) gives agrees with these.
using __mmask8 = simde__mmask8;
using __mmask16 = simde__mmask16;

// NOLINTBEGIN(misc-definitions-in-headers)
namespace {

// The 8 keys of a register, and back.
struct EmulatedLanes {
  std::int64_t key[8];
};

inline EmulatedLanes emulatedLanes(simde__m512i keys) {
  EmulatedLanes lanes{};
  simde_mm512_storeu_si512(lanes.key, keys);
  return lanes;
}

inline simde__m512i emulatedRegister(const EmulatedLanes& lanes) {
  return simde_mm512_loadu_si512(lanes.key);
}

#ifndef _mm512_mask_loadu_epi64
// Reads the selected lanes alone, element by element: the unselected ones
// may lie past the end of what may be read.
inline simde__m512i emulatedMaskLoadEpi64(simde__m512i keep,
                                          simde__mmask8 selected,
                                          const void* from) {
  EmulatedLanes lanes = emulatedLanes(keep);
  const auto* bytes = static_cast<const unsigned char*>(from);
  for (unsigned lane = 0; lane < 8; ++lane) {
    if (((selected >> lane) & 1U) != 0) {
      std::memcpy(&lanes.key[lane], bytes + lane * sizeof(std::int64_t),
                  sizeof(std::int64_t));
    }
  }
  return emulatedRegister(lanes);
}
#define _mm512_mask_loadu_epi64(keep, selected, from) \
  emulatedMaskLoadEpi64(keep, selected, from)
#endif

#ifndef _mm512_mask_storeu_epi64
// Writes the selected lanes alone, element by element.
inline void emulatedMaskStoreEpi64(void* to, simde__mmask8 selected,
                                   simde__m512i keys) {
  const EmulatedLanes lanes = emulatedLanes(keys);
  auto* bytes = static_cast<unsigned char*>(to);
  for (unsigned lane = 0; lane < 8; ++lane) {
    if (((selected >> lane) & 1U) != 0) {
      std::memcpy(bytes + lane * sizeof(std::int64_t), &lanes.key[lane],
                  sizeof(std::int64_t));
    }
  }
}
#define _mm512_mask_storeu_epi64(to, selected, keys) \
  emulatedMaskStoreEpi64(to, selected, keys)
#endif

#ifndef _mm512_maskz_shuffle_i64x2
#define _mm512_maskz_shuffle_i64x2(selected, a, b, order) \
  simde_mm512_maskz_shuffle_i64x2(selected, a, b, order)
#endif

}  // namespace
// NOLINTEND(misc-definitions-in-headers)
// NOLINTEND(bugprone-reserved-identifier)

#endif  // TRIS_DETAIL_SIMDE_AVX512_SHIM_H
