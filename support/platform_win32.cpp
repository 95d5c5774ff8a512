// The platform layer on Windows: the ...W functions with UTF-16 paths all the way, and the
// system's ANSI code page through MultiByteToWideChar / WideCharToMultiByte.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After <windows.h>:
#include <aclapi.h>
#undef DeleteFile  // platform::DeleteFile, not the DeleteFileW macro

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "detail/file_system.h"
#include "detail/platform.h"
#include "detail/platform_testing.h"
#include "text_coding.h"

namespace platform {
namespace {

// A name as the system takes it; every name this file gives the system passes here (and is
// noted while a test asks for the names).
const wchar_t* Wide(const std::wstring& s) {
  if (testing::detail::systemNames) testing::detail::systemNames->emplace_back(s.begin(), s.end());
  return s.c_str();
}

// From this length on the system takes a path only in its \\?\ form (a folder's limit is
// MAX_PATH less room for an 8.3 name).
constexpr std::size_t kLongPath = 248;

bool StartsWith(std::wstring_view s, std::wstring_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// A long path made full and given its \\?\ form ("\\?\UNC\server\share\..." for a network
// path), in which the system takes up to 32,767 characters; "." and ".." are resolved first,
// and "/" becomes "\", since that form takes the name as it stands. Shorter names and those
// already in a system form stay as they are.
std::wstring LongForm(std::wstring name) {
  if (name.size() < kLongPath || StartsWith(name, L"\\\\?\\") || StartsWith(name, L"\\\\.\\")) {
    return name;
  }
  std::wstring full(name.size() + MAX_PATH, L'\0');
  DWORD n = GetFullPathNameW(name.c_str(), DWORD(full.size()), full.data(), nullptr);
  if (n >= full.size()) {
    full.resize(n);
    n = GetFullPathNameW(name.c_str(), DWORD(full.size()), full.data(), nullptr);
  }
  if (n == 0 || n >= full.size()) return name;
  full.resize(n);
  if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace

namespace detail {

// UTF-16 as the W functions take it; a name holding NUL names no file.
std::optional<std::wstring> NativePath(std::u16string_view path) {
  if (path.empty() || path.find(u'\0') != std::u16string_view::npos) return std::nullopt;
  return LongForm(std::wstring(path.begin(), path.end()));
}

}  // namespace detail

using detail::IsFile;
using detail::NativePath;

namespace {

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

// The refusals of DeleteFile that need no file system access.
bool IsUsableName(std::u16string_view path) {
  if (detail::OnlySpaceOrControl(path)) return false;
  std::u16string_view rest = path;
  if (path.substr(0, kExtendedPrefix.size()) == kExtendedPrefix) {
    rest.remove_prefix(kExtendedPrefix.size());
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

}  // namespace

namespace detail {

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

}  // namespace detail

namespace {

// The file a save replaces: the name itself, or the file a link leads to (the name the
// system gives the opened file). Nothing when the name holds something else than a file:
// a folder, a device, a pipe; or a read-only file.
std::optional<detail::SaveTarget> FileToReplace(std::wstring name) {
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
    return detail::SaveTarget{std::move(name), attributes != INVALID_FILE_ATTRIBUTES};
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
  if (n == 0 || n >= final.size()) return detail::SaveTarget{std::move(name), true};
  final.resize(n);
  return detail::SaveTarget{std::move(final), true};
}

}  // namespace

bool DeleteFile(std::u16string_view path) try {
  if (!IsUsableName(path)) return false;
  auto native = NativePath(path);
  if (!native || !FolderExists(*native) || IsReadOnly(*native)) return false;
  return DeleteFileW(Wide(*native)) != 0;
} catch (...) {  // out of memory: as unusable or unreadable
  return false;
}

std::optional<std::string> ReadFileBytes(std::u16string_view path, bool shareReadOnly,
                                         std::size_t limit) try {
  auto native = NativePath(path);
  if (!native) return std::nullopt;
  DWORD share = shareReadOnly ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
  Handle h(CreateFileW(Wide(*native), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size;
  if (!h.valid() || !GetFileSizeEx(h.get(), &size) || size.QuadPart < 0) return std::nullopt;
  // One byte more than the size, so that the read that meets the end needs no regrowth.
  std::string bytes(std::size_t(std::min<ULONGLONG>(ULONGLONG(size.QuadPart) + 1, limit)), '\0');
  std::size_t have = 0;
  while (have < limit) {
    if (have == bytes.size()) {
      bytes.resize(bytes.size() + std::min<std::size_t>(65536, limit - have));  // the file grew
    }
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

// The system operations of FileWriter (file_system.h).
namespace detail {
namespace {
HANDLE AsHandle(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }
}  // namespace

const NativeChar* const kSeparators = L"\\/";

std::optional<SaveTarget> FindSaveTarget(std::u16string_view path) {
  auto native = NativePath(path);
  if (!native) return std::nullopt;
  return FileToReplace(std::move(*native));
}

bool MayDelete(std::u16string_view path) { return IsUsableName(path); }

NativeName SystemName(NativeName name) { return LongForm(std::move(name)); }

std::uint32_t ProcessId() { return GetCurrentProcessId(); }

void EachEntry(const NativeName& folder, const NativeName& prefix,
               const std::function<void(const NativeName&)>& found) {
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileExW(Wide(LongForm(folder + prefix + L"*")), FindExInfoBasic, &entry,
                                   FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = entry.cFileName;
    if (StartsWith(name, prefix)) found(name);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

std::intptr_t CreateNew(const NativeName& name, bool& taken) {
  // READ_CONTROL: KeepAttributes compares its access list with the target's. Shared for
  // deleting only, which lets Replace move it while the handle still holds it; no other save
  // can open it (RemoveIfUnlocked) until the handle is closed, by Close or by the system
  // when the process ends.
  HANDLE h = CreateFileW(Wide(name), GENERIC_READ | GENERIC_WRITE | READ_CONTROL,
                         FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD error = GetLastError();
  taken = h == INVALID_HANDLE_VALUE && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS);
  return reinterpret_cast<std::intptr_t>(h);
}

bool WriteAll(std::intptr_t file, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD want = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD wrote = 0;
    if (!::WriteFile(AsHandle(file), bytes.data() + done, want, &wrote, nullptr) || wrote == 0) {
      return false;
    }
    done += wrote;
  }
  return true;
}

bool Flush(std::intptr_t file) { return FlushFileBuffers(AsHandle(file)) != 0; }

bool CloseFile(std::intptr_t file) { return CloseHandle(AsHandle(file)) != 0; }

namespace {
// The access list of an open file, as bytes ("" for none); nothing when it cannot be read.
std::optional<std::string> AccessListOf(HANDLE h) {
  PACL access = nullptr;
  PSECURITY_DESCRIPTOR security = nullptr;
  if (GetSecurityInfo(h, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &access,
                      nullptr, &security) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::optional<std::string> bytes;
  try {
    bytes.emplace(access == nullptr ? std::string()
                                    : std::string(reinterpret_cast<const char*>(access), access->AclSize));
  } catch (...) {
  }
  LocalFree(security);
  return bytes;
}
}  // namespace

bool KeepAttributes(const NativeName& target, std::intptr_t file) {
  // Other names of the file (hard links) would keep the old content.
  Handle h(CreateFileW(Wide(target), FILE_READ_ATTRIBUTES | READ_CONTROL,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, 0, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!h.valid() || !GetFileInformationByHandle(h.get(), &info) || info.nNumberOfLinks > 1) {
    return false;
  }
  // The new file must allow what the old one allowed, no more and no less. It is never given
  // the old one's access list: under Wine the list stands for the Unix permissions and does
  // not map back one to one (an entry for the owner gives the group the owner's rights, so
  // 600 would become 660 or wider). Where the new file's own list, the one the folder gives
  // every new file, differs, the save is written in place, which keeps the list as it is.
  const std::optional<std::string> old = AccessListOf(h.get());
  const std::optional<std::string> made = AccessListOf(AsHandle(file));
  if (!old || !made || *old != *made) return false;
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = info.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                  FILE_ATTRIBUTE_ARCHIVE |
                                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
  if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  return SetFileInformationByHandle(AsHandle(file), FileBasicInfo, &basic, sizeof basic) != 0;
}

bool RenameNew(const NativeName& from, const NativeName& to, bool& taken) {
  // Without MOVEFILE_REPLACE_EXISTING a file already named so stays.
  const bool moved = MoveFileExW(Wide(from), Wide(to), MOVEFILE_WRITE_THROUGH) != 0;
  const DWORD error = moved ? 0 : GetLastError();
  taken = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
  return moved;
}

bool Replace(const NativeName& temp, const NativeName& target) {
  // Not ReplaceFileW: where the target cannot be replaced (held open without sharing), Wine's
  // leaves a file of its own beside it. The new file already has what the old one had.
  return MoveFileExW(Wide(temp), Wide(target),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

std::intptr_t OpenForRewrite(const NativeName& target, bool& waited, int polls) {
  waited = false;
  // Shared with readers only: another save writing in place cannot open it meanwhile, nor
  // can a failed save delete it (DeleteTarget asks for DELETE).
  for (int wait = 0;; ++wait) {
    HANDLE h = CreateFileW(Wide(target), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) return reinterpret_cast<std::intptr_t>(h);
    if (GetLastError() != ERROR_SHARING_VIOLATION) return -1;
    if (wait >= polls) {
      waited = true;
      return -1;
    }
    Sleep(100);
  }
}

bool CopyAll(std::intptr_t from, std::intptr_t to, std::size_t limit) {
  LARGE_INTEGER size{}, start{};
  if (!GetFileSizeEx(AsHandle(from), &size) ||
      !SetFilePointerEx(AsHandle(from), start, nullptr, FILE_BEGIN) ||
      !SetFilePointerEx(AsHandle(to), start, nullptr, FILE_BEGIN)) {
    return false;
  }
  FILE_ALLOCATION_INFO room{};
  room.AllocationSize = size;
  SetFileInformationByHandle(AsHandle(to), FileAllocationInfo, &room, sizeof room);
  char buffer[65536];
  while (true) {
    DWORD got = 0;
    if (!::ReadFile(AsHandle(from), buffer, sizeof buffer, &got, nullptr)) return false;
    if (got == 0) break;
    const std::size_t allowed = std::min(std::size_t(got), limit);
    if (!WriteAll(to, std::string_view(buffer, allowed)) || allowed < got) return false;
    limit -= allowed;
  }
  return SetEndOfFile(AsHandle(to)) && FlushFileBuffers(AsHandle(to));
}

void Remove(const NativeName& name) { DeleteFileW(Wide(name)); }

void RemoveIfUnlocked(const NativeName& name) {
  // Opened sharing nothing, which fails while a running save holds the file; deleted when
  // this handle closes.
  Handle(CreateFileW(Wide(name), DELETE, 0, nullptr, OPEN_EXISTING,
                     FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

bool IsHeld(const NativeName& name) {
  // A running save's handle shares nothing but deleting.
  Handle h(CreateFileW(Wide(name), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  return !h.valid() && GetLastError() == ERROR_SHARING_VIOLATION;
}

namespace {
std::optional<FileState> StateOfHandle(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) return std::nullopt;
  return FileState{{info.dwVolumeSerialNumber,
                    (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow},
                   (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
                   (std::uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32) |
                       info.ftLastWriteTime.dwLowDateTime};
}
}  // namespace

std::optional<FileState> StateOf(const NativeName& name) {
  Handle h(CreateFileW(Wide(name), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                       nullptr));
  if (!h.valid()) return std::nullopt;
  return StateOfHandle(h.get());
}

void DeleteTarget(const NativeName& name, const FileState& state) {
  if (!IsFile(name) || IsReadOnly(name)) return;
  // The file is checked and deleted through one handle: if another save has put its file
  // under the name meanwhile, or written this one since, it stays. A save writing it in
  // place (OpenForRewrite) shares no deleting, so the open fails while it runs.
  Handle h(CreateFileW(Wide(name), DELETE | FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!h.valid() || StateOfHandle(h.get()) != state) return;
  FILE_DISPOSITION_INFO dispose{TRUE};  // its one member is renamed by the DeleteFile macro
  SetFileInformationByHandle(h.get(), FileDispositionInfo, &dispose, sizeof dispose);
}

std::u16string FromNative(const NativeName& name) { return std::u16string(name.begin(), name.end()); }

}  // namespace detail

std::vector<std::u16string> CommandLineArguments(int, const char* const*) {
  return SplitCommandLine(reinterpret_cast<const char16_t*>(GetCommandLineW()));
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

unsigned SystemAnsiCodePage() { return GetACP(); }

AnsiCodec::~AnsiCodec() = default;

void AnsiCodec::Decode(std::string_view bytes, std::u16string& out) {
  if (codePage_ == 65001) {
    text_coding::AppendUtf16FromUtf8(bytes, out);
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
      out.push_back(text_coding::kReplacement);
      ++i;
    }
  }
}

void AnsiCodec::Encode(std::u16string_view text, std::string& out) {
  if (codePage_ == 65001) {
    text_coding::AppendUtf8FromUtf16(text, out);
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
