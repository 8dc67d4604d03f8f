// Test helper: runs the merge sort beside other threads that use stdout.
//   trace_threads_program printer|sorters cold|warm LENGTH LINES
// printer: one thread sorts a table of LENGTH with triFusion while another
//          writes LINES numbered lines "other N", by turns through printf,
//          puts and fwrite;
// sorters: two threads each sort a table of LENGTH of their own.
// warm writes a first line "start" before the threads start, so that stdout
// has its buffer already; cold leaves stdout untouched until then. The main
// thread writes "done" after both have ended. Exits 1 if a table did not
// come out sorted.
#include <tris/tris.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Holds every thread back until all are ready, so that they overlap.
class StartLine {
 public:
  explicit StartLine(int runners) : waiting_(runners) {}
  void arriveAndWait() {
    waiting_.fetch_sub(1);
    while (waiting_.load() > 0) {
      std::this_thread::yield();
    }
  }

 private:
  std::atomic<int> waiting_;
};

void sortDescending(std::size_t length, StartLine& start, bool& sorted) {
  std::vector<std::int64_t> table(length);
  for (std::size_t i = 0; i < length; ++i) {
    table[i] = static_cast<std::int64_t>(length - i);
  }
  start.arriveAndWait();
  triFusion(table.data(), table.size());
  sorted = std::is_sorted(table.begin(), table.end());
}

void writeNumberedLines(long lines, StartLine& start) {
  start.arriveAndWait();
  char line[32];
  for (long i = 0; i < lines; ++i) {
    switch (i % 3) {
      case 0:
        std::printf("other %ld\n", i);
        break;
      case 1:
        std::snprintf(line, sizeof line, "other %ld", i);
        std::puts(line);
        break;
      default: {
        const int length = std::snprintf(line, sizeof line, "other %ld\n", i);
        std::fwrite(line, 1, static_cast<std::size_t>(length), stdout);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool printer = argc == 5 && std::strcmp(argv[1], "printer") == 0;
  const bool sorters = argc == 5 && std::strcmp(argv[1], "sorters") == 0;
  if (!printer && !sorters) {
    std::fprintf(stderr,
                 "usage: trace_threads_program printer|sorters cold|warm "
                 "LENGTH LINES\n");
    return 2;
  }
  if (std::strcmp(argv[2], "warm") == 0) {
    std::printf("start\n");
  }
  const auto length =
      static_cast<std::size_t>(std::strtoul(argv[3], nullptr, 10));
  const long lines = std::strtol(argv[4], nullptr, 10);

  StartLine start(2);
  bool firstSorted = false;
  bool secondSorted = true;
  std::thread first(sortDescending, length, std::ref(start),
                    std::ref(firstSorted));
  std::thread second =
      printer ? std::thread(writeNumberedLines, lines, std::ref(start))
              : std::thread(sortDescending, length, std::ref(start),
                            std::ref(secondSorted));
  first.join();
  second.join();
  std::printf("done\n");
  return firstSorted && secondSorted ? 0 : 1;
}
