#ifndef TRIS_UTILS_H
#define TRIS_UTILS_H

/* Plain C declarations, callable from C and C++ alike. */
/* C has no <cstdint>. */
#include <stdint.h> /* NOLINT(modernize-deprecated-headers) */
#include <tris/tris_export.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes T[0] .. T[s - 1] to standard output, one value per line, each line
 * being the decimal value, one space and a newline. A count of zero or less
 * writes nothing and leaves T unread, so T may then be null. */
TRIS_EXPORT void affichertab(const int32_t* T, int32_t s);

#ifdef __cplusplus
}
#endif

#endif /* TRIS_UTILS_H */
