#ifndef TRIS_TESTS_MERGE_FLOOR_H
#define TRIS_TESTS_MERGE_FLOOR_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The least work the merge sort's rules leave to any way of writing it, as
// two programs that do that work and nothing more: the same recursion and
// split, the same malloc and free calls in the same order and sizes, the
// same copies of both runs into their blocks and the same trace bytes to
// the same stream, handed over in blocks of 32 KiB as triFusion hands them.
// Neither sorts: mergeFloorBare (F0) writes nothing back into A, and
// mergeFloorCopyBack (F1) copies each run back from its block to where the
// merged run goes, without a comparison. Both leave A as it was. The
// benchmark times them beside triFusion; a test holds their trace and heap
// calls equal to triFusion's, so that neither can drift below the rules.
void mergeFloorBare(std::int64_t* A, std::size_t size, std::FILE* trace);
void mergeFloorCopyBack(std::int64_t* A, std::size_t size, std::FILE* trace);

#endif  // TRIS_TESTS_MERGE_FLOOR_H
