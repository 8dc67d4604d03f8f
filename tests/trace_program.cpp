// Test helper: sets the buffering of standard output named by its first
// argument (full, line or none), then writes a line, sorts a descending table
// of the length given by its second argument with triFusion, writes the
// sorted table and a last line. The merge trace must come out whole and in
// order with the surrounding output, whatever the buffering.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tris.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: trace_program full|line|none LENGTH\n");
    return 2;
  }
  int mode = _IOFBF;
  if (std::strcmp(argv[1], "line") == 0) {
    mode = _IOLBF;
  } else if (std::strcmp(argv[1], "none") == 0) {
    mode = _IONBF;
  }
  if (std::setvbuf(stdout, nullptr, mode, BUFSIZ) != 0) {
    return 2;
  }
  const auto length =
      static_cast<std::size_t>(std::strtoul(argv[2], nullptr, 10));
  std::vector<std::int64_t> table(length);
  for (std::size_t i = 0; i < length; ++i) {
    table[i] = static_cast<std::int64_t>(length - i);
  }
  std::printf("before\n");
  triFusion(table.data(), table.size());
  for (const std::int64_t value : table) {
    std::printf("%lld\n", static_cast<long long>(value));
  }
  std::printf("after\n");
  return 0;
}
