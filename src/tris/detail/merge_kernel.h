// Which kernel places the merges of values that mix on this machine: the
// build's switches, the CPU question, the kernels' names, and the note a
// test's probe takes of each kernel used. Included by merge_vector.h and
// merge_policy.h, and by the tests and the benchmark that name the kernel;
// never installed.
#ifndef TRIS_DETAIL_MERGE_KERNEL_H
#define TRIS_DETAIL_MERGE_KERNEL_H

// The vector kernel is built on x86-64 unless TRIS_VECTOR_MERGE=0 leaves it
// out; a test build with TRIS_EMULATED_VECTOR_MERGE=1 compiles it on any
// architecture against SIMDe and takes it on every CPU.
#if defined(TRIS_EMULATED_VECTOR_MERGE) && TRIS_EMULATED_VECTOR_MERGE
#define TRIS_HAS_VECTOR_MERGE 1
#elif defined(__x86_64__) && (!defined(TRIS_VECTOR_MERGE) || TRIS_VECTOR_MERGE)
#define TRIS_HAS_VECTOR_MERGE 1
#define TRIS_NATIVE_VECTOR_MERGE 1
#else
#define TRIS_HAS_VECTOR_MERGE 0
#endif

// The instruction set the vector kernel needs, as the compiler's target
// attribute and its CPU check spell it: written once, so that the kernel's
// name, which the tests compare with CPUID, follows any change to it.
#define TRIS_VECTOR_FEATURE "avx512f"

#if defined(TRIS_KERNEL_PROBE) && TRIS_KERNEL_PROBE
// Defined by the test program that links the probed module.
void trisKernelTaken(const char* kernel);
#endif

// NOLINTBEGIN(misc-definitions-in-headers)
namespace {

#ifdef TRIS_NATIVE_VECTOR_MERGE
// __builtin_cpu_supports reads what the compiler's runtime found before any
// constructor of default priority ran, so it needs no __builtin_cpu_init
// and keeps no state of the module's. (g++ answers an int, clang++ a bool.)
inline bool vectorMergeRunsHere() {
  return static_cast<bool>(__builtin_cpu_supports(TRIS_VECTOR_FEATURE));
}
#else
// Emulated, the vector kernel runs everywhere; not built, nowhere.
constexpr bool vectorMergeRunsHere() { return TRIS_HAS_VECTOR_MERGE != 0; }
#endif

// The emulated kernel is named apart, so that no log takes it for a native
// run.
#if TRIS_HAS_VECTOR_MERGE && !defined(TRIS_NATIVE_VECTOR_MERGE)
constexpr const char kVectorKernelName[] = TRIS_VECTOR_FEATURE "_emulated";
#else
constexpr const char kVectorKernelName[] = TRIS_VECTOR_FEATURE;
#endif
constexpr const char kPortableKernelName[] = "portable";

inline const char* mergeKernelName() {
  return vectorMergeRunsHere() ? kVectorKernelName : kPortableKernelName;
}

// The kernels give the same results, so a merge's output cannot show which
// one ran: a test that checks the choice against the CPU builds the module
// with TRIS_KERNEL_PROBE and is told here; every other build, the
// library's among them, compiles the note to nothing.
inline void noteKernelTaken([[maybe_unused]] const char* kernel) {
#if defined(TRIS_KERNEL_PROBE) && TRIS_KERNEL_PROBE
  trisKernelTaken(kernel);
#endif
}

}  // namespace
// NOLINTEND(misc-definitions-in-headers)

#endif  // TRIS_DETAIL_MERGE_KERNEL_H
