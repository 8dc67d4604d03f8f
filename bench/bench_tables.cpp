#include "bench_tables.h"

#include <functional>
#include <random>

namespace {

constexpr std::size_t kPoolElements = std::size_t{1} << 16;

template <class Int>
std::vector<Int> makeTable(std::size_t length, Order order,
                           std::mt19937_64& random) {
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

template <class Int>
TablePool<Int> makePool(std::size_t length, Order order) {
  std::mt19937_64 random(length);
  TablePool<Int> pool(std::max<std::size_t>(1, kPoolElements / length));
  for (std::vector<Int>& table : pool) {
    table = makeTable<Int>(length, order, random);
  }
  return pool;
}

}  // namespace

TablePool<std::int32_t> int32Tables(std::size_t length, Order order) {
  return makePool<std::int32_t>(length, order);
}

TablePool<std::int64_t> int64Tables(std::size_t length, Order order) {
  return makePool<std::int64_t>(length, order);
}
