// The number routines every field of the exchange file goes through, against references
// of our own: StrToFloatVal against the C library's correctly rounded strtod on texts that
// a small grammar check accepts, StrToIntVal against a plain re-implementation of the
// integer syntax, and both text round trips. Each input byte becomes one code unit, except
// that the byte 0xFF followed by two bytes stands for any code unit (a full-width blank,
// a surrogate, ...).
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "checks.h"

namespace {

using fuzz_checks::Expect;

std::u16string Units(const std::uint8_t* data, std::size_t size) {
  std::u16string s;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF && i + 2 < size) {
      s += static_cast<char16_t>(data[i + 1] | data[i + 2] << 8);
      i += 2;
    } else {
      s += static_cast<char16_t>(data[i]);
    }
  }
  return s;
}

bool Digit(char16_t c) { return c >= u'0' && c <= u'9'; }

int HexDigit(char16_t c) {
  if (Digit(c)) return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The real-number syntax; on success *ascii is the text without its leading blanks.
bool RealSyntax(const std::u16string& s, std::string* ascii) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  std::string t;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) t += static_cast<char>(s[i++]);
  if (i == s.size()) return false;  // a sign, or blanks, with nothing after
  while (i < s.size() && Digit(s[i])) t += static_cast<char>(s[i++]);
  if (i < s.size() && s[i] == u'.') {
    t += '.';
    ++i;
    while (i < s.size() && Digit(s[i])) t += static_cast<char>(s[i++]);
  }
  if (i < s.size() && (s[i] == u'E' || s[i] == u'e')) {
    t += 'e';
    ++i;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) t += static_cast<char>(s[i++]);
    if (i == s.size() || !Digit(s[i])) return false;
    while (i < s.size() && Digit(s[i])) t += static_cast<char>(s[i++]);
  }
  *ascii = t;
  return i == s.size();
}

// The integer syntax and its value; 0 for invalid text.
int IntReference(const std::u16string& s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  if (i == s.size()) return 0;
  std::size_t hex = 0;  // length of a hexadecimal prefix
  if (s[i] == u'$' || s[i] == u'x' || s[i] == u'X') {
    hex = 1;
  } else if (s[i] == u'0' && i + 1 < s.size() && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    hex = 2;
  }
  if (hex) {
    i += hex;
    if (i == s.size()) return 0;
    std::uint32_t v = 0;
    int significant = 0;
    for (; i < s.size(); ++i) {
      const int d = HexDigit(s[i]);
      if (d < 0) return 0;
      if (significant > 0 || d != 0) ++significant;
      if (significant > 8) return 0;
      v = v << 4 | static_cast<std::uint32_t>(d);
    }
    if (negative) v = 0u - v;
    return static_cast<int>(v);  // two's complement, as the syntax says
  }
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (!Digit(s[i])) return 0;
    v = v * 10 + (s[i] - u'0');
    if (v > 2147483648LL) return 0;
  }
  if (negative) v = -v;
  if (v > 2147483647LL) return 0;
  return static_cast<int>(v);
}

void CheckReal(const std::u16string& s) {
  std::string ascii;
  const bool valid = RealSyntax(s, &ascii);
  bool hasDigit = false;
  for (char c : ascii) {
    if (c == 'e') break;
    hasDigit |= c >= '0' && c <= '9';
  }
  double want = 0.0;
  if (valid && hasDigit) {
    errno = 0;
    want = std::strtod(ascii.c_str(), nullptr);  // never setlocale: "C", full stop
  }
  double got;
  try {
    got = StrToFloatVal(s);
  } catch (const FloatOverflowError&) {
    Expect(std::isinf(want), "StrToFloatVal overflows exactly beyond the double range");
    return;
  }
  Expect(!std::isinf(want), "StrToFloatVal raises the overflow beyond the double range");
  Expect(got == want, "StrToFloatVal is correctly rounded and 0 for invalid text");
  fuzz_checks::ExpectRoundTrip(got);
}

// The value, or infinity for the overflow.
double Real(const std::u16string& s) {
  try {
    return StrToFloatVal(s);
  } catch (const FloatOverflowError&) {
    return HUGE_VAL;
  }
}

void CheckInt(const std::u16string& s) {
  const int got = StrToIntVal(s);
  Expect(got == IntReference(s), "StrToIntVal follows the integer syntax");
  Expect(StrToIntVal(IntToText(got)) == got, "IntToText reads back");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string s = Units(data, size);
  const std::size_t nul = s.find(u'\0');
  // A NUL code unit ends the text: what follows it must not matter.
  const std::u16string text = s.substr(0, nul);
  CheckReal(text);
  CheckInt(text);
  if (nul != std::u16string::npos) {
    Expect(Real(s) == Real(text), "StrToFloatVal stops at NUL");
    Expect(StrToIntVal(s) == StrToIntVal(text), "StrToIntVal stops at NUL");
  }
  return 0;
}
