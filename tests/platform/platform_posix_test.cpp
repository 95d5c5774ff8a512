// What only the POSIX implementation has: the ANSI code page taken from the locale
// variables, code page 1252 through iconv, symbolic links, and saves that meet an immutable
// file, a full disk or a dangling link. Built on POSIX (Linux) only.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "MyFunc.h"
#include "detail/platform.h"
#include "detail/platform_testing.h"
#include "special_files.h"
#include "temp_folder.h"
#include "detail/textfile.h"

namespace fs = std::filesystem;
using namespace std::string_view_literals;

namespace platform_test {

bool MakeSymlink(const std::u16string& target, const std::u16string& link) {
  std::error_code error;
  std::filesystem::create_symlink(std::filesystem::path(target), std::filesystem::path(link),
                                  error);
  return !error;
}
bool MakeFifo(const std::u16string& path) {
  return ::mkfifo(std::filesystem::path(path).c_str(), 0666) == 0;
}
bool IsFifo(const std::u16string& path) {
  return std::filesystem::is_fifo(std::filesystem::path(path));
}
void RemoveFifo(const std::u16string& path) {
  std::filesystem::remove(std::filesystem::path(path));
}
std::uint32_t EndedProcessId() {
  const pid_t child = ::fork();
  if (child == 0) std::_Exit(0);
  ::waitpid(child, nullptr, 0);
  return std::uint32_t(child);
}

}  // namespace platform_test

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

TEST(AnsiCodePage, DecodedCharacterByCharacterAsIconvDecodesTheLine) {
  // The codec asks iconv about each character once and keeps the answer; what it makes of
  // every byte, every pair of bytes and runs of them mixed must be what iconv makes of the
  // line as a whole (invalid bytes, lead bytes at the end or before a byte that cannot
  // follow them, each one U+FFFD, the next byte read afresh).
  const auto decode = [](platform::AnsiCodec& codec, std::string_view bytes, bool lineByLine) {
    platform::testing::detail::decodeLineByLine = lineByLine;
    std::u16string out = u"x";  // appended to
    codec.Decode(bytes, out);
    platform::testing::detail::decodeLineByLine = false;
    return out;
  };
  for (const unsigned codePage : {932u, 1252u}) {
    SCOPED_TRACE(codePage);
    platform::AnsiCodec table(codePage), iconvWhole(codePage);
    std::vector<std::string> texts;
    for (int a = 0; a < 256; ++a) {
      for (int b = 0; b < 256; ++b) texts.push_back({static_cast<char>(a), static_cast<char>(b)});
      texts.push_back({static_cast<char>(a)});
    }
    // Runs of lead bytes, trail bytes, ASCII and invalid bytes, from a fixed seed.
    const std::string_view pool = "\x81\x82\x88\x9F\xE0\xEA\xFC\x40\x7F\x80\xA0\xA5\xFD\xFF" "a \\~";
    unsigned seed = 12345;
    for (int i = 0; i < 20000; ++i) {
      std::string text;
      for (int k = 0; k < 1 + i % 9; ++k) {
        seed = seed * 1103515245u + 12345u;
        text += pool[(seed >> 16) % pool.size()];
      }
      texts.push_back(text);
    }
    for (const std::string& text : texts) {
      ASSERT_EQ(decode(table, text, false), decode(iconvWhole, text, true))
          << testing::PrintToString(text);
    }
  }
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

TEST(CommandLineArguments, ArgvReadAsUtf8) {
  // As main receives them: the name first, then the arguments; a byte that is no UTF-8 is
  // one U+FFFD, whatever the locale says.
  const char* argv[] = {"/bin/cmd", "図形", "a b", "", "x\xFFy", nullptr};
  const std::vector<std::u16string> want = {u"/bin/cmd", u"図形", u"a b", u"", u"x\uFFFDy"};
  EXPECT_EQ(CommandLineArguments(5, argv), want);
  EXPECT_EQ(CommandLineArguments(2, argv), std::vector<std::u16string>(want.begin(), want.begin() + 2));
  EXPECT_TRUE(CommandLineArguments(0, nullptr).empty());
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

namespace {

using platform::OnFailure;

// Sets or clears the immutable flag, which stops root too; false where the file system has
// no such flag.
bool SetImmutable(const fs::path& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

std::size_t EntryCount(const fs::path& folder) {
  return std::size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

}  // namespace

TEST(FileWriter, ImmutableFileIsKept) {
  for (OnFailure onFailure : {OnFailure::kDeleteTarget, OnFailure::kKeepTarget}) {
    test_common::TempFolder dir;
    const std::u16string name = dir.Path(u"JWC_TEMP.TXT");
    ASSERT_TRUE(platform::WriteFileBytes(name, "old"));
    if (!SetImmutable(fs::path(name), true)) GTEST_SKIP() << "no immutable files here";
    EXPECT_FALSE(platform::WriteFileBytes(name, "new", onFailure));
    SetImmutable(fs::path(name), false);
    EXPECT_EQ(platform::ReadFileBytes(name), "old");  // neither replaced nor deletable
    EXPECT_EQ(EntryCount(fs::path(dir.Path(u""))), 1u);
  }
}

// A real full disk: a small file system of its own, mounted in a private mount namespace by
// a child process, so that nothing outside it sees the mount.
TEST(FileWriter, FullDisk) {
  for (OnFailure onFailure : {OnFailure::kDeleteTarget, OnFailure::kKeepTarget}) {
    const bool deleting = onFailure == OnFailure::kDeleteTarget;
    SCOPED_TRACE(deleting ? "deleting" : "keeping");
    test_common::TempFolder dir;
    const fs::path small = fs::path(dir.Path(u"small"));
    fs::create_directory(small);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::unshare(CLONE_NEWNS) != 0 ||
          ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k") != 0) {
        std::_Exit(77);
      }
      const std::u16string name = (small / "rectangle.dat").u16string();
      const std::string old(4096, 'o');
      int problems = 0;
      auto check = [&problems](bool ok, const char* what) {
        if (!ok) std::fprintf(stderr, "%s\n", what);
        problems += ok ? 0 : 1;
      };
      check(platform::WriteFileBytes(name, old), "the old file could not be written");
      platform::FileWriter file;
      bool saved = file.Open(name, onFailure);
      for (int i = 0; saved && i < 16; ++i) saved = file.Write(std::string(65536, 'n'));
      saved = saved && file.Close();
      check(!saved, "a megabyte fitted into 256 KB");
      if (deleting) {
        check(!fs::exists(small / "rectangle.dat"), "the old file was not deleted");
      } else {
        check(platform::ReadFileBytes(name) == old, "the old file was not kept whole");
      }
      check(EntryCount(small) == (deleting ? 0u : 1u), "something was left beside the file");
      std::_Exit(problems);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private mounts here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the lines above";
  }
}

TEST(FileWriter, LinksAndPermissions) {
  test_common::TempFolder dir;
  // A dangling link: the file it leads to is made, and the link stays.
  const std::u16string link = dir.Path(u"link.txt");
  fs::create_symlink("sub/made.txt", fs::path(link));
  fs::create_directory(fs::path(dir.Path(u"sub")));
  EXPECT_TRUE(platform::WriteFileBytes(link, "new", OnFailure::kDeleteTarget));
  EXPECT_TRUE(fs::is_symlink(fs::path(link)));
  EXPECT_EQ(platform::ReadFileBytes(dir.Path(u"sub/made.txt")), "new");

  // Links that go round in a circle name no file.
  const std::u16string loop = dir.Path(u"loop");
  fs::create_symlink("loop", fs::path(loop));
  EXPECT_FALSE(platform::WriteFileBytes(loop, "x", OnFailure::kDeleteTarget));
  EXPECT_TRUE(fs::is_symlink(fs::path(loop)));

  // The replacement keeps the permissions of the file it replaces.
  const std::u16string name = dir.Path(u"kept.txt");
  ASSERT_TRUE(platform::WriteFileBytes(name, "old"));
  fs::permissions(fs::path(name), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(platform::WriteFileBytes(name, "new"));
  EXPECT_EQ(fs::status(fs::path(name)).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
}

namespace {

struct stat StatOf(const std::u16string& name) {
  struct stat st {};
  ::stat(fs::path(name).c_str(), &st);
  return st;
}

}  // namespace

TEST(FileWriter, KeepsOwnerModeAttributesAndLinks) {
  test_common::TempFolder dir;
  const std::u16string name = dir.Path(u"kept.txt");
  const fs::path path(name);
  ASSERT_TRUE(platform::WriteFileBytes(name, "old"));
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(path.c_str(), 1001, 2000), 0);
  }
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const bool xattrs = ::setxattr(path.c_str(), "user.note", "kept", 4, 0) == 0;

  ASSERT_TRUE(platform::WriteFileBytes(name, "new"));
  EXPECT_EQ(platform::ReadFileBytes(name), "new");
  const struct stat st = StatOf(name);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 1001u);
    EXPECT_EQ(st.st_gid, 2000u);
  }
  if (xattrs) {
    char value[8] = {};
    EXPECT_EQ(::getxattr(path.c_str(), "user.note", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
  }

  // A hard link: both names show the new content, and stay one file.
  const std::u16string other = dir.Path(u"other.txt");
  ASSERT_EQ(::link(path.c_str(), fs::path(other).c_str()), 0);
  ASSERT_TRUE(platform::WriteFileBytes(name, "linked, and longer than before"));
  EXPECT_EQ(platform::ReadFileBytes(other), "linked, and longer than before");
  ASSERT_TRUE(platform::WriteFileBytes(other, "short"));
  EXPECT_EQ(platform::ReadFileBytes(name), "short");
  EXPECT_EQ(StatOf(name).st_nlink, 2u);
  EXPECT_EQ(StatOf(name).st_ino, StatOf(other).st_ino);
  EXPECT_EQ(StatOf(name).st_mode & 07777, 0640u);
  EXPECT_EQ(EntryCount(dir.Folder()), 2u);
}

TEST(FileWriter, AnOwnerThatCannotBeGivenIsKeptByWritingInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make another user's file";
  // Another user's file that this user may write, in a folder open to all: saved by this
  // user, it stays the other user's.
  test_common::TempFolder dir;
  fs::permissions(dir.Folder(), fs::perms::all);
  const std::u16string name = dir.Path(u"theirs.txt");
  ASSERT_TRUE(platform::WriteFileBytes(name, "old"));
  ASSERT_EQ(::chown(fs::path(name).c_str(), 1002, 1002), 0);
  ASSERT_EQ(::chmod(fs::path(name).c_str(), 0666), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(2000) != 0 || ::setuid(1001) != 0) std::_Exit(77);
    std::_Exit(platform::WriteFileBytes(name, "new") ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(platform::ReadFileBytes(name), "new");
  EXPECT_EQ(StatOf(name).st_uid, 1002u);
  EXPECT_EQ(StatOf(name).st_gid, 1002u);
  EXPECT_EQ(EntryCount(dir.Folder()), 1u);
}

namespace {

// A process number that no process here has, below the first thousand: a process of
// another namespace can be given it there.
pid_t FreeProcessNumber() {
  for (pid_t n = 20; n < 1000; ++n) {
    if (::kill(n, 0) != 0 && errno == ESRCH) return n;
  }
  return -1;
}

// Starts body in a process numbered number of a fresh process-id namespace, through a child
// of this process, which it returns (-1 when none could be started). That child ends with
// body's exit status: 77 where no namespace can be made, 128 + n for a body ended by signal n.
template <class Body>
pid_t StartInNewNamespaceAs(pid_t number, Body body) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  if (::unshare(CLONE_NEWPID) != 0) std::_Exit(77);
  const pid_t first = ::fork();  // process 1 of the new namespace
  if (first != 0) {
    int status = 0;
    ::waitpid(first, &status, 0);
    std::_Exit(WIFEXITED(status) ? WEXITSTATUS(status) : 3);
  }
  // It starts processes until one has the number that is free outside, and that one runs body.
  while (true) {
    const pid_t next = ::fork();
    if (next == 0) {
      if (::getpid() != number) std::_Exit(0);
      std::_Exit(body());
    }
    int status = 0;
    if (next < 0 || next > number || ::waitpid(next, &status, 0) != next) std::_Exit(4);
    if (next == number) {
      std::_Exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
  }
}

// The exit status of a child started so, once it has ended; -1 when it cannot be had.
int ExitStatusOf(pid_t child) {
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Runs body so and returns its exit status.
template <class Body>
int InNewNamespaceAs(pid_t number, Body body) {
  return ExitStatusOf(StartInNewNamespaceAs(number, body));
}

}  // namespace

TEST(FileWriter, ASaveInAnotherProcessNamespaceIsLeftAlone) {
  // A container sharing the folder: its save's new file carries a process number of its
  // own namespace, which here may belong to nobody. That save holds its file locked, so
  // a save here leaves it alone, and both saves succeed, the later one last.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a process-id namespace";
  test_common::TempFolder dir;
  const std::u16string name = dir.Path(u"shared.txt");
  ASSERT_TRUE(platform::WriteFileBytes(name, "old"));
  const pid_t number = FreeProcessNumber();
  ASSERT_GT(number, 0);
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = StartInNewNamespaceAs(number, [&] {
    ::close(ready[0]);
    ::close(go[1]);
    platform::FileWriter theirs;
    char byte = 0;
    const bool saved = theirs.Open(name, platform::OnFailure::kDeleteTarget) &&
                       theirs.Write("theirs") && ::write(ready[1], "!", 1) == 1 &&
                       ::read(go[0], &byte, 1) == 1 && theirs.Close();
    return saved ? 0 : 1;
  });
  ASSERT_GE(child, 0);
  ::close(ready[1]);
  ::close(go[0]);
  char byte = 0;
  const bool started = ::read(ready[0], &byte, 1) == 1;  // nothing: the child ended early
  if (started) {
    EXPECT_TRUE(platform::WriteFileBytes(name, "ours", platform::OnFailure::kDeleteTarget));
    EXPECT_EQ(platform::ReadFileBytes(name), "ours");
  }
  if (started) {
    EXPECT_EQ(::write(go[1], "!", 1), 1);
  }
  ::close(go[1]);
  ::close(ready[0]);
  const int status = ExitStatusOf(child);
  if (status == 77) GTEST_SKIP() << "no process-id namespaces here";
  ASSERT_TRUE(started);
  EXPECT_EQ(status, 0) << "the other namespace's save failed";
  EXPECT_EQ(platform::ReadFileBytes(name), "theirs");
  EXPECT_EQ(EntryCount(dir.Folder()), 1u);
}


TEST(FileWriter, KilledSavesCopyOutlivesTheSameProcessNumberInAnotherNamespace) {
  // Two containers sharing the folder, each running the same command as its process of the
  // same number. The first's save of a file with a hard link is killed in the middle of its
  // rewrite in place: the file is torn, and the old content is whole only in its recovery
  // copy. The second's save of the same file, with the same process number and the same
  // count of saves, would name its own copy the same: it keeps the first's copy as it is,
  // and the load still reports it.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a process-id namespace";
  test_common::TempFolder dir;
  const std::u16string name = dir.Path(u"shared.txt");
  const std::string old(300000, 'o');
  ASSERT_TRUE(platform::WriteFileBytes(name, old));
  ASSERT_EQ(::link(fs::path(name).c_str(), (dir.Folder() / "other.txt").c_str()), 0);
  const pid_t number = FreeProcessNumber();
  ASSERT_GT(number, 0);
  const int killed = InNewNamespaceAs(number, [&] {
    platform::testing::StallNextRewrite([] { ::kill(::getpid(), SIGKILL); });
    return platform::WriteFileBytes(name, std::string(300000, 'n')) ? 0 : 1;
  });
  if (killed == 77) GTEST_SKIP() << "no process-id namespaces here";
  ASSERT_EQ(killed, 128 + SIGKILL);
  const std::vector<std::u16string> copies = platform::RecoveryCopies(name);
  ASSERT_EQ(copies.size(), 1u);
  ASSERT_EQ(platform::ReadFileBytes(copies[0]), old);

  const int saved = InNewNamespaceAs(number, [&] {
    return platform::WriteFileBytes(name, "the second container's") ? 0 : 1;
  });
  ASSERT_EQ(saved, 0);
  EXPECT_EQ(platform::ReadFileBytes(name), "the second container's");
  EXPECT_EQ(platform::RecoveryCopies(name), copies);
  EXPECT_EQ(platform::ReadFileBytes(copies[0]), old) << "the only whole copy of the old content is lost";
  EXPECT_EQ(EntryCount(dir.Folder()), 3u);
}
