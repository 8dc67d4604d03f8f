// Runs a fuzz target's check on every file of the folders named on the
// command line, so the seed corpora are replayed by the ordinary test run on
// any compiler. A failing check aborts, naming its property; a run that
// finds no input at all fails too, so a corpus cannot go missing unseen.
#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size);

namespace {

// The files of `folder`, in name order. A folder that cannot be read ends
// the run with the reason: taken for an empty one, it would replay nothing
// and fail without saying why.
std::vector<std::string> filesIn(const std::string& folder) {
  const auto fail = [&folder](const char* what) {
    std::fprintf(stderr, "cannot %s %s: %s\n", what, folder.c_str(),
                 std::strerror(errno));
    std::exit(1);
  };
  DIR* const directory = ::opendir(folder.c_str());
  if (directory == nullptr) {
    fail("open");
  }
  std::vector<std::string> files;
  // readdir answers null both at the end and on an error; only errno,
  // cleared before each call, tells them apart.
  errno = 0;
  while (const dirent* entry = ::readdir(directory)) {
    if (entry->d_name[0] != '.') {
      files.push_back(folder + "/" + entry->d_name);
    }
    errno = 0;
  }
  if (errno != 0) {
    fail("read");
  }
  ::closedir(directory);
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::uint8_t> contentsOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    for (const std::string& path : filesIn(argv[i])) {
      const std::vector<std::uint8_t> input = contentsOf(path);
      std::fprintf(stderr, "replaying %s (%zu bytes)\n", path.c_str(),
                   input.size());
      LLVMFuzzerTestOneInput(input.data(), input.size());
      ++replayed;
    }
  }
  std::fprintf(stderr, "%zu inputs replayed\n", replayed);
  return replayed > 0 ? 0 : 1;
}
