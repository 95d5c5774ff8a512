// Saving the output buffer: joining text heads, "hq", encodings, failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "detail/platform.h"
#include "detail/platform_testing.h"
#include "temp_folder.h"
#include "whole_files.h"

namespace {

using exchange_test::FileBytes;
using test_common::TempFolder;

// The mark that ANSI output carries when the code page is itself UTF-8.
std::string AnsiMark() { return platform::AnsiCodePage() == 65001 ? "\xEF\xBB\xBF" : ""; }

TEST(Save, EmptyBufferWritesHq) {
  TempFolder dir;
  TJGdata d;
  const std::u16string path = dir.Path(u"JWC_TEMP.TXT");
  EXPECT_TRUE(d.SaveTempFile(path));
  EXPECT_EQ(FileBytes(path), AnsiMark() + "hq\r\n");

  d.SendMem(u"lc2");
  d.StopJwwGaibu();
  EXPECT_TRUE(d.SaveTempFile(path));
  EXPECT_EQ(FileBytes(path), AnsiMark() + "hq\r\n");
}

TEST(Save, TextHeadIsJoinedWithTheEntryAfterIt) {
  struct Case {
    const char* name;
    std::vector<std::u16string> entries;
    std::string want;
  };
  const Case kCases[] = {
      {"head and text",
       {u"ci 1 2 3", u"ch 0 0 1 0 \"", u"ABC"},
       "ci 1 2 3\r\nch 0 0 1 0 \"ABC\r\n"},
      {"head last", {u"ci 1 2 3", u"ch 0 0 1 0 \""}, "ci 1 2 3\r\nch 0 0 1 0 \"\r\n"},
      // B is taken as A's text and not examined itself, so C stands alone.
      {"consumed head", {u"A\"", u"B\"", u"C"}, "A\"B\"\r\nC\r\n"},
      {"text ending in a quote", {u"cs 0 0 1 0 \"", u"\"", u"lc2"}, "cs 0 0 1 0 \"\"\r\nlc2\r\n"},
      {"empty entries", {u"", u"lc2", u""}, "\r\nlc2\r\n\r\n"},
  };
  TempFolder dir;
  const std::u16string path = dir.Path(u"out.txt");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TJGdata d;
    for (const auto& e : c.entries) d.SendMem(e);
    EXPECT_TRUE(d.SaveTempFile(path));
    EXPECT_EQ(FileBytes(path), AnsiMark() + c.want);
    EXPECT_EQ(d.t_MemN, static_cast<int>(c.entries.size()));  // the buffer is kept
  }
}

TEST(Save, Utf8WithMarkWhenReadAsUtf8) {
  TempFolder dir;
  const std::u16string path = dir.Path(u"JWC_TEMP.TXT");
  TJGdata d;
  d.MojiCode = true;
  d.SendMem(u"ch 0 0 1 0 \"");
  d.SendMem(u"壁 ｱ");
  EXPECT_TRUE(d.SaveTempFile(path));
  EXPECT_EQ(FileBytes(path),
            "\xEF\xBB\xBF"
            "ch 0 0 1 0 \"\xE5\xA3\x81 \xEF\xBD\xB1\r\n");
}

TEST(Save, AnsiCodePageOtherwise) {
  TempFolder dir;
  const std::u16string path = dir.Path(u"JWC_TEMP.TXT");
  TJGdata d;
  d.SendMem(u"lyn壁");
  EXPECT_TRUE(d.SaveTempFile(path));
  switch (platform::AnsiCodePage()) {
    case 932:
      EXPECT_EQ(FileBytes(path), "lyn\x95\xC7\r\n");
      break;
    case 65001:
      EXPECT_EQ(FileBytes(path),
                "\xEF\xBB\xBF"
                "lyn\xE5\xA3\x81\r\n");
      break;
    default:
      EXPECT_EQ(FileBytes(path), "lyn?\r\n");
  }
}

TEST(Save, SavingTwiceWritesTheWholeBufferAnew) {
  TempFolder dir;
  const std::u16string path = dir.Path(u"JWC_TEMP.TXT");
  TJGdata d;
  d.SendMem(u"lc2");
  EXPECT_TRUE(d.SaveTempFile(path));
  d.SendMem(u"lc3");
  EXPECT_TRUE(d.SaveTempFile(path));
  EXPECT_EQ(FileBytes(path), AnsiMark() + "lc2\r\nlc3\r\n");
}

TEST(Save, MissingFolderReturnsNormallyAndLeavesNoFile) {
  TempFolder dir;
  const std::u16string path = dir.Path(u"no such folder/JWC_TEMP.TXT");
  TJGdata d;
  d.SendMem(u"lc2");
  EXPECT_FALSE(d.SaveTempFile(path));
  EXPECT_FALSE(FileExistsSafe(path));
}

TEST(Save, FailedSaveDeletesTheOldFileAndLeavesNothing) {
  // The second case fails in the middle of a buffer written in several pieces.
  const std::size_t failAfters[] = {0, 600000};
  for (std::size_t failAfter : failAfters) {
    SCOPED_TRACE(failAfter);
    TempFolder dir;
    const std::u16string path = dir.Path(u"JWC_TEMP.TXT");
    exchange_test::WriteBytes(path, "hq\r\n");
    TJGdata d;
    for (int i = 0; i < 100000; ++i) d.SendMem(u"0 0 100 50");
    platform::testing::FailNextWrite(failAfter);
    EXPECT_FALSE(d.SaveTempFile(path));
    // The host must not read its own input back: the old file is gone, and nothing else
    // was left in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(dir.Path(u""))));
  }
}

}  // namespace
