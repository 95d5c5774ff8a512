// Test seams of the platform layer. Tests only: the product never calls these.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::testing {

namespace detail {
// Read by the platform implementations; set only through the functions below.
inline std::optional<std::u16string> executablePath;
inline std::optional<bool> escapeKeyDown;
inline int escapeUpPolls = 0;  // polls that still read the key up before escapeKeyDown holds

/// The replaced Escape key state for one poll (counting down escapeUpPolls), or nullopt
/// for the real one.
inline std::optional<bool> PollEscapeKey() {
  if (escapeUpPolls > 0) {
    --escapeUpPolls;
    return false;
  }
  return escapeKeyDown;
}

// The names the Windows platform layer gives the system, noted while a test asks for them.
inline std::optional<std::vector<std::u16string>> systemNames;

// POSIX: AnsiCodec decodes every line through iconv whole, without its table of what
// iconv gave for each character (the way to compare the two).
inline bool decodeLineByLine = false;

inline std::optional<std::size_t> failRewriteAfter;
// The fault set for the next rewrite in place, taken by the writer that makes it.
inline std::optional<std::size_t> TakeRewriteFault() {
  return std::exchange(failRewriteAfter, std::nullopt);
}

// Called by the next save that writes in place, taken by it.
inline std::function<void()> stallRewrite;
inline std::function<void()> TakeRewriteStall() { return std::exchange(stallRewrite, nullptr); }
// How many times (0.1 s apart) a save that writes in place tries to have the target
// before it gives up on the save that holds it.
inline int rewriteWaitPolls = 300;

inline std::optional<std::size_t> failWriteAfter;
// The fault set for the next save, taken by the writer that opens it.
inline std::optional<std::size_t> TakeWriteFault() {
  return std::exchange(failWriteAfter, std::nullopt);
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

/// Notes every name the Windows platform layer gives the system from now on, as it gives
/// it (after its conversion to the \\?\ form, say), until TakeSystemNames.
inline void RecordSystemNames() { detail::systemNames.emplace(); }

/// The names noted since RecordSystemNames, ending the recording.
inline std::vector<std::u16string> TakeSystemNames() {
  std::vector<std::u16string> names = std::move(detail::systemNames).value_or(std::vector<std::u16string>{});
  detail::systemNames.reset();
  return names;
}

/// Makes the next save (WriteFileBytes, or the next FileWriter opened) fail once `after`
/// bytes have gone into its new file, as a full disk would: the write that passes them
/// stores the bytes up to the limit and fails, and a save that never passes them fails at
/// Close. The new file is created first, so the failure paths run from a partial file.
inline void FailNextWrite(std::size_t after = 0) { detail::failWriteAfter = after; }

/// Makes the next save that writes in place (a file with hard links) fail once `after` bytes
/// of the new content have gone over the old, as a disk failing in the middle would.
inline void FailNextRewrite(std::size_t after) { detail::failRewriteAfter = after; }

/// Makes the next save that writes in place call stall once its recovery copy is named,
/// before any new byte goes over the old: a save that stalls there (a stopped process, a
/// slow disk) for as long as stall takes. An empty function disarms it.
inline void StallNextRewrite(std::function<void()> stall) { detail::stallRewrite = std::move(stall); }

/// How long a save that writes in place waits for another that holds the target: polls
/// tries 0.1 s apart (300, half a minute, by default).
inline void SetRewriteWait(int polls) { detail::rewriteWaitPolls = polls; }

}  // namespace platform::testing
