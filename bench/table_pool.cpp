/*
 * Generates pools of input tables: the int64 pool comes from a generator seeded by the length, and
 * the int32 pool narrows that same pool, so equal arguments repeat the same inputs.
 */
#include "table_pool.h"

#include <algorithm>
#include <random>

std::size_t poolTables(std::size_t length) {
  // The inner max keeps a zero length from dividing by zero; the outer one still gives one table
  // when length exceeds kPoolElements.
  return std::max<std::size_t>(
      1, kPoolElements / std::max<std::size_t>(1, length));
}

TablePool<std::int64_t> makeInt64Pool(std::size_t length, Shape shape,
                                      std::size_t tables) {
  // Seeded once, before the loop: reseeding per table would restart the same random sequence each
  // time.
  std::mt19937_64 random(length);
  TablePool<std::int64_t> pool(tables);
  for (std::vector<std::int64_t>& table : pool) {
    table = makeTable(shape, length, random);
  }
  return pool;
}

TablePool<std::int32_t> makeInt32Pool(std::size_t length, Shape shape,
                                      std::size_t tables) {
  TablePool<std::int32_t> pool;
  for (const std::vector<std::int64_t>& wide :
       makeInt64Pool(length, shape, tables)) {
    // Sized up front because transform writes through existing elements and never grows the table.
    std::vector<std::int32_t>& table = pool.emplace_back(wide.size());
    std::transform(
        wide.begin(), wide.end(), table.begin(),
        [](std::int64_t value) { return static_cast<std::int32_t>(value); });
  }
  return pool;
}
