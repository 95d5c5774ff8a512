// The one place where Windows and other systems differ: files with UTF-16 names, the
// executable's path, the Escape key and the system's ANSI code page. Implemented in
// platform_win32.cpp (Win32 API) and platform_posix.cpp (POSIX and iconv); FileWriter is
// written once (file_writer.cpp) on a few system operations (file_system.h). On Windows
// every operation takes paths of any length up to 32,767 characters: a long one is given to
// the system in its \\?\ form.
// Not installed: the libraries use it internally.
//
// <windows.h> defines DeleteFile as a macro: a file that includes it and calls
// platform::DeleteFile must #undef DeleteFile first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// True when path names an existing file (not a folder); links are followed.
/// False for an empty or unusable name. Never throws.
bool FileExists(std::u16string_view path);

/// Deletes the file. False, with no attempt, for a name that is not a usable path (empty,
/// blank, a NUL character, a folder that does not exist; on Windows also characters that
/// paths may not hold, unsupported forms),
/// and false whenever the file was not deleted (missing, a folder, read-only, access
/// denied, open elsewhere). Never throws.
bool DeleteFile(std::u16string_view path);

/// The whole file as bytes, or nothing when it cannot be opened or read; of a file longer
/// than limit bytes only its first limit bytes, and no memory for the rest.
/// When shareReadOnly is true the file is opened so that other processes may read
/// but not write it while it is open (Windows only; ignored on POSIX).
std::optional<std::string> ReadFileBytes(std::u16string_view path, bool shareReadOnly = false,
                                         std::size_t limit = SIZE_MAX);

/// What a failed save leaves under the target's name.
enum class OnFailure {
  kDeleteTarget,  ///< the target is deleted as well, if the system allows: its old content
                  ///< must not pass for the new one
  kKeepTarget,    ///< the target keeps its old content
};

namespace detail {
// A name as the system takes it.
#ifdef _WIN32
using NativeName = std::wstring;
#else
using NativeName = std::string;
#endif
// Which file a name holds: its volume (device) and its number there (inode, file index).
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};
// Which file a name holds, and how far its content has come (file_system.h).
struct FileState {
  FileIdentity id;
  std::uint64_t size = 0;
  std::uint64_t changed = 0;  // the time of the last change (POSIX ctime, Windows last write)
  bool operator==(const FileState&) const = default;
};
}  // namespace detail

/// Saves a file piece by piece, so that its name never holds a half-written file: Open
/// creates a new file beside the target (in the same folder), Write appends to it, Close
/// flushes it to the disk, replaces the target with it in one step and then flushes the
/// folder (POSIX; on Windows the move is written through), so that after a crash or a power
/// cut the name holds the old content or the new, whole. A target that is a symbolic link
/// has the file it leads to replaced; the link stays a link.
///
/// The replacement keeps what the old file had: on POSIX its owner and group, permissions
/// and extended attributes; on Windows its attributes, and its access list, which the new
/// file must already have from its folder: it is never given one, since under Wine the
/// access list stands for the Unix permissions and does not map back one to one (644 would
/// become 775). Where the replacement could not keep everything (the file has other names,
/// hard links; an owner, group or attribute that this process cannot give a new file; on
/// Windows another access list than the folder gives, under Wine permissions such as 600 or
/// 640), the new content is still written whole beside the target first, and Close then
/// writes it over the old file in place: the file keeps its identity, its links and all it
/// has. That is done recoverably. The old content is first copied into a file beside the
/// target, flushed, and named ".~save-T-P-N.old" (a recovery copy), a name that no other file
/// has at that moment: the copy is renamed to it only if the name is new, so it never
/// replaces an earlier save's copy, whatever process (of whatever process-id namespace or
/// Wine session) made that one. When the rewrite fails (a full disk, say) the old content is
/// put back from it; once the target holds a whole content again, the new or the old, the
/// save that made the copy removes it, and no other save ever removes, replaces or writes
/// one. While its save runs the copy is held open (locked, as the new file is). A process
/// killed during the rewrite leaves the target partly rewritten and the old content whole in
/// that ".old" file, which nothing removes; the checking load reports it (RecoveryCopies).
/// Each such kill leaves one copy more: later saves do not reuse or remove them, since one of
/// them may hold the last whole content. Rename the copy over the target to recover, or
/// delete it. Saves that rewrite the same file in place take turns, waiting up to half a
/// minute; a save that gives up waiting fails, says so (Error), and leaves the target to the
/// save that holds it.
///
/// The new file is named ".~save-T-P-N.tmp" on every system: T (8 hexadecimal digits) stands
/// for the target's name, P is the saving process's id, N counts the saves of the process.
/// A save holds its new file locked while it runs (POSIX: an advisory lock, flock, on the
/// open file; Windows: its handle, which shares only renaming and deleting). Open removes
/// what earlier saves of the same target left there when killed, those files whose lock it
/// can take; a running save's file stays, whatever process, container or Wine instance it
/// runs in and whatever its process number.
///
/// Open refuses, touching nothing, a target that exists but is no regular file (a folder, a
/// FIFO, a device, a pipe) and a read-only file. When creating, writing or replacing fails,
/// or a writer is destroyed before Close, the new file is removed, and every later call
/// returns false. With OnFailure::kDeleteTarget the target is then deleted too, but only
/// while it is still the file that this save found when Open began, or left after its own
/// rewrite failed: the same file in the same state (its identity, size and time of change),
/// and held by no other save writing it in place. A file that another save has put there or
/// written meanwhile stays, and a name that was new keeps whatever another save gave it.
/// Never throws.
class FileWriter {
public:
  FileWriter() = default;
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  bool Open(std::u16string_view path, OnFailure onFailure) noexcept;
  bool Write(std::string_view bytes) noexcept;
  bool Close() noexcept;

  /// Why the last save failed where the reason is worth telling (it waited for another
  /// save of the same file); empty otherwise.
  std::string_view Error() const noexcept { return error_; }

private:
  void Fail() noexcept;  // removes the new file, then deletes the target if asked to
  bool RewriteInPlace() noexcept;  // copies the new file over the target, recoverably
  // How much of a write of size bytes the test seam lets through: all of it when it is off.
  std::size_t Allowed(std::size_t size) const noexcept {
    return faultAfter_ && *faultAfter_ < size ? *faultAfter_ : size;
  }

  // The names as the system takes them, made by Open so that a failure allocates nothing:
  // the file to replace (links followed) and the new file beside it.
  detail::NativeName target_, temp_;
  std::intptr_t handle_ = -1;  // the new file's descriptor, or its HANDLE on Windows (-1 too)
  bool deleteTarget_ = false;  // on failure
  // The target as Open found it, or as a failed rewrite left it: what a failure may delete.
  std::optional<detail::FileState> targetState_;
  std::string_view error_;  // Error(); always a literal
  bool inPlace_ = false;       // Close copies the new file over the target
  // The test seam: how many more bytes may be written before the save fails.
  std::optional<std::size_t> faultAfter_;
};

/// Saves a file in one operation, as FileWriter does. Never throws.
inline bool WriteFileBytes(std::u16string_view path, std::string_view bytes,
                           OnFailure onFailure = OnFailure::kKeepTarget) {
  FileWriter file;
  return file.Open(path, onFailure) && file.Write(bytes) && file.Close();
}

/// The recovery copies (".~save-T-P-N.old", full paths) beside the file path names that
/// saves ended in the middle of a rewrite in place have left (FileWriter): each holds the
/// whole content the file had before that save, and the file itself may be partly
/// rewritten. A copy still held by a running save is not one. None for a name that names no
/// file a save could write. Never throws.
std::vector<std::u16string> RecoveryCopies(std::u16string_view path) noexcept;

/// Full path of the running executable.
std::u16string ExecutablePath();

/// The program's arguments, its name first, as UTF-16. On Windows from the command line the
/// system holds in UTF-16 (GetCommandLineW), split as SplitCommandLine does, so that what
/// the ANSI code page cannot hold survives; argc and argv are not used. On POSIX argv[0] to
/// argv[argc - 1] read as UTF-8, each invalid sequence a U+FFFD. Never throws but for memory.
std::vector<std::u16string> CommandLineArguments(int argc, const char* const* argv);

/// Splits a Windows command line as the C run time makes argv of it: arguments end at blanks
/// and tabs outside double quotes; 2n backslashes before a quote are n backslashes and the
/// quote opens or closes a quoted part, 2n + 1 are n and a quote of the argument; "" within
/// quotes is one quote; other backslashes are as they are. The program's name (the first)
/// ends at the first blank outside quotes, its quotes dropped and its backslashes kept.
std::vector<std::u16string> SplitCommandLine(std::u16string_view line);

/// True while the Escape key is down; always false on POSIX.
bool EscapeKeyDown();

/// The system's ANSI code page: GetACP() on Windows; on POSIX derived from the first
/// non-empty of LC_ALL, LC_CTYPE, LANG on every call (65001, 932 or 1252).
unsigned SystemAnsiCodePage();

/// The ANSI code page in force: the one a program chose with UseAnsiCodePage (MyFunc.h),
/// otherwise the system's.
unsigned AnsiCodePage();

/// Converts between UTF-16 and the ANSI code page in force when it was made (or the one
/// given), keeping what the conversion needs (an iconv descriptor) from call to call: make
/// one per file, not one per line. Code page 65001 is UTF-8.
class AnsiCodec {
public:
  AnsiCodec() : AnsiCodec(AnsiCodePage()) {}
  /// A codec of the given code page (932, 65001 or 1252), whichever is in force.
  explicit AnsiCodec(unsigned codePage) : codePage_(codePage) {}
  ~AnsiCodec();
  AnsiCodec(const AnsiCodec&) = delete;
  AnsiCodec& operator=(const AnsiCodec&) = delete;

  unsigned CodePage() const { return codePage_; }

  /// Appends the text of bytes to out; invalid sequences become U+FFFD.
  void Decode(std::string_view bytes, std::u16string& out);

  /// Appends text in the code page to out; characters it cannot hold become '?' (under
  /// 65001 lone surrogates become U+FFFD).
  void Encode(std::u16string_view text, std::string& out);

private:
  unsigned codePage_;
  void* toUtf16_ = nullptr;  // iconv descriptors on POSIX, made on first use
  void* fromUtf16_ = nullptr;
  void* decodeTable_ = nullptr;  // on POSIX, what iconv gave for each character met so far
};

/// Bytes in the ANSI code page to UTF-16; invalid sequences become U+FFFD.
inline std::u16string AnsiToUtf16(std::string_view bytes) {
  std::u16string out;
  AnsiCodec().Decode(bytes, out);
  return out;
}

/// UTF-16 to the ANSI code page; unrepresentable characters become '?', and under
/// code page 65001 lone surrogates become U+FFFD.
inline std::string Utf16ToAnsi(std::u16string_view text) {
  std::string out;
  AnsiCodec().Encode(text, out);
  return out;
}

}  // namespace platform
