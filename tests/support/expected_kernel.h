#ifndef TRIS_TESTS_EXPECTED_KERNEL_H
#define TRIS_TESTS_EXPECTED_KERNEL_H

// The kernel that should place this machine's long merges of values that
// mix, found without asking the module: from how the build was configured
// and, for the vector kernel, from the CPU's own CPUID and XCR0 answers.
// A test compares it with what the module says and does, so that a
// policy that stops taking the vector kernel where it should fails
// rather than skips.

// Whether this CPU, and the operating system's saved register state, run
// AVX-512F code: CPUID leaf 7's AVX512F bit, and OSXSAVE with XCR0's SSE,
// AVX, opmask and upper-ZMM state all enabled. False off x86-64.
bool cpuRunsAvx512f();

// "avx512f_emulated" in a build of the emulated vector merge, "avx512f"
// in an x86-64 build with the vector merge on a CPU that runs it, else
// "portable".
const char* expectedMergeKernel();

// Whether expectedMergeKernel() is a vector kernel.
bool vectorKernelExpected();

#endif  // TRIS_TESTS_EXPECTED_KERNEL_H
