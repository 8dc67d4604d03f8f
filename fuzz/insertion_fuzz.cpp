// Sorts the input bytes, read as int32 values, with triInsertion and checks
// the result against std::sort, and that nothing is written.
#include <tris/tris.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "capture_stdout.h"
#include "fuzz_check.h"
#include "oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::vector<std::int32_t> table(size / sizeof(std::int32_t));
  if (!table.empty()) {
    std::memcpy(table.data(), data, table.size() * sizeof(std::int32_t));
  }
  const std::vector<std::int32_t> expected = sortedCopy(table);

  static StdoutCapture capture;
  const std::string out = capture.run([&] {
    triInsertion(table.data(), static_cast<std::int32_t>(table.size()));
  });

  requireThat(table == expected, "the table is the sorted input");
  requireThat(out.empty(), "the insertion sort writes nothing");
  return 0;
}
