#ifndef TRIS_TRIS_H
#define TRIS_TRIS_H

#include <cstddef>
#include <cstdint>

// Sorts A[0] .. A[n - 1] in place into ascending order by straight insertion.
// Stable; writes nothing; a count of one or less leaves A unread.
void triInsertion(std::int32_t* A, std::int32_t n);

// Merge sort of signed 64-bit tables. Ranges are half-open: [first, size)
// holds A[first] .. A[size - 1]. Each function writes its lines of the merge
// trace to standard output:
//   "Sous Tri fusion"  once per sousTriFusion call, as its last action;
//   "Malloc"           once per merge, after its scratch tables are taken;
//   "CopySousTable"    once per merge, after both runs are copied;
//   "Tri fusion"       once per triFusion call, after the table is sorted.
// The trace depends only on the lengths involved, never on the values.

// Sorts the whole table of `size` elements into ascending order.
void triFusion(std::int64_t* A, std::size_t size);

// Sorts the range [first, size) by halving it (the right half takes the odd
// element), sorting both halves and merging them. Elements outside the range
// are left untouched.
void sousTriFusion(std::int64_t* A, std::size_t first, std::size_t size);

// Merges the ascending runs [first, middle) and [middle, size) into one
// ascending run, through heap copies of both runs. Of two equal values the one
// from the right run is placed first. Should the heap refuse the copies, the
// runs are merged in place instead, with the same result and the same trace.
void fusion(std::int64_t* A, std::size_t first, std::size_t middle,
            std::size_t size);

// Copies mainT[id] .. mainT[id + size - 1] into underT[0] .. underT[size - 1].
void copySousTable(const std::int64_t* mainT, std::int64_t* underT,
                   std::size_t id, std::size_t size);

#endif  // TRIS_TRIS_H
