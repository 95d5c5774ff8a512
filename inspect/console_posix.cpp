/*
 * Arguments pass through unchanged, and files are identified by device and inode, from stat for a
 * name and from fstat on descriptor 1 for standard output; a call that fails gives nothing.
 */
#include <sys/stat.h>

#include "console.h"

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return {argv, argv + argc}; }

void SetUpConsole() {}

namespace {

FoundFile Found(const struct stat& st) {
  return {{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)},
          S_ISREG(st.st_mode),
          S_ISDIR(st.st_mode)};
}

}  // namespace

std::optional<FoundFile> FindFile(const std::string& name) {
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) return std::nullopt;
  return Found(st);
}

std::optional<FoundFile> FindStandardOutput() {
  struct stat st;
  if (::fstat(1, &st) != 0) return std::nullopt;
  return Found(st);
}
