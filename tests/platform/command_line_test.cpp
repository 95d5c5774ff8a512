// How a Windows command line splits into arguments: the rules the C run time follows, which
// the Win32 layer applies to the UTF-16 command line. Portable, so run everywhere.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "detail/platform.h"

namespace {

TEST(SplitCommandLine, AsTheRunTimeSplitsArgv) {
  struct Case {
    std::u16string_view line;
    std::vector<std::u16string> want;
  };
  const Case cases[] = {
      // Blanks and tabs separate; runs of them and those at the ends count once or not at all.
      {u"p a  b\tc ", {u"p", u"a", u"b", u"c"}},
      {u"p", {u"p"}},
      // The program's name: quotes dropped, backslashes kept, even before a quote.
      {u"\"C:\\Program Files\\x.exe\" a", {u"C:\\Program Files\\x.exe", u"a"}},
      {u"C:\\dir\\\"x y\"\\z.exe a", {u"C:\\dir\\x y\\z.exe", u"a"}},
      // Quotes hold blanks; "" is an empty argument; quoted parts join what touches them.
      {u"p \"a b\" \"\" x\"y z\"w", {u"p", u"a b", u"", u"xy zw"}},
      // Backslashes: as they are unless before a quote; there 2n give n and the quote
      // opens or closes, 2n + 1 give n and the quote itself.
      {u"p a\\\\b \\\\server\\share\\", {u"p", u"a\\\\b", u"\\\\server\\share\\"}},
      {u"p a\\\"b a\\\\\\\"b", {u"p", u"a\"b", u"a\\\"b"}},
      {u"p a\\\\\"b c\"", {u"p", u"a\\b c"}},
      {u"p \"C:\\dir\\\\\" next", {u"p", u"C:\\dir\\", u"next"}},
      // "" within quotes is one quote, and the quotes go on.
      {u"p \"a\"\"b c\"", {u"p", u"a\"b c"}},
      // Characters beyond any ANSI code page come through as they are.
      {u"p 図形 \"한 \U0001F600\"", {u"p", u"図形", u"한 \U0001F600"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
    EXPECT_EQ(platform::SplitCommandLine(c.line), c.want);
  }
}

}  // namespace
