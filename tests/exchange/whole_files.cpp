/*
 * Thin forwarding of whole-file reads and writes, keeping no state.
 */
#include "whole_files.h"

#include "detail/platform.h"

namespace exchange_test {

std::string FileBytes(const std::u16string& path) {
  // A failed read and an empty file look alike to the caller.
  return platform::ReadFileBytes(path).value_or(std::string());
}

void WriteBytes(const std::u16string& path, std::string_view bytes) {
  platform::WriteFileBytes(path, bytes);
}

}  // namespace exchange_test
