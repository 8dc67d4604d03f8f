#ifndef TRIS_TESTS_TABLE_SHAPES_H
#define TRIS_TESTS_TABLE_SHAPES_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <random>
#include <vector>

// Input shapes that stress different paths of a sort.
enum class Shape {
  kRandomFullRange,
  kFewDistinct,
  kAscending,
  kDescending,
  kAllEqual,
  kPipeOrgan,
  kSaw,
  kExtremesAndWide,  // INT64_MIN, INT64_MAX and values beyond 32 bits
};

const char* shapeName(Shape shape);

// Test names and failure messages show a shape by its name.
void PrintTo(Shape shape, std::ostream* out);

std::vector<std::int64_t> makeTable(Shape shape, std::size_t length,
                                    std::mt19937_64& random);

#endif  // TRIS_TESTS_TABLE_SHAPES_H
