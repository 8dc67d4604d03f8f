#include "bench_tables.h"

#include <map>
#include <utility>

namespace {

// Each pool is made once and kept for the whole run. Making and freeing a
// pool of large tables for every benchmark call would move the C library's
// thresholds for taking large blocks from the system, and with them the
// cost of the merge sort's own blocks, by whatever ran before.
template <class Int, class MakePool>
const TablePool<Int>& keptPool(std::size_t length, Shape shape,
                               MakePool makePool) {
  static std::map<std::pair<std::size_t, Shape>, TablePool<Int>> pools;
  auto [at, made] = pools.try_emplace({length, shape});
  if (made) {
    at->second = makePool(length, shape, poolTables(length));
  }
  return at->second;
}

}  // namespace

const TablePool<std::int32_t>& int32Tables(std::size_t length, Shape shape) {
  return keptPool<std::int32_t>(length, shape, makeInt32Pool);
}

const TablePool<std::int64_t>& int64Tables(std::size_t length, Shape shape) {
  return keptPool<std::int64_t>(length, shape, makeInt64Pool);
}
