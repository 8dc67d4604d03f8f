// Which kernel placed a long merge of values that mix, told to a test. The
// kernels give the same results, so a merge's output cannot show which one
// ran; a test that checks the choice against the CPU builds the module again
// with TRIS_KERNEL_PROBE defined and supplies trisKernelTaken. Every other
// build, the library's among them, compiles the note to nothing. Included by
// merge_policy.h, which notes each kernel where it calls it; never
// installed.
#ifndef TRIS_DETAIL_KERNEL_PROBE_H
#define TRIS_DETAIL_KERNEL_PROBE_H

#if defined(TRIS_KERNEL_PROBE) && TRIS_KERNEL_PROBE
// Defined by the test program that links the probed module.
void trisKernelTaken(const char* kernel);
#endif

// Internal linkage, for the reason HACKING.md's layout gives: definitions
// in a header are meant here.
// NOLINTBEGIN(misc-definitions-in-headers)
namespace {

inline void noteKernelTaken([[maybe_unused]] const char* kernel) {
#if defined(TRIS_KERNEL_PROBE) && TRIS_KERNEL_PROBE
  trisKernelTaken(kernel);
#endif
}

}  // namespace
// NOLINTEND(misc-definitions-in-headers)

#endif  // TRIS_DETAIL_KERNEL_PROBE_H
