// Test seams of the platform layer. Tests only: the product never calls these.
#pragma once

#include <optional>
#include <string>

namespace platform::testing {

/// Replaces the executable's path (nullopt restores the real one).
void SetExecutablePath(std::optional<std::u16string> path);

/// Replaces the Escape key state (nullopt restores the real one).
void SetEscapeKeyDown(std::optional<bool> down);

/// Makes the next WriteFileBytes fail after it has created the file (so the failure path
/// that deletes the partial file runs).
void FailNextWrite();

}  // namespace platform::testing
