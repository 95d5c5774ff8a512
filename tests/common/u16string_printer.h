// How every test prints a std::u16string when a check fails: as UTF-8 between u"...", so
// that Japanese text reads as itself instead of as \xFF2D escapes. Quotes, backslashes,
// control characters and lone surrogates are escaped, so strings that differ only in them
// still print differently. The test build hands this header to the compiler ahead of every
// test source, so that all of them see the same printer.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

namespace test_common {

/// Calls f with each code point of s: a surrogate pair as one, a lone surrogate as itself.
template <class F>
void ForEachCodePoint(std::u16string_view s, F&& f) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    }
    f(c);
  }
}

/// Appends c as UTF-8 (a lone surrogate as its three bytes). Written here rather than taken
/// from support's text_coding.h on purpose: tests compare the library's UTF-8 against it.
inline void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

/// s as UTF-8, for comparing output lines with UTF-8 literals.
inline std::string Utf8(std::u16string_view s) {
  std::string out;
  ForEachCodePoint(s, [&out](char32_t c) { AppendUtf8(c, out); });
  return out;
}

}  // namespace test_common

namespace testing::internal {

template <>
class UniversalPrinter<std::u16string> {
public:
  static void Print(const std::u16string& s, std::ostream* os) {
    std::string out = "u\"";
    test_common::ForEachCodePoint(s, [&out](char32_t c) {
      if (c == u'"' || c == u'\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c == u'\r') {
        out += "\\r";
      } else if (c == u'\n') {
        out += "\\n";
      } else if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%X", static_cast<unsigned>(c));
        out += buf;
      } else {
        test_common::AppendUtf8(c, out);
      }
    });
    *os << out << '"';
  }
};

}  // namespace testing::internal
