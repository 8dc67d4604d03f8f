#ifndef TRIS_TESTS_REQUIRE_H
#define TRIS_TESTS_REQUIRE_H

#include <stdexcept>

// For the system calls that set up a test: one that fails leaves nothing to
// test, so it ends the test with `what` instead of letting it run on.
inline void requireOk(bool ok, const char* what) {
  if (!ok) {
    throw std::runtime_error(what);
  }
}

#endif  // TRIS_TESTS_REQUIRE_H
