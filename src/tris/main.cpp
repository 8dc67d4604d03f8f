#include <tris/tris.h>
#include <tris/utils.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Flushes the listing and returns the exit status. The listing is the
// program's only product: if it could not be written (a full disk, a closed
// descriptor), say so and fail instead of exiting 0. The system's reason is
// known only when the flush itself failed; an earlier failed write leaves
// just the stream's error flag, and errno by then says nothing about it.
int finishListing() {
  errno = 0;
  if (std::fflush(stdout) != 0) {
    const int flushError = errno;
    std::fprintf(stderr, "tri-demo: write error: %s\n",
                 std::strerror(flushError));
    return 1;
  }
  if (std::ferror(stdout) != 0) {
    std::fputs("tri-demo: write error\n", stderr);
    return 1;
  }
  return 0;
}

}  // namespace

int main() {
  std::int32_t T1[5] = {3, 2, 5, 1, 4};
  affichertab(T1, 5);
  std::putchar('\n');
  triInsertion(T1, 5);
  affichertab(T1, 5);
  return finishListing();
}
