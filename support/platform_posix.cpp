// The platform layer on POSIX systems: UTF-8 file names, and iconv for the ANSI code page,
// which is taken from the locale variables the way Wine takes it.
#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#if __has_include(<sys/xattr.h>)
#include <sys/xattr.h>
#define PLATFORM_HAS_XATTR 1
#endif

#include "detail/file_system.h"
#include "detail/platform.h"
#include "detail/platform_testing.h"
#include "text_coding.h"

namespace platform {
namespace detail {

// Paths become UTF-8 file names; a name holding NUL names no file.
std::optional<std::string> NativePath(std::u16string_view path) {
  if (path.empty() || path.find(u'\0') != std::u16string_view::npos) return std::nullopt;
  std::string out;
  text_coding::AppendUtf8FromUtf16(path, out);
  return out;
}

bool IsFile(const std::string& native) {
  struct stat st;
  return ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace detail

using detail::IsFile;
using detail::NativePath;

namespace {

class Fd {
public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool Close() {
    if (fd_ < 0) return true;
    int r = ::close(fd_);
    fd_ = -1;
    return r == 0;
  }

private:
  int fd_;
};

// No write permission for anyone stands for the read-only attribute: such a file is
// neither replaced nor deleted, also when running as root.
bool IsReadOnly(const struct stat& st) {
  return S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// The checks and the deletion on a name already made native: none of them allocates.
bool DeleteExisting(const std::string& native) {
  struct stat st;
  if (::lstat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || IsReadOnly(st)) return false;
  return ::unlink(native.c_str()) == 0;
}

// The file a save replaces: the name itself, or for a symbolic link the file it leads to,
// which need not exist yet. Nothing when the links go round in a circle.
std::optional<std::string> FollowLinks(std::string name) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
    std::string target(std::size_t(st.st_size) + 1, '\0');
    const ssize_t n = ::readlink(name.c_str(), target.data(), target.size());
    if (n <= 0 || std::size_t(n) >= target.size()) return std::nullopt;  // changed meanwhile
    target.resize(std::size_t(n));
    // A relative link is taken from the link's folder.
    if (target[0] != '/') target.insert(0, name, 0, name.find_last_of('/') + 1);
    name = std::move(target);
  }
  return std::nullopt;
}

// Gives the open file every extended attribute of the file named from (the user's, the
// access lists, the security labels); false when one of them cannot be read or given.
bool CopyExtendedAttributes(const std::string& from, int to) {
#ifdef PLATFORM_HAS_XATTR
  ssize_t length = ::listxattr(from.c_str(), nullptr, 0);
  if (length < 0) return errno == ENOTSUP;
  if (length == 0) return true;
  std::string names(std::size_t(length), '\0');
  length = ::listxattr(from.c_str(), names.data(), names.size());
  if (length < 0) return false;  // changed meanwhile
  names.resize(std::size_t(length));
  std::string value;
  for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
    const char* name = names.c_str() + at;
    const ssize_t size = ::getxattr(from.c_str(), name, nullptr, 0);
    if (size < 0) return false;
    value.resize(std::size_t(size));
    if (::getxattr(from.c_str(), name, value.data(), value.size()) != size ||
        ::fsetxattr(to, name, value.data(), value.size(), 0) != 0) {
      return false;
    }
  }
  return true;
#else
  (void)from;
  (void)to;
  return true;
#endif
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

const char* IconvName(unsigned codePage) { return codePage == 932 ? "CP932" : "CP1252"; }

const char* Utf16Name() {
  return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
}

iconv_t Descriptor(void*& slot, const char* to, const char* from) {
  if (!slot) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return cd;
    slot = cd;
  }
  return static_cast<iconv_t>(slot);
}

// iconv costs far more per call than per byte, and a file's text repeats its characters:
// so each byte, and each lead byte with the byte after it, is given to iconv once, and its
// answer is kept. The code pages read here (932, 1252) are stateless and give one UTF-16
// code unit for a character of one or two bytes; a line where iconv answers anything else
// is left to iconv whole.
struct DecodeTable {
  enum : std::uint32_t {
    kUnknown = 0,
    kUnit = 0x10000,  // | the unit
    kLead = 0x20000,  // the first byte of a character of two
    kInvalid = 0x40000,
    kOther = 0x80000,
  };
  std::uint32_t single[256] = {};
  std::unique_ptr<std::uint32_t[]> pairs[256];  // by lead byte, made on first use
};

// What iconv makes of n bytes taken as one character.
std::uint32_t AskIconv(iconv_t cd, const unsigned char* bytes, std::size_t n) {
  char16_t units[4];
  char* in = reinterpret_cast<char*>(const_cast<unsigned char*>(bytes));
  std::size_t inLeft = n;
  char* dst = reinterpret_cast<char*>(units);
  std::size_t dstLeft = sizeof units;
  const bool whole = iconv(cd, &in, &inLeft, &dst, &dstLeft) != std::size_t(-1);
  const int error = errno;
  const std::size_t made = (sizeof units - dstLeft) / 2;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (whole) return inLeft == 0 && made == 1 ? DecodeTable::kUnit | units[0] : DecodeTable::kOther;
  if (made != 0 || inLeft != n) return DecodeTable::kOther;
  // Incomplete: a lead byte alone; two bytes that still are no character are left to
  // iconv whole.
  if (error == EINVAL) return n == 1 ? DecodeTable::kLead : DecodeTable::kOther;
  return error == EILSEQ ? DecodeTable::kInvalid : DecodeTable::kOther;
}

// Appends the text of bytes to out as iconv would give it line by line, each invalid
// byte a U+FFFD; false, with out as it was, where the table cannot tell.
bool DecodeByTable(iconv_t cd, DecodeTable& table, std::string_view bytes, std::u16string& out) {
  const std::size_t old = out.size();
  out.resize(old + bytes.size());
  char16_t* d = out.data() + old;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  for (std::size_t i = 0; i < n;) {
    std::uint32_t& single = table.single[p[i]];
    if (single == DecodeTable::kUnknown) single = AskIconv(cd, p + i, 1);
    std::uint32_t answer = single;
    std::size_t length = 1;
    if (single == DecodeTable::kLead && i + 1 < n) {
      auto& page = table.pairs[p[i]];
      if (!page) page = std::make_unique<std::uint32_t[]>(256);
      std::uint32_t& pair = page[p[i + 1]];
      if (pair == DecodeTable::kUnknown) pair = AskIconv(cd, p + i, 2);
      answer = pair;
      length = 2;
    }
    if ((answer & DecodeTable::kUnit) != 0) {
      *d++ = static_cast<char16_t>(answer & 0xFFFF);
      i += length;
    } else if (answer == DecodeTable::kInvalid || answer == DecodeTable::kLead) {
      // An invalid byte, a lead byte invalid with the next, or one at the end: one
      // U+FFFD, and the next byte is read afresh.
      *d++ = text_coding::kReplacement;
      ++i;
    } else {
      out.resize(old);
      return false;
    }
  }
  out.resize(static_cast<std::size_t>(d - out.data()));
  return true;
}

}  // namespace

bool DeleteFile(std::u16string_view path) try {
  if (detail::OnlySpaceOrControl(path)) return false;
  auto native = NativePath(path);
  if (!native) return false;
  // The folder must exist: "missing/x" is refused without an attempt.
  std::size_t slash = native->find_last_of('/');
  if (slash != std::string::npos) {
    std::string folder = slash == 0 ? "/" : native->substr(0, slash);
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  }
  return DeleteExisting(*native);
} catch (...) {  // out of memory: as unusable or unreadable
  return false;
}

std::optional<std::string> ReadFileBytes(std::u16string_view path, bool /*shareReadOnly*/,
                                         std::size_t limit) try {
  auto native = NativePath(path);
  if (!native) return std::nullopt;
  Fd fd(::open(native->c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
  std::string bytes;
  // One byte more than the size, so that the read that meets the end needs no regrowth
  // (a copy of the whole file).
  bytes.resize(std::min(S_ISREG(st.st_mode) ? std::size_t(st.st_size) + 1 : 1, limit));
  std::size_t have = 0;
  while (have < limit) {
    if (have == bytes.size()) {
      bytes.resize(bytes.size() + std::min<std::size_t>(65536, limit - have));  // the file grew
    }
    ssize_t n = ::read(fd.get(), bytes.data() + have, bytes.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    have += std::size_t(n);
  }
  bytes.resize(have);
  return bytes;
} catch (...) {  // out of memory: as unusable or unreadable
  return std::nullopt;
}

// The system operations of FileWriter (file_system.h).
namespace detail {

const NativeChar* const kSeparators = "/";

std::optional<SaveTarget> FindSaveTarget(std::u16string_view path) {
  auto native = NativePath(path);
  if (!native) return std::nullopt;
  auto target = FollowLinks(std::move(*native));
  if (!target) return std::nullopt;
  struct stat st;
  const bool exists = ::stat(target->c_str(), &st) == 0;
  // Only a regular file is replaced: never a folder, a FIFO (opening one waits for a
  // reader) or a device, and never a read-only file. None of them is deleted either.
  if (exists && (!S_ISREG(st.st_mode) || IsReadOnly(st))) return std::nullopt;
  return SaveTarget{std::move(*target), exists};
}

bool MayDelete(std::u16string_view path) { return !OnlySpaceOrControl(path); }

NativeName SystemName(NativeName name) { return name; }

std::uint32_t ProcessId() { return std::uint32_t(::getpid()); }


void EachEntry(const NativeName& folder, const NativeName& prefix,
               const std::function<void(const NativeName&)>& found) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::string_view(entry->d_name).substr(0, prefix.size()) == prefix) {
      found(entry->d_name);
    }
  }
  ::closedir(dir);
}

namespace {
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the name still holds the open file.
bool NameHolds(const NativeName& name, int fd) {
  struct stat named, open;
  return ::lstat(name.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && SameFile(named, open);
}

// The exclusive lock of a running save, taken without waiting.
bool Lock(int fd) {
  int r;
  do {
    r = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  return r == 0;
}
}  // namespace

std::intptr_t CreateNew(const NativeName& name, bool& taken) {
  int fd = -1;
  do {
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  taken = fd < 0 && errno == EEXIST;
  if (fd < 0) return -1;
  // Between the creation and the lock another save may have taken the unlocked file for a
  // leftover and removed it: then the name is tried again (taken), as if it had been in use.
  if (!Lock(fd) || !NameHolds(name, fd)) {
    ::close(fd);
    taken = true;
    return -1;
  }
  return fd;
}

bool WriteAll(std::intptr_t file, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(int(file), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

bool Flush(std::intptr_t file) { return ::fsync(int(file)) == 0; }

bool CloseFile(std::intptr_t file) { return ::close(int(file)) == 0; }

bool KeepAttributes(const NativeName& target, std::intptr_t file) {
  const int fd = int(file);
  struct stat st;
  if (::stat(target.c_str(), &st) != 0 || st.st_nlink > 1) return false;
  // The owner and group first: a change of owner clears the set-id bits.
  struct stat made;
  if (::fstat(fd, &made) != 0) return false;
  if ((made.st_uid != st.st_uid || made.st_gid != st.st_gid) &&
      ::fchown(fd, st.st_uid, st.st_gid) != 0) {
    return false;
  }
  if (::fchmod(fd, st.st_mode & 07777) != 0) return false;
  return CopyExtendedAttributes(target, fd);
}

namespace {
// Flushes the folder that holds name, so that after a power cut the name leads to the file.
// File systems that cannot flush a folder say so (EINVAL): nothing to wait for.
bool FlushFolderOf(const NativeName& name) {
  const std::size_t slash = name.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return true;  // the name is in place; a folder that cannot be read
  return ::fsync(dir.get()) == 0 || errno == EINVAL;
}
}  // namespace

bool RenameNew(const NativeName& from, const NativeName& to, bool& taken) {
  taken = false;
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return FlushFolderOf(to);
  }
  if (errno == EEXIST) {
    taken = true;
    return false;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
#endif
  // A file system without the flag: a second name, which is never made over an existing
  // one, and the first removed.
  if (::link(from.c_str(), to.c_str()) != 0) {
    taken = errno == EEXIST;
    return false;
  }
  ::unlink(from.c_str());
  return FlushFolderOf(to);
}

bool Replace(const NativeName& temp, const NativeName& target) {
  if (::rename(temp.c_str(), target.c_str()) != 0) return false;
  return FlushFolderOf(target);
}

std::intptr_t OpenForRewrite(const NativeName& target, bool& waited, int polls) {
  waited = false;
  const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return -1;
  for (int wait = 0; !Lock(fd); ++wait) {
    if (wait >= polls) {
      ::close(fd);
      waited = true;
      return -1;
    }
    ::usleep(100000);
  }
  // A save that failed meanwhile may have deleted the name (and another save put a new file
  // there): this file is then no longer the target.
  if (!NameHolds(target, fd)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool CopyAll(std::intptr_t from, std::intptr_t to, std::size_t limit) {
  const int in = int(from), out = int(to);
  const off_t size = ::lseek(in, 0, SEEK_END);
  if (size < 0 || ::lseek(in, 0, SEEK_SET) != 0 || ::lseek(out, 0, SEEK_SET) != 0) return false;
  const int reserved = ::posix_fallocate(out, 0, size);
  if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) return false;
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    const std::size_t allowed = std::min(std::size_t(n), limit);
    if (!WriteAll(out, std::string_view(buffer, allowed)) || allowed < std::size_t(n)) return false;
    limit -= allowed;
  }
  return ::ftruncate(out, size) == 0 && ::fsync(out) == 0;
}

void Remove(const NativeName& name) { ::unlink(name.c_str()); }

void RemoveIfUnlocked(const NativeName& name) {
  Fd fd(::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  // Removed while locked, and only if the name still holds the file that was locked.
  if (fd.get() >= 0 && Lock(fd.get()) && NameHolds(name, fd.get())) ::unlink(name.c_str());
}

bool IsHeld(const NativeName& name) {
  Fd fd(::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  return fd.get() >= 0 && !Lock(fd.get());  // the lock goes with the descriptor
}

namespace {
FileState StateFrom(const struct stat& st) {
  return FileState{{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)},
                   std::uint64_t(st.st_size),
                   std::uint64_t(st.st_ctim.tv_sec) * 1000000000u + std::uint64_t(st.st_ctim.tv_nsec)};
}

std::optional<FileState> StateOfOpen(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return StateFrom(st);
}
}  // namespace

std::optional<FileState> StateOf(const NativeName& name) {
  struct stat st;
  if (::lstat(name.c_str(), &st) != 0) return std::nullopt;
  return StateFrom(st);
}

void DeleteTarget(const NativeName& name, const FileState& state) {
  // Deleted while locked as a rewrite locks it: a save writing the file in place keeps it.
  Fd fd(::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0 || !Lock(fd.get()) || !NameHolds(name, fd.get())) return;
  if (IsFile(name) && StateOfOpen(fd.get()) == state) DeleteExisting(name);
}

std::u16string FromNative(const NativeName& name) {
  std::u16string out;
  text_coding::AppendUtf16FromUtf8(name, out);
  return out;
}

}  // namespace detail

std::vector<std::u16string> CommandLineArguments(int argc, const char* const* argv) {
  std::vector<std::u16string> args;
  for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i) {
    args.emplace_back();
    text_coding::AppendUtf16FromUtf8(argv[i], args.back());
  }
  return args;
}

std::u16string ExecutablePath() {
  if (testing::detail::executablePath) return *testing::detail::executablePath;
  std::string buffer(256, '\0');
  while (true) {
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (std::size_t(n) < buffer.size()) {
      buffer.resize(std::size_t(n));
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  std::u16string out;
  text_coding::AppendUtf16FromUtf8(buffer, out);
  return out;
}

bool EscapeKeyDown() { return testing::detail::PollEscapeKey().value_or(false); }

unsigned SystemAnsiCodePage() {
  // "ja_JP.SJIS@mod": the codeset lies between the dot and the at sign; a value without a
  // dot is taken whole, so "UTF-8" alone counts too. The locale need not be installed.
  const char* value = nullptr;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(name);
    if (v && *v) {
      value = v;
      break;
    }
  }
  if (!value) return 1252;
  std::string_view codeset(value);
  if (std::size_t dot = codeset.find('.'); dot != std::string_view::npos) {
    codeset.remove_prefix(dot + 1);
  }
  codeset = codeset.substr(0, codeset.find('@'));
  for (std::string_view utf8 : {"UTF-8", "utf8"}) {
    if (EqualsIgnoreCase(codeset, utf8)) return 65001;
  }
  for (std::string_view sjis : {"SJIS", "Shift_JIS", "shiftjis", "CP932", "PCK"}) {
    if (EqualsIgnoreCase(codeset, sjis)) return 932;
  }
  return 1252;
}

AnsiCodec::~AnsiCodec() {
  if (toUtf16_) iconv_close(static_cast<iconv_t>(toUtf16_));
  if (fromUtf16_) iconv_close(static_cast<iconv_t>(fromUtf16_));
  delete static_cast<DecodeTable*>(decodeTable_);
}

void AnsiCodec::Decode(std::string_view bytes, std::u16string& out) {
  if (codePage_ == 65001) {
    text_coding::AppendUtf16FromUtf8(bytes, out);
    return;
  }
  iconv_t cd = Descriptor(toUtf16_, Utf16Name(), IconvName(codePage_));
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (unsigned char c : bytes) out.push_back(c < 0x80 ? char16_t(c) : text_coding::kReplacement);
    return;
  }
  if (!testing::detail::decodeLineByLine) {
    if (!decodeTable_) decodeTable_ = new DecodeTable;
    if (DecodeByTable(cd, *static_cast<DecodeTable*>(decodeTable_), bytes, out)) return;
  }
  // Every byte of these code pages gives at most one UTF-16 code unit.
  std::size_t old = out.size();
  out.resize(old + bytes.size());
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* dst = reinterpret_cast<char*>(out.data() + old);
  std::size_t dstLeft = bytes.size() * 2;
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &dst, &dstLeft) != std::size_t(-1)) break;
    if (errno == E2BIG) break;  // cannot happen, see above
    // EILSEQ, or EINVAL for a lead byte at the end: one U+FFFD for the byte.
    std::memcpy(dst, &text_coding::kReplacement, 2);
    dst += 2;
    dstLeft -= 2;
    ++in;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(old + (bytes.size() * 2 - dstLeft) / 2);
}

void AnsiCodec::Encode(std::u16string_view text, std::string& out) {
  if (codePage_ == 65001) {
    text_coding::AppendUtf8FromUtf16(text, out);
    return;
  }
  iconv_t cd = Descriptor(fromUtf16_, IconvName(codePage_), Utf16Name());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (char16_t c : text) out.push_back(c < 0x80 ? char(c) : '?');
    return;
  }
  // At most two bytes per code unit in these code pages.
  std::size_t old = out.size();
  out.resize(old + text.size() * 2);
  char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
  std::size_t inLeft = text.size() * 2;
  char* dst = out.data() + old;
  std::size_t dstLeft = text.size() * 2;
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &dst, &dstLeft) != std::size_t(-1)) break;
    if (errno == E2BIG) break;
    // One '?' for each code unit that cannot be written, as Windows does: "??" for a
    // surrogate pair.
    *dst++ = '?';
    --dstLeft;
    in += 2;
    inLeft -= 2;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(out.size() - dstLeft);
}

}  // namespace platform
