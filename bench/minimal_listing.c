/* The smallest honest C program that prints the demonstration's listing:
 * the same table, the same printf calls, the same sort. Its instruction count
 * is the floor that tri-demo is measured against. */
#include <stdio.h>

static void show(const int* t, int n) {
  for (int i = 0; i < n; ++i) printf("%d \n", t[i]);
}

int main(void) {
  int t[5] = {3, 2, 5, 1, 4};
  show(t, 5);
  putchar('\n');
  for (int i = 1; i < 5; ++i) {
    int key = t[i], j = i - 1;
    while (j >= 0 && key < t[j]) {
      t[j + 1] = t[j];
      --j;
    }
    t[j + 1] = key;
  }
  show(t, 5);
  return 0;
}
