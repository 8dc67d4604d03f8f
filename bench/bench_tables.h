#ifndef TRIS_BENCH_BENCH_TABLES_H
#define TRIS_BENCH_BENCH_TABLES_H

#include <cstddef>
#include <cstdint>
#include <vector>

enum class Order { kRandom, kAscending, kDescending };

// Tables of a fixed seed, so every sort in a run sees the same input.
std::vector<std::int32_t> int32Table(std::size_t length, Order order);
std::vector<std::int64_t> int64Table(std::size_t length, Order order);

#endif  // TRIS_BENCH_BENCH_TABLES_H
