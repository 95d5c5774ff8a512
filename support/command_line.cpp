// How a Windows command line becomes its arguments, written once: the Win32 platform layer
// splits GetCommandLineW() with it, and the tests run it everywhere.
#include <string>
#include <string_view>
#include <vector>

#include "detail/platform.h"

namespace platform {

namespace {

constexpr bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

std::vector<std::u16string> SplitCommandLine(std::u16string_view line) {
  std::vector<std::u16string> args;
  std::size_t i = 0;
  // The program's name: up to the first blank outside double quotes, which are dropped;
  // backslashes are part of the path ("C:\Program Files\x.exe").
  {
    std::u16string name;
    bool quoted = false;
    for (; i < line.size() && (quoted || !IsBlank(line[i])); ++i) {
      if (line[i] == u'"') {
        quoted = !quoted;
      } else {
        name += line[i];
      }
    }
    args.push_back(std::move(name));
  }
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) break;
    std::u16string arg;
    bool quoted = false;
    while (i < line.size() && (quoted || !IsBlank(line[i]))) {
      std::size_t backslashes = 0;
      while (i < line.size() && line[i] == u'\\') ++backslashes, ++i;
      if (i < line.size() && line[i] == u'"') {
        // 2n backslashes and a quote: n backslashes, the quote opens or closes ("a\\"b c"
        // is a\b c); 2n + 1: n backslashes and a quote of the argument (a\"b is a"b).
        arg.append(backslashes / 2, u'\\');
        if (backslashes % 2 == 1) {
          arg += u'"';
        } else if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
          arg += u'"';  // "" within quotes: one quote, and still within ("a""b" is a"b)
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        arg.append(backslashes, u'\\');  // not before a quote: as they are (a\\b)
        if (i < line.size() && (quoted || !IsBlank(line[i]))) arg += line[i++];
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

}  // namespace platform
