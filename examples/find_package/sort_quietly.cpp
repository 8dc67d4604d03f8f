// Sorts a table with the merge sort and prints it, leaving the trace out.
#include <tris/tris.h>

#include <cstdint>
#include <cstdio>
#include <vector>

int main() {
  std::vector<std::int64_t> table = {42, -7, 19, 0, 3};
  triFusionFlux(table.data(), table.size(), nullptr);  // no trace
  for (const std::int64_t value : table) {
    std::printf("%lld\n", static_cast<long long>(value));
  }
}
