// Files that saves must treat with care: read-only files, symbolic links and FIFOs. Links and
// FIFOs are made and recognised by each system's own test file (under Wine through the Unix
// system beneath it); Make... returns false where the system has none.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform_test {

/// Takes away (gives back) the right to write the file: the read-only attribute on Windows.
inline void MakeReadOnly(const std::u16string& path) {
  std::filesystem::permissions(std::filesystem::path(path),
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
}
inline void MakeWritable(const std::u16string& path) {
  std::filesystem::permissions(std::filesystem::path(path), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
}

bool MakeSymlink(const std::u16string& target, const std::u16string& link);
bool MakeFifo(const std::u16string& path);
bool IsFifo(const std::u16string& path);
void RemoveFifo(const std::u16string& path);

/// The id of a process that has ended (started for the purpose and waited for).
std::uint32_t EndedProcessId();

}  // namespace platform_test
