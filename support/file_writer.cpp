// FileWriter, the same on every system: the steps of a save and its failures, on the system
// operations of file_system.h.
#include <atomic>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "file_system.h"
#include "platform.h"
#include "platform_testing.h"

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

// Whether the rest of a name after the prefix has the form of a new file's ("P-N.tmp").
bool IsNewFileName(const NativeName& name, std::size_t prefixLength) {
  std::size_t i = prefixLength;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
    return i > from;
  };
  if (!digits() || i == name.size() || name[i] != '-') return false;
  ++i;
  digits();
  constexpr std::string_view kEnd = ".tmp";
  if (name.size() - i != kEnd.size()) return false;
  for (std::size_t k = 0; k < kEnd.size(); ++k) {
    if (name[i + k] != NativeChar(kEnd[k])) return false;
  }
  return true;
}

// Removes the new files of earlier saves of this target that were killed. A running save
// holds its file locked (file_system.h), in whatever process, container or Wine instance it
// runs, so only a file whose lock can be taken is removed; process numbers prove nothing.
void RemoveLeftovers(const NativeName& folder, const NativeName& prefix) {
  detail::EachEntry(folder, prefix, [&](const NativeName& name) {
    if (IsNewFileName(name, prefix.size())) {
      detail::RemoveIfUnlocked(detail::SystemName(folder + name));
    }
  });
}

bool IsOpen(std::intptr_t handle) { return handle != -1; }

// Creates a new file beside the target, named folder + prefix + "P-N.tmp" (P this process,
// N the next number of the process's own count); its handle, locked (file_system.h), with
// its name in name, or -1 when none could be made.
std::intptr_t CreateBeside(const NativeName& folder, const NativeName& prefix, NativeName& name) {
  static std::atomic<std::uint32_t> serial{0};
  std::intptr_t handle = -1;
  for (int attempt = 0; attempt < 100 && !IsOpen(handle); ++attempt) {
    name = folder + prefix;
    AppendNumber(name, detail::ProcessId(), 10);
    AppendAscii(name, "-");
    AppendNumber(name, serial++, 10);
    AppendAscii(name, ".tmp");
    name = detail::SystemName(std::move(name));
    bool taken = false;
    handle = detail::CreateNew(name, taken);
    if (!IsOpen(handle) && !taken) break;
  }
  return handle;
}

}  // namespace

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
  // Only the file that is there now may be deleted when this save fails, never one that
  // another save puts there meanwhile; a new name is nobody's file yet.
  targetId_ = target->exists ? detail::IdentityOf(target_) : std::nullopt;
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
  // then gets a name that no later save takes for a leftover (".old" for ".tmp"): from there
  // it is put back when the rewrite fails, and it is removed once the rewrite is done.
  const std::size_t folderLength = target_.find_last_of(detail::kSeparators) + 1;
  NativeName copyName;
  const std::intptr_t copy =
      CreateBeside(target_.substr(0, folderLength), TempPrefix(target_, folderLength), copyName);
  if (!IsOpen(copy)) return false;
  NativeName keptName = copyName;
  keptName.replace(keptName.size() - 3, 3, NativeName{NativeChar('o'), NativeChar('l'), NativeChar('d')});
  // Another save rewriting the same file waits for this one: their contents never mix.
  const std::intptr_t target = detail::OpenForRewrite(target_);
  bool done = false;
  if (IsOpen(target) && detail::CopyAll(target, copy) && detail::Replace(copyName, keptName)) {
    done = detail::CopyAll(handle_, target, testing::detail::TakeRewriteFault().value_or(SIZE_MAX));
    // Put back; only if that fails too does the old content stay beside the target.
    if (done || detail::CopyAll(copy, target)) detail::Remove(keptName);
  } else {
    detail::Remove(copyName);
  }
  if (IsOpen(target)) detail::CloseFile(target);
  detail::CloseFile(copy);
  return done;
} catch (...) {  // out of memory before anything was touched
  return false;
}

void FileWriter::Fail() noexcept {
  if (IsOpen(handle_)) detail::CloseFile(handle_);
  handle_ = -1;
  if (!temp_.empty()) detail::Remove(temp_);
  if (deleteTarget_ && targetId_ && !target_.empty()) detail::DeleteTarget(target_, *targetId_);
  temp_.clear();
  target_.clear();
}

}  // namespace platform
