// Tests of text_coding.h: UTF-8 and UTF-16 both ways, the UTF-8 check, cutting a text
// without splitting a surrogate pair, and how a text file's bytes are read. The cases of a
// file without a byte-order mark expect the code page in force (932 and 65001 natively by
// LC_ALL, 932 under Wine).
#include "text_coding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "MyFunc.h"

namespace {

using text_coding::Encoding;

const std::u16string kLoneHigh(1, char16_t{0xD800});
const std::u16string kLoneLow(1, char16_t{0xDC00});

TEST(TextCoding, Utf8BothWays) {
  // Texts that go to UTF-8 and come back as they were.
  struct Case {
    std::u16string_view text;
    std::string_view utf8;
  };
  const Case cases[] = {
      {u"", ""},
      {u"図面 a", "図面 a"},
      {u"\u007F\u0080", "\x7F\xC2\x80"},               // the edges of one and two bytes
      {u"\u07FF\u0800", "\xDF\xBF\xE0\xA0\x80"},       // of two and three
      {u"\uFFFF\U00010000", "\xEF\xBF\xBF\xF0\x90\x80\x80"},  // of three and four
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
    EXPECT_EQ(text_coding::Utf8(c.text), c.utf8);
    EXPECT_EQ(text_coding::Utf16(c.utf8), c.text);
    EXPECT_TRUE(text_coding::IsValidUtf8(c.utf8));
  }
}

TEST(TextCoding, LoneSurrogateBecomesReplacement) {
  struct Case {
    std::u16string text;
    std::string_view utf8;
  };
  const Case cases[] = {
      {kLoneHigh + u"x", "\xEF\xBF\xBDx"},
      {u"x" + kLoneLow, "x\xEF\xBF\xBD"},
      {kLoneLow + kLoneHigh, "\xEF\xBF\xBD\xEF\xBF\xBD"},  // a pair the wrong way round
      {kLoneHigh, "\xEF\xBF\xBD"},                           // the text ends inside a pair
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(text_coding::Utf8(c.text), c.utf8);
    std::string appended = "a";
    text_coding::AppendUtf8FromUtf16(c.text, appended);
    EXPECT_EQ(appended, "a" + std::string(c.utf8));
  }
}

TEST(TextCoding, InvalidUtf8) {
  // Bytes that are not UTF-8: each maximal invalid part is one U+FFFD.
  struct Case {
    std::string_view bytes;
    std::u16string_view text;
  };
  const Case cases[] = {
      {"a\xC3(b", u"a\xFFFD(b"},
      {"\xE6\x96", u"\xFFFD"},                       // cut short: one for both bytes
      {"\xE6\x96" "a", u"\xFFFD" "a"},
      {"\x80", u"\xFFFD"},                           // a stray continuation byte
      {"\xC0\xAF", u"\xFFFD\xFFFD"},                 // overlong: C0 is never a lead
      {"\xE0\x80\x80", u"\xFFFD\xFFFD\xFFFD"},       // overlong three bytes
      {"\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},       // a surrogate
      {"\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},  // above U+10FFFF
      {"\xF5\x80", u"\xFFFD\xFFFD"},
      {"\xF0\x9F\x98", u"\xFFFD"},                   // four bytes cut short
      {"abcdefgh\xFF" "abcdefgh", u"abcdefgh\xFFFD" "abcdefgh"},  // past a run of ASCII
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_FALSE(text_coding::IsValidUtf8(c.bytes));
    EXPECT_EQ(text_coding::Utf16(c.bytes), c.text);
    std::u16string appended = u"a";
    text_coding::AppendUtf16FromUtf8(c.bytes, appended);
    EXPECT_EQ(appended, u"a" + std::u16string(c.text));
  }
}

TEST(TextCoding, ForEachCodePoint) {
  // Each character with its code point and bytes; a byte that begins no well-formed
  // sequence comes alone, and the walk goes on with the next byte.
  struct Step {
    char32_t value;
    std::string_view bytes;
    bool valid;
  };
  struct Case {
    std::string_view in;
    std::vector<Step> want;
  };
  using namespace std::string_view_literals;
  const Case cases[] = {
      {""sv, {}},
      {"a\t"sv, {{U'a', "a"sv, true}, {U'\t', "\t"sv, true}}},
      {"\xC3\xA9\xE2\x81\xA6\xF0\x9F\x98\x80"sv,
       {{0xE9, "\xC3\xA9"sv, true}, {0x2066, "\xE2\x81\xA6"sv, true},
        {0x1F600, "\xF0\x9F\x98\x80"sv, true}}},
      // Invalid: a stray continuation byte, an overlong form, a truncated sequence.
      {"\x80"sv, {{0x80, "\x80"sv, false}}},
      {"\xC0\xAF"sv, {{0xC0, "\xC0"sv, false}, {0xAF, "\xAF"sv, false}}},
      {"\xE2\x81"sv, {{0xE2, "\xE2"sv, false}, {0x81, "\x81"sv, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.in)));
    std::vector<Step> got;
    text_coding::ForEachCodePoint(c.in, [&got](const text_coding::CodePoint& p) {
      got.push_back({p.value, p.bytes, p.valid});
    });
    ASSERT_EQ(got.size(), c.want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].value, c.want[i].value);
      EXPECT_EQ(got[i].bytes, c.want[i].bytes);
      EXPECT_EQ(got[i].valid, c.want[i].valid);
    }
  }
}

TEST(TextCoding, CutKeepingPairs) {
  const std::u16string pair = u"\U0001F600";
  struct Case {
    std::u16string text;
    std::size_t n;
    std::u16string want;
  };
  const Case cases[] = {
      {u"abc", 3, u"abc"},            // no longer than n: whole
      {u"abc", 5, u"abc"},
      {u"abcd", 3, u"abc"},
      {u"ab" + pair, 3, u"ab"},       // the pair would be cut: left out whole
      {u"ab" + pair, 4, u"ab" + pair},
      {u"ab" + pair + u"c", 4, u"ab" + pair},
      {u"a" + pair + u"c", 3, u"a" + pair},  // the nth unit ends the pair
      {u"ab" + kLoneHigh + u"c", 3, u"ab"},  // a lone high surrogate last is left out too
      {u"ab" + kLoneLow + u"c", 3, u"ab" + kLoneLow},
      {pair, 1, u""},
      {u"abc", 0, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text) + " cut at " + std::to_string(c.n));
    EXPECT_EQ(text_coding::CutKeepingPairs(c.text, c.n), c.want);
  }
}

TEST(TextCoding, HowTextFileReads) {
  struct Case {
    std::string_view bytes;
    Encoding encoding;
    unsigned codePage;  // 0: the ANSI code page in force
    std::int64_t lines;
    bool invalidUtf8;
  };
  constexpr std::string_view kUtf16Le("\xFF\xFE" "a\0\r\0b\0\n\0" "c\0", 12);
  constexpr std::string_view kUtf16Be("\xFE\xFF" "\0a\0\r\0\n", 8);
  constexpr std::string_view kUtf16Odd("\xFF\xFE" "a\0\r\0" "b", 7);
  constexpr std::string_view kUtf16Nul("\xFF\xFE" "a\0\0\0b\0", 8);
  constexpr std::string_view kNul("a\nb\0c\nd\n", 8);
  const Case cases[] = {
      // Line ends: CR LF, a lone CR and a lone LF each end a line; a break at the end adds
      // none; an empty line inside counts.
      {"", Encoding::Ansi, 0, 0, false},
      {"a", Encoding::Ansi, 0, 1, false},
      {"a\r\nb\rc\nd\r\n", Encoding::Ansi, 0, 4, false},
      {"a\n\nb", Encoding::Ansi, 0, 3, false},
      {"a\r\r\nb", Encoding::Ansi, 0, 3, false},
      {"\n", Encoding::Ansi, 0, 1, false},
      {kNul, Encoding::Ansi, 0, 2, false},  // a NUL ends the text
      // The marks.
      {"\xEF\xBB\xBF" "a\r\nb", Encoding::Utf8WithMark, 65001, 2, false},
      {"\xEF\xBB\xBF", Encoding::Utf8WithMark, 65001, 0, false},
      {"\xEF\xBB", Encoding::Ansi, 0, 1, false},
      {kUtf16Le, Encoding::Utf16LE, 1200, 3, false},
      {kUtf16Be, Encoding::Utf16BE, 1201, 1, false},
      {kUtf16Nul, Encoding::Utf16LE, 1200, 1, false},
      {"\xFF\xFE" "a", Encoding::Utf16LE, 1200, 1, false},  // an odd last byte is one character
      {kUtf16Odd, Encoding::Utf16LE, 1200, 2, false},  // after a CR: a line of its own
      {"\xFF\xFE", Encoding::Utf16LE, 1200, 0, false},
      // With the UTF-8 mark, text that is not UTF-8 is no text at all, even past a NUL.
      {"\xEF\xBB\xBF" "a\n\xC3(\n", Encoding::Utf8WithMark, 65001, 0, true},
      {"\xEF\xBB\xBF" "a\n\xED\xA0\x80", Encoding::Utf8WithMark, 65001, 0, true},  // a surrogate
      {"\xEF\xBB\xBF" "a\n\xE6\x96", Encoding::Utf8WithMark, 65001, 0, true},      // cut short
      {std::string_view("\xEF\xBB\xBF" "a\n\0\xC3", 7), Encoding::Utf8WithMark, 65001, 0, true},
      {"\xEF\xBB\xBF" "\xE6\x96\x87\n\xF0\x9F\x98\x80", Encoding::Utf8WithMark, 65001, 2, false},
      // Without a mark, bytes that are not UTF-8 are the code page's business.
      {"\x93\xFA\x96\x7B\r\n\x8C\xEA", Encoding::Ansi, 0, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    const text_coding::TextFileReading r = text_coding::HowTextFileReads(c.bytes);
    EXPECT_EQ(r.encoding, c.encoding);
    EXPECT_EQ(r.codePage, c.codePage != 0 ? c.codePage : AnsiCodePageInUse());
    EXPECT_EQ(r.lines, c.lines);
    EXPECT_EQ(r.invalidUtf8, c.invalidUtf8);
  }
}

TEST(TextCoding, HowTextFileReadsTakesTheChosenCodePage) {
  for (const unsigned codePage : {932u, 65001u, 1252u}) {
    ASSERT_TRUE(UseAnsiCodePage(codePage));
    EXPECT_EQ(text_coding::HowTextFileReads("a\r\n").codePage, codePage);
    EXPECT_EQ(text_coding::HowTextFileReads("\xEF\xBB\xBF" "a").codePage, 65001u);
  }
  UseAnsiCodePage(0);
}

}  // namespace
