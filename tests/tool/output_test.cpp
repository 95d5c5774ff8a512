// The rectangle written into the exchange file: geometry, attribute records, encoding, and
// the file left alone without an accepted OK.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Unit1.h"
#include "memory_controls.h"
#include "detail/platform.h"
#include "detail/platform_testing.h"
#include "tool_folder.h"

namespace {

using namespace std::string_literals;
using OutputTest = ToolFolderTest;

// The UTF-8 byte order mark. A literal joined to it needs the s suffix, because two plain
// character arrays cannot be added.
constexpr char kMark[] = "\xEF\xBB\xBF";

// What an exchange file without a mark is written back with: the ANSI code page (which
// under code page 65001 writes the mark too).
std::string AnsiStart() { return platform::AnsiCodePage() == 65001 ? kMark : ""; }

// The index is column * 3 + row, both counted from 0: index 5 is the bottom row of the middle
// column, so left is -20 / 2 = -10 and bottom is 0. Halves of 20 and 10 are exact in a double, so
// the edges can be compared without a tolerance.
TEST(PlaceRectangle, NinePlacements) {
  struct Case {
    int index;
    double left, bottom, right, top;
  };
  // width 20, height 10; the columns are left, middle, right, each filled top to bottom
  const Case cases[] = {
      {0, 0, -10, 20, 0},  {1, 0, -5, 20, 5},   {2, 0, 0, 20, 10},   {3, -10, -10, 10, 0},
      {4, -10, -5, 10, 5}, {5, -10, 0, 10, 10}, {6, -20, -10, 0, 0}, {7, -20, -5, 0, 5},
      {8, -20, 0, 0, 10},  {-1, 0, 0, 20, 10},  // nothing selected: as the bottom-left corner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const RectangleEdges r = PlaceRectangle(20, 10, c.index);
    EXPECT_EQ(r.left, c.left);
    EXPECT_EQ(r.bottom, c.bottom);
    EXPECT_EQ(r.right, c.right);
    EXPECT_EQ(r.top, c.top);
  }
}

// Showing the dialog reads the attribute records of the host's file; the accepted OK writes them
// back, followed by the four edges. A record the host did not give comes out with its default, so
// the UTF-16 case, which holds lg3 alone, gets ly0, lc1 and lt1. The width record lw has no
// default and is left out.
TEST_F(OutputTest, AttributeRecordsFromTheHostFile) {
  // The edges of a 100 by 50 rectangle with its bottom-left corner on the origin, as x1 y1 x2 y2.
  // They run counter-clockwise, each starting where the one before ended.
  const std::string lines = "0 0 100 0\r\n100 0 100 50\r\n100 50 0 50\r\n0 50 0 0\r\n";
  struct Case {
    const char* name;
    std::string host;  // empty: no exchange file at all
    std::string want;
  };
  const Case cases[] = {
      {"with a width record", "lg3\r\nlyA\r\nlc5\r\nlt2\r\nlw1\r\n",
       AnsiStart() + "lg3\r\nlyA\r\nlc5\r\nlt2\r\nlw1\r\n" + lines},
      {"without a width record: none written", "lg3\r\nlyA\r\nlc5\r\nlt2\r\n",
       AnsiStart() + "lg3\r\nlyA\r\nlc5\r\nlt2\r\n" + lines},
      {"only the first records count", "lg3\r\nlyA\r\nlc5\r\nlt2\r\nlw1\r\nlg4\r\nlc6\r\nlw2\r\n",
       AnsiStart() + "lg3\r\nlyA\r\nlc5\r\nlt2\r\nlw1\r\n" + lines},
      {"no exchange file: the defaults", "", AnsiStart() + "lg0\r\nly0\r\nlc1\r\nlt1\r\n" + lines},
      {"UTF-8 with the mark is written back so", kMark + "lg3\r\nlyA\r\nlc5\r\nlt2\r\n"s,
       kMark + "lg3\r\nlyA\r\nlc5\r\nlt2\r\n"s + lines},
      {"UTF-16 is written back in the ANSI code page",
       "\xFF\xFE"
       "l\0g\0"
       "3\0\r\0\n\0"s,
       AnsiStart() + "lg3\r\nly0\r\nlc1\r\nlt1\r\n" + lines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The passes share one folder, so the output of the pass before has to go, or the case without
    // an exchange file would read it.
    platform::DeleteFile(PathOf(kExchange));
    if (!c.host.empty()) Put(kExchange, c.host);
    MemoryDialog d;
    d.Show();
    // The controls are set after Show, because Show restores the settings that the pass before
    // saved on closing.
    d.edit1.SetText(u"100");
    d.edit2.SetText(u"50");
    d.radio.SetItemIndex(2);
    d.ClickOk();
    // A missing file gives an empty optional, which equals no string, so this also checks that the
    // file exists.
    EXPECT_EQ(Get(kExchange), c.want);
  }
}

TEST_F(OutputTest, LineRecords) {
  struct Case {
    std::u16string width, height;
    int index;
    std::string want;
  };
  // Index 4 centres the 10.5 by 3 rectangle, which gives 5.25 and 1.5 on either side of the
  // origin. The width 1e-10 is the smallest accepted, since only sizes below it are rejected; its
  // leading blank does no harm, and it is written as 1E-10.
  const Case cases[] = {
      {u"10.5", u"3", 4,
       "-5.25 -1.5 5.25 -1.5\r\n5.25 -1.5 5.25 1.5\r\n5.25 1.5 -5.25 1.5\r\n-5.25 1.5 -5.25 "
       "-1.5\r\n"},
      {u"20", u"10", 6, "-20 -10 0 -10\r\n0 -10 0 0\r\n0 0 -20 0\r\n-20 0 -20 -10\r\n"},
      {u"100", u"50", -1, "0 0 100 0\r\n100 0 100 50\r\n100 50 0 50\r\n0 50 0 0\r\n"},
      {u" 1e-10", u"2", 2, "0 0 1E-10 0\r\n1E-10 0 1E-10 2\r\n1E-10 2 0 2\r\n0 2 0 0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Put(kExchange, "lg1\r\nly2\r\nlc3\r\nlt4\r\n");
    MemoryDialog d;
    d.Show();
    d.edit1.SetText(c.width);
    d.edit2.SetText(c.height);
    d.radio.SetItemIndex(c.index);
    d.ClickOk();
    EXPECT_EQ(Get(kExchange), AnsiStart() + "lg1\r\nly2\r\nlc3\r\nlt4\r\n" + c.want);
  }
}

TEST_F(OutputTest, NoOutputWithoutAcceptedOk) {
  const std::string host = kMark + "lg3\r\nlyA\r\n0 0 1 1\r\nch 0 0 1 0 \"矩形\r\n"s;
  // In the last two ways OK is pressed but not accepted. The width 0 is below 1e-10, so a message
  // appears and the dialog stays open; 1E400 is beyond the largest double, about 1.8E308, so its
  // conversion throws before OKflag is set.
  enum class Way { Cancel, CloseBox, RejectedThenCancel, OverflowThenClose };
  for (Way way : {Way::Cancel, Way::CloseBox, Way::RejectedThenCancel, Way::OverflowThenClose}) {
    SCOPED_TRACE(static_cast<int>(way));
    Put(kExchange, host);
    MemoryDialog d;
    d.Show();
    d.edit1.SetText(way == Way::OverflowThenClose ? u"1E400" : u"0");
    d.edit2.SetText(u"5");
    if (way == Way::RejectedThenCancel || way == Way::OverflowThenClose) d.ClickOk();
    if (way == Way::CloseBox || way == Way::OverflowThenClose) {
      d.CloseWindow();
    } else {
      d.ClickCancel();
    }
    EXPECT_TRUE(d.window.closed);
    EXPECT_EQ(Get(kExchange), host);
    EXPECT_TRUE(Get(kDat).has_value());  // the settings are saved in every case
  }
}

TEST_F(OutputTest, FailedSaveShowsTheErrorBoxAndEndsNormally) {
  enum class Fault { kWriteFails, kDiskFullMidway, kFolderInTheWay };
  for (Fault fault : {Fault::kWriteFails, Fault::kDiskFullMidway, Fault::kFolderInTheWay}) {
    SCOPED_TRACE(static_cast<int>(fault));
    const std::string host = "lg3\r\nlyA\r\n0 0 1 1\r\n";
    if (fault == Fault::kFolderInTheWay) {
      std::filesystem::create_directory(std::filesystem::path(PathOf(kExchange)));
    } else {
      Put(kExchange, host);
    }
    MemoryDialog d;
    d.Show();
    d.edit1.SetText(u"100");
    d.edit2.SetText(u"50");
    if (fault != Fault::kFolderInTheWay) {
      // Armed only after Put, so the fault strikes the rectangle's write and not the host file's.
      // The argument is the number of bytes let through first: 20 ends partway, as the four line
      // records alone take 48. The settings written afterwards must still succeed.
      platform::testing::FailNextWrite(fault == Fault::kWriteFails ? 0 : 20);
    }
    d.ClickOk();
    // The message ends in 。 without the '.' that ErrorBoxText would add, so it does not come from
    // there.
    EXPECT_EQ(d.window.errors,
              std::vector<std::u16string>{u"矩形を JWC_TEMP.TXT に書き込めませんでした。"});
    EXPECT_TRUE(d.window.closed);
    // The host must not read its own input back as the rectangle: its file is gone.
    if (fault == Fault::kFolderInTheWay) {
      EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(PathOf(kExchange))));
      std::filesystem::remove(std::filesystem::path(PathOf(kExchange)));
    } else {
      EXPECT_FALSE(Get(kExchange).has_value());
    }
    EXPECT_EQ(Get(kDat),
              "\xEF\xBB\xBF"
              "50\r\n50\r\n100\r\n50\r\n2\r\n"s);
  }
}

TEST_F(OutputTest, OverflowInTheExchangeFile) {
  // Reading stops at the real beyond the double range; the dialog still works and OK
  // writes the rectangle.
  Put(kExchange, "lg3\r\n1E400 0 0 0\r\nly5\r\n");
  MemoryDialog d;
  d.Show();
  // ErrorBoxText puts its own wording in place of what() for this error type and adds the '.'.
  EXPECT_EQ(d.window.errors, std::vector<std::u16string>{u"浮動小数点数のオーバーフロー."});
  EXPECT_EQ(d.window.left, 50);  // the settings were read first
  d.edit1.SetText(u"100");
  d.edit2.SetText(u"50");
  d.ClickOk();
  ASSERT_TRUE(d.window.closed);
  const std::string out = Get(kExchange).value_or("");
  // Only the edges are looked for, because the attribute records depend on how far the reader came
  // before it stopped.
  EXPECT_NE(out.find("0 0 100 0\r\n100 0 100 50\r\n100 50 0 50\r\n0 50 0 0\r\n"), std::string::npos)
      << out;
  // The ly5 record stands after the line that overflows, so it must not have been read.
  EXPECT_EQ(out.find("ly5"), std::string::npos);
}

}  // namespace
