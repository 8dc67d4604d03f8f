/*
 * Picks the expected kernel's name from the build macros, asking the CPU only in a native vector
 * build; the yes-or-no answer is derived from that name, so the two cannot disagree.
 */
#include "expected_kernel.h"

#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>

namespace {

// XCR0, the state components the operating system saves and restores.
__attribute__((target("xsave"))) unsigned long long savedStateComponents() {
  return _xgetbv(0);
}

}  // namespace

bool cpuRunsAvx512f() {
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  // OSXSAVE has to be seen set before XCR0 is read below: without it, xgetbv raises an
  // invalid-opcode fault.
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_OSXSAVE) == 0) {
    return false;
  }
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0 ||
      (ebx & bit_AVX512F) == 0) {
    return false;
  }
  // SSE (bit 1), AVX (2), opmask (5), ZMM_Hi256 (6) and Hi16_ZMM (7).
  constexpr unsigned long long kZmmState = 0xE6;
  // Every bit must be set: 0xE7 passes, while 0x07, with AVX state alone, masks to 0x06 and fails.
  return (savedStateComponents() & kZmmState) == kZmmState;
}
#else
bool cpuRunsAvx512f() { return false; }
#endif

const char* expectedMergeKernel() {
#if TRIS_TEST_EMULATED_VECTOR_MERGE
  return "avx512f_emulated";
#elif TRIS_TEST_NATIVE_VECTOR_MERGE
  return cpuRunsAvx512f() ? "avx512f" : "portable";
#else
  return "portable";
#endif
}

bool vectorKernelExpected() {
  // The emulated kernel counts as a vector one too, whatever the CPU.
  return std::strcmp(expectedMergeKernel(), "portable") != 0;
}
