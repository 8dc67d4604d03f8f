#ifndef TRIS_TESTS_TABLE_SHAPES_H
#define TRIS_TESTS_TABLE_SHAPES_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <random>
#include <vector>

// The input shapes, one list for the tests and the benchmarks: each stresses
// another path of a sort. In a table of n elements, element i is:
enum class Shape {
  kRandom,           // drawn from the engine, over the whole int64 range
  kAscending,        // 3i - n: strictly ascending
  kDescending,       // n - 3i: strictly descending
  kOrganPipe,        // i in the first half, n - i after: up, then down
  kAllEqual,         // -5
  kFewUnique4,       // one of -1, 0, 1, 2 (drawn mod 4, less one)
  kFewUnique16,      // drawn mod 16: 0 to 15
  kSawtooth17,       // i mod 17: short ascending runs
  kSawtooth1024,     // i mod 1024
  kExtremesAndWide,  // INT64_MIN, INT64_MAX and values beyond 32 bits
  // Two ascending halves made of stretches of equal values, whose values
  // alternate between the halves stretch by stretch. Stretch k (k = 0, 1,
  // 2, ...) holds the value k, 31 + (a draw mod 10) times: the even
  // stretches fill the first n / 2 places, the odd ones the rest, each half
  // cutting its last stretch short where it is full. Nearly every split of
  // a sorted half falls inside a stretch, so the two runs of its merges
  // meet on equal values.
  kInterleavedHalves,
  kEvensThenOdds,  // 0, 2, 4, ... in the first (n + 1) / 2 places, then 1, 3,
                   // 5, ...
  kZeros45,        // 0 when a draw mod 100 is below 45, else a second draw, as
                   // kRandom
  kZeros55,        // the same with 55: a zero in 55 % of the places
};

inline constexpr Shape kAllShapes[] = {Shape::kRandom,
                                       Shape::kAscending,
                                       Shape::kDescending,
                                       Shape::kOrganPipe,
                                       Shape::kAllEqual,
                                       Shape::kFewUnique4,
                                       Shape::kFewUnique16,
                                       Shape::kSawtooth17,
                                       Shape::kSawtooth1024,
                                       Shape::kExtremesAndWide,
                                       Shape::kInterleavedHalves,
                                       Shape::kEvensThenOdds,
                                       Shape::kZeros45,
                                       Shape::kZeros55};

// The shape's name in snake case ("interleaved_halves"), as tests, benchmark
// series and reports show it; shapeNamed reads it back, and returns false
// for a name no shape has.
const char* shapeName(Shape shape);
bool shapeNamed(const char* name, Shape* shape);

// Test names and failure messages show a shape by its name.
void PrintTo(Shape shape, std::ostream* out);

// A table of `length` elements of the shape. Draws are the engine's own
// outputs, never a standard distribution's, whose results differ between
// standard libraries: one seed gives the same table everywhere. Apart from
// kRandom, kZeros45, kZeros55 and kExtremesAndWide, every value lies within
// 3 * length of zero, so a table of up to 2^29 elements keeps its order when
// narrowed to int32.
std::vector<std::int64_t> makeTable(Shape shape, std::size_t length,
                                    std::mt19937_64& random);

#endif  // TRIS_TESTS_TABLE_SHAPES_H
