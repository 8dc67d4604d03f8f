#include "tris.h"

void triInsertion(std::int32_t* A, std::int32_t n) {
  for (std::int32_t i = 1; i < n; ++i) {
    const std::int32_t cle = A[i];
    std::int32_t j = i - 1;
    while (j >= 0 && cle < A[j]) {
      A[j + 1] = A[j];
      --j;
    }
    A[j + 1] = cle;
  }
}
