// Commands on POSIX systems. The command runs in a process group of its own, so that at the
// end the group can be killed whole: the command, and whatever it started that stayed in
// the group. A Windows program (".exe") runs under Wine:
// - with the caller's WINEPREFIX when it is set. Only the command's process group is ended
//   then; the prefix's wineserver and any other program running in it are left alone.
// - otherwise in a prefix of our own, made once under $XDG_CACHE_HOME/exchange-inspect/wine
//   (~/.cache when unset). A lock file held for the whole run lets one run at a time use it,
//   so that its wineserver can be ended at the end of each run with everything in it.
// Keys are typed with xdotool into the first window the command shows; without $DISPLAY an
// Xvfb of our own is started for the run and ended after it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <utility>

#include "load.h"
#include "process.h"
#include "text_coding.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v == nullptr ? std::string() : std::string(v);
}

// ---- Starting processes

struct Spawn {
  std::vector<std::string> argv;                             // argv[0] is a path
  std::vector<std::pair<std::string, std::string>> env;      // set (an empty value: unset)
  std::string folder;                                        // working directory, or none
  int out = -1;    // the child's standard output; -1: /dev/null
  int err = -1;    // the child's standard error; -1: /dev/null
  int passFd = -1;  // handed to the child as descriptor 3
  bool ownGroup = false;
};

Spawn Helper(std::vector<std::string> argv, std::vector<std::pair<std::string, std::string>> env = {}) {
  Spawn s;
  s.argv = std::move(argv);
  s.env = std::move(env);
  return s;
}

// Starts a process; returns its id, or -1 with the reason in error.
pid_t StartProcess(const Spawn& s, std::string& error) {
  std::vector<std::string> envText;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    const std::string_view name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& [n, v] : s.env) replaced = replaced || n == name;
    if (!replaced) envText.emplace_back(entry);
  }
  for (const auto& [n, v] : s.env) {
    if (!v.empty()) envText.push_back(std::string(n).append("=").append(v));
  }
  std::vector<char*> argv, envp;
  for (const std::string& a : s.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  // The child reports a failed exec through this pipe; it closes unread when exec works.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    return -1;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    error = std::strerror(errno);
    close(report[0]);
    close(report[1]);
    return -1;
  }
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    int failure = 0;
    if (s.ownGroup && setpgid(0, 0) != 0) failure = errno;
    const int null = open("/dev/null", O_RDWR);
    if (failure == 0 && s.passFd >= 0 && dup2(s.passFd, 3) < 0) failure = errno;
    if (failure == 0 && (dup2(null, 0) < 0 || dup2(s.out >= 0 ? s.out : null, 1) < 0 ||
                         dup2(s.err >= 0 ? s.err : null, 2) < 0))
      failure = errno;
    if (failure == 0 && !s.folder.empty() && chdir(s.folder.c_str()) != 0) failure = errno;
    if (failure == 0) {
      execve(argv[0], argv.data(), envp.data());
      failure = errno;
    }
    [[maybe_unused]] const ssize_t n = write(report[1], &failure, sizeof failure);
    _exit(127);
  }
  close(report[1]);
  int failure = 0;
  ssize_t got;
  do {
    got = read(report[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got > 0) {
    waitpid(pid, nullptr, 0);
    error = s.argv[0] + ": " + std::strerror(failure);
    return -1;
  }
  return pid;
}

// Waits up to seconds for the process to end; true with its status when it has.
bool WaitFor(pid_t pid, double seconds, int& status) {
  const auto start = Clock::now();
  int pauseMs = 1;
  for (;;) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return true;
    if (r < 0 && errno != EINTR) {
      status = 0;
      return true;
    }
    if (Since(start) >= seconds) return false;
    Pause(pauseMs);
    pauseMs = std::min(pauseMs * 2, 20);
  }
}

// Runs a helper program to its end, at most seconds long (killed then); returns its exit
// status, or -1. With output, its standard output is read into it.
int RunHelper(Spawn s, double seconds, std::string* output = nullptr) {
  std::string error;
  int pipeFds[2] = {-1, -1};
  if (output != nullptr) {
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    s.out = pipeFds[1];
  }
  s.ownGroup = true;
  const pid_t pid = StartProcess(s, error);
  if (output != nullptr) close(pipeFds[1]);
  if (pid < 0) {
    if (output != nullptr) close(pipeFds[0]);
    return -1;
  }
  const auto start = Clock::now();
  if (output != nullptr) {
    char buffer[4096];
    for (;;) {
      pollfd p{pipeFds[0], POLLIN, 0};
      const int left = static_cast<int>((seconds - Since(start)) * 1000);
      if (left <= 0 || poll(&p, 1, left) <= 0) break;
      const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      output->append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
  }
  int status = 0;
  if (!WaitFor(pid, std::max(0.0, seconds - Since(start)), status)) {
    kill(-pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool EndsWithExe(const std::string& name) {
  if (name.size() < 4) return false;
  std::string end = name.substr(name.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".exe";
}

// ---- Wine

// The Windows registry settings of our own prefix: each window of a program is a window of
// the X display of its own, placed and focused by Wine (no window manager is needed), so that
// xdotool finds it by its process; Wine's own fonts, and a Japanese face for Japanese text.
constexpr char kPrefixSettings[] =
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"
    "\"Managed\"=\"N\"\r\n"
    "[HKEY_CURRENT_USER\\Software\\Wine\\Fonts]\r\n"
    "\"Path\"=\"Z:\\\\usr\\\\share\\\\wine\\\\fonts\"\r\n"
    "[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"
    "\"MS UI Gothic\"=\"IPAGothic\"\r\n";

class WineSetting {
public:
  ~WineSetting() {
    if (ownPrefix_) EndServer();
    if (lock_ >= 0) close(lock_);
  }

  // Chooses the prefix (and makes ours when it is missing). False with the reason in error.
  bool Prepare(std::string& error) {
    wine_ = FindProgram("wine");
    if (wine_.empty()) {
      error = "a Windows program needs Wine on Linux, and wine is not on PATH";
      return false;
    }
    server_ = FindProgram("wineserver");
    prefix_ = Env("WINEPREFIX");
    if (!prefix_.empty()) return true;
    ownPrefix_ = true;
    std::string cache = Env("XDG_CACHE_HOME");
    if (cache.empty()) {
      const std::string home = Env("HOME");
      if (home.empty()) {
        error = "no WINEPREFIX, and no HOME or XDG_CACHE_HOME for a prefix of our own";
        return false;
      }
      cache = home + "/.cache";
    }
    const fs::path root = fs::path(cache) / "exchange-inspect";
    std::error_code ec;
    fs::create_directories(root, ec);
    lock_ = open((root / "wine.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock_ < 0 || flock(lock_, LOCK_EX) != 0) {
      error = (root / "wine.lock").string() + ": cannot be locked";
      return false;
    }
    prefix_ = (root / "wine").string();
    if (fs::exists(fs::path(prefix_) / "system.reg", ec)) return true;
    return Make(root, error);
  }

  // What the command and every Wine helper runs with.
  std::vector<std::pair<std::string, std::string>> Environment() const {
    std::vector<std::pair<std::string, std::string>> env{{"WINEPREFIX", prefix_}};
    if (Env("WINEDEBUG").empty()) env.emplace_back("WINEDEBUG", "-all");
    return env;
  }
  const std::string& Wine() const { return wine_; }
  bool OwnPrefix() const { return ownPrefix_; }

  // Ends every process of our own prefix and its server.
  void EndServer() {
    if (server_.empty()) return;
    Spawn k = Helper({server_, "-k"}, Environment());
    RunHelper(k, 20);
    Spawn w = Helper({server_, "-w"}, Environment());
    RunHelper(w, 20);
  }

private:
  // Makes the prefix in a folder beside it and renames it into place when it is complete,
  // so that an interrupted run leaves no half-made prefix.
  bool Make(const fs::path& root, std::string& error) {
    Warn("making a Wine prefix for Windows programs in " + prefix_ + " (once; this takes a minute)");
    const fs::path making = root / ("wine.making." + std::to_string(getpid()));
    std::error_code ec;
    fs::remove_all(making, ec);
    std::vector<std::pair<std::string, std::string>> env{
        {"WINEPREFIX", making.string()},
        {"WINEDEBUG", "-all"},
        {"DISPLAY", ""},                       // nothing can pop up
        {"WINEDLLOVERRIDES", "mscoree=;mshtml="}};  // no offer to install .NET or a browser
    const std::string boot = FindProgram("wineboot");
    {
      std::ofstream reg(root / "wine-settings.reg", std::ios::binary | std::ios::trunc);
      reg << kPrefixSettings;
    }
    const bool made =
        !boot.empty() && RunHelper(Helper({boot, "-u"}, env), 600) == 0 &&
        RunHelper(Helper({wine_, "regedit", "/S", (root / "wine-settings.reg").string()}, env), 120) == 0 &&
        (server_.empty() || RunHelper(Helper({server_, "-w"}, env), 120) >= 0);
    fs::remove(root / "wine-settings.reg", ec);
    if (!made || !fs::exists(making / "system.reg", ec)) {
      if (!server_.empty()) RunHelper(Helper({server_, "-k"}, env), 20);
      fs::remove_all(making, ec);
      error = "a Wine prefix could not be made in " + making.string();
      return false;
    }
    fs::rename(making, prefix_, ec);
    if (ec) {
      fs::remove_all(making, ec);
      error = "a Wine prefix could not be put in " + prefix_;
      return false;
    }
    return true;
  }

  std::string wine_, server_, prefix_;
  bool ownPrefix_ = false;
  int lock_ = -1;
};

// ---- A display and typing

// An Xvfb of our own for a run without $DISPLAY.
class OwnDisplay {
public:
  ~OwnDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    if (!WaitFor(pid_, 5, status)) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
  // Starts it; returns ":N", or empty with the reason in error.
  std::string Start(std::string& error) {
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

private:
  pid_t pid_ = -1;
};

// Types the keys into the first window of a process once it is shown, with xdotool.
class Typist {
public:
  Typist(std::string xdotool, std::string display, pid_t pid, std::vector<KeyAction> keys)
      : xdotool_(std::move(xdotool)), display_(std::move(display)), pid_(pid), keys_(std::move(keys)) {
    before_ = VisibleWindows();
    thread_ = std::thread([this] { Work(); });
  }
  ~Typist() { Stop(); }
  // Stops typing (the command has ended) and waits for the thread.
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::string Problem() const {
    if (!problem_.empty() || finished_) return problem_;
    return shown_ ? "the command ended before every key was typed" : "the command showed no window";
  }

private:
  int Xdotool(std::vector<std::string> args, std::string* output = nullptr) {
    args.insert(args.begin(), xdotool_);
    Spawn s = Helper(std::move(args), {{"DISPLAY", display_}});
    return RunHelper(std::move(s), 10, output);
  }
  std::set<std::string> Lines(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty()) lines.insert(line);
    }
    return lines;
  }
  std::set<std::string> VisibleWindows() {
    std::string out;
    Xdotool({"search", "--onlyvisible", "--name", ""}, &out);
    return Lines(out);
  }
  // The command's window: one that carries its process id (Wine and most X programs set it),
  // else one that was not there before it started (a Wine virtual desktop, for instance).
  std::string FindWindow() {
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
  bool Wait(int milliseconds) {
    for (int t = 0; t < milliseconds && !stop_; t += 10) Pause(std::min(10, milliseconds - t));
    return !stop_;
  }
  static std::string KeyName(const KeyAction& k) {
    static const char* const kNames[] = {
        "", "Tab", "Return", "Escape", "space", "BackSpace", "Delete", "Insert", "Home", "End",
        "Prior", "Next", "Up", "Down", "Left", "Right", "F1", "F2", "F3", "F4", "F5", "F6",
        "F7", "F8", "F9", "F10", "F11", "F12"};
    std::string name;
    if (k.ctrl) name += "ctrl+";
    if (k.alt) name += "alt+";
    if (k.shift) name += "shift+";
    if (k.key == NamedKey::Character) {
      name += static_cast<char>(k.character >= 'A' && k.character <= 'Z' ? k.character - 'A' + 'a' : k.character);
    } else {
      name += kNames[static_cast<int>(k.key)];
    }
    return name;
  }
  void Work() {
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
            std::size_t n = (text_coding::IsHighSurrogate(k.text[i]) && i + 1 < k.text.size()) ? 2 : 1;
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

  std::string xdotool_, display_;
  pid_t pid_;
  std::vector<KeyAction> keys_;
  std::set<std::string> before_;
  std::atomic<bool> stop_ = false, shown_ = false, finished_ = false;
  std::string problem_;
  std::thread thread_;
};

}  // namespace

std::string FindProgram(const std::string& name) {
  std::error_code ec;
  if (name.find('/') != std::string::npos) {
    return fs::is_regular_file(name, ec) ? name : std::string();
  }
  const std::string path = Env("PATH");
  std::size_t from = 0;
  while (from <= path.size()) {
    std::size_t to = path.find(':', from);
    if (to == std::string::npos) to = path.size();
    const std::string dir = to == from ? "." : path.substr(from, to - from);
    std::string candidate = dir;
    candidate.append("/").append(name);
    if (fs::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0) return candidate;
    from = to + 1;
  }
  // A file in the current folder named without a path (as "run.sh").
  return fs::is_regular_file(name, ec) ? name : std::string();
}

CommandEnd RunCommand(const CommandStart& start) {
  CommandEnd end;
  Spawn command;
  command.folder = start.folder;
  command.ownGroup = true;
  WineSetting wine;
  const bool underWine = EndsWithExe(start.program);
  if (underWine) {
    if (!wine.Prepare(end.error)) return end;
    command.argv = {wine.Wine(), start.program};
    command.env = wine.Environment();
    // Wine's own output stays out of ours: its server would hold our output open.
  } else {
    command.argv = {start.program};
    command.out = 2;  // the command's output goes to our standard error, beside our report
    command.err = 2;
  }
  command.argv.insert(command.argv.end(), start.arguments.begin(), start.arguments.end());

  OwnDisplay ownDisplay;
  std::string display = Env("DISPLAY");
  std::string xdotool;
  if (!start.keys.empty()) {
    xdotool = FindProgram("xdotool");
    if (xdotool.empty()) {
      end.error = "--keys needs xdotool on Linux, and it is not on PATH";
      return end;
    }
    if (display.empty()) {
      display = ownDisplay.Start(end.error);
      if (display.empty()) return end;
    }
    command.env.emplace_back("DISPLAY", display);
  }

  const auto began = Clock::now();
  const pid_t pid = StartProcess(command, end.error);
  if (pid < 0) return end;
  end.started = true;
  std::unique_ptr<Typist> typist;
  if (!start.keys.empty()) typist = std::make_unique<Typist>(xdotool, display, pid, start.keys);

  int status = 0;
  end.timedOut = !WaitFor(pid, start.timeoutSeconds, status);
  end.seconds = Since(began);
  // Whatever the command started and left in its group ends with it; at the time-out the
  // command too.
  kill(-pid, SIGKILL);
  if (end.timedOut) waitpid(pid, &status, 0);
  if (typist) {
    typist->Stop();
    end.keysProblem = typist->Problem();
  }
  if (!end.timedOut) {
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return end;
}
