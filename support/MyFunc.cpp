#include "MyFunc.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "detail/number_syntax.h"
#include "detail/platform.h"
#include "text_coding.h"

// "浮動小数点数のオーバーフロー" in UTF-8, spelled as bytes so that no compiler's source
// character set can change it.
FloatOverflowError::FloatOverflowError()
    : std::overflow_error(
          "\xE6\xB5\xAE\xE5\x8B\x95\xE5\xB0\x8F\xE6\x95\xB0\xE7\x82\xB9\xE6\x95\xB0\xE3\x81\xAE"
          "\xE3\x82\xAA\xE3\x83\xBC\xE3\x83\x90\xE3\x83\xBC\xE3\x83\x95\xE3\x83\xAD\xE3\x83\xBC") {}

namespace {

// The end of a text and a NUL code unit look alike, so "12\0junk" reads as "12".
bool AtEnd(const char16_t* p, const char16_t* end) { return p == end || *p == u'\0'; }

// At most one sign; true for "-".
bool TakeSign(const char16_t*& p, const char16_t* end) {
  if (p == end || (*p != u'+' && *p != u'-')) return false;
  return *p++ == u'-';
}

// Leading blanks (U+0020 only), then the sign.
bool TakeBlanksAndSign(const char16_t*& p, const char16_t* end) {
  while (p != end && *p == u' ') ++p;
  return TakeSign(p, end);
}

// Double arithmetic rounds each operation once (SSE2, not the x87's wider registers):
// the condition of the exact fast paths below.
constexpr bool kExactDoubleArithmetic = FLT_EVAL_METHOD == 0;

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int HexValue(char16_t c) {
  if (IsDigit(c)) return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Reads the decimal digits from p on into value (value * 10 + digit for each, modulo
// 2^64) and returns where they end. Four code units at a time while all four are digits:
// "1794.92966021235" takes "1794" in one step, then "92966021235" in two steps of four
// and three single digits.
const char16_t* TakeDigits(const char16_t* p, const char16_t* end, std::uint64_t& value) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kLanes = 0x0001'0001'0001'0001;  // one in each 16-bit lane
    while (end - p >= 4) {
      std::uint64_t units;
      std::memcpy(&units, p, sizeof units);
      // Adding 0x7FC6 sets a lane's top bit from U+003A to U+8039; subtracting 0x30 sets
      // it from U+8030 up and below U+0030, where it borrows from the lane above. Four
      // digits set no top bit and pass nothing on; otherwise the lowest lane that is not
      // a digit sets its own, whatever it passes to the lanes above.
      const std::uint64_t d = units - kLanes * u'0';
      if (((units + kLanes * (0x8000 - 0x3A)) | d) & (kLanes * 0x8000)) break;
      // The first unit is the low lane, and the most significant digit: lane pairs
      // first, then the two pairs. "1234" -> 12 and 34 -> 1234.
      const std::uint64_t pairs = (d * 10 + (d >> 16)) & 0x0000'FFFF'0000'FFFF;
      value = value * 10000 + ((pairs * 100 + (pairs >> 32)) & 0xFFFF);
      p += 4;
    }
  }
  for (; p != end && IsDigit(*p); ++p) value = value * 10 + (*p - u'0');
  return p;
}

// Decimal digits d1..dk (k <= 20) of a value 0.d1d2...dk * 10^exp10.
struct Decimal {
  char digits[20];
  int count;
  int exp10;
};

// Reads "d.ddde+XX" or "de+XX" as std::to_chars writes the scientific form.
void ReadScientific(const char* first, const char* last, Decimal& d) {
  d.digits[0] = *first;
  d.count = 1;
  const char* p = first + 1;
  if (*p == '.') {
    for (++p; *p != 'e'; ++p) d.digits[d.count++] = *p;
  }
  const bool negative = p[1] == '-';
  int exp = 0;
  for (p += 2; p != last; ++p) exp = exp * 10 + (*p - '0');
  d.exp10 = (negative ? -exp : exp) + 1;
}

// Both shortcuts of ToDecimal rest on one fact: when a decimal D of at most 15 significant digits
// reads back as a normal double ax, D is within half a unit in the last place of ax, less
// than 0.12 units of the 15th digit; the 18-digit intermediate of ax then agrees with D up
// to that much, and rounding it by the 16th digit gives D back. Example: 0.1 is
// 0.100000000000000006 at 18 digits, which rounds to 0.1 again.
//
// Short decimals between 1e-7 and 1e15, the usual coordinates, without any text
// conversion: scale ax to 15 integer digits, m = ax * 10^k rounded, and keep m when
// m / 10^k, one correctly rounded division of exact operands, gives ax back.
// 1234.5678 -> k = 11, m = 123456780000000 -> digits 12345678, exponent 15 - 11 = 4.
// Every ax that has such a D is found; a false result means 16 or 17 digits are needed.
bool ShortDecimal(double ax, Decimal& d) {
  // ax = f * 2^e2 with f in [0.5, 1); 78913 / 2^18 is log10(2) to 6 digits, so n is the
  // number of integer digits of ax or one less.
  const int e2 = static_cast<int>((std::bit_cast<std::uint64_t>(ax) >> 52) & 0x7FF) - 1022;
  // 1e-7 <= ax < 1e15 keeps k within the table: n >= -7 gives k <= 22, and k >= 1
  // whenever it is lowered.
  const int n = (((e2 - 1) * 78913) >> 18) + 1;
  int k = 15 - n;
  double scaled = ax * kPowersOfTen[k];
  if (scaled >= 1e15) scaled = ax * kPowersOfTen[--k];
  // scaled is positive and below 2^53, where adding a half rounds to nearest exactly.
  // NOLINTNEXTLINE(bugprone-incorrect-roundings)
  const auto m = static_cast<std::uint64_t>(scaled + 0.5);
  if (m > 1'000'000'000'000'000u || static_cast<double>(m) / kPowersOfTen[k] != ax) return false;
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, m);
  d.count = 0;
  for (const char* p = buf; p != r.ptr; ++p) d.digits[d.count++] = *p;
  d.exp10 = d.count - k;
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  return true;
}

// Rounds a positive, finite ax to at most 15 significant digits as the number forms
// require: an 18-digit intermediate, then rounding by its 16th digit; no trailing zeros.
Decimal ToDecimal(double ax) {
  Decimal d;
  char buf[40];
  if (kExactDoubleArithmetic && ax >= 1e-7 && ax < 1e15) {
    if (ShortDecimal(ax, d)) return d;
  } else if (ax >= DBL_MIN) {
    // Elsewhere the shortest text that reads back as ax: "1e-20", "1.5e+300".
    auto r = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific);
    ReadScientific(buf, r.ptr, d);
    if (d.count <= 15) return d;
  }
  // 18 significant digits, then 15 by the 16th: 2/3 -> 6.66666666666666630e-01
  // -> 0.666666666666667; 9999999999999999 -> 1.00000000000000000e+16 -> 0.1 * 10^17.
  auto r = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, 17);
  ReadScientific(buf, r.ptr, d);
  const bool up = d.digits[15] >= '5';
  d.count = 15;
  if (up) {
    int i = 14;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {  // 9.99999999999999|5 -> 1.0, one place higher
      d.digits[0] = '1';
      d.count = 1;
      ++d.exp10;
    }
  }
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  return d;
}

char16_t* PutAscii(char16_t* out, const char* text) {
  while (*text) *out++ = static_cast<char16_t>(*text++);
  return out;
}

// The decimal exponent of the leading significant digit of an already validated real,
// given as its mantissa and its (saturated) exponent part: "123.4" with 5 -> 7,
// "0.00120" with 0 -> -3, all zeros -> LLONG_MIN. Tells an overflow from an underflow.
long long LeadingExponent(std::u16string_view mantissa, long long exponent) {
  const std::size_t dot = mantissa.find(u'.');
  // exponent of the digit being looked at, before the exponent part is added
  long long pos =
      static_cast<long long>(dot == std::u16string_view::npos ? mantissa.size() : dot) - 1;
  for (char16_t c : mantissa) {
    if (c == u'.') continue;
    if (c != u'0') return pos + exponent;
    --pos;
  }
  return LLONG_MIN;
}

// A valid real that the fast path of ReadReal does not take, correctly rounded by
// std::from_chars on a narrow copy; the syntax check has shown the text to be ASCII.
// number leaves out the blanks and the sign, as from_chars takes no "+"; its first
// mantissaLength units are the digits and the point, exponent is the (saturated)
// exponent part.
double ReadRealByFromChars(std::u16string_view number, std::size_t mantissaLength,
                           long long exponent) {
  char small[64];
  std::string large;
  char* first = small;
  if (number.size() > sizeof small) {
    large.resize(number.size());
    first = large.data();
  }
  char* last = std::transform(number.begin(), number.end(), first,
                              [](char16_t c) { return static_cast<char>(c); });
  double value = 0;
  const auto result = std::from_chars(first, last, value);
  if (result.ec == std::errc::result_out_of_range) {
    // Either beyond the largest double ("1E400") or below half the smallest subnormal
    // ("1E-400"). Any text whose leading digit is at 10^1 or above cannot underflow, one
    // at 10^0 or below cannot overflow.
    if (LeadingExponent(number.substr(0, mantissaLength), exponent) > 0) {
      throw FloatOverflowError();
    }
    value = 0;
  }
  return value;
}

// The integer syntax. invalid() is called on every path that makes the text invalid, so
// that the conversion and the syntax test are one piece of code; the conversions pass a
// lambda that does nothing, which leaves the valid paths as they are.
template <class Invalid>
int ReadInt(std::u16string_view text, Invalid&& invalid) noexcept {
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  const bool negative = TakeBlanksAndSign(p, end);
  if (AtEnd(p, end)) return invalid(), 0;  // "", "  ", "-"

  bool hex = *p == u'$' || *p == u'x' || *p == u'X';
  if (hex) {
    ++p;
  } else if (*p == u'0' && end - p >= 2 && (p[1] == u'x' || p[1] == u'X')) {
    hex = true;
    p += 2;
  }
  if (AtEnd(p, end)) return invalid(), 0;  // "$", "0x"

  if (hex) {
    // At most 8 significant digits, taken as 32 bits: "$FFFFFFFF" -> -1,
    // "-$FFFFFFFF" -> 1, "$000000001" -> 1, "$100000000" -> invalid.
    std::uint32_t value = 0;
    int significant = 0;
    for (; !AtEnd(p, end); ++p) {
      const int v = HexValue(*p);
      if (v < 0) return invalid(), 0;
      if ((significant > 0 || v != 0) && ++significant > 8) return invalid(), 0;
      value = value * 16u + static_cast<std::uint32_t>(v);
    }
    return static_cast<int>(negative ? 0u - value : value);
  }

  // Decimal with the sign in the range check: "-2147483648" is valid, "2147483648" not.
  const std::uint32_t limit = negative ? 2147483648u : 2147483647u;
  std::uint32_t value = 0;
  for (; !AtEnd(p, end); ++p) {
    if (!IsDigit(*p)) return invalid(), 0;
    const std::uint32_t digit = *p - u'0';
    if (value > (limit - digit) / 10u) return invalid(), 0;
    value = value * 10u + digit;
  }
  return static_cast<int>(negative ? 0u - value : value);
}

// The real syntax, with invalid() as for ReadInt.
template <class Invalid>
double ReadReal(std::u16string_view text, Invalid&& invalid) {
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  // Most fields begin with a digit, and then have neither blanks nor a sign.
  bool negative = false;
  if (p == end || !IsDigit(*p)) {
    negative = TakeBlanksAndSign(p, end);
    if (AtEnd(p, end)) return invalid(), 0;  // "", "  ", "+"
  }

  // One pass validates the syntax and gathers the mantissa digits for the fast path;
  // the digit counts are the lengths of the runs.
  const char16_t* const start = p;
  std::uint64_t mantissa = 0;  // wraps beyond 19 digits, when it is not used
  p = TakeDigits(p, end, mantissa);
  std::size_t digits = static_cast<std::size_t>(p - start);
  std::size_t fractionDigits = 0;
  if (p != end && *p == u'.') {
    const char16_t* const fraction = ++p;
    p = TakeDigits(p, end, mantissa);
    fractionDigits = static_cast<std::size_t>(p - fraction);
    digits += fractionDigits;
  }
  const char16_t* const mantissaEnd = p;
  long long exponent = 0;
  if (p != end && (*p == u'e' || *p == u'E')) {
    ++p;
    const bool negativeExponent = TakeSign(p, end);
    if (p == end || !IsDigit(*p)) return invalid(), 0;  // "1E", "1E+"
    for (; p != end && IsDigit(*p); ++p) {
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (*p - u'0');
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (!AtEnd(p, end)) return invalid(), 0;  // "12.5 ", "1,5", "0x10"
  if (digits == 0 || (digits <= 19 && mantissa == 0)) {
    return negative ? -0.0 : 0.0;  // ".", "E5", "-.e-3", "0.000E999"
  }

  // Fast path for the usual field: a mantissa up to 2^53 and a power of ten up to 10^22
  // are both exact doubles, so one multiplication or division rounds correctly, as
  // std::from_chars would: "1234.5678" -> 12345678 / 10^4.
  const long long scale = exponent - static_cast<long long>(fractionDigits);
  if (kExactDoubleArithmetic && digits <= 19 && mantissa <= (std::uint64_t{1} << 53) &&
      scale >= -22 && scale <= 22) {
    const double m = static_cast<double>(mantissa);
    const double value = scale < 0 ? m / kPowersOfTen[-scale] : m * kPowersOfTen[scale];
    return negative ? -value : value;
  }

  // Otherwise std::from_chars, kept out of this function so that the usual field
  // does not pay for its buffers.
  const double value = ReadRealByFromChars({start, static_cast<std::size_t>(p - start)},
                                           static_cast<std::size_t>(mantissaEnd - start), exponent);
  return negative ? -value : value;
}

}  // namespace

namespace support_detail {

int StrToIntView(std::u16string_view text) noexcept {
  return ReadInt(text, [] {});
}

double StrToFloatView(std::u16string_view text) {
  return ReadReal(text, [] {});
}

bool IsIntText(std::u16string_view text) noexcept {
  bool valid = true;
  ReadInt(text, [&valid] { valid = false; });
  return valid;
}

bool IsRealText(std::u16string_view text) {
  bool valid = true;
  try {
    ReadReal(text, [&valid] { valid = false; });
  } catch (const FloatOverflowError&) {
    // "1E400" is written as a number should be; only its value is out of range.
  }
  return valid;
}

std::size_t FloatToChars(double x, char16_t (&out)[kFloatTextMax]) noexcept {
  char16_t* p = out;
  if (std::isnan(x)) return static_cast<std::size_t>(PutAscii(p, "NAN") - out);
  if (std::signbit(x) && x != 0) *p++ = u'-';
  if (std::isinf(x)) return static_cast<std::size_t>(PutAscii(p, "INF") - out);
  if (x == 0) return static_cast<std::size_t>(PutAscii(out, "0") - out);  // also -0.0

  const Decimal d = ToDecimal(std::fabs(x));
  const int e = d.exp10;
  if (e > 0 && e <= 15) {
    // 1234.5 -> "1234.5"; 1e14 -> "100000000000000" (padded with zeros)
    for (int k = 0; k < e; ++k) *p++ = k < d.count ? static_cast<char16_t>(d.digits[k]) : u'0';
    if (d.count > e) {
      *p++ = u'.';
      for (int k = e; k < d.count; ++k) *p++ = static_cast<char16_t>(d.digits[k]);
    }
  } else if (e <= 0 && e >= -3) {
    // 0.00012 is 0.12 * 10^-3 -> "0.00012"
    *p++ = u'0';
    *p++ = u'.';
    for (int k = 0; k < -e; ++k) *p++ = u'0';
    for (int k = 0; k < d.count; ++k) *p++ = static_cast<char16_t>(d.digits[k]);
  } else {
    // 0.000015 is 0.15 * 10^-4 -> "1.5E-5"; 1234567890123456 -> "1.23456789012346E15"
    *p++ = static_cast<char16_t>(d.digits[0]);
    if (d.count > 1) {
      *p++ = u'.';
      for (int k = 1; k < d.count; ++k) *p++ = static_cast<char16_t>(d.digits[k]);
    }
    *p++ = u'E';
    char buf[8];
    const auto r = std::to_chars(buf, buf + sizeof buf, e - 1);
    for (const char* q = buf; q != r.ptr; ++q) *p++ = static_cast<char16_t>(*q);
  }
  return static_cast<std::size_t>(p - out);
}

}  // namespace support_detail

int StrToIntVal(const std::u16string& s) { return support_detail::StrToIntView(s); }

std::u16string IntToText(int n) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, n);
  return std::u16string(buf, r.ptr);
}

double StrToFloatVal(const std::u16string& s) { return support_detail::StrToFloatView(s); }

std::u16string FloatToText(double x) {
  char16_t buf[support_detail::kFloatTextMax];
  return std::u16string(buf, support_detail::FloatToChars(x, buf));
}

double PointDistance(double x1, double y1, double x2, double y2) {
  // hypot keeps the squares from overflowing: (0, 0)-(1e200, 0) is 1e200, not infinity.
  return std::hypot(x2 - x1, y2 - y1);
}

int TextLength(const std::u16string& s) {
  return static_cast<int>(std::min<std::size_t>(s.size(), INT_MAX));
}

std::u16string CharAt(const std::u16string& s, int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= s.size()) return {};
  return std::u16string(1, s[static_cast<std::size_t>(i)]);
}

int PosZero(const std::u16string& sub, const std::u16string& s) {
  if (sub.empty() || s.empty()) return -1;
  const std::size_t pos = s.find(sub);
  return pos == std::u16string::npos || pos > INT_MAX ? -1 : static_cast<int>(pos);
}

std::u16string SubFrom(const std::u16string& s, int i) {
  if (i < 0) return s;
  if (static_cast<std::size_t>(i) >= s.size()) return {};
  return s.substr(static_cast<std::size_t>(i));
}

std::u16string SubRange(const std::u16string& s, int i, int n) {
  // "abcdef" from -2, 3 units -> "abc": a negative start moves to 0, n stays.
  if (n <= 0) return {};
  const std::size_t start = i < 0 ? 0 : static_cast<std::size_t>(i);
  if (start >= s.size()) return {};
  return s.substr(start, static_cast<std::size_t>(n));
}

std::u16string StripBlanks(const std::u16string& s) {
  std::u16string out;
  out.reserve(s.size());
  for (char16_t c : s) {
    if (c > u' ' && c != u'\u3000') out.push_back(c);
  }
  return out;
}

bool IsHalfWidthChar(const std::u16string& s) {
  // Whole-string order, as the callers pass one character: " " <= s <= "~" or
  // "｡" <= s <= "ﾟ". A longer text such as "~a" lies above "~" and is false.
  const std::u16string_view v = s;
  return (v >= u" " && v <= u"~") || (v >= u"\uFF61" && v <= u"\uFF9F");
}

int SurrogateKind(const std::u16string& s) {
  if (s.empty()) return 0;
  const char16_t c = s[0];
  if (text_coding::IsHighSurrogate(c)) return 1;
  if (text_coding::IsLowSurrogate(c)) return 2;
  return 0;
}

bool FileExistsSafe(const std::u16string& name) {
  return !name.empty() && platform::FileExists(name);
}

bool DeleteFileSafe(const std::u16string& name) {
  return !name.empty() && platform::DeleteFile(name);
}

bool EscapePressed() { return platform::EscapeKeyDown(); }

namespace {
// The code page a program chose, or 0 for the system's.
std::atomic<unsigned> chosenCodePage{0};
}  // namespace

unsigned platform::AnsiCodePage() {
  const unsigned chosen = chosenCodePage.load(std::memory_order_relaxed);
  return chosen != 0 ? chosen : SystemAnsiCodePage();
}

bool UseAnsiCodePage(unsigned codePage) {
  if (codePage != 0 && codePage != 932 && codePage != 65001 && codePage != 1252) return false;
  chosenCodePage.store(codePage, std::memory_order_relaxed);
  return true;
}

unsigned AnsiCodePageInUse() { return platform::AnsiCodePage(); }

std::vector<std::u16string> CommandLineArguments(int argc, const char* const* argv) {
  return platform::CommandLineArguments(argc, argv);
}

std::u16string ExecutableFolder() {
  std::u16string path = platform::ExecutablePath();
  // "/" everywhere, and the system's own delimiter: "\" on Windows, where both are taken.
  constexpr char16_t kDelimiters[] = {
      u'/', static_cast<char16_t>(std::filesystem::path::preferred_separator), u'\0'};
  const std::size_t last = path.find_last_of(kDelimiters);
  path.resize(last == std::u16string::npos ? 0 : last + 1);
  return path;
}

int MakeRGB(int r, int g, int b) {
  // 32-bit wrap-around: MakeRGB(256, 0, 0) is 256, the red spilling into the green byte.
  const std::uint32_t v = static_cast<std::uint32_t>(r) + static_cast<std::uint32_t>(g) * 256u +
                          static_cast<std::uint32_t>(b) * 65536u;
  return static_cast<int>(v);
}
