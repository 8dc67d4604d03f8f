#include "bench_tables.h"

#include <functional>
#include <map>
#include <random>
#include <utility>

namespace {

constexpr std::size_t kPoolElements = std::size_t{1} << 16;
constexpr std::uint64_t kFewUniqueValues = 16;

template <class Int>
std::vector<Int> makeTable(std::size_t length, Shape shape,
                           std::mt19937_64& random) {
  std::vector<Int> table(length);
  std::generate(table.begin(), table.end(), [&] {
    const std::uint64_t value = random();
    return static_cast<Int>(
        shape == Shape::kFewUnique ? value % kFewUniqueValues : value);
  });
  const auto middle = table.begin() + static_cast<std::ptrdiff_t>(length / 2);
  switch (shape) {
    case Shape::kAscending:
      std::sort(table.begin(), table.end());
      break;
    case Shape::kDescending:
      std::sort(table.begin(), table.end(), std::greater<>());
      break;
    case Shape::kOrganPipe:  // up, then down
      std::sort(table.begin(), middle);
      std::sort(middle, table.end(), std::greater<>());
      break;
    case Shape::kRandom:
    case Shape::kFewUnique:
      break;
  }
  return table;
}

template <class Int>
TablePool<Int> makePool(std::size_t length, Shape shape) {
  std::mt19937_64 random(length);
  TablePool<Int> pool(std::max<std::size_t>(1, kPoolElements / length));
  for (std::vector<Int>& table : pool) {
    table = makeTable<Int>(length, shape, random);
  }
  return pool;
}

// Each pool is made once and kept for the whole run. Making and freeing a
// pool of large tables for every benchmark call would move the C library's
// thresholds for taking large blocks from the system, and with them the
// cost of the merge sort's own blocks, by whatever ran before.
template <class Int>
const TablePool<Int>& keptPool(std::size_t length, Shape shape) {
  static std::map<std::pair<std::size_t, Shape>, TablePool<Int>> pools;
  auto [at, made] = pools.try_emplace({length, shape});
  if (made) {
    at->second = makePool<Int>(length, shape);
  }
  return at->second;
}

}  // namespace

const char* shapeName(Shape shape) {
  switch (shape) {
    case Shape::kRandom:
      return "random";
    case Shape::kAscending:
      return "ascending";
    case Shape::kDescending:
      return "descending";
    case Shape::kOrganPipe:
      return "organ_pipe";
    case Shape::kFewUnique:
      return "few_unique";
  }
  return "?";
}

const TablePool<std::int32_t>& int32Tables(std::size_t length, Shape shape) {
  return keptPool<std::int32_t>(length, shape);
}

const TablePool<std::int64_t>& int64Tables(std::size_t length, Shape shape) {
  return keptPool<std::int64_t>(length, shape);
}
