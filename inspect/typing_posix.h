// A display and typing on POSIX systems (typing_posix.cpp).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "keys.h"
#include "spawn_posix.h"

namespace posix {

/// An Xvfb of our own for a run without $DISPLAY, ended with the object.
class OwnDisplay {
public:
  OwnDisplay() = default;
  OwnDisplay(const OwnDisplay&) = delete;
  OwnDisplay& operator=(const OwnDisplay&) = delete;
  ~OwnDisplay();
  /// Starts it; returns ":N", or empty with the reason in error.
  std::string Start(std::string& error);

private:
  pid_t pid_ = -1;
};

/// Types the keys into the first window of a process once it is shown, with xdotool, on a
/// thread of its own from construction until Stop.
class Typist {
public:
  Typist(std::string xdotool, std::string display, pid_t pid, std::vector<KeyAction> keys);
  Typist(const Typist&) = delete;
  Typist& operator=(const Typist&) = delete;
  ~Typist() { Stop(); }
  /// Stops typing (the command has ended) and waits for the thread.
  void Stop();
  /// Why not every key was typed; empty when every one was.
  std::string Problem() const;

private:
  int Xdotool(std::vector<std::string> args, std::string* output = nullptr);
  std::set<std::string> Lines(const std::string& text);
  std::set<std::string> VisibleWindows();
  std::string FindWindow();
  bool Wait(int milliseconds);
  static std::string KeyName(const KeyAction& k);
  void Work();

  std::string xdotool_, display_;
  pid_t pid_;
  std::vector<KeyAction> keys_;
  std::set<std::string> before_;
  std::atomic<bool> stop_ = false, shown_ = false, finished_ = false;
  std::string problem_;
  std::thread thread_;
};

}  // namespace posix
