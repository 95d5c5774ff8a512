// The file queries of the platform layer that are the same on every system, written on the
// system operations of file_system.h.
#include <string_view>

#include "detail/file_system.h"
#include "detail/platform.h"

namespace platform {

bool FileExists(std::u16string_view path) try {
  const auto native = detail::NativePath(path);
  return native && detail::IsFile(*native);
} catch (...) {  // out of memory: as unusable or unreadable
  return false;
}

namespace detail {

bool OnlySpaceOrControl(std::u16string_view path) {
  for (const char16_t c : path) {
    if (c > u' ') return false;
  }
  return true;
}

}  // namespace detail

}  // namespace platform
