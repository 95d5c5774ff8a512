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

// The process id in a leftover's name after the prefix ("P-N.tmp"); nothing when the rest
// does not have that form.
std::optional<std::uint32_t> SaverOf(const NativeName& name, std::size_t prefixLength) {
  std::uint64_t id = 0;
  std::size_t i = prefixLength;
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && id <= 0xFFFFFFFFu; ++i) {
    id = id * 10 + std::uint64_t(name[i] - '0');
  }
  if (i == prefixLength || id > 0xFFFFFFFFu || i == name.size() || name[i] != '-') {
    return std::nullopt;
  }
  for (++i; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
  }
  constexpr std::string_view kEnd = ".tmp";
  if (name.size() - i != kEnd.size()) return std::nullopt;
  for (std::size_t k = 0; k < kEnd.size(); ++k) {
    if (name[i + k] != NativeChar(kEnd[k])) return std::nullopt;
  }
  return std::uint32_t(id);
}

// Removes the new files of earlier saves of this target whose process has ended. A process
// still running keeps its file, this one's included.
void RemoveLeftovers(const NativeName& folder, const NativeName& prefix) {
  detail::EachEntry(folder, prefix, [&](const NativeName& name) {
    const std::optional<std::uint32_t> saver = SaverOf(name, prefix.size());
    if (saver && *saver != detail::ProcessId() && detail::ProcessGone(*saver)) {
      detail::Remove(detail::SystemName(folder + name));
    }
  });
}

bool IsOpen(std::intptr_t handle) { return handle != -1; }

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
  const std::size_t folderLength = target_.find_last_of(detail::kSeparators) + 1;
  const NativeName folder = target_.substr(0, folderLength);
  const NativeName prefix = TempPrefix(target_, folderLength);
  RemoveLeftovers(folder, prefix);

  static std::atomic<std::uint32_t> serial{0};
  for (int attempt = 0; attempt < 100 && !IsOpen(handle_); ++attempt) {
    temp_ = folder + prefix;
    AppendNumber(temp_, detail::ProcessId(), 10);
    AppendAscii(temp_, "-");
    AppendNumber(temp_, serial++, 10);
    AppendAscii(temp_, ".tmp");
    temp_ = detail::SystemName(std::move(temp_));
    bool taken = false;
    handle_ = detail::CreateNew(temp_, taken);
    if (!IsOpen(handle_) && !taken) break;
  }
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
    done = detail::CopyInPlace(handle_, target_);
    detail::CloseFile(handle_);
    handle_ = -1;
    detail::Remove(temp_);
  } else {
    // Whatever closing reports, the handle is gone (closing again could close another file).
    const bool closed = detail::CloseFile(handle_);
    handle_ = -1;
    done = closed && detail::Replace(temp_, target_);
  }
  if (!done) {
    Fail();
    return false;
  }
  temp_.clear();
  target_.clear();
  return true;
}

void FileWriter::Fail() noexcept {
  if (IsOpen(handle_)) detail::CloseFile(handle_);
  handle_ = -1;
  if (!temp_.empty()) detail::Remove(temp_);
  if (deleteTarget_ && !target_.empty()) detail::DeleteTarget(target_);
  temp_.clear();
  target_.clear();
}

}  // namespace platform
