// Loads an exchange file with TJGdata::OpenTempFile, the way the rectangle tool does, and
// prints how long the load took (wall time, process CPU time and its user-mode part,
// measured inside the process), the count of every entity list and a checksum over the
// loaded values, so that nothing can be optimised away.
//
//   reader_load FILE
//
// The ANSI code page comes from LC_ALL as usual: run it under LC_ALL=ja_JP.SJIS for a
// file without a byte-order mark written in code page 932.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <type_traits>

#include <sys/resource.h>

#include "JwwGaibu.h"
#include "entity_kinds.h"
#include "record_fields.h"
#include "text_coding.h"

namespace {

// The process's CPU time in user mode, as the floor program measures it.
double UserSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec / 1e6;
}

// Adds every value in v: numbers as they are, texts by their length and last unit, structs
// through their fields, tables entry by entry.
template <class T>
void Add(double& sum, const T& v) {
  if constexpr (std::is_arithmetic_v<T>) {
    sum += static_cast<double>(v);
  } else if constexpr (std::is_same_v<T, std::u16string>) {
    sum += static_cast<double>(v.size());
    if (!v.empty()) sum += v.back();
  } else if constexpr (HasRecordFields<T>) {
    ForEachField(v, [&](std::string_view, const auto& field) { Add(sum, field); });
  } else {
    for (const auto& e : v) Add(sum, e);
  }
}

// Every loaded value: the object's values and tables, and every entity of every kind.
double Checksum(const TJGdata& d) {
  double s = 0.0;
  Add(s, d);
  Add(s, d.Mojisyu);
  Add(s, d.IPoints);
  for (int i = 0; i < d.EntN; ++i) Add(s, d.EntNo[static_cast<std::size_t>(i)]);
  ForEachKind([&](auto kind) {
    using K = decltype(kind);
    for (int i = 0; i < d.*K::count; ++i) Add(s, (d.*K::list)[static_cast<std::size_t>(i)]);
  });
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  // File names reach the library as UTF-16; on POSIX it turns them back into UTF-8.
  std::u16string path = text_coding::Utf16(argv[1]);
  TJGdata d;
  const char* outcome = "read";
  const double u0 = UserSeconds();
  const std::clock_t c0 = std::clock();
  auto t0 = std::chrono::steady_clock::now();
  try {
    d.OpenTempFile(path);
  } catch (const FloatOverflowError&) {
    outcome = "overflow";
  }
  auto t1 = std::chrono::steady_clock::now();
  const std::clock_t c1 = std::clock();
  const double u1 = UserSeconds();

  std::printf("seconds=%.6f\ncpu_seconds=%.6f\nuser_seconds=%.6f\noutcome=%s\nmojicode=%d\n",
              std::chrono::duration<double>(t1 - t0).count(),
              static_cast<double>(c1 - c0) / CLOCKS_PER_SEC, u1 - u0, outcome, d.MojiCode ? 1 : 0);
  const struct {
    const char* key;
    int n;
  } counts[] = {
      {"line", d.EntLineN}, {"circle", d.EntCircN}, {"arc", d.EntArcN},   {"text", d.EntTextN},
      {"point", d.EntPntN}, {"mark", d.EntMarkN},   {"dim", d.EntDimN},   {"block", d.EntBlkN},
      {"sld2", d.EntSld2N}, {"sld3", d.EntSld3N},   {"sld4", d.EntSld4N}, {"sldc", d.EntSldCN},
      {"slde", d.EntSldEN}, {"sldo", d.EntSldON},   {"sldg", d.EntSldGN}, {"entities", d.EntN}};
  for (const auto& c : counts) std::printf("%s=%d\n", c.key, c.n);
  std::printf("checksum=%.17g\n", Checksum(d));
  return 0;
}
