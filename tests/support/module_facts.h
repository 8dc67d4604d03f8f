#ifndef TRIS_TESTS_MODULE_FACTS_H
#define TRIS_TESTS_MODULE_FACTS_H

#include <cstddef>

// Sizes the tests take from the module's internal headers rather than
// write again. They are read in a translation unit of their own, where the
// module's names for the trace lines cannot meet the tests' own texts.
std::size_t traceBufferCapacity();

#endif  // TRIS_TESTS_MODULE_FACTS_H
