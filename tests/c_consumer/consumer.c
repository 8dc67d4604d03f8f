/* A C99 program using the module through its headers and pkg-config: sorts
 * both kinds of table and writes them, so that the caller can compare the
 * output, the merge trace included, with what it must be. */
#include <stdint.h>
#include <stdio.h>
#include <tris/tris.h>
#include <tris/utils.h>

int main(void) {
  int32_t small[] = {4, -1, 3};
  int64_t wide[] = {7, 1, 9};
  int i;
  triInsertion(small, 3);
  affichertab(small, 3);
  triFusion(wide, 3);
  for (i = 0; i < 3; ++i) {
    printf("%lld\n", (long long)wide[i]);
  }
  return 0;
}
