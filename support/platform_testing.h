// Test seams of the platform layer. Tests only: the product never calls these.
#pragma once

#include <optional>
#include <string>

namespace platform::testing {

namespace detail {
// Read by the platform implementations; set only through the functions below.
inline std::optional<std::u16string> executablePath;
inline std::optional<bool> escapeKeyDown;
inline int escapeUpPolls = 0;  // polls that still read the key up before escapeKeyDown holds
inline bool failNextWrite = false;

/// The replaced Escape key state for one poll (counting down escapeUpPolls), or nullopt
/// for the real one.
inline std::optional<bool> PollEscapeKey() {
  if (escapeUpPolls > 0) {
    --escapeUpPolls;
    return false;
  }
  return escapeKeyDown;
}
}  // namespace detail

/// Replaces the executable's path (nullopt restores the real one).
inline void SetExecutablePath(std::optional<std::u16string> path) {
  detail::executablePath = std::move(path);
}

/// Replaces the Escape key state (nullopt restores the real one).
inline void SetEscapeKeyDown(std::optional<bool> down) {
  detail::escapeKeyDown = down;
  detail::escapeUpPolls = 0;
}

/// The Escape key reads up for the next `polls` polls and down from then on (until it is
/// replaced again): a key pressed in the middle of a long walk.
inline void SetEscapeKeyDownAfter(int polls) {
  detail::escapeKeyDown = true;
  detail::escapeUpPolls = polls;
}

/// Makes the next file write (WriteFileBytes, or the next FileWriter opened) fail after it
/// has created the file (so the failure path that deletes the partial file runs).
inline void FailNextWrite() { detail::failNextWrite = true; }

}  // namespace platform::testing
