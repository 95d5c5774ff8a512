// FileWriter, the same on every system: the steps of a save and its failures, on the system
// operations of file_system.h.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "detail/file_system.h"
#include "detail/platform.h"
#include "detail/platform_testing.h"

namespace platform {
namespace {

using detail::NativeChar;
using detail::NativeName;

void AppendAscii(NativeName& out, std::string_view ascii) { out.append(ascii.begin(), ascii.end()); }

void AppendNumber(NativeName& out, std::uint32_t n, int base, int digits = 1) {
  char text[16];
  int length = 0;
  do {
    text[length++] = "0123456789abcdef"[n % unsigned(base)];
    n /= unsigned(base);
  } while (n != 0 || length < digits);
  while (length > 0) out.push_back(NativeChar(text[--length]));
}

// The start of the new files' names for one target: ".~save-T-", T standing for the
// target's name (FNV-1a of its code units), so that leftovers are told apart by target.
NativeName TempPrefix(const NativeName& target, std::size_t folderLength) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = folderLength; i < target.size(); ++i) {
    hash = (hash ^ std::uint32_t(std::make_unsigned_t<NativeChar>(target[i]))) * 16777619u;
  }
  NativeName prefix;
  AppendAscii(prefix, ".~save-");
  AppendNumber(prefix, hash, 16, 8);
  AppendAscii(prefix, "-");
  return prefix;
}

constexpr std::string_view kNewEnd = ".tmp";   // a new file: its content, or a copy being made
constexpr std::string_view kCopyEnd = ".old";  // a whole copy of the old content (recovery copy)

// Whether the rest of a name after the prefix has the form "P-N" + end.
bool HasSaveForm(const NativeName& name, std::size_t prefixLength, std::string_view end) {
  std::size_t i = prefixLength;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
    return i > from;
  };
  if (!digits() || i == name.size() || name[i] != '-') return false;
  ++i;
  digits();
  if (name.size() - i != end.size()) return false;
  for (std::size_t k = 0; k < end.size(); ++k) {
    if (name[i + k] != NativeChar(end[k])) return false;
  }
  return true;
}

// Removes the new files of earlier saves of this target that were killed. A running save
// holds its file locked (file_system.h), in whatever process, container or Wine instance it
// runs, so only a file whose lock can be taken is removed; process numbers prove nothing.
// Recovery copies (".old") are never removed here: only their own save removes them.
void RemoveLeftovers(const NativeName& folder, const NativeName& prefix) {
  detail::EachEntry(folder, prefix, [&](const NativeName& name) {
    if (HasSaveForm(name, prefix.size(), kNewEnd)) {
      detail::RemoveIfUnlocked(detail::SystemName(folder + name));
    }
  });
}

bool IsOpen(std::intptr_t handle) { return handle != -1; }

// A name beside the target, folder + prefix + "P-N" + end (P this process, N the next number
// of the process's own count). P and N are only a start: a process of the same number in
// another process-id namespace or Wine session counts the same, so every name is taken only
// if it is new, and a name in use is passed over for the next.
NativeName NextName(const NativeName& folder, const NativeName& prefix, std::string_view end) {
  static std::atomic<std::uint32_t> serial{0};
  NativeName name = folder + prefix;
  AppendNumber(name, detail::ProcessId(), 10);
  AppendAscii(name, "-");
  AppendNumber(name, serial++, 10);
  AppendAscii(name, end);
  return detail::SystemName(std::move(name));
}

// Creates a new file beside the target, created exclusively under a name of NextName; its
// handle, locked (file_system.h), with its name in name, or -1 when none could be made.
std::intptr_t CreateBeside(const NativeName& folder, const NativeName& prefix, NativeName& name) {
  std::intptr_t handle = -1;
  for (int attempt = 0; attempt < 100 && !IsOpen(handle); ++attempt) {
    name = NextName(folder, prefix, kNewEnd);
    bool taken = false;
    handle = detail::CreateNew(name, taken);
    if (!IsOpen(handle) && !taken) break;
  }
  return handle;
}

// Gives the copy of the old content (named name, open) a recovery copy's name that no other
// file has: never one of an earlier save's copies, whatever process made it. The new name
// in name; false when none could be given.
bool NameRecoveryCopy(const NativeName& folder, const NativeName& prefix, NativeName& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    NativeName kept = NextName(folder, prefix, kCopyEnd);
    bool taken = false;
    if (detail::RenameNew(name, kept, taken)) {
      name = std::move(kept);
      return true;
    }
    if (!taken) return false;
  }
  return false;
}

constexpr std::string_view kWaitedForAnother =
    "another save was writing this file in place and still held it after half a minute: this "
    "save gave up and left the file to that save";

}  // namespace

std::vector<std::u16string> RecoveryCopies(std::u16string_view path) noexcept try {
  std::vector<std::u16string> copies;
  const std::optional<detail::SaveTarget> target = detail::FindSaveTarget(path);
  if (!target) return copies;
  const std::size_t folderLength = target->name.find_last_of(detail::kSeparators) + 1;
  const NativeName folder = target->name.substr(0, folderLength);
  const NativeName prefix = TempPrefix(target->name, folderLength);
  detail::EachEntry(folder, prefix, [&](const NativeName& name) {
    // A copy held by its save belongs to a save still running, which removes it itself.
    if (HasSaveForm(name, prefix.size(), kCopyEnd) &&
        !detail::IsHeld(detail::SystemName(folder + name))) {
      copies.push_back(detail::FromNative(folder + name));
    }
  });
  return copies;
} catch (...) {  // out of memory: none found
  return {};
}

FileWriter::~FileWriter() {
  if (IsOpen(handle_)) Fail();
}

bool FileWriter::Open(std::u16string_view path, OnFailure onFailure) noexcept try {
  if (IsOpen(handle_)) Fail();
  faultAfter_ = testing::detail::TakeWriteFault();
  std::optional<detail::SaveTarget> target = detail::FindSaveTarget(path);
  if (!target) return false;
  // As DeleteFile would: a name it refuses is not deleted.
  deleteTarget_ = onFailure == OnFailure::kDeleteTarget && detail::MayDelete(path);
  target_ = std::move(target->name);
  // Only the file that is there now, as it is now, may be deleted when this save fails:
  // never one that another save puts there or writes in place meanwhile (a file rewritten in
  // place keeps its identity, not its state); a new name is nobody's file yet.
  targetState_ = target->exists ? detail::StateOf(target_) : std::nullopt;
  error_ = {};
  const std::size_t folderLength = target_.find_last_of(detail::kSeparators) + 1;
  const NativeName folder = target_.substr(0, folderLength);
  const NativeName prefix = TempPrefix(target_, folderLength);
  RemoveLeftovers(folder, prefix);

  handle_ = CreateBeside(folder, prefix, temp_);
  if (!IsOpen(handle_)) {
    temp_.clear();  // nothing of ours to remove
    Fail();
    return false;
  }
  inPlace_ = target->exists && !detail::KeepAttributes(target_, handle_);
  return true;
} catch (...) {  // out of memory: nothing was created
  if (IsOpen(handle_)) Fail();
  return false;
}

bool FileWriter::Write(std::string_view bytes) noexcept {
  if (!IsOpen(handle_)) return false;
  const std::size_t allowed = Allowed(bytes.size());
  if (!detail::WriteAll(handle_, bytes.substr(0, allowed))) {
    Fail();
    return false;
  }
  if (faultAfter_) *faultAfter_ -= allowed;
  if (allowed < bytes.size()) {
    Fail();
    return false;
  }
  return true;
}

bool FileWriter::Close() noexcept {
  // The new content reaches the disk before it takes the target's place.
  if (!IsOpen(handle_) || faultAfter_ || !detail::Flush(handle_)) {
    Fail();
    return false;
  }
  bool done = false;
  if (inPlace_) {
    done = RewriteInPlace();
    detail::CloseFile(handle_);
    handle_ = -1;
    detail::Remove(temp_);
  } else {
    // Moved while still open, so that its lock holds until it has the target's name.
    done = detail::Replace(temp_, target_);
    if (done) {
      // Flushed already: what closing reports changes nothing on the disk.
      detail::CloseFile(handle_);
      handle_ = -1;
    }
  }
  if (!done) {
    Fail();
    return false;
  }
  temp_.clear();
  target_.clear();
  return true;
}

bool FileWriter::RewriteInPlace() noexcept try {
  // The old content first goes into a file of its own beside the target, flushed, and only
  // then gets a name of its own that no later save takes for a leftover (".old" for ".tmp")
  // and that no other save's file has: from there it is put back when the rewrite fails, and
  // this save, and no other, removes it once the target holds a whole content again. While
  // this save runs the copy stays open and locked; a load tells an unlocked copy, whose save
  // was ended, from a running one (RecoveryCopies).
  const std::size_t folderLength = target_.find_last_of(detail::kSeparators) + 1;
  const NativeName folder = target_.substr(0, folderLength);
  const NativeName prefix = TempPrefix(target_, folderLength);
  NativeName copyName;
  const std::intptr_t copy = CreateBeside(folder, prefix, copyName);
  if (!IsOpen(copy)) return false;
  // Another save rewriting the same file waits for this one: their contents never mix.
  bool waited = false;
  const std::intptr_t target =
      detail::OpenForRewrite(target_, waited, testing::detail::rewriteWaitPolls);
  if (waited) {
    error_ = kWaitedForAnother;
    deleteTarget_ = false;  // the other save's file, whatever becomes of it
  }
  bool done = false;
  if (IsOpen(target) && detail::CopyAll(target, copy) && NameRecoveryCopy(folder, prefix, copyName)) {
    if (const std::function<void()> stall = testing::detail::TakeRewriteStall()) stall();
    done = detail::CopyAll(handle_, target, testing::detail::TakeRewriteFault().value_or(SIZE_MAX));
    // Put back; only if that fails too does the old content stay beside the target.
    if (done || detail::CopyAll(copy, target)) detail::Remove(copyName);
  } else {
    detail::Remove(copyName);  // the ".tmp" copy: the target is untouched
  }
  const bool wrote = IsOpen(target);
  if (wrote) detail::CloseFile(target);
  // What this save left is what a failure may delete (Fail), and nothing written later. Taken
  // once the handle is closed, which on Windows may set the time of the last write again.
  if (wrote && !done) targetState_ = detail::StateOf(target_);
  detail::CloseFile(copy);
  return done;
} catch (...) {  // out of memory before anything was touched
  return false;
}

void FileWriter::Fail() noexcept {
  if (IsOpen(handle_)) detail::CloseFile(handle_);
  handle_ = -1;
  if (!temp_.empty()) detail::Remove(temp_);
  if (deleteTarget_ && targetState_ && !target_.empty()) detail::DeleteTarget(target_, *targetState_);
  temp_.clear();
  target_.clear();
}

}  // namespace platform
