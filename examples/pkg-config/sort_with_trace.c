/* Sorts two tables and prints them on stdout, with the merge sort's trace
 * in the file trace.txt. */
#include <stdio.h>
#include <tris/tris.h>
#include <tris/utils.h>

int main(void) {
  int32_t small[] = {3, 1, 2};
  int64_t wide[] = {7, 1, 9};
  FILE* trace = fopen("trace.txt", "w");
  int i;
  if (trace == NULL) {
    perror("trace.txt");
    return 1;
  }
  triInsertion(small, 3);
  affichertab(small, 3);
  triFusionFlux(wide, 3, trace); /* ten trace lines, into trace.txt */
  if (fclose(trace) != 0) {
    perror("trace.txt");
    return 1;
  }
  for (i = 0; i < 3; ++i) {
    printf("%lld\n", (long long)wide[i]);
  }
  return 0;
}
