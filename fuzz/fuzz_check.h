#ifndef TRIS_FUZZ_FUZZ_CHECK_H
#define TRIS_FUZZ_FUZZ_CHECK_H

#include <cstdio>
#include <cstdlib>

// Stops the fuzzer with a message when a property fails, so that the input
// is saved as a crash.
inline void requireThat(bool holds, const char* property) {
  if (!holds) {
    std::fprintf(stderr, "property failed: %s\n", property);
    std::abort();
  }
}

#endif  // TRIS_FUZZ_FUZZ_CHECK_H
