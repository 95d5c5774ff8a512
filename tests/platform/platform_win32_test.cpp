// What only the Win32 implementation has: the path rules of DeleteFileSafe, the sharing
// mode of the settings file's read, and saves over a file another program holds open.
// Built for Windows only (run under Wine).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "MyFunc.h"
#include "detail/platform.h"
#include "detail/platform_testing.h"
#include "special_files.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Starts a program of the Unix system beneath Wine (its root is drive Z:) on the Unix names
// of the given files, then waits at most 10 s until done() holds; false on Windows itself.
// This is how the tests make the links and FIFOs that Wine shows to Windows programs. Wine
// gives no handle of such a process to wait on, so the effect is waited for instead.
template <class Done>
bool RunUnixTool(const wchar_t* program, const wchar_t* option,
                 std::initializer_list<std::u16string> paths, Done done) {
  using UnixName = char*(CDECL*)(const wchar_t*);
  const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (unixName == nullptr) return false;
  std::wstring command = std::wstring(L"tool ") + option;
  for (const std::u16string& path : paths) {
    char* name = unixName(reinterpret_cast<const wchar_t*>(path.c_str()));
    if (name == nullptr) return false;
    wchar_t wide[1024];
    const int n = MultiByteToWideChar(CP_UTF8, 0, name, -1, wide, 1024);
    HeapFree(GetProcessHeap(), 0, name);
    if (n == 0) return false;
    command += std::wstring(L" \"") + wide + L"\"";
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  if (process.hProcess != nullptr) {  // a Windows program after all: not what is wanted here
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return false;
  }
  for (int i = 0; i < 200; ++i, Sleep(50)) {
    if (done()) return true;
  }
  return false;
}

const wchar_t* Wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

}  // namespace

namespace platform_test {

bool MakeSymlink(const std::u16string& target, const std::u16string& link) {
  return RunUnixTool(L"Z:\\usr\\bin\\ln", L"-s", {target, link},
                     [&] { return GetFileAttributesW(Wide(link)) != INVALID_FILE_ATTRIBUTES; });
}
bool MakeFifo(const std::u16string& path) {
  return RunUnixTool(L"Z:\\usr\\bin\\mkfifo", L"", {path}, [&] { return IsFifo(path); });
}
bool IsFifo(const std::u16string& path) {
  HANDLE h = CreateFileW(Wide(path), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool pipe = GetFileType(h) == FILE_TYPE_PIPE;
  CloseHandle(h);
  return pipe;
}

void RemoveFifo(const std::u16string& path) {
  RunUnixTool(L"Z:\\usr\\bin\\rm", L"-f", {path}, [&] { return !IsFifo(path); });
}

std::uint32_t EndedProcessId() {
  wchar_t command[] = L"cmd.exe /c exit 0";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &process)) {
    return 0;
  }
  WaitForSingleObject(process.hProcess, 20000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return process.dwProcessId;
}

}  // namespace platform_test

TEST(Files, LongPaths) {
  // Full paths of 250 and 300 characters, in folders nested deep enough, given plainly, with
  // "/" and with the \\?\ prefix: saved, a failed save deleting the old file, deleted.
  test_common::TempFolder dir;
  for (const std::size_t length : {250u, 300u}) {
    std::u16string name = dir.Path(u"");
    while (name.size() + 101 < length) {
      name += std::u16string(100, char16_t(u'a' + name.size() % 26)) + u"\\";
      const std::u16string folder = u"\\\\?\\" + name;
      CreateDirectoryW(Wide(folder), nullptr);
    }
    name += std::u16string(length - name.size(), u'n');
    std::u16string slashes = name;
    std::replace(slashes.begin() + 3, slashes.end(), u'\\', u'/');
    for (const std::u16string& path : {name, slashes, u"\\\\?\\" + name}) {
      SCOPED_TRACE(testing::PrintToString(std::string(path.begin(), path.end())));
      ASSERT_TRUE(platform::WriteFileBytes(path, "old"));
      EXPECT_TRUE(FileExistsSafe(path));
      EXPECT_EQ(platform::ReadFileBytes(path), "old");
      platform::testing::FailNextWrite(1);
      EXPECT_FALSE(platform::WriteFileBytes(path, "new", platform::OnFailure::kDeleteTarget));
      EXPECT_FALSE(FileExistsSafe(path));  // the old content never passes for the new
      ASSERT_TRUE(platform::WriteFileBytes(path, "new"));
      EXPECT_EQ(platform::ReadFileBytes(name), "new");
      EXPECT_TRUE(DeleteFileSafe(path));
      EXPECT_FALSE(FileExistsSafe(name));
    }
  }
}

TEST(FileWriter, EveryNameOfASaveFrom248CharactersInItsLongForm) {
  // Targets of 240 to 260 characters with a short name in a deep folder, so that the new
  // file beside the target and the leftovers a save removes have longer names than the
  // target. Every name of 248 characters or more must reach the system in its \\?\ form,
  // which Windows needs and Wine does not, so the names are checked as the platform layer
  // hands them over. Each target is saved new (removing the leftover of a killed save),
  // fails to save over its old file, and is saved again.
  test_common::TempFolder dir;
  const std::u16string ended = [] {
    const std::string id = std::to_string(platform_test::EndedProcessId());
    return std::u16string(id.begin(), id.end());
  }();
  const std::u16string kLong = u"\\\\?\\";
  const auto plain = [&](const std::u16string& name) {
    return name.starts_with(kLong) ? name.substr(kLong.size()) : name;
  };
  const auto exists = [&](const std::u16string& name) {
    return GetFileAttributesW(Wide(kLong + plain(name))) != INVALID_FILE_ATTRIBUTES;
  };
  const std::u16string file = u"\\out.txt";
  for (std::size_t length = 240; length <= 260; ++length) {
    SCOPED_TRACE(length);
    const std::u16string base = dir.Path(u"");  // ends in a separator
    const std::u16string folder = base + std::u16string(length - file.size() - base.size(), u'f');
    ASSERT_TRUE(CreateDirectoryW(Wide(kLong + folder), nullptr));
    const std::u16string name = folder + file;
    ASSERT_EQ(name.size(), length);
    // A killed save's leftover: the new file's name seen during a save, with a process
    // that has ended.
    platform::testing::RecordSystemNames();
    {
      platform::FileWriter abandoned;
      ASSERT_TRUE(abandoned.Open(name, platform::OnFailure::kKeepTarget));
    }
    std::u16string leftover;
    for (const std::u16string& given : platform::testing::TakeSystemNames()) {
      const std::size_t at = given.find(u".~save-");
      if (at != std::u16string::npos) leftover = plain(given.substr(0, at + 16)) + ended + u"-0.tmp";
    }
    ASSERT_FALSE(leftover.empty());
    ASSERT_TRUE(platform::WriteFileBytes(leftover, "killed"));

    platform::testing::RecordSystemNames();
    EXPECT_TRUE(platform::WriteFileBytes(name, "new"));
    EXPECT_FALSE(exists(leftover));
    platform::testing::FailNextWrite(1);
    EXPECT_FALSE(platform::WriteFileBytes(name, "newer", platform::OnFailure::kDeleteTarget));
    EXPECT_FALSE(exists(name));
    EXPECT_TRUE(platform::WriteFileBytes(name, "newest"));
    const std::vector<std::u16string> given = platform::testing::TakeSystemNames();
    EXPECT_EQ(platform::ReadFileBytes(name), "newest");

    bool leftoverGiven = false, tempGiven = false;
    for (const std::u16string& n : given) {
      if (n.size() >= 248) {
        EXPECT_TRUE(n.starts_with(kLong)) << std::string(n.begin(), n.end());
      }
      leftoverGiven = leftoverGiven || plain(n) == leftover;
      tempGiven = tempGiven || (n.find(u".~save-") != std::u16string::npos && n.size() >= 248);
    }
    EXPECT_TRUE(leftoverGiven);
    EXPECT_TRUE(tempGiven);
  }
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

TEST(FileWriter, FileHeldOpenWithoutSharing) {
  // As a virus scanner or an editor would hold it: the save can neither replace the file nor
  // delete it, so the old file stays, and nothing is left beside it.
  for (auto onFailure : {platform::OnFailure::kDeleteTarget, platform::OnFailure::kKeepTarget}) {
    test_common::TempFolder dir;
    const std::u16string name = dir.Path(u"JWC_TEMP.TXT");
    ASSERT_TRUE(platform::WriteFileBytes(name, "old"));
    HANDLE held = CreateFileW(Wide(name), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(platform::WriteFileBytes(name, "new", onFailure));
    CloseHandle(held);
    EXPECT_EQ(platform::ReadFileBytes(name), "old");
    EXPECT_EQ(
        std::distance(fs::directory_iterator(fs::path(dir.Path(u""))), fs::directory_iterator()),
        1);
  }
}

TEST(FileWriter, DevicesAreRefused) {
  EXPECT_FALSE(platform::WriteFileBytes(u"NUL", "x", platform::OnFailure::kDeleteTarget));
  EXPECT_FALSE(platform::WriteFileBytes(u"\\\\.\\NUL", "x", platform::OnFailure::kDeleteTarget));
}

namespace {
// The file's identity: the same after a save written in place, another after a replacement.
ULONGLONG FileIndex(const std::u16string& name) {
  HANDLE h = CreateFileW(Wide(name), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  return (ULONGLONG(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}
}  // namespace

TEST(FileWriter, AnOrdinaryFileIsReplaced) {
  test_common::TempFolder dir;
  const std::u16string name = dir.Path(u"plain.txt");
  ASSERT_TRUE(platform::WriteFileBytes(name, "old"));
  const ULONGLONG before = FileIndex(name);
  ASSERT_TRUE(platform::WriteFileBytes(name, "new"));
  EXPECT_NE(FileIndex(name), before);
}

TEST(FileWriter, KeepsAttributesPermissionsAndLinks) {
  test_common::TempFolder dir;
  const std::u16string name = dir.Path(u"kept.txt");
  const std::u16string done = dir.Path(u"done.txt");
  ASSERT_TRUE(platform::WriteFileBytes(name, "old"));
  ASSERT_TRUE(SetFileAttributesW(Wide(name), FILE_ATTRIBUTE_HIDDEN));
  // Under Wine: a private file (Unix mode 600) stays private.
  const bool underWine = RunUnixTool(L"Z:\\bin\\sh", L"-c \"chmod 600 \\\"$0\\\" && : >\\\"$1\\\"\"",
                                {name, done}, [&] { return FileExistsSafe(done); });
  ASSERT_TRUE(platform::WriteFileBytes(name, "new"));
  EXPECT_EQ(platform::ReadFileBytes(name), "new");
  EXPECT_TRUE(GetFileAttributesW(Wide(name)) & FILE_ATTRIBUTE_HIDDEN);
  if (underWine) {
    const std::u16string mode = dir.Path(u"mode.txt");
    ASSERT_TRUE(RunUnixTool(L"Z:\\bin\\sh", L"-c \"stat -c %a \\\"$0\\\" >\\\"$1\\\"\"",
                            {name, mode}, [&] { return platform::ReadFileBytes(mode) == "600\n"; }))
        << platform::ReadFileBytes(mode).value_or("no mode");
  }
  // A hard link: both names show the new content.
  const std::u16string other = dir.Path(u"other.txt");
  ASSERT_TRUE(CreateHardLinkW(Wide(other), Wide(name), nullptr));
  ASSERT_TRUE(platform::WriteFileBytes(name, "linked, and longer than before"));
  EXPECT_EQ(platform::ReadFileBytes(other), "linked, and longer than before");
  ASSERT_TRUE(SetFileAttributesW(Wide(name), FILE_ATTRIBUTE_NORMAL));
}

namespace {

constexpr int kRounds = 60;

// What process p writes in round r: long enough to take several writes, and whole only
// when its last line is there.
std::string SavedContent(int process, int round) {
  return std::string(20000, char('a' + process)) + "\r\nround " + std::to_string(round) + " end\r\n";
}

bool IsWholeSave(const std::string& content) {
  for (int p = 0; p < 2; ++p) {
    for (int r = 0; r < kRounds; ++r) {
      if (content == SavedContent(p, r)) return true;
    }
  }
  return false;
}

}  // namespace

// One of the two processes of TwoProcessesSaveOneTargetOverAndOver; on its own it skips.
TEST(FileWriterChild, SaveOverAndOver) {
  wchar_t target[4096];
  wchar_t process[8];
  if (GetEnvironmentVariableW(L"SAVE_OVER_AND_OVER", target, 4096) == 0 ||
      GetEnvironmentVariableW(L"SAVE_PROCESS", process, 8) == 0) {
    GTEST_SKIP() << "started by FileWriter.TwoProcessesSaveOneTargetOverAndOver";
  }
  const std::u16string name(reinterpret_cast<const char16_t*>(target));
  for (int round = 0; round < kRounds; ++round) {
    platform::ReadFileBytes(name);  // as a command does: it loads the file, then saves it
    platform::WriteFileBytes(name, SavedContent(process[0] - L'0', round),
                             platform::OnFailure::kDeleteTarget);
  }
}

TEST(FileWriter, TwoProcessesSaveOneTargetOverAndOver) {
  // Two programs save one file again and again, as the host's commands might: whatever
  // fails on the way, at the end the file is there and is one save's whole content.
  test_common::TempFolder dir;
  const std::u16string name = dir.Path(u"JWC_TEMP.TXT");
  ASSERT_TRUE(platform::WriteFileBytes(name, SavedContent(0, 0)));
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  ASSERT_TRUE(SetEnvironmentVariableW(L"SAVE_OVER_AND_OVER", Wide(name)));
  HANDLE processes[2];
  for (int p = 0; p < 2; ++p) {
    const wchar_t number[] = {wchar_t(L'0' + p), 0};
    ASSERT_TRUE(SetEnvironmentVariableW(L"SAVE_PROCESS", number));
    std::wstring command =
        std::wstring(L"\"") + self + L"\" --gtest_filter=FileWriterChild.SaveOverAndOver";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                               nullptr, nullptr, &startup, &started));
    CloseHandle(started.hThread);
    processes[p] = started.hProcess;
  }
  SetEnvironmentVariableW(L"SAVE_OVER_AND_OVER", nullptr);
  SetEnvironmentVariableW(L"SAVE_PROCESS", nullptr);
  EXPECT_EQ(WaitForMultipleObjects(2, processes, TRUE, 240000), WAIT_OBJECT_0);
  for (HANDLE h : processes) CloseHandle(h);
  const std::optional<std::string> left = platform::ReadFileBytes(name);
  ASSERT_TRUE(left.has_value()) << "the target is missing";
  EXPECT_TRUE(IsWholeSave(*left)) << left->size() << " bytes";
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(dir.Path(u""))), fs::directory_iterator()), 1);
}

// The child of CommandLineArguments.TakenFromTheWideCommandLine: writes its arguments, one a
// line in UTF-8, to the file the parent names; on its own it skips.
TEST(CommandLineChild, WritesItsArguments) {
  wchar_t out[4096];
  if (GetEnvironmentVariableW(L"ARGUMENTS_TO", out, 4096) == 0) {
    GTEST_SKIP() << "started by CommandLineArguments.TakenFromTheWideCommandLine";
  }
  std::string text;
  for (const std::u16string& arg : CommandLineArguments(__argc, __argv)) {
    std::u16string line = arg + u"\n";
    std::string bytes(line.size() * 3, '\0');
    bytes.resize(static_cast<std::size_t>(
        WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const wchar_t*>(line.data()),
                            static_cast<int>(line.size()), bytes.data(),
                            static_cast<int>(bytes.size()), nullptr, nullptr)));
    text += bytes;
  }
  ASSERT_TRUE(platform::WriteFileBytes(reinterpret_cast<const char16_t*>(out), text));
}

TEST(CommandLineArguments, TakenFromTheWideCommandLine) {
  // Started with arguments that code page 932 cannot hold (Hangul, an emoji) beside ones it
  // can, and quotes: the program's argv has '?' for the first, the helper the characters.
  test_common::TempFolder dir;
  const std::u16string out = dir.Path(u"arguments.txt");
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  ASSERT_TRUE(SetEnvironmentVariableW(L"ARGUMENTS_TO", Wide(out)));
  std::wstring command = std::wstring(L"\"") + self +
                         L"\" --gtest_filter=CommandLineChild.WritesItsArguments "
                         L"\u56f3\u5f62 \"\ud55c \U0001F600\" a\\\"b";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  const bool ran = CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                                  nullptr, nullptr, &startup, &started);
  SetEnvironmentVariableW(L"ARGUMENTS_TO", nullptr);
  ASSERT_TRUE(ran);
  EXPECT_EQ(WaitForSingleObject(started.hProcess, 120000), WAIT_OBJECT_0);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  const std::optional<std::string> text = platform::ReadFileBytes(out);
  ASSERT_TRUE(text.has_value());
  const std::string want = "--gtest_filter=CommandLineChild.WritesItsArguments\n"
                           "\xE5\x9B\xB3\xE5\xBD\xA2\n"            // 図形
                           "\xED\x95\x9C \xF0\x9F\x98\x80\n"     // 한 and an emoji
                           "a\"b\n";
  ASSERT_GT(text->size(), want.size());
  EXPECT_EQ(text->substr(text->size() - want.size()), want);
  EXPECT_EQ(text->find("\n"), fs::path(self).u8string().size()) << "the program's name first";
}

TEST(FileWriter, UnixPermissionsStayUnderWine) {
  // Under Wine the access list stands for the Unix permissions, and it does not map back
  // one to one: a save must leave the mode as it was, in folders open to others or not.
  const std::wstring modes[][2] = {
      {L"700", L"600"}, {L"700", L"644"}, {L"750", L"640"}, {L"750", L"600"},
      {L"750", L"644"}, {L"755", L"644"}, {L"755", L"600"},
  };
  for (const auto& mode : modes) {
    const std::wstring folderMode = mode[0], fileMode = mode[1];
    SCOPED_TRACE(std::string(folderMode.begin(), folderMode.end()) + " " +
                 std::string(fileMode.begin(), fileMode.end()));
    test_common::TempFolder dir;
    const std::u16string name = dir.Path(u"JWC_TEMP.TXT");
    const std::u16string done = dir.Path(u"done.txt");
    const std::u16string seen = dir.Path(u"mode.txt");
    ASSERT_TRUE(platform::WriteFileBytes(name, "old"));
    const std::wstring setModes = L"-c \"chmod " + fileMode + L" \\\"$0\\\" && chmod " + folderMode +
                                  L" \\\"$(dirname \\\"$0\\\")\\\" && : >\\\"$1\\\"\"";
    if (!RunUnixTool(L"Z:\\bin\\sh", setModes.c_str(), {name, done},
                     [&] { return FileExistsSafe(done); })) {
      GTEST_SKIP() << "not under Wine: no Unix permissions";
    }
    ASSERT_TRUE(platform::WriteFileBytes(name, "new", platform::OnFailure::kDeleteTarget));
    EXPECT_EQ(platform::ReadFileBytes(name), "new");
    const std::string want(fileMode.begin(), fileMode.end());
    std::optional<std::string> got;
    RunUnixTool(L"Z:\\bin\\sh", L"-c \"stat -c %a \\\"$0\\\" >\\\"$1\\\"\"", {name, seen}, [&] {
      got = platform::ReadFileBytes(seen);
      return got && got->size() > 1 && got->back() == '\n';
    });
    EXPECT_EQ(got.value_or("none"), want + "\n");
    RunUnixTool(L"Z:\\bin\\sh", L"-c \"chmod 755 \\\"$(dirname \\\"$0\\\")\\\" && rm -f \\\"$1\\\"\"",
                {name, seen}, [&] { return !FileExistsSafe(seen); });
  }
}

TEST(FileWriter, UnderWineAnEarlierSessionsRecoveryCopyIsKept) {
  // Under Wine a file of mode 600 is written in place. The first program of a fresh Wine
  // session is process 32 every time, so a save killed in an earlier session left its
  // recovery copy under the names this process's saves come to: the save passes them over
  // and leaves every one of them as it was, and they are the copies a load reports.
  test_common::TempFolder dir;
  const std::u16string name = dir.Path(u"JWC_TEMP.TXT");
  const std::u16string done = dir.Path(u"done.txt");
  ASSERT_TRUE(platform::WriteFileBytes(name, "old"));
  if (!RunUnixTool(L"Z:\\bin\\sh", L"-c \"chmod 600 \\\"$0\\\" && : >\\\"$1\\\"\"", {name, done},
                   [&] { return FileExistsSafe(done); })) {
    GTEST_SKIP() << "not under Wine: no Unix permissions";
  }
  ASSERT_TRUE(DeleteFileSafe(done));
  std::string prefix, process;
  unsigned long next = 0;
  {
    platform::FileWriter probe;
    ASSERT_TRUE(probe.Open(name, platform::OnFailure::kKeepTarget));
    static const std::regex kTemp(R"((\.~save-[0-9a-f]{8}-)([0-9]+)-([0-9]+)\.tmp)");
    std::smatch parts;
    for (const auto& entry : fs::directory_iterator(dir.Folder())) {
      const std::string entryName = entry.path().filename().string();
      if (std::regex_match(entryName, parts, kTemp)) {
        prefix = parts[1].str();
        process = parts[2].str();
        next = std::stoul(parts[3].str()) + 1;
      }
    }
  }
  ASSERT_FALSE(prefix.empty()) << "no new file of the expected name";
  std::set<std::string> copies;
  for (unsigned long n = next; n < next + 20; ++n) {
    const std::string copy = prefix + process + "-" + std::to_string(n) + ".old";
    ASSERT_TRUE(platform::WriteFileBytes((dir.Folder() / copy).u16string(), "whole " + copy));
    copies.insert(copy);
  }
  const ULONGLONG before = FileIndex(name);
  ASSERT_TRUE(platform::WriteFileBytes(name, "new", platform::OnFailure::kDeleteTarget));
  EXPECT_EQ(platform::ReadFileBytes(name), "new");
  EXPECT_EQ(FileIndex(name), before) << "not written in place";
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir.Folder())) {
    left.insert(entry.path().filename().string());
  }
  std::set<std::string> want = copies;
  want.insert("JWC_TEMP.TXT");
  EXPECT_EQ(left, want);
  for (const std::string& copy : copies) {
    EXPECT_EQ(platform::ReadFileBytes((dir.Folder() / copy).u16string()), "whole " + copy);
  }
  std::set<std::string> reported;
  for (const std::u16string& copy : platform::RecoveryCopies(name)) {
    reported.insert(fs::path(copy).filename().string());
  }
  EXPECT_EQ(reported, copies);
}
