// Saving a buffer far larger than the piece the save encodes and writes at a time: the file
// is the same as if it had been written at once, and a failure still leaves no file.
#include <gtest/gtest.h>

#include <string>

#include "JwwGaibu.h"
#include "detail/platform.h"
#include "detail/platform_testing.h"
#include "temp_folder.h"
#include "whole_files.h"

namespace {

using exchange_test::FileBytes;
using test_common::TempFolder;

struct Encoded {
  std::string mark, wall;  // the mark the file starts with, and the bytes of 壁
};

Encoded EncodingOf(bool utf8) {
  if (utf8 || platform::AnsiCodePage() == 65001) return {"\xEF\xBB\xBF", "\xE5\xA3\x81"};
  if (platform::AnsiCodePage() == 932) return {"", "\x95\xC7"};
  return {"", "?"};
}

// About 3 MB of lines of changing lengths, a text record (head and text) every seventh
// entry, so that texts with Japanese fall on every offset, the piece boundaries included.
// Returns the bytes the file must hold.
std::string Fill(TJGdata& d, const Encoded& e) {
  std::string want = e.mark;
  for (int i = 0; i < 60000; ++i) {
    if (i % 7 == 3) {
      const std::string head = "ch " + std::to_string(i) + " 0 1 0 \"";
      d.SendMem(std::u16string(head.begin(), head.end()));
      d.SendMem(u"壁" + std::u16string(i % 5, u'x') + u"壁");
      want += head + e.wall + std::string(i % 5, 'x') + e.wall + "\r\n";
    } else {
      const std::string line = std::to_string(i) + " " + std::string(i % 61, '5') + " 0";
      d.SendMem(std::u16string(line.begin(), line.end()));
      want += line + "\r\n";
    }
  }
  return want;
}

TEST(SaveLarge, ManyPiecesMakeTheSameFile) {
  TempFolder dir;
  const std::u16string path = dir.Path(u"JWC_TEMP.TXT");
  for (bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "utf8" : "ansi");
    TJGdata d;
    d.MojiCode = utf8;
    const std::string want = Fill(d, EncodingOf(utf8));
    ASSERT_GT(want.size(), 2u << 20);
    EXPECT_TRUE(d.SaveTempFile(path));
    const std::string got = FileBytes(path);
    ASSERT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want);  // not EXPECT_EQ: no 3 MB dump on failure
  }
}

TEST(SaveLarge, LineLongerThanAPiece) {
  TempFolder dir;
  const std::u16string path = dir.Path(u"JWC_TEMP.TXT");
  TJGdata d;
  d.MojiCode = true;
  std::u16string text;
  std::string want =
      "\xEF\xBB\xBF"
      "ch 0 0 1 0 \"";
  for (int i = 0; i < 200000; ++i) {
    text += i % 3 ? u'a' : u'壁';
    want += i % 3 ? "a" : "\xE5\xA3\x81";
  }
  want += "\r\nlc2\r\n";
  d.SendMem(u"ch 0 0 1 0 \"");
  d.SendMem(text);
  d.SendMem(u"lc2");
  EXPECT_TRUE(d.SaveTempFile(path));
  const std::string got = FileBytes(path);
  ASSERT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want);
}

TEST(SaveLarge, FailedWriteDeletesTheFile) {
  TempFolder dir;
  const std::u16string path = dir.Path(u"JWC_TEMP.TXT");
  exchange_test::WriteBytes(path, "hq\r\n");
  TJGdata d;
  Fill(d, EncodingOf(false));
  platform::testing::FailNextWrite();
  EXPECT_FALSE(d.SaveTempFile(path));
  EXPECT_FALSE(FileExistsSafe(path));
  // The buffer is kept and the next save writes it whole.
  EXPECT_TRUE(d.SaveTempFile(path));
  EXPECT_GT(FileBytes(path).size(), 2u << 20);
}

}  // namespace
