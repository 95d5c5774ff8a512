// The one place where Windows and other systems differ: files with UTF-16 names, the
// executable's path, the Escape key and the system's ANSI code page. Implemented in
// platform_win32.cpp (Win32 API) and platform_posix.cpp (POSIX and iconv).
// Not installed: the libraries use it internally.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// True when path names an existing file (not a folder); links are followed.
bool FileExists(std::u16string_view path);

/// Deletes the file; false when the name is unusable or the file was not deleted.
/// Never throws.
bool DeleteFile(std::u16string_view path);

/// The whole file as bytes, or nothing when it cannot be opened or read.
/// When shareReadOnly is true the file is opened so that other processes may read
/// but not write it while it is open (Windows only; ignored on POSIX).
std::optional<std::string> ReadFileBytes(std::u16string_view path, bool shareReadOnly = false);

/// Creates or truncates the file and writes bytes in one operation. When creating or
/// writing fails, whatever file now has that name is deleted and false is returned.
/// Never throws.
bool WriteFileBytes(std::u16string_view path, std::string_view bytes);

/// Full path of the running executable.
std::u16string ExecutablePath();

/// True while the Escape key is down; always false on POSIX.
bool EscapeKeyDown();

/// The system's ANSI code page: GetACP() on Windows; on POSIX derived from the first
/// non-empty of LC_ALL, LC_CTYPE, LANG on every call (65001, 932 or 1252).
unsigned AnsiCodePage();

/// Bytes in the ANSI code page to UTF-16; invalid sequences become U+FFFD.
std::u16string AnsiToUtf16(std::string_view bytes);

/// UTF-16 to the ANSI code page; unrepresentable characters become '?', and under
/// code page 65001 lone surrogates become U+FFFD.
std::string Utf16ToAnsi(std::u16string_view text);

}  // namespace platform
