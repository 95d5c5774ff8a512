// Test seams of the platform layer. Tests only: the product never calls these.
#pragma once

#include <optional>
#include <string>

namespace platform::testing {

namespace detail {
// Read by the platform implementations; set only through the functions below.
inline std::optional<std::u16string> executablePath;
inline std::optional<bool> escapeKeyDown;
inline bool failNextWrite = false;
}  // namespace detail

/// Replaces the executable's path (nullopt restores the real one).
inline void SetExecutablePath(std::optional<std::u16string> path) {
  detail::executablePath = std::move(path);
}

/// Replaces the Escape key state (nullopt restores the real one).
inline void SetEscapeKeyDown(std::optional<bool> down) { detail::escapeKeyDown = down; }

/// Makes the next file write (WriteFileBytes, or the next FileWriter opened) fail after it
/// has created the file (so the failure path that deletes the partial file runs).
inline void FailNextWrite() { detail::failNextWrite = true; }

}  // namespace platform::testing
