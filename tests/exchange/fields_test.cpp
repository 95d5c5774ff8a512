// Splitting a line into fields, and the values cut out of field 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "detail/fields.h"

namespace {

using exchange_detail::Fields;
using exchange_detail::SplitFields;

std::vector<std::u16string> Split(std::u16string_view line) {
  Fields f;
  SplitFields(line, f);
  std::vector<std::u16string> out;
  out.reserve(static_cast<std::size_t>(f.Count()));
  for (int k = 0; k < f.Count(); ++k) out.emplace_back(f[k]);
  return out;
}

using V = std::vector<std::u16string>;

TEST(Fields, Splitting) {
  struct Case {
    std::u16string_view line;
    V want;
  };
  const Case kCases[] = {
      // no record
      {u"", {}},
      {u"   ", {}},
      {u"\"", {}},
      {u"  \t\"", {}},
      // blanks and tabs: runs are one separator, leading ones are skipped
      {u"ci 1 2 3", {u"ci", u"1", u"2", u"3"}},
      {u"  ci\t 1  2\t\t3", {u"ci", u"1", u"2", u"3"}},
      // trailing blanks add one empty field
      {u"ci 1 2 3 ", {u"ci", u"1", u"2", u"3", u""}},
      {u"ci 1 2   ", {u"ci", u"1", u"2", u""}},
      // the first double quote takes the rest, blanks and quotes included
      {u"ch 1 2 3 4 \"a  \"b\" c ", {u"ch", u"1", u"2", u"3", u"4", u"a  \"b\" c "}},
      {u"ch 1 2 3 4 \"", {u"ch", u"1", u"2", u"3", u"4", u""}},
      {u"ch 1 2 3 4\"abc", {u"ch", u"1", u"2", u"3", u"4abc"}},
      {u"cn\"$ＭＳ 明朝 x", {u"cn$ＭＳ 明朝 x"}},
      // an equals sign is kept and does the same; after a quote it is plain text
      {u"file=C:\\a b\\c.drw", {u"file=C:\\a b\\c.drw"}},
      {u"x y=1 \"2", {u"x", u"y=1 \"2"}},
      {u"ch 1 \"a=b c", {u"ch", u"1", u"a=b c"}},
      // control characters are dropped, tabs too once inside a quote
      {u"c\x01i 1\x1F 2", {u"ci", u"1", u"2"}},
      {u"ch 1 \"a\tb\x7F", {u"ch", u"1", u"ab\x7F"}},
      {u"\x01\x02", {}},
      // the full-width blank separates nothing; half-width katakana are ordinary
      {u"lyn壁\u3000芯 ｱｲｳ", {u"lyn壁\u3000芯", u"ｱｲｳ"}},
      {u"\uFF61\uFF9F", {u"\uFF61\uFF9F"}},
      // surrogate pairs stay together; a lone surrogate is kept as it is
      {u"BL 1 2 \U0001F600x \xD800", {u"BL", u"1", u"2", u"\U0001F600x", u"\xD800"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
    EXPECT_EQ(Split(c.line), c.want);
  }
}

TEST(Fields, FieldsAcrossTheScansBlocks) {
  // The splitter scans sixteen units at a time, 64 at once, and hands over to the rules at
  // the first quote, equals sign or control character: fields, blanks and that unit are put
  // astride each of those edges, with the line's end just before, on and after it.
  for (const std::size_t edge : {std::size_t{16}, std::size_t{32}, std::size_t{64}, std::size_t{128}}) {
    for (std::size_t shift = 0; shift < 4; ++shift) {
      const std::size_t at = edge - 2 + shift;  // where the second field begins
      SCOPED_TRACE(testing::Message() << "second field at " << at);
      const std::u16string first(at - 2, u'a');
      const V plain = {first, u"bc"};
      EXPECT_EQ(Split(first + u"\t " + u"bc"), plain);
      EXPECT_EQ(Split(first + u"  bc  "), (V{first, u"bc", u""}));
      EXPECT_EQ(Split(first + u"  b=c d"), (V{first, u"b=c d"}));
      EXPECT_EQ(Split(first + u"  \"b  c"), (V{first, u"b  c"}));
      EXPECT_EQ(Split(first + u"x\x01 bc"), (V{first + u"x", u"bc"}));
      EXPECT_EQ(Split(first + u"  bc\x1F"), plain);
      EXPECT_EQ(Split(u"  " + first + u"  bc\"  "), (V{first, u"bc  "}));
    }
  }
  // A line just short of the inline room, and one past it.
  for (const std::size_t length : {std::size_t{1000}, Fields::kInline - 1, Fields::kInline + 1}) {
    const std::u16string word(length - 4, u'w');
    EXPECT_EQ(Split(u"ch " + word + u" 7"), (V{u"ch", word, u"7"}));
  }
}

TEST(Fields, AtMostFourHundred) {
  std::u16string line = u"hrgb";
  for (int k = 1; k <= 405; ++k) {
    line += u' ';
    line += static_cast<char16_t>(u'0' + k % 10);
  }
  Fields f;
  SplitFields(line, f);
  EXPECT_EQ(f.Count(), 400);
  EXPECT_EQ(f[399], u"9");  // the 399th value; the rest is dropped

  // 400 fields and a trailing blank: the empty 401st field is dropped too.
  std::u16string exact = u"hrgb";
  for (int k = 1; k <= 399; ++k) exact += u" 7";
  SplitFields(exact + u"   ", f);
  EXPECT_EQ(f.Count(), 400);
  SplitFields(exact, f);
  EXPECT_EQ(f.Count(), 400);
}

TEST(Fields, LongLineNeedsNoFixedBuffer) {
  const std::u16string text(5000, u'x');
  Fields f;
  SplitFields(u"ch 1 2 3 4 \"" + text, f);
  ASSERT_EQ(f.Count(), 6);
  EXPECT_EQ(f[5], text);
}

TEST(Fields, LineLongerThanTheBoundGivesNoFields) {
  // The bound itself is the largest int (fields_posix_test.cpp tries a line beyond it);
  // the same test with a lower bound shows both sides of it.
  Fields f;
  SplitFields(u"1 2 3 4", f, 7);
  EXPECT_EQ(f.Count(), 4);
  SplitFields(u"1 2 3 4 ", f, 7);
  EXPECT_EQ(f.Count(), 0);
}

TEST(Fields, HpCutOut) {
  struct Case {
    std::u16string_view field0;
    std::u16string_view number;
    int kind;
  };
  constexpr Case kCases[] = {
      {u"hp12", u"12", 0},
      {u"hp7-", u"7", 1},
      {u"hp7ln", u"7", 2},
      {u"hp7ci", u"7", 3},
      {u"hp7ch", u"7", 4},
      {u"hp", u"", 0},
      // the suffix found last in the order "-", "ln", "ci", "ch" wins
      {u"hp3ch-", u"3", 4},
      {u"hp12-ln", u"12-", 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.field0.begin(), c.field0.end()));
    const auto ref = exchange_detail::CutHp(c.field0);
    EXPECT_EQ(ref.number, c.number);
    EXPECT_EQ(ref.kind, c.kind);
  }
  EXPECT_EQ(exchange_detail::CutHhp(u"hhp12ln"), u"12");
  EXPECT_EQ(exchange_detail::CutHhp(u"hhp5"), u"5");
  EXPECT_EQ(exchange_detail::CutHhp(u"hhp9ch"), u"9");
  EXPECT_EQ(exchange_detail::CutHhp(u"hhp"), u"");
}

TEST(Fields, DigitCutOuts) {
  struct Case {
    std::u16string_view field0;
    int want;
  };
  constexpr Case kHex[] = {{u"lg0", 0},  {u"lg9", 9},  {u"lgA", 10}, {u"lga", 10},
                           {u"lgF", 15}, {u"lgf", 15}, {u"lgG", 0},  {u"lg", 0},
                           {u"ly-", 0},  {u"lyＡ", 0}, {u"ly12", 1}, {u"lyB7", 11}};
  for (const Case& c : kHex) {
    SCOPED_TRACE(std::string(c.field0.begin(), c.field0.end()));
    EXPECT_EQ(exchange_detail::CutHexDigit(c.field0), c.want);
  }
  constexpr Case kCc[] = {{u"cc0", 0}, {u"cc8", 8}, {u"cc9", 0}, {u"cc12", 1},
                          {u"cc", 0},  {u"ccx", 0}, {u"cc-", 0}};
  for (const Case& c : kCc) {
    SCOPED_TRACE(std::string(c.field0.begin(), c.field0.end()));
    EXPECT_EQ(exchange_detail::CutCcDigit(c.field0), c.want);
  }
}

TEST(Fields, NameJoinsFurtherFieldsWithOneBlank) {
  Fields f;
  SplitFields(u"lyn壁   芯  x", f);
  EXPECT_EQ(exchange_detail::CutName(f), u"壁 芯 x");
  SplitFields(u"lgn", f);
  EXPECT_EQ(exchange_detail::CutName(f), u"");
  SplitFields(u"lgn a ", f);
  EXPECT_EQ(exchange_detail::CutName(f), u" a ");  // the name starts after "lgn"
}

}  // namespace
