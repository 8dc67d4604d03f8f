/*
 * Reads the capacity straight from the module's trace buffer class, so tests follow its value.
 */
#include "module_facts.h"

#include <tris/detail/trace.h>

std::size_t traceBufferCapacity() { return TraceBuffer::kCapacity; }
