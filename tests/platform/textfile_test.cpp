// Decoding text files into lines and encoding lines, through textfile.h. Cases whose
// result depends on the ANSI code page ask platform::AnsiCodePage() which one is in force
// (932 and 65001 natively by LC_ALL, 932 under Wine).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "detail/platform.h"
#include "detail/textfile.h"

using namespace std::string_view_literals;
using Lines = std::vector<std::u16string>;
using textfile::Encoding;

namespace {

Lines Decode(std::string_view bytes, Encoding* encoding = nullptr) {
  Lines lines;
  Encoding e =
      textfile::DecodeLines(bytes, [&](std::u16string_view line) { lines.emplace_back(line); })
          .encoding;
  if (encoding) *encoding = e;
  return lines;
}

std::string Encode(bool utf8WithMark, const Lines& lines) {
  textfile::LineEncoder encoder(utf8WithMark);
  for (const auto& line : lines) {
    encoder.Append(line);
    encoder.EndLine();
  }
  return encoder.TakeBytes();
}

struct DecodeCase {
  std::string_view bytes;
  Encoding encoding;
  Lines want;
};

void RunDecodeCases(const std::vector<DecodeCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    Encoding e;
    EXPECT_EQ(Decode(c.bytes, &e), c.want);
    EXPECT_EQ(e, c.encoding);
  }
}

}  // namespace

TEST(DecodeLines, LineBreaks) {
  // Plain ASCII without a mark reads the same in every code page.
  RunDecodeCases({
      {""sv, Encoding::Ansi, {}},
      {"a"sv, Encoding::Ansi, {u"a"}},
      {"a\r\n"sv, Encoding::Ansi, {u"a"}},  // a final break adds no empty line
      {"a\r\nb"sv, Encoding::Ansi, {u"a", u"b"}},
      {"a\rb\r"sv, Encoding::Ansi, {u"a", u"b"}},
      {"a\nb\n"sv, Encoding::Ansi, {u"a", u"b"}},
      {"a\n\rb"sv, Encoding::Ansi, {u"a", u"", u"b"}},  // LF CR is two breaks
      {"a\r\r\nb"sv, Encoding::Ansi, {u"a", u"", u"b"}},
      {"\r\n"sv, Encoding::Ansi, {u""}},
      {"\r\n\r\n\n"sv, Encoding::Ansi, {u"", u"", u""}},
      {"a\n\nb\n\n"sv, Encoding::Ansi, {u"a", u"", u"b", u""}},
      {" x \t\r\n"sv, Encoding::Ansi, {u" x \t"}},  // blanks are kept
      // A NUL ends the text.
      {"a\0b\nc"sv, Encoding::Ansi, {u"a"}},
      {"a\r\0\nb"sv, Encoding::Ansi, {u"a"}},
      {"\0abc"sv, Encoding::Ansi, {}},
  });
}

TEST(DecodeLines, Utf8WithMark) {
  RunDecodeCases({
      {"\xEF\xBB\xBF"sv, Encoding::Utf8WithMark, {}},
      {"\xEF\xBB\xBF"
       "50\r\n50\r\n100\r\n50\r\n2\r\n"sv,
       Encoding::Utf8WithMark,
       {u"50", u"50", u"100", u"50", u"2"}},
      {"\xEF\xBB\xBF"
       "\xE7\x9F\xA9\xE5\xBD\xA2\xEF\xBD\xB1\r\n\xC3\xA9"sv,
       Encoding::Utf8WithMark,
       {u"矩形ｱ", u"é"}},
      {"\xEF\xBB\xBF"
       "\xF0\x9F\x98\x80x"sv,
       Encoding::Utf8WithMark,
       {u"\U0001F600x"}},
      {"\xEF\xBB\xBF"
       "\xEF\xBB\xBFx"sv,
       Encoding::Utf8WithMark,
       {u"\uFEFFx"}},  // only one mark is skipped
      {"\xEF\xBB\xBF"
       "a\0\nb"sv,
       Encoding::Utf8WithMark,
       {u"a"}},
      // Strict: any invalid sequence anywhere gives no text at all.
      {"\xEF\xBB\xBF"
       "ok\r\n\xC0\xAF"sv,
       Encoding::Utf8WithMark,
       {}},  // overlong "/"
      {"\xEF\xBB\xBF"
       "\xE0\x80\xAF"sv,
       Encoding::Utf8WithMark,
       {}},  // overlong, 3 bytes
      {"\xEF\xBB\xBF"
       "\xF0\x8F\xBF\xBF"sv,
       Encoding::Utf8WithMark,
       {}},  // overlong, 4 bytes
      {"\xEF\xBB\xBF"
       "\xED\xA0\x80"sv,
       Encoding::Utf8WithMark,
       {}},  // surrogate D800
      {"\xEF\xBB\xBF"
       "\xF4\x90\x80\x80"sv,
       Encoding::Utf8WithMark,
       {}},  // above U+10FFFF
      {"\xEF\xBB\xBF"
       "ab\xE7\x9F"sv,
       Encoding::Utf8WithMark,
       {}},  // truncated at the end
      {"\xEF\xBB\xBF"
       "\xE7\x9F\r\nx"sv,
       Encoding::Utf8WithMark,
       {}},  // truncated by a break
      {"\xEF\xBB\xBF"
       "\x80"sv,
       Encoding::Utf8WithMark,
       {}},  // stray continuation
      {"\xEF\xBB\xBF"
       "\xFF"sv,
       Encoding::Utf8WithMark,
       {}},
      {"\xEF\xBB\xBF"
       "a\0\xFF"sv,
       Encoding::Utf8WithMark,
       {}},  // checked past the NUL too
  });
}

TEST(DecodeLines, Utf16) {
  RunDecodeCases({
      {"\xFF\xFE"sv, Encoding::Utf16LE, {}},
      {"\xFF\xFE"
       "a\0\r\0\n\0b\0\r\0"sv,
       Encoding::Utf16LE,
       {u"a", u"b"}},
      {"\xFF\xFE"
       "\xE9\x77\x62\x5F\x71\xFF"sv,
       Encoding::Utf16LE,
       {u"矩形ｱ"}},
      {"\xFF\xFE"
       "\x3D\xD8\x00\xDE"sv,
       Encoding::Utf16LE,
       {u"\U0001F600"}},
      {"\xFF\xFE"
       "\x00\xD8"
       "a\0"sv,
       Encoding::Utf16LE,
       {u"\xD800"
        u"a"}},  // a lone surrogate stays
      {"\xFF\xFE"
       "a\0\n\0\n\0"sv,
       Encoding::Utf16LE,
       {u"a", u""}},
      {"\xFF\xFE"
       "a\0\0\0b\0"sv,
       Encoding::Utf16LE,
       {u"a"}},
      // An odd last byte becomes U+FFFD, also alone on its line.
      {"\xFF\xFE"
       "a\0b"sv,
       Encoding::Utf16LE,
       {u"a\uFFFD"}},
      {"\xFF\xFE"
       "a\0\n\0b"sv,
       Encoding::Utf16LE,
       {u"a", u"\uFFFD"}},
      {"\xFF\xFE"
       "X"sv,
       Encoding::Utf16LE,
       {u"\uFFFD"}},
      {"\xFF\xFE"
       "a\0\0\0b"sv,
       Encoding::Utf16LE,
       {u"a"}},  // after a NUL it is not read
      {"\xFE\xFF"sv, Encoding::Utf16BE, {}},
      {"\xFE\xFF"
       "\0a\0\r\0b\0\n\0\n"sv,
       Encoding::Utf16BE,
       {u"a", u"b", u""}},
      {"\xFE\xFF"
       "\x77\xE9\x5F\x62\xFF\x71"sv,
       Encoding::Utf16BE,
       {u"矩形ｱ"}},
      {"\xFE\xFF"
       "\0a\x30"sv,
       Encoding::Utf16BE,
       {u"a\uFFFD"}},
  });
}

TEST(DecodeLines, AnsiCodePage) {
  // The same bytes without a mark, read in the code page in force.
  switch (platform::AnsiCodePage()) {
    case 932:
      RunDecodeCases({
          {"\x8B\xE9\x8C\x60\xB1"sv, Encoding::Ansi, {u"矩形ｱ"}},
          {"\xB1\xB2\xDF\xA1"sv, Encoding::Ansi, {u"ｱｲﾟ｡"}},  // half-width katakana, single bytes
          {"lc1\r\n\x82\xA0\x82\xA2\r\nx\x81\x5Cy"sv, Encoding::Ansi, {u"lc1", u"あい", u"x―y"}},
          {"\x83\x5C"sv, Encoding::Ansi, {u"ソ"}},  // trail byte 5C is no backslash
          // Invalid: a lead byte at the end of a line or before a byte that cannot follow it.
          {"a\x81\r\nb"sv, Encoding::Ansi, {u"a\uFFFD", u"b"}},
          {"\x81\x20z"sv, Encoding::Ansi, {u"\uFFFD z"}},
      });
      break;
    case 65001:
      RunDecodeCases({
          {"\xE7\x9F\xA9\xE5\xBD\xA2\xEF\xBD\xB1"sv, Encoding::Ansi, {u"矩形ｱ"}},
          // Without a mark the decoding is lenient: each bad part becomes U+FFFD.
          {"a\xE7\x9F\r\nb"sv, Encoding::Ansi, {u"a\uFFFD", u"b"}},
          {"\xC0\xAFz"sv, Encoding::Ansi, {u"\uFFFD\uFFFDz"}},
          {"\xED\xA0\x80"sv, Encoding::Ansi, {u"\uFFFD\uFFFD\uFFFD"}},
          {"x\xFF"sv, Encoding::Ansi, {u"x\uFFFD"}},
      });
      break;
    default:
      GTEST_SKIP() << "code page " << platform::AnsiCodePage();
  }
}

TEST(DecodeLines, LineBytesAndNul) {
  // Each line comes with its bytes in the file (without the break); the NUL that ends the
  // text is found once, with whether it begins a line. The walker's counting mode, which
  // decodes nothing, cuts the same lines.
  struct Case {
    std::string_view bytes;
    std::vector<std::string_view> lineBytes;
    std::size_t nulAt;  // in the body, after the mark
    bool nulBeginsLine;
  };
  constexpr std::size_t kNone = std::string_view::npos;
  const Case cases[] = {
      {"ab\r\ncd"sv, {"ab"sv, "cd"sv}, kNone, false},
      {"a\n\rb"sv, {"a"sv, ""sv, "b"sv}, kNone, false},
      // A NUL in a line, and one that begins a line.
      {"ab\0c"sv, {"ab"sv}, 2, false},
      {"ab\r\n\0c"sv, {"ab"sv}, 4, true},
      {"\0"sv, {}, 0, true},
      // UTF-8 after the mark: the bytes as they stand.
      {"\xEF\xBB\xBF\xE3\x81\x82\r\nb\0"sv, {"\xE3\x81\x82"sv, "b"sv}, 6, false},
      // UTF-16: two bytes a unit; the NUL is a whole zero unit; an odd last byte belongs to
      // the last line.
      {"\xFF\xFE" "a\0\r\0b\0"sv, {"a\0"sv, "b\0"sv}, kNone, false},
      {"\xFF\xFE" "a\0\n\0\0\0b\0"sv, {"a\0"sv}, 4, true},
      {"\xFE\xFF\0a\0"sv, {"\0a\0"sv}, kNone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    std::vector<std::string_view> got;
    const textfile::Decoded decoded =
        textfile::DecodeLines(c.bytes, [&](const textfile::Line& line) { got.push_back(line.bytes); });
    EXPECT_EQ(got, c.lineBytes);
    EXPECT_EQ(decoded.nulAt, c.nulAt);
    EXPECT_EQ(decoded.nulBeginsLine, c.nulBeginsLine);
    const Encoding encoding = text_coding::EncodingOf(c.bytes);
    const textfile::Units units(c.bytes.substr(text_coding::MarkLength(encoding)), encoding);
    std::size_t spans = 0;
    textfile::WalkLines(units, [&](std::size_t, std::size_t, bool) { ++spans; });
    EXPECT_EQ(spans, c.lineBytes.size());
  }
}

TEST(WalkLines, BreaksAndHighBytesAtEveryPlaceOfABlock) {
  // The walker looks at sixteen bytes at a time: lines of every length from 0 to 40, each
  // ended by CR LF, CR or LF, and a byte above 0x7F at each place in turn, so that breaks,
  // a CR LF split between two blocks and high bytes fall at every offset. Compared with
  // the rule said plainly, one byte at a time.
  const auto plainly = [](std::string_view text) {
    std::vector<std::tuple<std::size_t, std::size_t, bool>> lines;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t i = start;
      bool ascii = true;
      for (; i < text.size() && text[i] != '\r' && text[i] != '\n'; ++i) {
        if (static_cast<unsigned char>(text[i]) > 0x7F) ascii = false;
      }
      lines.emplace_back(start, i, ascii);
      if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
    return lines;
  };
  const std::string_view breaks[] = {"\r\n", "\r", "\n"};
  for (std::size_t high = 0; high <= 40; ++high) {
    std::string text;
    for (std::size_t length = 0; length <= 40; ++length) {
      std::string line(length, 'x');
      if (high < length) line[high] = '\x82';
      text += line;
      text += breaks[(length + high) % 3];
    }
    for (std::size_t cut : {text.size(), text.size() - 1, text.size() - 7}) {
      const std::string_view body(text.data(), cut);
      SCOPED_TRACE(testing::Message() << "high byte at " << high << ", " << cut << " bytes");
      std::vector<std::tuple<std::size_t, std::size_t, bool>> got;
      textfile::WalkLines(textfile::Units(body, Encoding::Ansi),
                          [&](std::size_t begin, std::size_t end, bool ascii) {
                            got.emplace_back(begin, end, ascii);
                          });
      EXPECT_EQ(got, plainly(body));
    }
  }
}

TEST(DecodeLines, AsciiLinesOfEveryLengthWidenInPlace) {
  // ASCII lines are widened in blocks of 8 and 16 bytes, the last overlapping the one
  // before: lines of every length from 0 to 40, each character different from its
  // neighbours, so that a block written one place off shows.
  std::string bytes;
  Lines want;
  for (std::size_t length = 0; length <= 40; ++length) {
    std::string line;
    for (std::size_t k = 0; k < length; ++k) line += static_cast<char>('!' + (k * 7 + length) % 94);
    bytes += line + "\n";
    want.emplace_back(line.begin(), line.end());
  }
  EXPECT_EQ(Decode(bytes), want);
}

TEST(DecodeLines, SinkSeesEachLineOnce) {
  // The view is valid during the call only: the sink copies; long and short lines alternate
  // so that a reused buffer would show stale characters.
  std::string bytes;
  Lines want;
  for (int i = 0; i < 50; ++i) {
    std::string line(i % 2 ? 3 : 200, char('a' + i % 26));
    bytes += line + "\r\n";
    want.emplace_back(line.begin(), line.end());
  }
  EXPECT_EQ(Decode(bytes), want);
  std::string utf8 = "\xEF\xBB\xBF" + bytes;
  EXPECT_EQ(Decode(utf8), want);
}

TEST(LineEncoder, Utf8WithMark) {
  struct Case {
    Lines lines;
    std::string_view want;
  };
  const Case cases[] = {
      {{}, "\xEF\xBB\xBF"sv},
      // The settings file after a run at (50, 50), 100 x 50, mode 2: 23 bytes.
      {{u"50", u"50", u"100", u"50", u"2"},
       "\xEF\xBB\xBF"
       "50\r\n50\r\n100\r\n50\r\n2\r\n"sv},
      {{u"50", u"50", u"", u"", u"2"},
       "\xEF\xBB\xBF"
       "50\r\n50\r\n\r\n\r\n2\r\n"sv},
      {{u"矩形ｱé"},
       "\xEF\xBB\xBF"
       "\xE7\x9F\xA9\xE5\xBD\xA2\xEF\xBD\xB1\xC3\xA9\r\n"sv},
      {{u"\U0001F600"},
       "\xEF\xBB\xBF"
       "\xF0\x9F\x98\x80\r\n"sv},
      // Lone surrogates have no UTF-8 form.
      {{u"a\xD800"
        u"b",
        u"\xDC00"},
       "\xEF\xBB\xBF"
       "a\xEF\xBF\xBD"
       "b\r\n\xEF\xBF\xBD\r\n"sv},
      {{u"\xDBFF"},
       "\xEF\xBB\xBF"
       "\xEF\xBF\xBD\r\n"sv},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.want)));
    EXPECT_EQ(Encode(true, c.lines), c.want);
  }
}

TEST(LineEncoder, PartsJoinIntoOneLine) {
  // A text record is buffered as a head and its text; a surrogate pair may be split between
  // two parts and must still come out as one character.
  textfile::LineEncoder encoder(true);
  encoder.Append(u"ch 1 2 3 4 \"");
  encoder.Append(u"A\xD83D");
  encoder.Append(
      u"\xDE00"
      u"B");
  encoder.EndLine();
  encoder.Append(u"\xD83D");  // a high surrogate followed by another high one
  encoder.Append(u"\xD83D\xDE00");
  encoder.Append(u"");
  encoder.EndLine();
  EXPECT_EQ(encoder.Bytes(),
            "\xEF\xBB\xBF"
            "ch 1 2 3 4 \"A\xF0\x9F\x98\x80"
            "B\r\n\xEF\xBF\xBD\xF0\x9F\x98\x80\r\n");
}

TEST(LineEncoder, AnsiCodePage) {
  const Lines lines = {u"hq", u"矩形ｱ", u"é€", u"\U0001F600", u"a\xD800"};
  std::string want;
  switch (platform::AnsiCodePage()) {
    case 932:
      // No mark; what the code page cannot hold becomes '?' for each code unit, with no
      // look-alike letters.
      want = "hq\r\n\x8B\xE9\x8C\x60\xB1\r\n??\r\n??\r\na?\r\n";
      break;
    case 65001:
      // A UTF-8 code page writes the mark as well.
      want =
          "\xEF\xBB\xBF"
          "hq\r\n\xE7\x9F\xA9\xE5\xBD\xA2\xEF\xBD\xB1\r\n\xC3\xA9\xE2\x82\xAC\r\n"
          "\xF0\x9F\x98\x80\r\na\xEF\xBF\xBD\r\n";
      break;
    default:
      GTEST_SKIP() << "code page " << platform::AnsiCodePage();
  }
  EXPECT_EQ(Encode(false, lines), want);
}

TEST(LineEncoder, EmptyBufferSaveForm) {
  // "hq" alone: without the UTF-8 choice there is a mark only under code page 65001.
  std::string mark = platform::AnsiCodePage() == 65001 ? "\xEF\xBB\xBF" : "";
  EXPECT_EQ(Encode(false, {u"hq"}), mark + "hq\r\n");
}

TEST(AnsiText, RoundTrip) {
  const std::u16string text = u"lc1 矩形 ｱｲｳ あ";
  if (platform::AnsiCodePage() != 932 && platform::AnsiCodePage() != 65001) GTEST_SKIP();
  EXPECT_EQ(platform::AnsiToUtf16(platform::Utf16ToAnsi(text)), text);
  EXPECT_EQ(platform::Utf16ToAnsi(u""), "");
  EXPECT_EQ(platform::AnsiToUtf16(""), u"");
}

TEST(AnsiText, WholeFileRoundTrip) {
  // Encoding and decoding agree on a larger text in both encodings the save can choose.
  Lines lines;
  for (int i = 0; i < 3000; ++i) {
    lines.push_back(i % 7 ? u"1.5 -2 " + std::u16string(i % 13, u'x')
                          : u"ch 0 0 1 0 \"矩形ｱ" + std::u16string(i % 5, u'あ'));
  }
  lines.push_back(u"");
  const unsigned cp = platform::AnsiCodePage();
  for (bool utf8 : {true, false}) {
    if (!utf8 && cp != 932 && cp != 65001) continue;  // Japanese does not fit
    SCOPED_TRACE(utf8);
    EXPECT_EQ(Decode(Encode(utf8, lines)), lines);
  }
}
