#ifndef TRIS_BENCH_TABLE_POOL_H
#define TRIS_BENCH_TABLE_POOL_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "table_shapes.h"

template <class Int>
using TablePool = std::vector<std::vector<Int>>;

// Sorting one same small table over and over would let the branch predictor
// learn its comparisons and flatter the branchy sorts; a pool of some 2^16
// elements in all is past what it learns and still fits in the L2 cache.
inline constexpr std::size_t kPoolElements = std::size_t{1} << 16;

// The shapes the benchmarks measure: random input, the ordered shapes where
// a sort that notices order can do less work, and those that are hard for
// the merge sort's placement choices.
inline constexpr Shape kBenchShapes[] = {
    Shape::kRandom,        Shape::kAscending,    Shape::kDescending,
    Shape::kOrganPipe,     Shape::kFewUnique16,  Shape::kInterleavedHalves,
    Shape::kEvensThenOdds, Shape::kSawtooth1024, Shape::kZeros45,
    Shape::kZeros55};

// How many tables of `length` elements make up such a pool: at least one.
std::size_t poolTables(std::size_t length);

// `tables` tables of the shape, from a seed fixed by the length, so that
// every sort and every process sees the same inputs. The int32 tables are
// the int64 ones narrowed (see makeTable).
TablePool<std::int64_t> makeInt64Pool(std::size_t length, Shape shape,
                                      std::size_t tables);
TablePool<std::int32_t> makeInt32Pool(std::size_t length, Shape shape,
                                      std::size_t tables);

#endif  // TRIS_BENCH_TABLE_POOL_H
