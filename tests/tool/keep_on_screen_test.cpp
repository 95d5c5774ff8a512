// The window-on-screen correction of a window position restored from the settings file.
#include <gtest/gtest.h>

#include <vector>

#include "memory_controls.h"
#include "tool_folder.h"

namespace {

using KeepOnScreenTest = ToolFolderTest;

// A saved window position is kept exactly while the window's title bar (its top 20 pixels)
// lies in a work area with at least 48 pixels of its width; otherwise the window is moved, as
// little as it takes, wholly into the work area of the nearest monitor. The window is
// 255 x 207.
TEST_F(KeepOnScreenTest, SavedPositionOffEveryScreen) {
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

TEST_F(KeepOnScreenTest, MovedPositionIsSavedAndWindowLargerThanTheScreen) {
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

}  // namespace
