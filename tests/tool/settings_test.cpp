// The settings file beside the executable: what is written, what is read, failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_controls.h"
#include "platform_testing.h"
#include "tool_folder.h"

namespace {

using namespace std::string_literals;
using SettingsTest = ToolFolderTest;

struct Values {
  int left, top;
  std::u16string width, height;
  int index;
};

void ExpectValues(const MemoryDialog& d, const Values& want) {
  EXPECT_EQ(d.window.left, want.left);
  EXPECT_EQ(d.window.top, want.top);
  EXPECT_EQ(d.edit1.text, want.width);
  EXPECT_EQ(d.edit2.text, want.height);
  EXPECT_EQ(d.radio.ItemIndex(), want.index);
}

const Values kDefaults = {50, 50, u"", u"", 2};

TEST_F(SettingsTest, FirstRunGivesDefaults) {
  MemoryDialog d;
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
    d.window.left = c.values.left;
    d.window.top = c.values.top;
    d.edit1.text = c.values.width;
    d.edit2.text = c.values.height;
    d.radio.SetItemIndex(c.values.index);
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
       "1\r\n2\r\n" + std::string(257, '7') + "\r\n" + std::string(1000000, '8') + "\r\n3\r\n",
       {1, 2, u"", u"", 3}},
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
  Put(kDat, "5\r\n6\r\n" + width + "\r\n");
  MemoryDialog d;
  d.Show();
  ExpectValues(d, {5, 6, u"１２", u"", 2});
}

TEST_F(SettingsTest, CancelRemembersTypedValues) {
  {
    MemoryDialog d;
    d.Show();
    d.edit1.Type(u"7");
    d.window.left = 333;
    d.radio.SetItemIndex(6);
    d.CloseWindow();
  }
  MemoryDialog next;
  next.Show();
  ExpectValues(next, {333, 50, u"7", u"", 6});
}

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
    platform::testing::FailNextWrite(c.failAfter);
    d.ClickCancel();
    EXPECT_TRUE(d.window.errors.empty());  // nothing is reported
    EXPECT_EQ(Get(kDat), older);
    MemoryDialog next;
    next.Show();
    ExpectValues(next, {10, 20, u"100", u"50", 4});
  }
}

// A saved position is kept exactly while the window's title bar (its top 20 pixels) lies in a
// work area with at least 48 pixels of its width; otherwise the window is moved, as little as
// it takes, wholly into the work area of the nearest monitor. The window is 255 x 207.
TEST_F(SettingsTest, SavedPositionOffEveryScreen) {
  using controls::Rect;
  const std::vector<Rect> primary = {{0, 0, 1920, 1040}};  // task bar below
  const std::vector<Rect> right = {{0, 0, 1920, 1040}, {1920, 0, 3200, 1024}};
  const std::vector<Rect> left = {{0, 0, 1920, 1040}, {-1280, 0, 0, 1024}};
  const std::vector<Rect> above = {{0, 0, 1920, 1040}, {0, -1080, 1920, 0}};
  const std::vector<Rect> barOnTop = {{0, 40, 1920, 1080}};
  struct Case {
    const char* name;
    std::vector<Rect> areas;
    const char* saved;  // the first two lines of the settings file
    int left, top;      // where the window opens
  };
  const Case cases[] = {
      {"visible", primary, "50\r\n50\r\n", 50, 50},
      {"in the bottom-right corner", primary, "1665\r\n833\r\n", 1665, 833},
      {"48 pixels of the title off the left edge", primary, "-207\r\n100\r\n", -207, 100},
      {"47 pixels of the title off the left edge", primary, "-208\r\n100\r\n", 0, 100},
      {"48 pixels of the title off the right edge", primary, "1872\r\n100\r\n", 1872, 100},
      {"47 pixels of the title off the right edge", primary, "1873\r\n100\r\n", 1665, 100},
      {"above the top edge", primary, "300\r\n-1\r\n", 300, 0},
      {"title bar just above the bottom edge", primary, "300\r\n1020\r\n", 300, 1020},
      {"title bar across the bottom edge", primary, "300\r\n1021\r\n", 300, 833},
      {"under a task bar at the top", barOnTop, "300\r\n20\r\n", 300, 40},
      {"far right and below", primary, "30000\r\n30000\r\n", 1665, 833},
      {"far left and above", primary, "-30000\r\n-30000\r\n", 0, 0},
      {"the ends of int", primary, "2147483647\r\n-2147483648\r\n", 1665, 0},
      {"on a second monitor at the right", right, "2500\r\n300\r\n", 2500, 300},
      {"across both monitors", right, "1800\r\n100\r\n", 1800, 100},
      {"the right monitor gone", primary, "2500\r\n300\r\n", 1665, 300},
      {"on a second monitor at the left", left, "-1000\r\n200\r\n", -1000, 200},
      {"the left monitor gone", primary, "-1000\r\n200\r\n", 0, 200},
      {"on a second monitor above", above, "100\r\n-500\r\n", 100, -500},
      {"the upper monitor gone", primary, "100\r\n-500\r\n", 100, 0},
      {"nearer the right monitor", right, "5000\r\n-3000\r\n", 2945, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(kDat, c.saved);
    MemoryDialog d;
    d.window.workAreas = c.areas;
    d.Show();
    EXPECT_EQ(d.window.left, c.left);
    EXPECT_EQ(d.window.top, c.top);
  }
}

TEST_F(SettingsTest, MovedPositionIsSavedAndWindowLargerThanTheScreen) {
  Put(kDat, "-500\r\n-50\r\n");
  {
    MemoryDialog d;
    d.window.width = 2000;  // wider than the work area: its left edge and title bar inside
    d.Show();
    EXPECT_EQ(d.window.left, 0);
    EXPECT_EQ(d.window.top, 0);
  }
  Put(kDat, "4000\r\n500\r\n7\r\n\r\n3\r\n");
  MemoryDialog d;
  d.Show();
  d.ClickCancel();
  EXPECT_EQ(Get(kDat),
            "\xEF\xBB\xBF"
            "1665\r\n500\r\n7\r\n\r\n3\r\n");
}

TEST_F(SettingsTest, FolderNamedLikeTheFileIsNoFile) {
  std::filesystem::create_directory(std::filesystem::path(PathOf(kDat)));
  MemoryDialog d;
  d.Show();
  ExpectValues(d, kDefaults);
  d.ClickCancel();  // nor is it replaced
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(PathOf(kDat))));
}

}  // namespace
