// The tests' printer of std::u16string (tests/common/u16string_printer.h), which every test
// executable uses for its failure messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(U16StringPrinter, PrintsUtf8AndEscapesWhatWouldNotShow) {
  struct Case {
    std::u16string text;
    const char* want;
  };
  const Case cases[] = {
      {u"", "u\"\""},
      {u"<ＭＳ 明朝>", "u\"<ＭＳ 明朝>\""},
      {u"é\U0001F600", "u\"é\U0001F600\""},
      {u"a\"b\\c", "u\"a\\\"b\\\\c\""},
      {u"1\r\n2\t", "u\"1\\r\\n2\\x9\""},
      {std::u16string(1, u'\0'), "u\"\\x0\""},
      {u"x\xD800y", "u\"x\\xD800y\""},           // a lone high surrogate
      {u"\xDC00\xD800", "u\"\\xDC00\\xD800\""},  // a low one first: no pair
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(testing::PrintToString(c.text), c.want);
  }
  // Inside containers too, as EXPECT_EQ on a list of lines prints it.
  EXPECT_EQ(testing::PrintToString(std::vector<std::u16string>{u"線"}), "{ u\"線\" }");
}

}  // namespace
