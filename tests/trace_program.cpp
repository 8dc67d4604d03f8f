// Test helper: sets up standard output as its first argument says, then
// writes a line, sorts a descending table of the length given by its second
// argument with triFusion, writes the sorted table and a last line. The merge
// trace must come out whole and in order with the surrounding output,
// whatever the stream. Setups:
//   full, line, none  setvbuf with that buffering and stdio's own buffer;
//   tiny1, tiny7      full buffering in a buffer of 1 or 7 bytes;
//   freopen           stdout reopened on /dev/stdout first;
//   memstream         stdout pointed at an open_memstream stream for the
//                     run, whose text is then written to the real stdout;
//   wide              stdout made wide-oriented, as a first wprintf makes
//                     it, the program's own lines written with wprintf.
// Exits 1 if the table did not come out sorted, 4 (saying so on stderr) if
// stdout's error flag is set at the end, else 0.
#include <tris/tris.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// Writes one line of the program's own output to stdout: as wide
// characters when stdout is wide-oriented, where printf writes nothing.
void writeLine(const std::string& line) {
  if (std::fwide(stdout, 0) > 0) {
    std::wprintf(L"%s\n", line.c_str());
  } else {
    std::printf("%s\n", line.c_str());
  }
}

bool sortAndWrite(std::size_t length) {
  std::vector<std::int64_t> table(length);
  for (std::size_t i = 0; i < length; ++i) {
    table[i] = static_cast<std::int64_t>(length - i);
  }
  writeLine("before");
  triFusion(table.data(), table.size());
  for (const std::int64_t value : table) {
    writeLine(std::to_string(value));
  }
  writeLine("after");
  return std::is_sorted(table.begin(), table.end());
}

// The run with stdout pointed at a memory stream; its text then goes out.
bool sortIntoMemory(std::size_t length) {
  char* text = nullptr;
  std::size_t textLength = 0;
  std::FILE* const memory = ::open_memstream(&text, &textLength);
  if (memory == nullptr) {
    std::exit(2);
  }
  std::FILE* const original = stdout;
  stdout = memory;  // glibc's stdout is an assignable variable
  const bool sorted = sortAndWrite(length);
  stdout = original;
  std::fclose(memory);
  std::fwrite(text, 1, textLength, stdout);
  std::free(text);  // NOLINT(cppcoreguidelines-no-malloc)
  return sorted;
}

bool setUpStdout(const std::string& setup) {
  static char tiny[7];
  if (setup == "full" || setup == "line" || setup == "none") {
    const int mode = setup == "full"   ? _IOFBF
                     : setup == "line" ? _IOLBF
                                       : _IONBF;
    return std::setvbuf(stdout, nullptr, mode, BUFSIZ) == 0;
  }
  if (setup == "tiny1" || setup == "tiny7") {
    return std::setvbuf(stdout, tiny, _IOFBF, setup == "tiny1" ? 1 : 7) == 0;
  }
  if (setup == "freopen") {
    return std::freopen("/dev/stdout", "w", stdout) != nullptr;
  }
  if (setup == "wide") {
    return std::fwide(stdout, 1) > 0;
  }
  return setup == "memstream";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || !setUpStdout(argv[1])) {
    std::fprintf(stderr,
                 "usage: trace_program "
                 "full|line|none|tiny1|tiny7|freopen|memstream|wide LENGTH\n");
    return 2;
  }
  const auto length =
      static_cast<std::size_t>(std::strtoul(argv[2], nullptr, 10));
  const bool sorted = std::strcmp(argv[1], "memstream") == 0
                          ? sortIntoMemory(length)
                          : sortAndWrite(length);
  std::fflush(stdout);
  if (!sorted) {
    return 1;
  }
  if (std::ferror(stdout) != 0) {
    std::fputs("stdout error flagged\n", stderr);
    return 4;
  }
  return 0;
}
