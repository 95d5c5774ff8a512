// What only the Win32 implementation has: the path rules of DeleteFileSafe, the sharing
// mode of the settings file's read, and saves over a file another program holds open.
// Built for Windows only (run under Wine).
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "MyFunc.h"
#include "platform.h"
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

}  // namespace platform_test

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
