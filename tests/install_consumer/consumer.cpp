// Uses every public function once, beside a utils.h of its own; exits 0 only
// if both sorts worked and the header's version is the package's.
#include <tris/tris.h>
#include <tris/utils.h>

#include <cstdint>
#include <string>

#include "utils.h"

int main() {
  std::int32_t small[] = {4, -1, 3};
  triInsertion(small, 3);
  affichertab(small, 3);
  std::int64_t wide[] = {5, 3, -(std::int64_t{1} << 40), 7};
  sousTriFusion(wide, 2, 4);
  triFusion(wide, 4);
  std::int64_t runs[] = {1, 4, 2, 3};
  fusion(runs, 0, 2, 4);
  std::int64_t copy[2] = {};
  copySousTable(runs, copy, 1, 2);
  const bool sorted = small[0] == -1 && small[1] == 3 && small[2] == 4 &&
                      wide[0] < 0 && wide[1] == 3 && wide[2] == 5 &&
                      wide[3] == 7 && copy[0] == 2 && copy[1] == 3;
  const std::string version = std::to_string(TRIS_VERSION_MAJOR) + "." +
                              std::to_string(TRIS_VERSION_MINOR) + "." +
                              std::to_string(TRIS_VERSION_PATCH);
  const bool versionMatches = version == TRIS_PACKAGE_VERSION;
  return sorted && versionMatches && consumerUtilsSeen() ? 0 : 1;
}
