#ifndef TRIS_TRIS_H
#define TRIS_TRIS_H

/* Plain C declarations, so that C and any language with a C foreign-function
 * interface can call the sorts as well as C++. */
/* C has no <cstddef> or <cstdint>. */
/* NOLINTBEGIN(modernize-deprecated-headers) */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
/* NOLINTEND(modernize-deprecated-headers) */

#include <tris/tris_export.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Sorts A[0] .. A[n - 1] in place into ascending order by insertion: each
 * key is placed after the smaller or equal elements before it, found by a
 * scan when near and by a binary search when far. Stable; writes nothing; a
 * count of one or less leaves A unread. */
TRIS_EXPORT void triInsertion(int32_t* A, int32_t n);

/* Merge sort of signed 64-bit tables. Ranges are half-open: [first, size)
 * holds A[first] .. A[size - 1].
 *
 * The trace. Each function writes its lines of the merge trace to standard
 * output, through stdout, before it returns (the Flux functions below, to
 * the stream their caller names):
 *   "Sous Tri fusion"  once per range sorted, as the range's last line;
 *   "Malloc"           once per merge, after its scratch tables are taken;
 *   "CopySousTable"    once per merge, after both runs are copied;
 *   "Tri fusion"       once per triFusion call, after the table is sorted.
 * The trace depends only on the lengths involved, never on the values.
 *
 * The CPU. The merges use the CPU's vector instructions where it has them
 * (AVX-512F on x86-64, found at run time), with the same results, the same
 * trace and the same heap calls on every machine.
 *
 * Threads. Each call gathers its trace in a 32 KiB buffer on its own stack
 * and writes it in blocks of whole lines, so other threads' output may fall
 * between two lines but never inside one.
 *
 * The stack. A thread that sorts needs 48 KiB of stack beyond its own needs
 * (tris(3) adds the C library's least).
 *
 * Wide streams. A wide-oriented stream (after fwide, or a first wide write
 * such as wprintf) gets the same text as wide characters, each block under
 * the stream's lock, and its file gets them in the stream's encoding: the
 * bytes of a byte stream in one that writes ASCII as itself (the C locale's,
 * UTF-8), two bytes a character for a stream opened with "ccs=UTF-16LE". */

/* Sorts the whole table of `size` elements into ascending order. */
TRIS_EXPORT void triFusion(int64_t* A, size_t size);

/* Sorts the range [first, size) by halving it (the right half takes the odd
 * element), sorting both halves and merging them. Elements outside the range
 * are left untouched. A range of fewer than two elements, first >= size
 * included, reads nothing, so A may then be null. */
TRIS_EXPORT void sousTriFusion(int64_t* A, size_t first, size_t size);

/* Merges the ascending runs [first, middle) and [middle, size) into one
 * ascending run, through heap copies of both runs. Of two equal values the
 * one from the right run is placed first. Both copies are taken and
 * released on every call, and the trace is the same two lines. When one run
 * is empty the other is already in place: it is still copied, so that part
 * of A is read, but nothing in A is written. When both are empty nothing in
 * A is read or written, so A may then be null. Should the heap refuse the
 * copies, the runs are merged in place instead, with the same result and
 * the same trace. Bounds that are not first <= middle <= size end the
 * program with a message on stderr before anything is read or written. */
TRIS_EXPORT void fusion(int64_t* A, size_t first, size_t middle, size_t size);

/* The same three sorts with their trace sent to `trace` instead of stdout:
 * the same bytes, handed to that stream in blocks of whole lines, each
 * block under the stream's lock, all of it in the stream when the call
 * returns (flushing it is the caller's, as for any stdio output). A null
 * `trace` writes no trace at all, and the table is sorted the same. A write
 * error does not stop the sort; it is left on the stream's error flag, for
 * ferror(trace). A non-null `trace` must stay open for writing during the
 * call. Since 1.1.0. */
TRIS_EXPORT void triFusionFlux(int64_t* A, size_t size, FILE* trace);
TRIS_EXPORT void sousTriFusionFlux(int64_t* A, size_t first, size_t size,
                                   FILE* trace);
TRIS_EXPORT void fusionFlux(int64_t* A, size_t first, size_t middle,
                            size_t size, FILE* trace);

/* Copies mainT[id] .. mainT[id + size - 1] into underT[0] ..
 * underT[size - 1]. The two stretches must not overlap. A size of 0 reads
 * and writes nothing, whatever id is, so both tables may then be null. */
TRIS_EXPORT void copySousTable(const int64_t* mainT, int64_t* underT, size_t id,
                               size_t size);

#ifdef __cplusplus
}
#endif

#endif /* TRIS_TRIS_H */
