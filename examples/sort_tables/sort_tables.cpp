#include <tris/tris.h>   // triInsertion, triFusion, triFusionFlux
#include <tris/utils.h>  // affichertab

#include <cstdio>

int main() {
  int32_t small[] = {3, 1, 2};
  int64_t wide[] = {3, 1, 2};
  triInsertion(small, 3);
  affichertab(small, 3);
  triFusion(wide, 3);               // its trace on standard output
  triFusionFlux(wide, 3, nullptr);  // the same sort, without a trace
  for (const long long value : wide) std::printf("%lld ", value);
  std::printf("\n");
}
