// The C++ side of scripts/bench-c.sh, timed inside the process:
//   capi_bench_cpp load FILE   OpenTempFile, then every stored line's coordinates summed
//   capi_bench_cpp build N     N lines written with S_Line
// Prints seconds=, load_seconds= (the load alone) and a checksum.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "JwwGaibu.h"
#include "text_coding.h"

int main(int argc, char** argv) {
  if (argc != 3) return std::fprintf(stderr, "usage: %s load FILE | build N\n", argv[0]), 2;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  TJGdata jg;
  double sum = 0;
  double load = 0;
  if (std::string_view(argv[1]) == "load") {
    jg.OpenTempFile(text_coding::Utf16(argv[2]));
    load = std::chrono::duration<double>(Clock::now() - start).count();
    for (int i = 0; i < jg.EntLineN; ++i) {
      const TJwwEntLine& l = jg.EntLine[static_cast<std::size_t>(i)];
      sum += l.x1 + l.y1 + l.x2 + l.y2;
    }
  } else {
    const int n = std::atoi(argv[2]);
    jg.S_Init();
    for (int i = 0; i < n; ++i) jg.S_Line(i, i * 0.5, i + 1, i * 0.5 + 2);
    sum = jg.t_MemN;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("seconds=%.6f\nload_seconds=%.6f\nchecksum=%.17g\n", seconds, load, sum);
  return 0;
}
