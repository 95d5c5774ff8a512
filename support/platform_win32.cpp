// The platform layer on Windows: the ...W functions with UTF-16 paths all the way, and the
// system's ANSI code page through MultiByteToWideChar / WideCharToMultiByte.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef DeleteFile  // platform::DeleteFile, not the DeleteFileW macro

#include <algorithm>
#include <atomic>
#include <climits>
#include <string>
#include <utility>

#include "platform.h"
#include "platform_testing.h"
#include "utf8.h"

namespace platform {
namespace {

const wchar_t* Wide(const std::wstring& s) { return s.c_str(); }

// UTF-16 as the W functions take it; a name holding NUL names no file.
std::optional<std::wstring> NativePath(std::u16string_view path) {
  if (path.empty() || path.find(u'\0') != std::u16string_view::npos) return std::nullopt;
  return std::wstring(path.begin(), path.end());
}

class Handle {
public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
  bool Close() {
    if (!valid()) return true;
    BOOL ok = CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
    return ok != 0;
  }

private:
  HANDLE h_;
};

constexpr std::u16string_view kExtendedPrefix = u"\\\\?\\";

bool IsBlank(std::u16string_view s) {
  for (char16_t c : s) {
    if (c > u' ') return false;
  }
  return true;
}

// The refusals of DeleteFile that need no file system access.
bool IsUsableName(std::u16string_view path) {
  if (IsBlank(path)) return false;
  std::u16string_view rest = path;
  if (path.substr(0, kExtendedPrefix.size()) == kExtendedPrefix) {
    rest.remove_prefix(kExtendedPrefix.size());
  } else if (path.size() >= 248) {
    return false;
  }
  for (std::size_t i = 0; i < rest.size(); ++i) {
    char16_t c = rest[i];
    if (c < u' ' || c == u'"' || c == u'<' || c == u'>' || c == u'|' || c == u'*' || c == u'?') {
      return false;
    }
    // A colon only after a drive letter; "a:b" (a stream) and "C:\x:y" are not supported.
    if (c == u':') {
      bool driveLetter =
          i == 1 && ((rest[0] >= u'A' && rest[0] <= u'Z') || (rest[0] >= u'a' && rest[0] <= u'z'));
      if (!driveLetter) return false;
    }
  }
  return true;
}

bool FolderExists(const std::wstring& path) {
  std::size_t sep = path.find_last_of(L"\\/");
  if (sep == std::wstring::npos) return true;     // the current folder
  std::wstring folder = path.substr(0, sep + 1);  // "C:\" keeps its separator
  DWORD attributes = GetFileAttributesW(Wide(folder));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The read-only attribute is checked here as well as by the system, so that a Windows
// build run with administrator-like rights (Wine as root) keeps such files too.
bool IsReadOnly(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(Wide(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
         !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// FileExists on a name already made native: it allocates nothing.
bool IsFile(const std::wstring& native) {
  DWORD attributes = GetFileAttributesW(Wide(native));
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return false;
  }
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
  // A link: opening follows it, so this asks about the file it leads to.
  Handle h(CreateFileW(Wide(native), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  return h.valid() && GetFileInformationByHandle(h.get(), &info) &&
         !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The file a save replaces: the name itself, or the file a link leads to (the name the
// system gives the opened file). Nothing when the name holds something else than a file:
// a folder, a device, a pipe; or a read-only file.
std::optional<std::wstring> FileToReplace(std::wstring name) {
  // Asking for the attributes only neither conflicts with how others opened the file nor
  // waits for a pipe's other end.
  Handle h(CreateFileW(Wide(name), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h.valid()) {
    // A new name, or one that cannot be opened so: judged by its attributes.
    const DWORD attributes = GetFileAttributesW(Wide(name));
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) {
      return std::nullopt;
    }
    return name;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(h.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(h.get(), &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) {
    return std::nullopt;
  }
  std::wstring final(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(h.get(), final.data(), DWORD(final.size()), 0);
  if (n >= final.size()) {
    final.resize(n);
    n = GetFinalPathNameByHandleW(h.get(), final.data(), DWORD(final.size()), 0);
  }
  if (n == 0 || n >= final.size()) return name;
  final.resize(n);
  return final;
}

}  // namespace

bool FileExists(std::u16string_view path) try {
  auto native = NativePath(path);
  return native && IsFile(*native);
} catch (...) {  // out of memory: as unusable or unreadable
  return false;
}

bool DeleteFile(std::u16string_view path) try {
  if (!IsUsableName(path)) return false;
  auto native = NativePath(path);
  if (!native || !FolderExists(*native) || IsReadOnly(*native)) return false;
  return DeleteFileW(Wide(*native)) != 0;
} catch (...) {  // out of memory: as unusable or unreadable
  return false;
}

std::optional<std::string> ReadFileBytes(std::u16string_view path, bool shareReadOnly) try {
  auto native = NativePath(path);
  if (!native) return std::nullopt;
  DWORD share = shareReadOnly ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
  Handle h(CreateFileW(Wide(*native), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size;
  if (!h.valid() || !GetFileSizeEx(h.get(), &size) || size.QuadPart < 0) return std::nullopt;
  // One byte more than the size, so that the read that meets the end needs no regrowth.
  std::string bytes(std::size_t(size.QuadPart) + 1, '\0');
  std::size_t have = 0;
  while (true) {
    if (have == bytes.size()) bytes.resize(bytes.size() + 65536);  // the file grew
    DWORD want = DWORD(std::min<std::size_t>(bytes.size() - have, 1u << 30));
    DWORD got = 0;
    if (!::ReadFile(h.get(), bytes.data() + have, want, &got, nullptr)) return std::nullopt;
    if (got == 0) break;
    have += got;
  }
  bytes.resize(have);
  return bytes;
} catch (...) {  // out of memory: as unusable or unreadable
  return std::nullopt;
}

namespace {
HANDLE AsHandle(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }
// INVALID_HANDLE_VALUE is -1 as well.
bool IsOpen(std::intptr_t h) { return AsHandle(h) != INVALID_HANDLE_VALUE; }
}  // namespace

FileWriter::~FileWriter() {
  if (IsOpen(handle_)) Fail();
}

bool FileWriter::Open(std::u16string_view path, OnFailure onFailure) noexcept try {
  if (IsOpen(handle_)) Fail();
  faultAfter_ = testing::detail::TakeWriteFault();
  auto native = NativePath(path);
  if (!native) return false;
  // As DeleteFile would: a name it refuses is not deleted.
  deleteTarget_ = onFailure == OnFailure::kDeleteTarget && IsUsableName(path);
  auto target = FileToReplace(std::move(*native));
  if (!target) return false;
  target_ = std::move(*target);
  temp_ = target_.substr(0, target_.find_last_of(L"\\/") + 1);
  const std::size_t folderLength = temp_.size();
  static std::atomic<unsigned> serial{0};
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
    temp_.resize(folderLength);
    temp_ += L"~save-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(serial++) +
             L".tmp";
    h = CreateFileW(Wide(temp_), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
    if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (h == INVALID_HANDLE_VALUE) {
    temp_.clear();  // nothing of ours to remove
    Fail();
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(h);
  return true;
} catch (...) {  // out of memory: nothing was created
  return false;
}

bool FileWriter::Write(std::string_view bytes) noexcept {
  if (!IsOpen(handle_)) return false;
  const std::size_t allowed = Allowed(bytes.size());
  std::size_t done = 0;
  while (done < allowed) {
    DWORD want = DWORD(std::min<std::size_t>(allowed - done, 1u << 30));
    DWORD wrote = 0;
    if (!::WriteFile(AsHandle(handle_), bytes.data() + done, want, &wrote, nullptr) || wrote == 0) {
      Fail();
      return false;
    }
    done += wrote;
  }
  if (faultAfter_) *faultAfter_ -= allowed;
  if (allowed < bytes.size()) {
    Fail();
    return false;
  }
  return true;
}

bool FileWriter::Close() noexcept {
  if (!IsOpen(handle_) || faultAfter_) {
    Fail();
    return false;
  }
  const BOOL closed = CloseHandle(AsHandle(handle_));
  handle_ = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
  if (!closed || !MoveFileExW(Wide(temp_), Wide(target_),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    Fail();
    return false;
  }
  temp_.clear();
  target_.clear();
  return true;
}

void FileWriter::Fail() noexcept {
  if (IsOpen(handle_)) CloseHandle(AsHandle(handle_));
  handle_ = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
  if (!temp_.empty()) DeleteFileW(Wide(temp_));
  if (deleteTarget_ && !target_.empty() && IsFile(target_) && !IsReadOnly(target_)) {
    DeleteFileW(Wide(target_));
  }
  temp_.clear();
  target_.clear();
}

std::u16string ExecutablePath() {
  if (testing::detail::executablePath) return *testing::detail::executablePath;
  std::wstring buffer(MAX_PATH, L'\0');
  while (true) {
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    buffer.resize(buffer.size() * 2);  // truncated
  }
  return std::u16string(buffer.begin(), buffer.end());
}

bool EscapeKeyDown() {
  if (const std::optional<bool> replaced = testing::detail::PollEscapeKey()) return *replaced;
  return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
}

unsigned AnsiCodePage() { return GetACP(); }

AnsiCodec::AnsiCodec() : codePage_(AnsiCodePage()) {}

AnsiCodec::~AnsiCodec() = default;

void AnsiCodec::Decode(std::string_view bytes, std::u16string& out) {
  if (codePage_ == 65001) {
    utf8::AppendUtf16FromUtf8(bytes, out);
    return;
  }
  if (bytes.empty()) return;
  std::size_t old = out.size();
  if (bytes.size() <= INT_MAX) {
    // Every byte gives at most one UTF-16 code unit in the single- and double-byte code pages.
    out.resize(old + bytes.size());
    int n = MultiByteToWideChar(codePage_, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()),
                                reinterpret_cast<wchar_t*>(out.data() + old), int(bytes.size()));
    if (n > 0) {
      out.resize(old + std::size_t(n));
      return;
    }
    out.resize(old);
  }
  // Some sequence is invalid: character by character, one U+FFFD for each bad byte.
  std::size_t i = 0;
  while (i < bytes.size()) {
    int length = IsDBCSLeadByteEx(codePage_, BYTE(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
    wchar_t units[2];
    int n =
        MultiByteToWideChar(codePage_, MB_ERR_INVALID_CHARS, bytes.data() + i, length, units, 2);
    if (n > 0) {
      out.append(reinterpret_cast<const char16_t*>(units), std::size_t(n));
      i += std::size_t(length);
    } else {
      out.push_back(0xFFFD);
      ++i;
    }
  }
}

void AnsiCodec::Encode(std::u16string_view text, std::string& out) {
  if (codePage_ == 65001) {
    utf8::AppendUtf8FromUtf16(text, out);
    return;
  }
  if (text.empty()) return;
  std::size_t old = out.size();
  const auto* src = reinterpret_cast<const wchar_t*>(text.data());
  // At most two bytes per code unit; no best-fit look-alikes, a plain '?' instead.
  int capacity = int(std::min<std::size_t>(text.size() * 2, INT_MAX));
  out.resize(old + std::size_t(capacity));
  int n = WideCharToMultiByte(codePage_, WC_NO_BEST_FIT_CHARS, src, int(text.size()),
                              out.data() + old, capacity, nullptr, nullptr);
  if (n == 0 && GetLastError() == ERROR_INVALID_FLAGS) {
    n = WideCharToMultiByte(codePage_, 0, src, int(text.size()), out.data() + old, capacity,
                            nullptr, nullptr);
  }
  out.resize(old + std::size_t(n > 0 ? n : 0));
}

}  // namespace platform
