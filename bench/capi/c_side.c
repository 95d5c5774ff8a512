/* The C side of scripts/bench-c.sh: exchange_OpenTempFile, then every stored line's
 * coordinates summed from the array exchange_EntLine hands out, timed inside the process.
 *   capi_bench_c FILE   prints seconds= and a checksum */
#include <stdio.h>
#include <time.h>

#include "exchange_c.h"

static double now(void) {
  struct timespec t;
  timespec_get(&t, TIME_UTC);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

int main(int argc, char** argv) {
  exchange_data* h;
  exchange_line* lines;
  int32_t n, i;
  double sum = 0, start;
  if (argc != 2) return fprintf(stderr, "usage: %s FILE\n", argv[0]), 2;
  start = now();
  if (exchange_create(&h) != EXCHANGE_OK || exchange_OpenTempFile(h, argv[1]) != EXCHANGE_OK ||
      exchange_EntLine(h, &lines, &n) != EXCHANGE_OK)
    return fprintf(stderr, "%s\n", exchange_last_message()), 1;
  for (i = 0; i < n; ++i) sum += lines[i].x1 + lines[i].y1 + lines[i].x2 + lines[i].y2;
  printf("seconds=%.6f\nchecksum=%.17g\n", now() - start, sum);
  exchange_destroy(h);
  return 0;
}
