#ifndef TRIS_UTILS_H
#define TRIS_UTILS_H

#include <cstdint>

// Writes T[0] .. T[s - 1] to standard output, one value per line, each line
// being the decimal value, one space and a newline. A count of zero or less
// writes nothing and leaves T unread, so T may then be null.
void affichertab(const std::int32_t* T, std::int32_t s);

#endif  // TRIS_UTILS_H
