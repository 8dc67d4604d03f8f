/* Sorts two tables and prints them on stdout, with the merge sort's trace
 * on stderr. Build it with pkg-config:
 *   cc sort_with_trace.c $(pkg-config --cflags --libs tris) -o sort_with_trace
 */
#include <stdio.h>
#include <tris/tris.h>
#include <tris/utils.h>

int main(void) {
  int32_t small[] = {3, 1, 2};
  int64_t wide[] = {7, 1, 9};
  int i;
  triInsertion(small, 3);
  affichertab(small, 3);
  triFusionFlux(wide, 3, stderr); /* ten trace lines, on stderr */
  for (i = 0; i < 3; ++i) {
    printf("%lld\n", (long long)wide[i]);
  }
  return 0;
}
