#include <tris/utils.h>

#include <cstdint>
#include <cstdio>
#include <type_traits>

// The line format is printf's "%d", which takes an int.
static_assert(std::is_same_v<std::int32_t, int>,
              "the display format assumes int32_t is int");

void affichertab(const std::int32_t* T, std::int32_t s) {
  for (std::int32_t i = 0; i < s; ++i) {
    std::printf("%d \n", T[i]);
  }
}
