// Files through the platform layer and the safe helpers of MyFunc.h, on the real file
// system: natively, and under Wine through the Win32 functions.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "MyFunc.h"
#include "detail/platform.h"
#include "detail/platform_testing.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
using test_common::TempFolder;

TEST(Files, JapaneseNameRoundTrip) {
  TempFolder dir;
  // Kanji, half-width katakana and a space in one name, so a conversion through a narrower
  // character set on the way to the file system would show.
  const std::u16string name = dir.Path(u"矩形テスト ｱ.txt");
  // The literal is split after \xBF because a hex escape takes every hex digit that follows, so
  // "50" would be read into it. The explicit length is needed because construction from a plain
  // char pointer would stop at the embedded NUL.
  const std::string bytes(
      "\xEF\xBB\xBF"
      "50\r\n\0x\r\n",
      10);
  EXPECT_FALSE(platform::FileExists(name));
  // The result is an optional: a missing file gives no value, which differs from the empty string
  // that an empty file gives further down.
  EXPECT_FALSE(platform::ReadFileBytes(name));

  ASSERT_TRUE(platform::WriteFileBytes(name, bytes));
  EXPECT_TRUE(fs::is_regular_file(fs::path(name)));  // the name reached the file system as is
  EXPECT_TRUE(platform::FileExists(name));
  EXPECT_TRUE(FileExistsSafe(name));
  EXPECT_EQ(platform::ReadFileBytes(name), bytes);
  EXPECT_EQ(platform::ReadFileBytes(name, true), bytes);
  // The third argument caps the bytes read: 4 gives the three bytes of the mark and the "5", while
  // the 100 below exceeds the size and gives the whole content.
  EXPECT_EQ(platform::ReadFileBytes(name, true, 4), bytes.substr(0, 4));
  EXPECT_EQ(platform::ReadFileBytes(name, false, 100), bytes);

  // Replacing truncates.
  ASSERT_TRUE(platform::WriteFileBytes(name, "hq"));
  EXPECT_EQ(platform::ReadFileBytes(name), "hq");
  // Writing nothing still succeeds and leaves a file of length zero.
  ASSERT_TRUE(platform::WriteFileBytes(name, ""));
  EXPECT_EQ(platform::ReadFileBytes(name), "");

  EXPECT_TRUE(DeleteFileSafe(name));
  EXPECT_FALSE(fs::exists(fs::path(name)));
  EXPECT_FALSE(DeleteFileSafe(name));  // no longer there
  EXPECT_FALSE(FileExistsSafe(name));
}

TEST(Files, FolderIsNoFile) {
  TempFolder dir;
  const std::u16string folder = dir.Path(u"フォルダ");
  fs::create_directory(fs::path(folder));
  EXPECT_FALSE(platform::FileExists(folder));
  EXPECT_FALSE(FileExistsSafe(folder));
  EXPECT_FALSE(platform::ReadFileBytes(folder));
  EXPECT_FALSE(DeleteFileSafe(folder));
  EXPECT_TRUE(fs::is_directory(fs::path(folder)));
  // Writing over a folder fails and leaves it alone.
  EXPECT_FALSE(platform::WriteFileBytes(folder, "x"));
  EXPECT_TRUE(fs::is_directory(fs::path(folder)));
}

TEST(Files, MissingFolder) {
  TempFolder dir;
  const std::u16string name = dir.Path(u"missing/JWC_TEMP.TXT");
  EXPECT_FALSE(platform::WriteFileBytes(name, "hq\r\n"));
  // The failed write must not create the parent folder as a side effect.
  EXPECT_FALSE(fs::exists(fs::path(dir.Path(u"missing"))));
  EXPECT_FALSE(platform::ReadFileBytes(name));
  EXPECT_FALSE(FileExistsSafe(name));
  EXPECT_FALSE(DeleteFileSafe(name));
}

TEST(Files, ReadOnlyFileIsNeitherReplacedNorDeleted) {
  TempFolder dir;
  const std::u16string name = dir.Path(u"settings.dat");
  ASSERT_TRUE(platform::WriteFileBytes(name, "old"));
  // On POSIX the folder's permissions govern deletion, not the file's, so the refusal below has to
  // come from a look at the file's own write permission.
  fs::permissions(fs::path(name),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_FALSE(platform::WriteFileBytes(name, "new"));
  EXPECT_FALSE(DeleteFileSafe(name));
  EXPECT_EQ(platform::ReadFileBytes(name), "old");
  // With write permission back the same call succeeds, which shows that the missing permission was
  // the reason for the refusal.
  fs::permissions(fs::path(name), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_TRUE(DeleteFileSafe(name));
}

TEST(Files, UnusableNamesAreRefused) {
  TempFolder dir;
  // A file that exists, so that a refusal is not just a missing file.
  ASSERT_TRUE(platform::WriteFileBytes(dir.Path(u"x"), "x"));
  // An interface that takes NUL-terminated names would see only the part before the NUL, which is
  // the existing file x. The NUL is added as a counted string because a literal would end at it.
  const std::u16string withNul = dir.Path(u"x") + std::u16string(1, u'\0') + u"y";
  const std::u16string names[] = {u"", u"   ", u" \t ", withNul};
  for (const auto& name : names) {
    // PrintToString escapes the NUL and the tab, so the failing name stays readable in the trace.
    SCOPED_TRACE(testing::PrintToString(std::string(name.begin(), name.end())));
    EXPECT_FALSE(DeleteFileSafe(name));
    EXPECT_FALSE(FileExistsSafe(name));
    EXPECT_FALSE(platform::ReadFileBytes(name));
  }
  EXPECT_FALSE(platform::WriteFileBytes(withNul, "y"));
  // The refused calls must not have reached x through the shortened name.
  EXPECT_TRUE(FileExistsSafe(dir.Path(u"x")));
  EXPECT_EQ(platform::ReadFileBytes(dir.Path(u"x")), "x");
}

TEST(Platform, ExecutablePath) {
  // Taken before the override, so that the last check can tell that the real path is back.
  const std::u16string real = platform::ExecutablePath();
  EXPECT_TRUE(platform::FileExists(real));
  EXPECT_NE(fs::path(real).filename().u16string().find(u"platform_test"), std::u16string::npos);

  // The path is handed back as set, without having to exist.
  platform::testing::SetExecutablePath(u"/somewhere/rectangle.exe");
  EXPECT_EQ(platform::ExecutablePath(), u"/somewhere/rectangle.exe");
  // nullopt lifts the override, which would otherwise last into later tests in the same process.
  platform::testing::SetExecutablePath(std::nullopt);
  EXPECT_EQ(platform::ExecutablePath(), real);
}

TEST(Platform, EscapeKey) {
  // No key is pressed while the tests run (natively it is never down).
  EXPECT_FALSE(EscapePressed());
  // true and false force the key's state; nullopt returns to the real key.
  platform::testing::SetEscapeKeyDown(true);
  EXPECT_TRUE(EscapePressed());
  platform::testing::SetEscapeKeyDown(false);
  EXPECT_FALSE(EscapePressed());
  platform::testing::SetEscapeKeyDown(std::nullopt);
  EXPECT_FALSE(EscapePressed());

  // Pressed in the middle of a walk: up for two polls, then down.
  platform::testing::SetEscapeKeyDownAfter(2);
  // Each EscapePressed call uses up one poll, so the number and order of these four calls matter.
  // Once down, the key stays down until it is set again.
  EXPECT_FALSE(EscapePressed());
  EXPECT_FALSE(EscapePressed());
  EXPECT_TRUE(EscapePressed());
  EXPECT_TRUE(EscapePressed());
  platform::testing::SetEscapeKeyDown(std::nullopt);
  EXPECT_FALSE(EscapePressed());
}

TEST(Platform, AnsiCodePageIsOneOfTheSupported) {
  const unsigned cp = platform::AnsiCodePage();
  // The value is streamed so that a failure names the code page found.
  EXPECT_TRUE(cp == 932 || cp == 65001 || cp == 1252) << cp;
}
