// Starting and waiting for processes on POSIX systems, for RunCommand and its helpers (Wine,
// Xvfb, xdotool): spawn_posix.cpp.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <string>
#include <utility>
#include <vector>

namespace posix {

using Clock = std::chrono::steady_clock;

/// Seconds from t to now.
double Since(Clock::time_point t);
void Pause(int milliseconds);
/// The environment variable's value; empty when it is unset.
std::string Env(const char* name);

/// The first of Ctrl-C, SIGTERM and SIGHUP since CatchEndSignals; every wait ends at it.
extern volatile std::sig_atomic_t gEndSignal;

/// Whether a wait stops at an end signal: a cleaning-up step goes on regardless.
enum class OnSignal { kStop, kGoOn };

/// A process to start.
struct Spawn {
  std::vector<std::string> argv;                         ///< argv[0] is a path
  std::vector<std::pair<std::string, std::string>> env;  ///< set (an empty value: unset)
  std::string folder;                                    ///< working directory, or none
  int out = -1;     ///< the child's standard output; -1: /dev/null
  int err = -1;     ///< the child's standard error; -1: /dev/null
  int passFd = -1;  ///< handed to the child as descriptor 3
  bool ownGroup = false;
};

/// A helper program to start with argv, and env set.
Spawn Helper(std::vector<std::string> argv,
             std::vector<std::pair<std::string, std::string>> env = {});

/// Starts a process; returns its id, or -1 with the reason in error.
pid_t StartProcess(const Spawn& s, std::string& error);

/// Waits up to seconds for the process to end; true with its status when it has. False too
/// at an end signal, unless told to go on.
bool WaitFor(pid_t pid, double seconds, int& status, OnSignal onSignal = OnSignal::kStop);

/// Runs a helper program to its end, at most seconds long (killed then); returns its exit
/// status, or -1. With output, its standard output is read into it.
int RunHelper(Spawn s, double seconds, std::string* output = nullptr,
              OnSignal onSignal = OnSignal::kStop);

/// Whether the name ends in ".exe", in any case: a Windows program, run under Wine.
bool EndsWithExe(const std::string& name);

}  // namespace posix
