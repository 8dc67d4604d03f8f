#ifndef TRIS_TRIS_H
#define TRIS_TRIS_H

#include <cstdint>

// Sorts A[0] .. A[n - 1] in place into ascending order by straight insertion.
// Stable; writes nothing; a count of one or less leaves A unread.
void triInsertion(std::int32_t* A, std::int32_t n);

#endif  // TRIS_TRIS_H
