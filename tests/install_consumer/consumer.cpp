// Uses every installed function once; exits 0 only if both sorts worked.
#include <cstdint>

#include "tris.h"
#include "utils.h"

int main() {
  std::int32_t small[] = {4, -1, 3};
  triInsertion(small, 3);
  affichertab(small, 3);
  std::int64_t wide[] = {5, 3, -(std::int64_t{1} << 40)};
  triFusion(wide, 3);
  const bool sorted = small[0] == -1 && small[1] == 3 && small[2] == 4 &&
                      wide[0] < 0 && wide[1] == 3 && wide[2] == 5;
  return sorted ? 0 : 1;
}
