// Sorts two tables with the merge sort, the first with its trace on
// standard output and the second without, then prints both.
#include <tris/tris.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {
void print(const std::vector<std::int64_t>& table) {
  for (const std::int64_t value : table) {
    std::printf("%lld ", static_cast<long long>(value));
  }
  std::printf("\n");
}
}  // namespace

int main() {
  std::vector<std::int64_t> traced = {3, 1, 2};
  std::vector<std::int64_t> quiet = {42, -7, 19, 0, 3};
  triFusion(traced.data(), traced.size());  // 4 * 3 - 2 lines of trace
  triFusionFlux(quiet.data(), quiet.size(), nullptr);  // no trace
  print(traced);
  print(quiet);
}
