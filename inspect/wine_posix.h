// Windows programs under Wine on POSIX systems (wine_posix.cpp).
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "spawn_posix.h"

namespace posix {

/// The Wine prefix of a run: the caller's $WINEPREFIX, or one of our own, made once under
/// $XDG_CACHE_HOME/exchange-inspect/wine (~/.cache when unset) and locked for the whole run
/// so that one run at a time uses it. Our own prefix's processes and server are ended with it.
class WineSetting {
public:
  WineSetting() = default;
  WineSetting(const WineSetting&) = delete;
  WineSetting& operator=(const WineSetting&) = delete;
  ~WineSetting();

  /// Chooses the prefix and makes it when it is missing: ours, or the caller's. A wait for
  /// another run that uses our prefix is taken from budget (seconds). False with the reason
  /// in error.
  bool Prepare(std::string& error, double& budget);

  /// What the command and every Wine helper runs with.
  std::vector<std::pair<std::string, std::string>> Environment() const {
    std::vector<std::pair<std::string, std::string>> env{{"WINEPREFIX", prefix_}};
    if (Env("WINEDEBUG").empty()) env.emplace_back("WINEDEBUG", "-all");
    return env;
  }
  const std::string& Wine() const { return wine_; }
  bool OwnPrefix() const { return ownPrefix_; }

  /// Ends every process of our own prefix and its server.
  void EndServer() { EndServerOf(prefix_); }

private:
  void EndServerOf(const std::string& prefix);
  bool Lock(const std::filesystem::path& root, std::string& error, double& budget);
  void RemoveHalfMade(const std::filesystem::path& root);
  bool Boot(const std::string& prefix, const std::string& settings);
  bool Make(const std::filesystem::path& root, std::string& error);
  bool MakeTheirs(std::string& error);

  std::string wine_, server_, prefix_;
  bool ownPrefix_ = false;
  int lock_ = -1;
};

/// Whether a Windows program is a 32-bit x86 one (its PE header says machine 0x14C).
bool Is32BitWindowsProgram(const std::string& path);

/// Whether this machine runs 32-bit x86 Linux programs, which Wine's loader for 32-bit
/// Windows programs is (a probe written into folder and started). Only a kernel that refuses
/// its format says no; any other trouble leaves it to Wine.
bool Runs32BitPrograms(const std::string& folder);

}  // namespace posix
