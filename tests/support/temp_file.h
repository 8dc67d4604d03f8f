#ifndef TRIS_TESTS_TEMP_FILE_H
#define TRIS_TESTS_TEMP_FILE_H

#include <string>

// Creates a file under /tmp that no path names any more, open for reading and
// writing and closed on exec; it disappears with its last descriptor. Throws
// std::runtime_error when none can be made.
int openAnonymousTempFile();

// Everything the descriptor's file holds, read from offset 0.
std::string readWholeFile(int fd);

#endif  // TRIS_TESTS_TEMP_FILE_H
