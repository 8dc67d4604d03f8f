#include "bench_tables.h"

#include <algorithm>
#include <functional>
#include <random>

namespace {

template <class Int>
std::vector<Int> makeTable(std::size_t length, Order order) {
  std::mt19937_64 random(length);
  std::vector<Int> table(length);
  std::generate(table.begin(), table.end(),
                [&] { return static_cast<Int>(random()); });
  if (order == Order::kAscending) {
    std::sort(table.begin(), table.end());
  } else if (order == Order::kDescending) {
    std::sort(table.begin(), table.end(), std::greater<>());
  }
  return table;
}

}  // namespace

std::vector<std::int32_t> int32Table(std::size_t length, Order order) {
  return makeTable<std::int32_t>(length, order);
}

std::vector<std::int64_t> int64Table(std::size_t length, Order order) {
  return makeTable<std::int64_t>(length, order);
}
