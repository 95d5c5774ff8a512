/*
 * Converts the wide command line to UTF-8 and looks files up through handles. SetUpConsole puts
 * both streams in binary mode, so that a newline is not written as CR LF, and switches the console
 * to UTF-8 until exit. A file opened by name and the standard output handle go through the same
 * FoundOf, so their identities can be compared.
 */
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "console.h"

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int n = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n);
  if (wide == nullptr) return {argv, argv + argc};
  std::vector<std::string> args;
  for (int i = 0; i < n; ++i) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    // The measured length includes the NUL, as -1 asks for. A failed conversion gets one byte,
    // which the resize below takes off again to leave an empty argument; resizing from length 0
    // would wrap round.
    std::string arg(static_cast<std::size_t>(bytes > 0 ? bytes : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), bytes, nullptr, nullptr);
    arg.resize(arg.size() - 1);  // the terminating NUL
    args.push_back(arg);
  }
  LocalFree(wide);
  return args;
}

namespace {
// At namespace scope because the atexit handler takes no argument and captures nothing.
UINT consoleCodePage = 0;
}  // namespace

void SetUpConsole() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // The console keeps its code page after the program: give the old one back at the end.
  consoleCodePage = GetConsoleOutputCP();
  if (consoleCodePage != 0 && SetConsoleOutputCP(CP_UTF8)) {
    std::atexit([] { SetConsoleOutputCP(consoleCodePage); });
  }
}

namespace {

std::optional<FoundFile> FoundOf(HANDLE h) {
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return std::nullopt;
  // The identity stays 0, 0 with both flags false, so equal identities mean the same file only
  // where regular or folder is set.
  if (GetFileType(h) != FILE_TYPE_DISK) return FoundFile{};  // a console, a pipe, NUL
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) return std::nullopt;
  const bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return FoundFile{{info.dwVolumeSerialNumber,
                    static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow},
                   !folder,
                   folder};
}

}  // namespace

std::optional<FoundFile> FindFile(const std::string& name) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()),
                                    nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), wide.data(), n);
  // No access asked for: only looked at. Folders open only with backup semantics.
  HANDLE h = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<FoundFile> found = FoundOf(h);
  CloseHandle(h);
  return found;
}

std::optional<FoundFile> FindStandardOutput() { return FoundOf(GetStdHandle(STD_OUTPUT_HANDLE)); }
