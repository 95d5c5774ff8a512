// The calls of calls.h made through the C++ library, with the dump of every value that
// capi_test.c makes through the C interface, walked here from the table of record fields.
// Usage: reference FIXTURE SAVED DUMP (file names in the working folder).
#include <array>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "JwwGaibu.h"
#include "entity_kinds.h"
#include "record_fields.h"
#include "text_coding.h"

namespace {

std::FILE* out;

template <class T>
void Put(const T& v) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int>) {
    std::fprintf(out, " %d", static_cast<int>(v));
  } else if constexpr (std::is_same_v<T, double>) {
    std::fprintf(out, " %.17g", v);
  } else if constexpr (std::is_same_v<T, std::u16string>) {
    std::fprintf(out, " \"%s\"", text_coding::Utf8(v).c_str());
  } else if constexpr (HasRecordFields<T>) {
    ForEachField(v, [](std::string_view, const auto& field) { Put(field); });
  } else {
    for (const auto& e : v) Put(e);  // a table
  }
}

void Dump(const TJGdata& jg) {
  ForEachField(jg, [](std::string_view name, const auto& value) {
    if constexpr (!std::is_same_v<std::remove_cvref_t<decltype(value)>,
                                  TJwwEntLine>) {  // EntSunLine
      std::fprintf(out, "%.*s", static_cast<int>(name.size()), name.data());
      Put(value);
      std::fprintf(out, "\n");
    }
  });
  ForEachKind([&](auto kind) {
    using K = decltype(kind);
    std::fprintf(out, "%s %d\n", K::name.data(), jg.*K::count);
    for (int i = 0; i < jg.*K::count; ++i)
      Put((jg.*K::list)[static_cast<std::size_t>(i)]), std::fprintf(out, "\n");
  });
  std::fprintf(out, "EntNo %d\n", jg.EntN);
  for (int i = 0; i < jg.EntN; ++i) Put(jg.EntNo[static_cast<std::size_t>(i)]);
  std::fprintf(out, "\n");
  std::fprintf(out, "Mojisyu %d\n", static_cast<int>(jg.Mojisyu.size()));
  for (const auto& m : jg.Mojisyu) Put(m), std::fprintf(out, "\n");
  std::fprintf(out, "IPoints %d\n", static_cast<int>(jg.IPoints.size()));
  for (const auto& p : jg.IPoints) Put(p), std::fprintf(out, "\n");
  std::fprintf(out, "t_PLine %d\n", static_cast<int>(jg.t_PLine.size()));
  for (const auto& p : jg.t_PLine) Put(p), std::fprintf(out, "\n");
  std::fprintf(out, "t_Mem %d\n", jg.t_MemN);
  for (int i = 0; i < jg.t_MemN; ++i)
    Put(jg.t_Mem[static_cast<std::size_t>(i)]), std::fprintf(out, "\n");
}

}  // namespace

#define CALL(name, ...) jg.name(__VA_ARGS__)
#define CALL0(name) jg.name()
#define CALLW(name, ...) jg.name(__VA_ARGS__)
#define TXT(s) u"" s
#define WTXT(s) u"" s

int main(int argc, char** argv) {
  if (argc != 4) return std::fprintf(stderr, "usage: reference FIXTURE SAVED DUMP\n"), 2;
  TJGdata jg;
  jg.OpenTempFile(text_coding::Utf16(argv[1]));
  // The five-flag S_Attr of the C interface is the C++ one of five integers.
#define S_Attr5 S_Attr
#include "calls.h"
#undef S_Attr5
  out = std::fopen(argv[3], "wb");
  if (out == nullptr) return 2;
  Dump(jg);
  std::fclose(out);
  return jg.SaveTempFile(text_coding::Utf16(argv[2])) ? 0 : 1;
}
