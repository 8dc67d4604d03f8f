// Test helper: sorts a descending table of LENGTH elements with triFusion on
// a thread whose whole stack is BYTES bytes. Exits 0 when the table came
// out sorted, 1 when not, 2 when the thread could not be made; a stack too
// small ends it by SIGSEGV.
//   small_stack_program BYTES LENGTH
#include <pthread.h>
#include <tris/tris.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void* sortTable(void* table) {
  auto& values = *static_cast<std::vector<std::int64_t>*>(table);
  triFusion(values.data(), values.size());
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: small_stack_program BYTES LENGTH\n", stderr);
    return 2;
  }
  const std::size_t stackBytes = std::strtoul(argv[1], nullptr, 10);
  std::vector<std::int64_t> table(std::strtoul(argv[2], nullptr, 10));
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = -static_cast<std::int64_t>(i);
  }
  pthread_attr_t attributes;
  pthread_t thread;
  if (pthread_attr_init(&attributes) != 0 ||
      pthread_attr_setstacksize(&attributes, stackBytes) != 0 ||
      pthread_create(&thread, &attributes, sortTable, &table) != 0 ||
      pthread_join(thread, nullptr) != 0) {
    std::fputs("cannot run the sorting thread\n", stderr);
    return 2;
  }
  return std::is_sorted(table.begin(), table.end()) ? 0 : 1;
}
