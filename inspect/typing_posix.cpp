// A display and typing on POSIX systems: an Xvfb of our own, and keys typed with xdotool.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "load.h"
#include "process.h"
#include "text_coding.h"
#include "typing_posix.h"

namespace posix {

OwnDisplay::~OwnDisplay() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  if (!WaitFor(pid_, 5, status)) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
}

std::string OwnDisplay::Start(std::string& error) {
  const std::string xvfb = FindProgram("Xvfb");
  if (xvfb.empty()) {
    error = "--keys without $DISPLAY needs Xvfb, and it is not on PATH";
    return {};
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  // Xvfb picks a free display number and writes it to descriptor 3 once it is ready.
  Spawn s = Helper({xvfb, "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
  s.passFd = fds[1];
  s.ownGroup = true;
  pid_ = StartProcess(s, error);
  close(fds[1]);
  std::string number;
  const auto start = Clock::now();
  while (pid_ > 0 && Since(start) < 20) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 200) > 0) {
      char c = 0;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
  }
  close(fds[0]);
  if (number.empty()) {
    error = "Xvfb did not start";
    return {};
  }
  return ":" + number;
}

Typist::Typist(std::string xdotool, std::string display, pid_t pid, std::vector<KeyAction> keys)
    : xdotool_(std::move(xdotool)),
      display_(std::move(display)),
      pid_(pid),
      keys_(std::move(keys)) {
  before_ = VisibleWindows();
  thread_ = std::thread([this] { Work(); });
}

void Typist::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

std::string Typist::Problem() const {
  if (!problem_.empty() || finished_) return problem_;
  return shown_ ? "the command ended before every key was typed" : "the command showed no window";
}

int Typist::Xdotool(std::vector<std::string> args, std::string* output) {
  args.insert(args.begin(), xdotool_);
  Spawn s = Helper(std::move(args), {{"DISPLAY", display_}});
  return RunHelper(std::move(s), 10, output);
}

std::set<std::string> Typist::Lines(const std::string& text) {
  std::set<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.insert(line);
  }
  return lines;
}

std::set<std::string> Typist::VisibleWindows() {
  std::string out;
  Xdotool({"search", "--onlyvisible", "--name", ""}, &out);
  return Lines(out);
}
// The command's window: one that carries its process id (Wine and most X programs set it),
// else one that was not there before it started (a Wine virtual desktop, for instance).
std::string Typist::FindWindow() {
  std::string out;
  Xdotool({"search", "--onlyvisible", "--pid", std::to_string(pid_)}, &out);
  std::set<std::string> found = Lines(out);
  if (found.empty()) {
    for (const std::string& w : VisibleWindows()) {
      if (before_.count(w) == 0) found.insert(w);
    }
  }
  return found.empty() ? std::string() : *found.begin();
}

bool Typist::Wait(int milliseconds) {
  for (int t = 0; t < milliseconds && !stop_; t += 10) Pause(std::min(10, milliseconds - t));
  return !stop_;
}

std::string Typist::KeyName(const KeyAction& k) {
  static const char* const kNames[] = {
      "",      "Tab",  "Return", "Escape", "space", "BackSpace", "Delete", "Insert", "Home", "End",
      "Prior", "Next", "Up",     "Down",   "Left",  "Right",     "F1",     "F2",     "F3",   "F4",
      "F5",    "F6",   "F7",     "F8",     "F9",    "F10",       "F11",    "F12"};
  std::string name;
  if (k.ctrl) name += "ctrl+";
  if (k.alt) name += "alt+";
  if (k.shift) name += "shift+";
  if (k.key == NamedKey::Character) {
    name += static_cast<char>(k.character >= 'A' && k.character <= 'Z' ? k.character - 'A' + 'a'
                                                                       : k.character);
  } else {
    name += kNames[static_cast<int>(k.key)];
  }
  return name;
}

void Typist::Work() {
  std::string window;
  while (window.empty()) {
    if (!Wait(100)) return;
    window = FindWindow();
  }
  shown_ = true;
  // Input that reaches a window before its program reads messages is lost: give it a
  // moment after the window is shown.
  if (!Wait(500)) return;
  Xdotool({"windowfocus", "--sync", window});
  std::size_t typed = 0;
  for (const KeyAction& k : keys_) {
    if (stop_) break;
    ++typed;
    int status = 0;
    switch (k.kind) {
      case KeyAction::Wait:
        Wait(k.milliseconds);
        break;
      case KeyAction::Key:
        status = Xdotool({"key", "--clearmodifiers", KeyName(k)});
        break;
      case KeyAction::Text:
        // Characters beyond ASCII are typed one at a time with a pause: xdotool maps each
        // to a spare key code just before it presses it, and a program that has not yet
        // read the new mapping (Wine, for one) misses that character. The pause lets it
        // catch up before the next one; the first can still be lost.
        std::u16string ascii;
        const auto typeAscii = [&] {
          if (!ascii.empty()) status |= Xdotool({"type", "--delay", "30", "--", Utf8(ascii)});
          ascii.clear();
        };
        for (std::size_t i = 0; i < k.text.size() && !stop_; ++i) {
          if (k.text[i] < 0x80) {
            ascii += k.text[i];
            continue;
          }
          typeAscii();
          std::size_t n =
              (text_coding::IsHighSurrogate(k.text[i]) && i + 1 < k.text.size()) ? 2 : 1;
          status |= Xdotool({"type", "--", Utf8(k.text.substr(i, n))});
          i += n - 1;
          Wait(150);
        }
        typeAscii();
        break;
    }
    if (status != 0 && problem_.empty()) problem_ = "xdotool could not type every key";
    Wait(30);
  }
  finished_ = typed == keys_.size();
}

}  // namespace posix

bool HasDisplay() { return !posix::Env("DISPLAY").empty(); }

bool TypingMayLoseCharacters() { return true; }
