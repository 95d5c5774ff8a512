// The settings file beside the executable: what is written, what is read, failures.
#include <gtest/gtest.h>

#include <string>

#include "memory_controls.h"
#include "detail/platform_testing.h"
#include "tool_folder.h"

namespace {

using namespace std::string_literals;
using SettingsTest = ToolFolderTest;

// The fields stand in the order of the settings file's five lines.
struct Values {
  int left, top;
  std::u16string width, height;
  int index;
};

// A failure is reported at a line in this helper, so callers that loop over cases need a
// SCOPED_TRACE to tell which one failed.
void ExpectValues(const MemoryDialog& d, const Values& want) {
  EXPECT_EQ(d.window.left, want.left);
  EXPECT_EQ(d.window.top, want.top);
  EXPECT_EQ(d.edit1.text, want.width);
  EXPECT_EQ(d.edit2.text, want.height);
  EXPECT_EQ(d.radio.ItemIndex(), want.index);
}

// What is left when the settings file supplies nothing. A file that ends early leaves these values
// in the fields it does not reach.
const Values kDefaults = {50, 50, u"", u"", 2};

// ASCII text as UTF-16 LE with its mark.
std::string Utf16LE(const std::string& ascii) {
  // Each character becomes its own byte and a zero byte, which is right for ASCII only. The braces
  // append both as a list, so the zero is kept instead of ending a string.
  std::string out = "\xFF\xFE";
  for (char c : ascii) out += {c, '\0'};
  return out;
}

TEST_F(SettingsTest, FirstRunGivesDefaults) {
  MemoryDialog d;
  // Position and text are changed first to show that Show sets the defaults itself and does not
  // just leave the controls as they were.
  d.window.left = 300;
  d.edit1.Type(u"9");
  d.Show();
  ExpectValues(d, kDefaults);
}

TEST_F(SettingsTest, BytesWritten) {
  struct Case {
    const char* name;
    Values values;
    std::string want;
  };
  // Saving does not validate: 1E400, full-width letters and a trailing blank go out as they stand.
  // An empty text still takes a line, so the placement stays the fifth.
  const Case cases[] = {
      {"typical",
       {50, 50, u"100", u"50", 2},
       "\xEF\xBB\xBF"
       "50\r\n50\r\n100\r\n50\r\n2\r\n"},
      {"empty fields",
       {50, 50, u"", u"", 2},
       "\xEF\xBB\xBF"
       "50\r\n50\r\n\r\n\r\n2\r\n"},
      {"left of the primary screen, nothing selected",
       {-1200, -8, u"0.5", u"1E400", -1},
       "\xEF\xBB\xBF"
       "-1200\r\n-8\r\n0.5\r\n1E400\r\n-1\r\n"},
      {"texts as they are",
       {0, 0, u"１２ｍｍ", u"abc def ", 8},
       "\xEF\xBB\xBF"
       "0\r\n0\r\n\xEF\xBC\x91\xEF\xBC\x92\xEF\xBD\x8D\xEF\xBD\x8D\r\nabc def \r\n8\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDialog d;
    d.Show();
    // Set after Show, which would otherwise replace these values with the settings saved by the
    // pass before.
    d.window.left = c.values.left;
    d.window.top = c.values.top;
    d.edit1.text = c.values.width;
    d.edit2.text = c.values.height;
    d.radio.SetItemIndex(c.values.index);
    // Cancel saves as OK does but skips the size check, which would keep the dialog open for
    // several of these texts.
    d.ClickCancel();
    EXPECT_EQ(Get(kDat), c.want);
  }
}

TEST_F(SettingsTest, FileRead) {
  struct Case {
    const char* name;
    std::string file;
    Values want;
  };
  // A number that cannot be read gives 0, even for the placement, while a line that is absent or
  // too long leaves the default: 300 nines as the position give 50. A placement out of range is
  // clamped by SetItemIndex, 12 to 8 and -5 to -1. In the first case cut at the bound, 6 +
  // (8388608 - 10) + 2 bytes come before the height, so just its first two digits fit within 8 MB;
  // "12" must not be taken for the height. In the UTF-16 case one digit fits. Files with NUL bytes
  // need the s suffix to keep their full length.
  const Case cases[] = {
      {"all five",
       "\xEF\xBB\xBF"
       "10\r\n20\r\n100\r\n50\r\n4\r\n",
       {10, 20, u"100", u"50", 4}},
      {"one line",
       "\xEF\xBB\xBF"
       "120\r\n",
       {120, 50, u"", u"", 2}},
      {"no break at the end", "120", {120, 50, u"", u"", 2}},
      {"invalid numbers give 0", "abc\r\n1.5\r\nx\r\ny\r\nzz\r\n", {0, 0, u"x", u"y", 0}},
      {"lines after the fifth ignored",
       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n",
       {1, 2, u"3", u"4", 5}},
      {"mode above 8", "1\r\n2\r\n3\r\n4\r\n12\r\n", {1, 2, u"3", u"4", 8}},
      {"mode below -1", "1\r\n2\r\n3\r\n4\r\n-5\r\n", {1, 2, u"3", u"4", -1}},
      {"texts longer than the typing limit",
       "1\r\n2\r\n123456789012\r\n",
       {1, 2, u"123456789012", u"", 2}},
      {"texts up to 256 characters restored",
       "1\r\n2\r\n" + std::string(256, '7') + "\r\n" + std::string(255, '8') + "\r\n3\r\n",
       {1, 2, std::u16string(256, u'7'), std::u16string(255, u'8'), 3}},
      {"longer texts left out, the rest read",
       "1\r\n2\r\n" + std::string(257, '7') + "\r\n" + std::string(1000, '8') + "\r\n3\r\n",
       {1, 2, u"", u"", 3}},
      // Each line is bounded on its own: a damaged one costs none of the others.
      {"a line of a million characters left out, the rest read",
       "1\r\n2\r\n" + std::string(1000000, '7') + "\r\n50\r\n3\r\n",
       {1, 2, u"", u"50", 3}},
      {"an over-long position line left out",
       std::string(300, '9') + "\r\n2\r\n100\r\n50\r\n3\r\n",
       {50, 2, u"100", u"50", 3}},
      // The file is read no farther than 8 MB; a line cut there is a piece, not a value.
      {"a line cut at the bound is not read",
       "1\r\n2\r\n" + std::string((8 << 20) - 10, ' ') + "\r\n123456789012\r\n",
       {1, 2, u"", u"", 2}},
      {"a line cut at the bound is not read, UTF-16",
       Utf16LE("1\r\n2\r\n" + std::string((4 << 20) - 10, ' ') + "\r\n123456789012\r\n"),
       {1, 2, u"", u"", 2}},
      {"lone LF and lone CR", "7\n8\r9\r\n\n3\n", {7, 8, u"9", u"", 3}},
      {"NUL ends the text", "7\r\n8\0\r\n9\r\n1\r\n"s, {7, 8, u"", u"", 2}},
      {"UTF-16 LE",
       "\xFF\xFE"
       "3\0\r\0\n\0"
       "4\0\r\0\n\0"
       "\x1E\xFF"s,
       {3, 4, u"＞", u"", 2}},
      {"UTF-16 BE",
       "\xFE\xFF\0"
       "3\0\r\0\n\0"
       "4\0\r\0\n\xFF\x1E"s,
       {3, 4, u"＞", u"", 2}},
      {"invalid UTF-8 after the mark: defaults",
       "\xEF\xBB\xBF"
       "10\r\n\xFF\r\n",
       kDefaults},
      {"empty file", "", kDefaults},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(kDat, c.file);
    MemoryDialog d;
    d.Show();
    ExpectValues(d, c.want);
  }
}

TEST_F(SettingsTest, FileReadInAnsiCodePage) {
  // "１２" in the system's ANSI code page, without a mark
  const std::string width = platform::Utf16ToAnsi(u"１２");
  // The bytes are made at run time because they depend on the machine: １ is 82 50 in code page 932
  // but EF BC 91 in 65001.
  Put(kDat, "5\r\n6\r\n" + width + "\r\n");
  MemoryDialog d;
  d.Show();
  ExpectValues(d, {5, 6, u"１２", u"", 2});
}

TEST_F(SettingsTest, CancelRemembersTypedValues) {
  {
    // The first dialog lives in its own block, so it is gone before the next one starts and the
    // values can pass only through the settings file.
    MemoryDialog d;
    d.Show();
    d.edit1.Type(u"7");
    d.window.left = 333;
    d.radio.SetItemIndex(6);
    d.CloseWindow();
  }
  MemoryDialog next;
  next.Show();
  // The top was not changed, so it comes back as the default 50 that the first dialog saved.
  ExpectValues(next, {333, 50, u"7", u"", 6});
}

// The whole file is written anew from the controls, so lines six and seven vanish, the mark is
// added, and the placement -5, clamped to -1 on reading, is saved as -1.
TEST_F(SettingsTest, ExtraLinesDroppedOnNextSave) {
  Put(kDat, "1\r\n2\r\n3\r\n4\r\n-5\r\n6\r\n7\r\n");
  MemoryDialog d;
  d.Show();
  d.ClickCancel();
  EXPECT_EQ(Get(kDat),
            "\xEF\xBB\xBF"
            "1\r\n2\r\n3\r\n4\r\n-1\r\n");
}

TEST_F(SettingsTest, FailedSaveKeepsTheOlderFile) {
  const std::string older =
      "\xEF\xBB\xBF"
      "10\r\n20\r\n100\r\n50\r\n4\r\n";
  struct Case {
    const char* name;
    std::size_t failAfter;  // bytes written before the write-fault seam strikes
  };
  // The new file would be longer than the older one: a cut copy would differ from both.
  const Case cases[] = {{"nothing written", 0}, {"disk full after two lines", 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(kDat, older);
    MemoryDialog d;
    d.Show();
    d.edit1.Type(u"12345");
    // Armed after the older file has been put in place, so the fault strikes the save made by
    // Cancel. Nine bytes cover the mark (3), the first line with its break (4) and the digits of
    // the second (2).
    platform::testing::FailNextWrite(c.failAfter);
    d.ClickCancel();
    EXPECT_TRUE(d.window.errors.empty());  // nothing is reported
    // The settings keep their older file, unlike the exchange file, which is gone after a failed
    // write.
    EXPECT_EQ(Get(kDat), older);
    // A second dialog shows that the older file can still be read and that the typed 12345 is
    // lost.
    MemoryDialog next;
    next.Show();
    ExpectValues(next, {10, 20, u"100", u"50", 4});
  }
}

TEST_F(SettingsTest, FolderNamedLikeTheFileIsNoFile) {
  // A folder takes the settings file's name, so there is nothing to read at the start and no place
  // to write on closing.
  std::filesystem::create_directory(std::filesystem::path(PathOf(kDat)));
  MemoryDialog d;
  d.Show();
  ExpectValues(d, kDefaults);
  d.ClickCancel();  // nor is it replaced
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(PathOf(kDat))));
}

}  // namespace
