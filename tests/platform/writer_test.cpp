// Writing a file piece by piece through platform::FileWriter: the pieces make the file, and
// any failure or an abandoned writer leaves no file of that name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform.h"
#include "platform_testing.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
using test_common::TempFolder;

TEST(FileWriter, PiecesMakeTheFileAndReplaceAnOldOne) {
  TempFolder dir;
  const std::u16string name = dir.Path(u"矩形 out.txt");
  ASSERT_TRUE(platform::WriteFileBytes(name, "an older and longer content"));
  platform::FileWriter file;
  ASSERT_TRUE(file.Open(name));
  std::string want;
  for (int i = 0; i < 300; ++i) {
    std::string piece(1000 + i, char('a' + i % 26));
    ASSERT_TRUE(file.Write(piece));
    want += piece;
  }
  EXPECT_TRUE(file.Write(""));
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(platform::ReadFileBytes(name), want);
  // Closed: nothing more goes in, and the file stays.
  EXPECT_FALSE(file.Write("x"));
  EXPECT_FALSE(file.Close());
  EXPECT_EQ(platform::ReadFileBytes(name), want);
}

TEST(FileWriter, AbandonedWriterDeletesWhatItWrote) {
  TempFolder dir;
  const std::u16string name = dir.Path(u"out.txt");
  ASSERT_TRUE(platform::WriteFileBytes(name, "old"));
  {
    platform::FileWriter file;
    ASSERT_TRUE(file.Open(name));
    ASSERT_TRUE(file.Write("part of it"));
  }
  EXPECT_FALSE(fs::exists(fs::path(name)));
}

TEST(FileWriter, FailedWriteDeletesTheFileAndLaterCallsFail) {
  TempFolder dir;
  const std::u16string name = dir.Path(u"out.txt");
  ASSERT_TRUE(platform::WriteFileBytes(name, "old"));
  platform::FileWriter file;
  platform::testing::FailNextWrite();
  ASSERT_TRUE(file.Open(name));  // created; its writing fails
  EXPECT_FALSE(file.Write("new"));
  EXPECT_FALSE(fs::exists(fs::path(name)));
  EXPECT_FALSE(file.Write("more"));
  EXPECT_FALSE(file.Close());
  EXPECT_FALSE(fs::exists(fs::path(name)));

  // The seam fails one file only: the same writer can open it anew.
  ASSERT_TRUE(file.Open(name));
  EXPECT_TRUE(file.Write("new"));
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(platform::ReadFileBytes(name), "new");
}

TEST(FileWriter, FailedCloseWithNothingWrittenDeletesTheFile) {
  TempFolder dir;
  const std::u16string name = dir.Path(u"out.txt");
  platform::FileWriter file;
  platform::testing::FailNextWrite();
  ASSERT_TRUE(file.Open(name));
  EXPECT_TRUE(fs::exists(fs::path(name)));
  EXPECT_FALSE(file.Close());
  EXPECT_FALSE(fs::exists(fs::path(name)));
}

TEST(FileWriter, RefusalsLeaveFilesAlone) {
  TempFolder dir;
  platform::FileWriter file;
  EXPECT_FALSE(file.Open(u""));
  EXPECT_FALSE(file.Open(dir.Path(u"no such folder/out.txt")));
  EXPECT_FALSE(file.Write("x"));           // never opened
  EXPECT_FALSE(file.Open(dir.Path(u"")));  // a folder

  const std::u16string readOnly = dir.Path(u"kept.txt");
  ASSERT_TRUE(platform::WriteFileBytes(readOnly, "old"));
  fs::permissions(fs::path(readOnly),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_FALSE(file.Open(readOnly));
  EXPECT_EQ(platform::ReadFileBytes(readOnly), "old");
  fs::permissions(fs::path(readOnly), fs::perms::owner_write, fs::perm_options::add);
}
