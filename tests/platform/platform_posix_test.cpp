// What only the POSIX implementation has: the ANSI code page taken from the locale
// variables, code page 1252 through iconv, and symbolic links. Built on POSIX only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "MyFunc.h"
#include "platform.h"
#include "temp_folder.h"
#include "textfile.h"

namespace fs = std::filesystem;
using namespace std::string_view_literals;

namespace {

// Sets the three locale variables for one test and puts the old values back.
class LocaleVariables {
public:
  LocaleVariables(const char* all, const char* ctype, const char* lang) {
    Set("LC_ALL", all);
    Set("LC_CTYPE", ctype);
    Set("LANG", lang);
  }
  ~LocaleVariables() {
    for (auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

private:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST(AnsiCodePage, FromLocaleVariables) {
  struct Case {
    const char* all;
    const char* ctype;
    const char* lang;
    unsigned want;
  };
  const Case cases[] = {
      // The codeset decides, in any case; the locale need not be installed.
      {"ja_JP.UTF-8", nullptr, nullptr, 65001},
      {"C.utf8", nullptr, nullptr, 65001},
      {"en_US.Utf-8@euro", nullptr, nullptr, 65001},
      {"ja_JP.SJIS", nullptr, nullptr, 932},
      {"ja_JP.sjis", nullptr, nullptr, 932},
      {"ja_JP.Shift_JIS", nullptr, nullptr, 932},
      {"ja_JP.shiftjis", nullptr, nullptr, 932},
      {"ja_JP.cp932", nullptr, nullptr, 932},
      {"ja_JP.PCK", nullptr, nullptr, 932},
      {"ja_JP.eucJP", nullptr, nullptr, 1252},
      {"ja_JP", nullptr, nullptr, 1252},
      {"C", nullptr, nullptr, 1252},
      {"POSIX", nullptr, nullptr, 1252},
      {nullptr, nullptr, nullptr, 1252},
      // The first non-empty of LC_ALL, LC_CTYPE, LANG.
      {"", "ja_JP.SJIS", "C.UTF-8", 932},
      {nullptr, "", "C.UTF-8", 65001},
      {"C", "ja_JP.SJIS", "C.UTF-8", 1252},
      {nullptr, "C.UTF-8", "ja_JP.SJIS", 65001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " + (c.ctype ? c.ctype : "-") + " " +
                 (c.lang ? c.lang : "-"));
    LocaleVariables locale(c.all, c.ctype, c.lang);
    EXPECT_EQ(platform::AnsiCodePage(), c.want);
  }
}

TEST(AnsiCodePage, ReadOnEveryCall) {
  LocaleVariables sjis("ja_JP.SJIS", nullptr, nullptr);
  EXPECT_EQ(platform::Utf16ToAnsi(u"矩"), "\x8B\xE9");
  {
    LocaleVariables utf8("C.UTF-8", nullptr, nullptr);
    EXPECT_EQ(platform::Utf16ToAnsi(u"矩"), "\xE7\x9F\xA9");
  }
  EXPECT_EQ(platform::AnsiToUtf16("\x8B\xE9"), u"矩");
}

TEST(AnsiCodePage, Windows1252) {
  LocaleVariables c("C", nullptr, nullptr);
  // Decoding: the five undefined bytes become U+FFFD.
  std::vector<std::u16string> lines;
  textfile::DecodeLines("\x80\xE9\xFF\r\n\x81\x8D\x8F\x90\x9D"sv,
                        [&](std::u16string_view line) { lines.emplace_back(line); });
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"€éÿ", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"}));
  // Encoding: no mark; what 1252 cannot hold becomes '?'.
  textfile::LineEncoder encoder(false);
  encoder.Append(u"€é 矩\U0001F600");
  encoder.EndLine();
  EXPECT_EQ(encoder.Bytes(), "\x80\xE9 ???\r\n");
}

TEST(Files, SymbolicLinks) {
  test_common::TempFolder dir;
  const std::u16string target = dir.Path(u"target.txt");
  const std::u16string link = dir.Path(u"link.txt");
  const std::u16string dangling = dir.Path(u"dangling.txt");
  const std::u16string folderLink = dir.Path(u"folder-link");
  ASSERT_TRUE(platform::WriteFileBytes(target, "x"));
  fs::create_symlink(fs::path(target), fs::path(link));
  fs::create_symlink(fs::path(dir.Path(u"none")), fs::path(dangling));
  fs::create_directory_symlink(fs::path(dir.Path(u"")), fs::path(folderLink));

  EXPECT_TRUE(FileExistsSafe(link));
  EXPECT_FALSE(FileExistsSafe(dangling));
  EXPECT_FALSE(FileExistsSafe(folderLink));
  EXPECT_EQ(platform::ReadFileBytes(link), "x");
  // Deleting a link removes the link, not the file it leads to.
  EXPECT_TRUE(DeleteFileSafe(link));
  EXPECT_FALSE(fs::is_symlink(fs::path(link)));
  EXPECT_TRUE(FileExistsSafe(target));
}
