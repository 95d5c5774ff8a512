// The few system operations on which FileWriter (file_writer.cpp) is written once: each
// platform file (platform_posix.cpp, platform_win32.cpp) implements them on its own system.
// Names are native: UTF-8 bytes on POSIX, UTF-16 (with the \\?\ form for long paths) on
// Windows. None of them throws, and none allocates except where it says so.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "detail/platform.h"

namespace platform::detail {

using NativeChar = NativeName::value_type;

/// A path as the system takes it (on Windows a long one in its \\?\ form); nothing for a name
/// that names no file (empty, or holding a NUL character). Allocates, and throws only when
/// memory runs out.
std::optional<NativeName> NativePath(std::u16string_view path);

/// Whether the name holds a file, not a folder; links are followed.
bool IsFile(const NativeName& native);

/// Nothing but blanks and control characters (no code unit above U+0020): a name of such is
/// no file's, on any system (files.cpp).
bool OnlySpaceOrControl(std::u16string_view path);

/// What stands in the way of replacing a file by a new one.
struct SaveTarget {
  NativeName name;  ///< the file to replace, links followed
  bool exists;      ///< false: a new name
};

/// The file a save of path writes: the name made native, links followed. Nothing for a name
/// that names no usable file, and for one that exists but is no regular file (a folder, a
/// FIFO, a device) or is read-only. Allocates.
std::optional<SaveTarget> FindSaveTarget(std::u16string_view path);

/// Whether DeleteFile would accept the name at all (no file system access).
bool MayDelete(std::u16string_view path);

/// A name built from a native one (a new file's beside the target, a leftover's) as the
/// system takes it: on Windows in its \\?\ form from 248 characters on, as every name of a
/// save is; unchanged on POSIX. Allocates.
NativeName SystemName(NativeName name);

/// The characters that end a folder in a native name.
extern const NativeChar* const kSeparators;

/// This process's id (a part of the new files' names).
std::uint32_t ProcessId();

/// Calls found(name) with the name of each entry of folder (empty: the current folder, else
/// ending in a separator) whose name begins with prefix. Allocates.
void EachEntry(const NativeName& folder, const NativeName& prefix,
               const std::function<void(const NativeName&)>& found);

/// Creates the file, failing if the name is taken (then taken is set), open for reading and
/// writing and locked for as long as it is open: on POSIX by an advisory lock (flock) on the
/// open file, on Windows by the handle, which shares nothing but renaming and deleting;
/// -1 when it cannot be created.
std::intptr_t CreateNew(const NativeName& name, bool& taken);
/// Writes all of bytes at the file's position.
bool WriteAll(std::intptr_t file, std::string_view bytes);
/// Makes what was written reach the disk.
bool Flush(std::intptr_t file);
bool CloseFile(std::intptr_t file);

/// Gives the new file what the old one has beyond its content and the system would not keep
/// by itself: owner, group, permissions and extended attributes on POSIX. False when the old
/// file has something that replacing it would lose (another name, a hard link; an owner or
/// an attribute the new file cannot be given): it must then be written in place.
bool KeepAttributes(const NativeName& target, std::intptr_t file);

/// Gives the file (still open) the name to, which must be new: a file already named so is
/// never replaced (then taken is set), whoever made it. The new name reaches the disk as
/// Replace's does.
bool RenameNew(const NativeName& from, const NativeName& to, bool& taken);

/// Puts the new file (still open) under the target's name in one step, keeping what the
/// system keeps in a replacement (on Windows the attributes and security of the old file),
/// and makes the new name reach the disk: on POSIX the folder is flushed after the rename
/// (on Windows the move is written through).
bool Replace(const NativeName& temp, const NativeName& target);

/// Opens the target to be written in place, for reading and writing, once no other save is
/// writing it in place (trying polls times, 0.1 s apart); -1 when it cannot be opened, with
/// waited set when another save still held it at the end of the wait. Held this way, the
/// target is neither rewritten nor deleted by any other save (DeleteTarget).
std::intptr_t OpenForRewrite(const NativeName& target, bool& waited, int polls);

/// Writes the whole content of from over to, from their starts, cuts to to that size and
/// flushes it: to keeps its identity, its links and all it has. The room is taken first
/// where the file system can promise it, so that a full disk fails before to is touched.
/// Fails once limit bytes are written (the test seam), the bytes up to it written.
bool CopyAll(std::intptr_t from, std::intptr_t to, std::size_t limit = SIZE_MAX);

/// Removes a file of ours.
void Remove(const NativeName& name);
/// Removes a new file of an earlier save when its lock can be taken (its save was killed);
/// a file still locked by a running save, in any process, stays.
void RemoveIfUnlocked(const NativeName& name);

/// Whether a running save holds the file (its lock, or its handle, cannot be had): a
/// recovery copy that is held belongs to a save still in progress.
bool IsHeld(const NativeName& name);

/// The state (platform.h's FileState: a file rewritten in place keeps its identity, so the
/// identity alone does not say that nobody wrote it since) of the file the name holds now; nothing when it holds none.
std::optional<FileState> StateOf(const NativeName& name);
/// Deletes the target after a failed save, where DeleteFile would (a regular file that is
/// not read-only), and only while the name still holds the file in the state given (the
/// one the save found, or the one it left) and no other save holds it (OpenForRewrite).
void DeleteTarget(const NativeName& name, const FileState& state);

/// A native name as UTF-16. Allocates.
std::u16string FromNative(const NativeName& name);

}  // namespace platform::detail
