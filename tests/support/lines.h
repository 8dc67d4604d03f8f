#ifndef TRIS_TESTS_LINES_H
#define TRIS_TESTS_LINES_H

#include <string_view>
#include <vector>

// The lines of `text`, each with its newline; an unterminated last line
// comes last, without one.
std::vector<std::string_view> splitLines(std::string_view text);

#endif  // TRIS_TESTS_LINES_H
