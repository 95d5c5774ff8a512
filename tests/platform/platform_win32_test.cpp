// What only the Win32 implementation has: the path rules of DeleteFileSafe, and the sharing
// mode of the settings file's read. Built for Windows only (run under Wine).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "MyFunc.h"
#include "platform.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

TEST(Files, LongNamesNeedTheExtendedPrefix) {
  test_common::TempFolder dir;
  std::u16string name = dir.Path(u"");
  name += std::u16string(260 - name.size(), u'n');  // a full path of 260 characters
  const std::u16string extended = u"\\\\?\\" + name;
  ASSERT_TRUE(platform::WriteFileBytes(extended, "x"));
  ASSERT_TRUE(platform::FileExists(extended));

  EXPECT_FALSE(DeleteFileSafe(name));  // refused without an attempt
  EXPECT_TRUE(platform::FileExists(extended));
  EXPECT_TRUE(DeleteFileSafe(extended));
  EXPECT_FALSE(platform::FileExists(extended));
}

TEST(Files, NamesWindowsPathsCannotHold) {
  test_common::TempFolder dir;
  ASSERT_TRUE(platform::WriteFileBytes(dir.Path(u"x"), "x"));
  const std::u16string names[] = {
      dir.Path(u"x") + u"<",       dir.Path(u"x") + u"|",  dir.Path(u"x*"), dir.Path(u"x?"),
      dir.Path(u"x") + u"\"",      dir.Path(u"x") + u"\t",
      dir.Path(u"x") + u":stream",  // an alternate stream is not a supported form
  };
  for (const auto& name : names) {
    SCOPED_TRACE(testing::PrintToString(std::string(name.begin(), name.end())));
    EXPECT_FALSE(DeleteFileSafe(name));
  }
  EXPECT_TRUE(platform::FileExists(dir.Path(u"x")));
}

TEST(Files, SettingsReadSharesWithReadersOnly) {
  test_common::TempFolder dir;
  const std::u16string name = dir.Path(u"rectangle.dat");
  ASSERT_TRUE(platform::WriteFileBytes(name, "50\r\n"));
  {
    // Another writer has the file open: the exchange file's read still works, the settings
    // file's read (which denies writers) does not.
    std::ofstream writer(fs::path(name), std::ios::app);
    ASSERT_TRUE(writer.is_open());
    EXPECT_EQ(platform::ReadFileBytes(name, false), "50\r\n");
    EXPECT_FALSE(platform::ReadFileBytes(name, true));
  }
  EXPECT_EQ(platform::ReadFileBytes(name, true), "50\r\n");
}
