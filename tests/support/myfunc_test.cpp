// Tests of the support routines: the number forms (syntax tables, 15-digit output,
// round trips), the 0-based string helpers, MakeRGB and the executable's folder. The file
// and keyboard helpers are thin calls into the platform layer and are tested with it.
#include "MyFunc.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "detail/number_syntax.h"
#include "detail/platform.h"
#include "detail/platform_testing.h"

namespace {

// Readable trace text for a UTF-16 case: ASCII as is, everything else as \uXXXX.
std::string Show(std::u16string_view s) {
  std::string out = "\"";
  for (char16_t c : s) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<unsigned>(c), 16);
      out += "\\u" + std::string(4 - (r.ptr - buf), '0') + std::string(buf, r.ptr);
    }
  }
  return out + "\"";
}

std::string Show(double x) {
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, r.ptr);
}

std::u16string Widen(std::string_view s) { return std::u16string(s.begin(), s.end()); }

// ---------------------------------------------------------------------------------------
// StrToIntVal

struct IntCase {
  std::u16string_view in;
  int want;
};

TEST(StrToIntVal, SyntaxTable) {
  static const IntCase cases[] = {
      // blanks, signs and trailing text
      {u"", 0},
      {u"  42", 42},
      {u"42 ", 0},
      {u"\t42", 0},  // only U+0020 is skipped
      {u"+7", 7},
      {u"-7", -7},
      {u"- 5", 0},
      {u"-", 0},
      {u"   ", 0},
      {u"+-1", 0},
      {u"1.5", 0},
      {u"1e3", 0},
      {u"007", 7},
      {u"0", 0},
      {u"-0", 0},
      {u"\uFF11", 0},  // full-width digit one
      // decimal range, boundary pairs together
      {u"2147483647", 2147483647},
      {u"2147483648", 0},
      {u"-2147483648", INT_MIN},
      {u"-2147483649", 0},
      {u"0000000000002147483647", 2147483647},
      {u"99999999999999999999", 0},
      // hexadecimal prefixes
      {u"$ff", 255},
      {u"X1F", 31},
      {u"x1f", 31},
      {u"0x10", 16},
      {u"0X10", 16},
      {u"-0x10", -16},
      {u"+$A", 10},
      {u"  $a", 10},
      {u"0x", 0},
      {u"$", 0},
      {u"x", 0},
      {u"$g", 0},
      {u"0x-1", 0},
      {u"$ 1", 0},
      {u"00x1", 0},
      {u"0$1", 0},
      // hexadecimal: 8 significant digits taken as 32 bits, "-" negates the 32-bit value
      {u"$FFFFFFFF", -1},
      {u"$100000000", 0},
      {u"$000000001", 1},
      {u"0x0000000000FFFFFFFF", -1},
      {u"$7FFFFFFF", 2147483647},
      {u"$80000000", INT_MIN},
      {u"-$80000000", INT_MIN},
      {u"-$FFFFFFFF", 1},
      {u"-$7FFFFFFF", -2147483647},
      // a NUL ends the text
      {std::u16string_view(u"12\0junk", 7), 12},
      {std::u16string_view(u"12 \0", 4), 0},
      {std::u16string_view(u"\0"
                           u"12",
                           3),
       0},
      // lone surrogates are just invalid code units
      {u"\xD800", 0},
      {u"1\xDC00", 0},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(Show(c.in));
    EXPECT_EQ(StrToIntVal(std::u16string(c.in)), c.want);
    EXPECT_EQ(support_detail::StrToIntView(c.in), c.want);
  }
}

TEST(StrToIntVal, ViewStopsAtItsEnd) {
  // The reader passes views into a longer line: nothing past the view's end may count.
  const std::u16string line = u"123 456x";
  EXPECT_EQ(support_detail::StrToIntView(std::u16string_view(line).substr(0, 3)), 123);
  EXPECT_EQ(support_detail::StrToIntView(std::u16string_view(line).substr(4, 3)), 456);
  EXPECT_EQ(support_detail::StrToIntView(std::u16string_view(line).substr(4)), 0);
}

TEST(IntToText, Forms) {
  EXPECT_EQ(IntToText(0), u"0");
  EXPECT_EQ(IntToText(42), u"42");
  EXPECT_EQ(IntToText(-7), u"-7");
  EXPECT_EQ(IntToText(INT_MAX), u"2147483647");
  EXPECT_EQ(IntToText(INT_MIN), u"-2147483648");
  for (int n : {0, 1, -1, 1000, -65536, INT_MAX, INT_MIN}) {
    EXPECT_EQ(StrToIntVal(IntToText(n)), n);
  }
}

// ---------------------------------------------------------------------------------------
// StrToFloatVal

struct FloatCase {
  std::u16string_view in;
  double want;
};

TEST(StrToFloatVal, SyntaxTable) {
  static const FloatCase cases[] = {
      // blanks, signs and trailing text
      {u"", 0},
      {u" 12.5", 12.5},
      {u"12.5 ", 0},
      {u"\t12.5", 0},
      {u"-.5", -0.5},
      {u"+.5", 0.5},
      {u"5.", 5},
      {u"- 5", 0},
      {u"+", 0},
      {u"  ", 0},
      {u"++1", 0},
      // a mantissa without digits is 0, but the rest must still be valid
      {u".", 0},
      {u"E5", 0},
      {u"-.e-3", 0},
      {u"..", 0},
      {u".E", 0},
      // exponents
      {u"1e3", 1000},
      {u"1E-3", 0.001},
      {u"+2.5E+2", 250},
      {u"1.e2", 100},
      {u"1E", 0},
      {u"1E+", 0},
      {u"1e2.5", 0},
      {u"1e 2", 0},
      {u"1d2", 0},
      {u"0E999999999999999999", 0},
      // no other forms
      {u"1,5", 0},
      {u"0x10", 0},
      {u"1..5", 0},
      {u"inf", 0},
      {u"nan", 0},
      {u"\uFF11", 0},
      // rounding is correct in the last bit, also past 19 digits
      {u"0.1", 0.1},
      {u"9007199254740993", 9007199254740992.0},
      {u"9007199254740993.000000000000000001", 9007199254740994.0},
      {u"2.2250738585072011e-308", 2.2250738585072009e-308},
      // the largest double and the gradual underflow
      {u"1.7976931348623157E308", DBL_MAX},
      {u"1.7976931348623158E308", DBL_MAX},
      {u"-1.7976931348623158E308", -DBL_MAX},
      {u"4.9406564584124654E-324", std::numeric_limits<double>::denorm_min()},
      {u"2.4703282292062328E-324", std::numeric_limits<double>::denorm_min()},
      {u"2.4703282292062327E-324", 0},
      {u"1E-400", 0},
      {u"-1E-400", 0},
      {u"0.0000000001E-390", 0},
      {u"1E-320", 1e-320},
      {u"100000E-325", 1e-320},
      // a NUL ends the text
      {std::u16string_view(u"2.5\0junk", 8), 2.5},
      {std::u16string_view(u"2.5 \0", 5), 0},
      {std::u16string_view(u"1.234\0"
                           u"5678",
                           10),
       1.234},
      // digits are read four units at a time: a unit that is no digit, next to the digits'
      // range or with a digit in one of its bytes, at each place of a run of four
      {u"1.23456789", 1.23456789},
      {u"1.2345/678", 0},
      {u"1.23456:78", 0},
      {u"1.234567\u01308", 0},
      {u"1.2345678\u8030", 0},
      {u"1.\u803A2345678", 0},
      {u"1.2\uFFFF345678", 0},
      // lone surrogates are just invalid code units
      {u"\xDBFF", 0},
      {u"1\xDFFF", 0},
  };
  for (const FloatCase& c : cases) {
    SCOPED_TRACE(Show(c.in));
    EXPECT_EQ(StrToFloatVal(std::u16string(c.in)), c.want);
    EXPECT_EQ(support_detail::StrToFloatView(c.in), c.want);
  }
}

TEST(StrToFloatVal, AgreesWithFromCharsOnVariedTexts) {
  // Most fields take a shortcut past std::from_chars; every text must still give the
  // same double, bit for bit. Mantissas of 1 to 21 digits with the point anywhere and
  // exponents around the shortcut's limits (|scale| <= 22, mantissa <= 2^53).
  std::mt19937_64 random(1234);
  int failures = 0;
  for (int n = 0; n < 200000 && failures < 10; ++n) {
    std::string text = random() % 2 ? "-" : "";
    const int digits = 1 + static_cast<int>(random() % 21);
    const int point = static_cast<int>(random() % (digits + 2)) - 1;  // -1: no point
    for (int k = 0; k < digits; ++k) {
      if (k == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    if (random() % 3 == 0) text += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
    double want = 0;
    std::from_chars(text.data(), text.data() + text.size(), want);
    const double got = StrToFloatVal(Widen(text));
    const auto same = [](double a, double b) {
      return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    };
    // The 32-bit MinGW run time's from_chars takes its own shortcut in the x87 unit's wider
    // precision and is then one unit off in the last place: a difference counts only when
    // strtod, a reference of another make, does not give our double either.
    if (!same(got, want) && !same(got, std::strtod(text.c_str(), nullptr))) {
      ++failures;
      ADD_FAILURE() << text << ": " << Show(got) << " instead of " << Show(want);
    }
  }
}

TEST(StrToFloatVal, LongTextsConvertExactly) {
  // Longer than any fixed buffer: hundreds of zeros around the significant digits.
  const std::u16string zeros(400, u'0');
  EXPECT_EQ(StrToFloatVal(std::u16string(u"0.").append(zeros).append(u"15e405")), 15000.0);
  EXPECT_EQ(StrToFloatVal(std::u16string(u"1").append(zeros, 0, 300).append(u".000e8")), 1e308);
  EXPECT_THROW(StrToFloatVal(std::u16string(u"1").append(zeros, 0, 309)), FloatOverflowError);
  EXPECT_EQ(StrToFloatVal(std::u16string(u"  -").append(zeros).append(u"3")), -3.0);
}

TEST(StrToFloatVal, OverflowRaises) {
  static const std::u16string_view overflowing[] = {
      u"1E400",
      u"-1E400",
      u"1.7976931348623159E308",  // rounds up to infinity: beside the DBL_MAX cases above
      u"1000E306",
      u"0.001E312",
      u"1E999999999999999999",
      u" +9e308",
  };
  for (std::u16string_view in : overflowing) {
    SCOPED_TRACE(Show(in));
    EXPECT_THROW(StrToFloatVal(std::u16string(in)), FloatOverflowError);
    EXPECT_THROW(support_detail::StrToFloatView(in), FloatOverflowError);
  }
}

TEST(StrToFloatVal, OverflowErrorIsAnOverflowErrorWithTheMessage) {
  try {
    StrToFloatVal(u"1E400");
    FAIL() << "no exception";
  } catch (const std::overflow_error& e) {
    EXPECT_STREQ(e.what(), "浮動小数点数のオーバーフロー");
  }
}

TEST(StrToFloatVal, ViewStopsAtItsEnd) {
  const std::u16string line = u"1.5 2E3x";
  EXPECT_EQ(support_detail::StrToFloatView(std::u16string_view(line).substr(0, 3)), 1.5);
  EXPECT_EQ(support_detail::StrToFloatView(std::u16string_view(line).substr(4, 3)), 2000.0);
  EXPECT_EQ(support_detail::StrToFloatView(std::u16string_view(line).substr(4)), 0.0);
  // ends inside a run of four digits
  const std::u16string digits = u"1234.56789012";
  EXPECT_EQ(support_detail::StrToFloatView(std::u16string_view(digits).substr(0, 3)), 123.0);
  EXPECT_EQ(support_detail::StrToFloatView(std::u16string_view(digits).substr(0, 10)), 1234.56789);
}

// ---------------------------------------------------------------------------------------
// FloatToText

struct TextCase {
  double in;
  std::u16string_view want;
};

TEST(FloatToText, FormsTable) {
  static const TextCase cases[] = {
      {100, u"100"},
      {-5.25, u"-5.25"},
      {0.5, u"0.5"},
      {12000, u"12000"},
      {1.0 / 3, u"0.333333333333333"},
      {2.0 / 3, u"0.666666666666667"},
      {0.1 + 0.2, u"0.3"},
      {-87.25, u"-87.25"},
      {3.14159265358979, u"3.14159265358979"},
      {3.141592653589793, u"3.14159265358979"},
      // zeros, infinities and not-a-number
      {0.0, u"0"},
      {-0.0, u"0"},
      {HUGE_VAL, u"INF"},
      {-HUGE_VAL, u"-INF"},
      {std::numeric_limits<double>::quiet_NaN(), u"NAN"},
      {-std::numeric_limits<double>::quiet_NaN(), u"NAN"},
      // small end of the fixed form
      {0.0001, u"0.0001"},
      {0.00001, u"1E-5"},
      {0.00012345, u"0.00012345"},
      {0.000099999, u"9.9999E-5"},
      {9.999999999999999e-5, u"0.0001"},  // the carry moves it into the fixed form
      {-1.5e-7, u"-1.5E-7"},
      // large end of the fixed form
      {123456789012345.0, u"123456789012345"},
      {1e14, u"100000000000000"},
      {999999999999999.0, u"999999999999999"},
      {999999999999999.5, u"1E15"},
      {1e15, u"1E15"},
      {1234567890123456.0, u"1.23456789012346E15"},
      {9999999999999999.0, u"1E16"},
      {1e100, u"1E100"},
      {-2.5e-300, u"-2.5E-300"},
      // extremes
      {DBL_MAX, u"1.79769313486232E308"},
      {DBL_MIN, u"2.2250738585072E-308"},
      {std::numeric_limits<double>::denorm_min(), u"4.94065645841247E-324"},
      {-1e-320, u"-9.99988867182683E-321"},
      // the 16th digit of the 18-digit intermediate decides: 7.00000000000125499610... is
      // 7.00000000000125500 at 18 digits, so it rounds up where a direct rounding would not.
      {7.000000000001255, u"7.00000000000126"},
      {0.5000000000000695, u"0.50000000000007"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(Show(c.in));
    EXPECT_EQ(FloatToText(c.in), c.want);
    char16_t buf[support_detail::kFloatTextMax];
    EXPECT_EQ(std::u16string_view(buf, support_detail::FloatToChars(c.in, buf)), c.want);
  }
}

// An independent reading of the output rules, taking every value the long way: the
// 18-digit intermediate from std::to_chars, integer rounding by the 16th digit, then the
// fixed or exponent form. FloatToText takes a shortcut for most values; it must agree.
std::u16string ReferenceText(double x) {
  if (std::isnan(x)) return u"NAN";
  if (std::isinf(x)) return x < 0 ? u"-INF" : u"INF";
  if (x == 0) return u"0";
  char buf[40];
  const auto r =
      std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 17);
  const std::string text(buf, r.ptr);  // d.ddddddddddddddddde+XX
  std::string digits = text.substr(0, 1) + text.substr(2, 17);
  int e = std::stoi(text.substr(text.find('e') + 1)) + 1;
  std::uint64_t first15 = std::stoull(digits.substr(0, 15));
  if (digits[15] >= '5') ++first15;
  std::string kept = std::to_string(first15);
  if (kept.size() == 16) {  // 999999999999999 + 1
    ++e;
    kept.pop_back();
  }
  while (kept.size() > 1 && kept.back() == '0') kept.pop_back();
  std::string out = x < 0 ? "-" : "";
  const int k = static_cast<int>(kept.size());
  if (e >= 1 && e <= 15) {
    out += k >= e ? kept.substr(0, e) : kept + std::string(e - k, '0');
    if (k > e) out += "." + kept.substr(e);
  } else if (e >= -3 && e <= 0) {
    out += "0." + std::string(-e, '0') + kept;
  } else {
    out += kept.substr(0, 1);
    if (k > 1) out += "." + kept.substr(1);
    out += "E" + std::to_string(e - 1);
  }
  return Widen(out);
}

TEST(FloatToText, AgreesWithTheLongWayOnVariedValues) {
  std::mt19937_64 random(20240607);
  int failures = 0;
  auto check = [&failures](double x) {
    if (failures < 10 && FloatToText(x) != ReferenceText(x)) {
      ++failures;
      ADD_FAILURE() << "differs for " << Show(x) << ": " << Show(ReferenceText(x));
    }
  };
  // Arbitrary bit patterns: every exponent, subnormals included.
  for (int n = 0; n < 100000; ++n) {
    const auto x = std::bit_cast<double>(static_cast<std::uint64_t>(random()));
    check(x);
  }
  // Short decimals as drawings carry them (the shortcut's usual case), and their neighbours.
  for (int n = 0; n < 100000; ++n) {
    const double scale[] = {1, 10, 100, 1000, 10000, 1e6, 1e10};
    const double x =
        static_cast<double>(static_cast<std::int64_t>(random() % 2000000001) - 1000000000) /
        scale[random() % 7];
    check(x);
    check(std::nextafter(x, HUGE_VAL));
    check(std::nextafter(x, -HUGE_VAL));
  }
  // Mantissas of 14 to 16 digits at every scale: 15-digit values must take the shortcut,
  // 16-digit ones must not, and the shortcut's range ends at 1e-7 and 1e15.
  for (int n = 0; n < 100000; ++n) {
    const std::uint64_t low[] = {10000000000000u, 100000000000000u, 1000000000000000u};
    const std::uint64_t first = low[random() % 3];
    const double mantissa = static_cast<double>(first + random() % (9 * first));
    const double x = mantissa / std::pow(10.0, static_cast<int>(random() % 40) - 5);
    check(x);
    check(std::nextafter(x, HUGE_VAL));
  }
  // Powers of ten and their neighbours, where the form and the carry change.
  for (int p = -320; p <= 308; ++p) {
    const double x = std::pow(10.0, p);
    check(x);
    check(std::nextafter(x, 0.0));
    check(std::nextafter(x, HUGE_VAL));
  }
}

TEST(FloatToText, RoundTripKeepsFifteenDigits) {
  std::mt19937_64 random(7);
  for (int n = 0; n < 50000; ++n) {
    const auto x = std::bit_cast<double>(static_cast<std::uint64_t>(random()));
    if (!std::isfinite(x) || std::fabs(x) > 1.79769313486231e308) continue;
    SCOPED_TRACE(Show(x));
    const std::u16string text = FloatToText(x);
    const double back = StrToFloatVal(text);
    // Same 15-digit form again, and within half a unit of the 15th digit (normal values;
    // a little room for the 18-digit step and the rounding back to a double).
    ASSERT_EQ(FloatToText(back), text);
    if (std::fabs(x) >= DBL_MIN) {
      ASSERT_LE(std::fabs(back - x), std::fabs(x) * 5.2e-15);
    }
  }
  for (double x : {1234.5678, -87.25, 0.3333333333, 12000.0, 3.14159265358979, 1e-5, 1e15}) {
    SCOPED_TRACE(Show(x));
    EXPECT_EQ(StrToFloatVal(FloatToText(x)), x);
  }
}

TEST(FloatToText, FifteenDigitFormOfTheLargestDoubleOverflows) {
  // 1.79769313486232E308 lies above DBL_MAX, so this text cannot be read back.
  EXPECT_THROW(StrToFloatVal(FloatToText(DBL_MAX)), FloatOverflowError);
  EXPECT_EQ(StrToFloatVal(FloatToText(1.79769313486231e308)), 1.79769313486231e308);
}

// ---------------------------------------------------------------------------------------
// String helpers

TEST(StringHelpers, TextLengthAndCharAt) {
  const std::u16string s = u"a\U0001F600\xD800";  // a, a surrogate pair, a lone surrogate
  EXPECT_EQ(TextLength(u""), 0);
  EXPECT_EQ(TextLength(s), 4);
  EXPECT_EQ(TextLength(std::u16string(u"a\0b", 3)), 3);
  EXPECT_EQ(CharAt(s, 0), u"a");
  EXPECT_EQ(CharAt(s, 1), u"\xD83D");
  EXPECT_EQ(CharAt(s, 3), u"\xD800");
  EXPECT_EQ(CharAt(std::u16string(u"a\0b", 3), 1), std::u16string(1, u'\0'));
  EXPECT_EQ(CharAt(s, 4), u"");
  EXPECT_EQ(CharAt(s, -1), u"");
  EXPECT_EQ(CharAt(u"", 0), u"");
  EXPECT_EQ(CharAt(s, INT_MAX), u"");
}

TEST(StringHelpers, PosZero) {
  struct Case {
    std::u16string_view sub, s;
    int want;
  };
  static const Case cases[] = {
      {u"lg", u"lgn3", 0},  {u"lgn", u"lg", -1}, {u"", u"lg", -1},
      {u"lg", u"", -1},     {u"", u"", -1},      {u"n3", u"lgn3", 2},
      {u"LG", u"lgn3", -1}, {u"g", u"lglg", 1},  {u"\xDC00", u"a\xD800\xDC00", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.sub) + " in " + Show(c.s));
    EXPECT_EQ(PosZero(std::u16string(c.sub), std::u16string(c.s)), c.want);
  }
}

TEST(StringHelpers, SubFromAndSubRange) {
  struct Case {
    std::u16string_view s;
    int i, n;  // n < -100: SubFrom
    std::u16string_view want;
  };
  constexpr int kFrom = INT_MIN;
  static const Case cases[] = {
      {u"lc12", 2, kFrom, u"12"},
      {u"lc12", 4, kFrom, u""},
      {u"lc12", 10, kFrom, u""},
      {u"lc12", 0, kFrom, u"lc12"},
      {u"lc12", -3, kFrom, u"lc12"},
      {u"lc12", INT_MIN, kFrom, u"lc12"},
      {u"lc12", INT_MAX, kFrom, u""},
      {u"", 0, kFrom, u""},
      {u"abcdef", 1, 2, u"bc"},
      {u"abcdef", 4, 10, u"ef"},
      {u"abcdef", -2, 3, u"abc"},
      {u"abcdef", 1, 0, u""},
      {u"abcdef", 1, -1, u""},
      {u"abcdef", 5, 1, u"f"},
      {u"abcdef", 6, 1, u""},
      {u"abcdef", 2, INT_MAX, u"cdef"},
      {u"abcdef", INT_MAX, INT_MAX, u""},
      {u"abcdef", INT_MIN, INT_MAX, u"abcdef"},
      {u"", -1, 1, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.s) + " i=" + std::to_string(c.i) + " n=" + std::to_string(c.n));
    const std::u16string s(c.s);
    EXPECT_EQ(c.n == kFrom ? SubFrom(s, c.i) : SubRange(s, c.i, c.n), c.want);
  }
}

TEST(StringHelpers, StripBlanks) {
  struct Case {
    std::u16string_view in, want;
  };
  static const Case cases[] = {
      {u"", u""},
      {u" \u3000\t \u3000\r\n", u""},
      {u"\uFF21 \uFF22", u"\uFF21\uFF22"},
      {std::u16string_view(u"a\0\x1F!b", 5), u"a!b"},
      {u"\u00A0x\uFF61", u"\u00A0x\uFF61"},  // no-break space and half-width forms stay
      {u"\x7F\xD800", u"\x7F\xD800"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.in));
    EXPECT_EQ(StripBlanks(std::u16string(c.in)), c.want);
  }
}

TEST(StringHelpers, IsHalfWidthChar) {
  struct Case {
    std::u16string_view in;
    bool want;
  };
  static const Case cases[] = {
      {u"A", true},
      {u"~", true},
      {u"\uFF71", true},   // half-width katakana a
      {u"\u3042", false},  // hiragana a
      {u"\uFF21", false},  // full-width A
      {u"\t", false},
      {u"", false},
      // boundary pairs
      {u"\x1F", false},
      {u" ", true},
      {u"\x7E", true},
      {u"\x7F", false},
      {u"\uFF60", false},
      {u"\uFF61", true},
      {u"\uFF9F", true},
      {u"\uFFA0", false},
      // longer texts compare as whole strings
      {u" a", true},
      {u"~a", false},
      {u"\uFF9F\x01", false},
      {u"\xD800", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.in));
    EXPECT_EQ(IsHalfWidthChar(std::u16string(c.in)), c.want);
  }
}

TEST(StringHelpers, SurrogateKind) {
  struct Case {
    std::u16string_view in;
    int want;
  };
  static const Case cases[] = {
      {u"A", 0},      {u"\xD7FF", 0}, {u"\xD800", 1},     {u"\xDBFF", 1}, {u"\xDC00", 2},
      {u"\xDFFF", 2}, {u"\xE000", 0}, {u"\U0001F600", 1}, {u"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.in));
    EXPECT_EQ(SurrogateKind(std::u16string(c.in)), c.want);
  }
}

// ---------------------------------------------------------------------------------------
// Arithmetic helpers

TEST(MakeRGB, PacksWithoutMasking) {
  EXPECT_EQ(MakeRGB(1, 2, 3), 197121);
  EXPECT_EQ(MakeRGB(255, 255, 255), 16777215);
  EXPECT_EQ(MakeRGB(256, 0, 0), 256);
  EXPECT_EQ(MakeRGB(0, 0, 256), 16777216);
  EXPECT_EQ(MakeRGB(-1, 0, 0), -1);
  EXPECT_EQ(MakeRGB(0, 0, 32768), INT_MIN);  // wraps instead of overflowing
  EXPECT_EQ(MakeRGB(INT_MAX, INT_MAX, INT_MAX), 0x7FFEFEFF);
}

// ---------------------------------------------------------------------------------------
// The executable's folder

TEST(ExecutableFolder, CutsTheProgramsNameOff) {
  // The real one: this test program lies in it.
  const std::u16string folder = ExecutableFolder();
  const std::u16string path = platform::ExecutablePath();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(path.substr(0, folder.size()), folder);
  EXPECT_NE(path.substr(folder.size()).find(u"support_test"), std::u16string::npos);

  // A backslash is a delimiter only where the system says so.
  const char16_t sep = static_cast<char16_t>(std::filesystem::path::preferred_separator);
  const std::u16string windowsStyle = std::u16string(u"C:") + sep + u"cad" + sep;
  struct Case {
    std::u16string path, folder;
  };
  const Case cases[] = {
      {u"/opt/cad/commands/frame", u"/opt/cad/commands/"},
      {u"/frame", u"/"},
      {u"frame", u""},
      {u"", u""},
      {windowsStyle + u"frame.exe", windowsStyle},
      {u"/opt/a\\b", sep == u'\\' ? u"/opt/a\\" : u"/opt/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.path));
    platform::testing::SetExecutablePath(c.path);
    EXPECT_EQ(ExecutableFolder(), c.folder);
  }
  platform::testing::SetExecutablePath(std::nullopt);
  EXPECT_EQ(ExecutableFolder(), folder);
}

TEST(UseAnsiCodePage, ChoosesTheCodePageForReadingAndWriting) {
  const unsigned system = platform::SystemAnsiCodePage();
  EXPECT_EQ(AnsiCodePageInUse(), system);
  struct Case {
    unsigned codePage;
    std::string_view bytes;  // of 壁
  };
  // "\x95\xC7" is 壁 in 932 and not UTF-8; in 1252 it is two letters of its own.
  for (const Case& c : {Case{932, "\x95\xC7"}, Case{65001, "\xE5\xA3\x81"}}) {
    SCOPED_TRACE(c.codePage);
    ASSERT_TRUE(UseAnsiCodePage(c.codePage));
    EXPECT_EQ(AnsiCodePageInUse(), c.codePage);
    EXPECT_EQ(platform::AnsiToUtf16(c.bytes), u"壁");
    EXPECT_EQ(platform::Utf16ToAnsi(u"壁"), c.bytes);
  }
  ASSERT_TRUE(UseAnsiCodePage(1252));
  EXPECT_EQ(platform::AnsiToUtf16("\xE9"), u"\u00E9");
  EXPECT_EQ(platform::Utf16ToAnsi(u"壁"), "?");
  // Any other number changes nothing; 0 gives the system's back.
  for (const unsigned refused : {437u, 1u, 936u, 65000u}) EXPECT_FALSE(UseAnsiCodePage(refused));
  EXPECT_EQ(AnsiCodePageInUse(), 1252u);
  EXPECT_TRUE(UseAnsiCodePage(0));
  EXPECT_EQ(AnsiCodePageInUse(), system);
}

TEST(PointDistance, Values) {
  EXPECT_EQ(PointDistance(0, 0, 3, 4), 5);
  EXPECT_EQ(PointDistance(1, 1, -2, -3), 5);
  EXPECT_EQ(PointDistance(2.5, -1, 2.5, -1), 0);
  EXPECT_EQ(PointDistance(-1e200, 0, 0, 0), 1e200);  // the squares do not overflow
}

}  // namespace
