// Commands on POSIX systems. The command runs in a process group of its own, so that at the
// end the group can be killed whole: the command, and whatever it started that stayed in
// the group. It also carries a mark in its environment, which everything it starts
// inherits: at the end every process of ours with the mark is ended too, one that left the
// group (setsid) or a program that Wine started for it among them. A Windows program
// (".exe") runs under Wine:
// - with the caller's WINEPREFIX when it is set (made first, outside the command's time,
//   when it does not exist). The processes with the mark are ended then, save Wine's own
//   services of the prefix; its wineserver and the programs in it that the run did not
//   start are left alone.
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
#include <locale.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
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

// The first of Ctrl-C, SIGTERM and SIGHUP since CatchEndSignals; every wait ends at it.
volatile std::sig_atomic_t gEndSignal = 0;

void OnEndSignal(int signal) {
  if (gEndSignal == 0) gEndSignal = signal;
}

// Whether a wait stops at an end signal: a cleaning-up step goes on regardless.
enum class OnSignal { kStop, kGoOn };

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

// Waits up to seconds for the process to end; true with its status when it has. False too
// at an end signal, unless told to go on.
bool WaitFor(pid_t pid, double seconds, int& status, OnSignal onSignal = OnSignal::kStop) {
  const auto start = Clock::now();
  int pauseMs = 1;
  for (;;) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return true;
    if (r < 0 && errno != EINTR) {
      status = 0;
      return true;
    }
    if (Since(start) >= seconds || (gEndSignal != 0 && onSignal == OnSignal::kStop)) return false;
    Pause(pauseMs);
    pauseMs = std::min(pauseMs * 2, 20);
  }
}

// Runs a helper program to its end, at most seconds long (killed then); returns its exit
// status, or -1. With output, its standard output is read into it.
int RunHelper(Spawn s, double seconds, std::string* output = nullptr,
              OnSignal onSignal = OnSignal::kStop) {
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
      if (left <= 0 || poll(&p, 1, std::min(left, 100)) < 0) break;
      if (gEndSignal != 0 && onSignal == OnSignal::kStop) break;
      if ((p.revents & (POLLIN | POLLHUP)) == 0) continue;
      const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      output->append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
  }
  int status = 0;
  if (!WaitFor(pid, std::max(0.0, seconds - Since(start)), status, onSignal)) {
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

// The environment of a prefix being made: nothing can pop up, and no offer to install .NET
// or a browser.
std::vector<std::pair<std::string, std::string>> BootEnvironment(const std::string& prefix) {
  return {{"WINEPREFIX", prefix}, {"WINEDEBUG", "-all"}, {"DISPLAY", ""},
          {"WINEDLLOVERRIDES", "mscoree=;mshtml="}};
}

class WineSetting {
public:
  ~WineSetting() {
    if (ownPrefix_) EndServer();
    if (lock_ >= 0) close(lock_);
  }

  // Chooses the prefix and makes it when it is missing: ours, or the caller's. A wait for
  // another run that uses our prefix is taken from budget (seconds). False with the reason
  // in error.
  bool Prepare(std::string& error, double& budget) {
    wine_ = FindProgram("wine");
    if (wine_.empty()) {
      error = "a Windows program needs Wine on Linux, and wine is not on PATH";
      return false;
    }
    server_ = FindProgram("wineserver");
    prefix_ = Env("WINEPREFIX");
    std::error_code ec;
    if (!prefix_.empty()) {
      if (fs::exists(fs::path(prefix_) / "system.reg", ec)) return true;
      return MakeTheirs(error);
    }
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
    fs::create_directories(root, ec);
    prefix_ = (root / "wine").string();
    if (!Lock(root, error, budget)) return false;
    RemoveHalfMade(root);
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
  void EndServer() { EndServerOf(prefix_); }

private:
  // Ends every process of a prefix and its server, at an end signal too.
  void EndServerOf(const std::string& prefix) {
    if (server_.empty()) return;
    RunHelper(Helper({server_, "-k"}, {{"WINEPREFIX", prefix}}), 20, nullptr, OnSignal::kGoOn);
    RunHelper(Helper({server_, "-w"}, {{"WINEPREFIX", prefix}}), 20, nullptr, OnSignal::kGoOn);
  }

  // Takes the lock that lets one run at a time use our prefix. Another run holding it is
  // waited for, said, and counted in budget.
  bool Lock(const fs::path& root, std::string& error, double& budget) {
    const std::string name = (root / "wine.lock").string();
    lock_ = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock_ < 0) {
      error = name + ": cannot be opened";
      return false;
    }
    if (flock(lock_, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK) {
      error = name + ": cannot be locked";
      return false;
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", budget);
    Warn("another run is using the Wine prefix in " + prefix_ +
         ": waiting for it to end, within the --timeout of " + seconds + " s");
    const auto began = Clock::now();
    while (flock(lock_, LOCK_EX | LOCK_NB) != 0) {
      if (gEndSignal != 0) {
        error = "ended while waiting for another run to leave the Wine prefix";
        return false;
      }
      if (Since(began) >= budget) {
        error = "another run used the Wine prefix in " + prefix_ + " for the whole --timeout of " +
                seconds + " s";
        return false;
      }
      Pause(50);
    }
    budget -= Since(began);
    return true;
  }

  // A prefix that a run ended while making it left behind (one killed outright): its
  // processes are ended and the folder removed. Only the lock holder makes a prefix, so
  // every such folder is one of these.
  void RemoveHalfMade(const fs::path& root) {
    std::error_code ec;
    std::vector<fs::path> left;
    for (const fs::directory_entry& e : fs::directory_iterator(root, ec)) {
      if (e.path().filename().string().rfind("wine.making.", 0) == 0) left.push_back(e.path());
    }
    for (const fs::path& p : left) {
      Warn("removing " + p.string() + ", a Wine prefix that an earlier run left half made");
      EndServerOf(p.string());
      fs::remove_all(p, ec);
    }
  }

  // Runs wineboot in a new prefix and waits for its server to end. False when it failed or
  // an end signal came; the prefix's processes are ended then.
  bool Boot(const std::string& prefix, const std::string& settings) {
    const auto env = BootEnvironment(prefix);
    const std::string boot = FindProgram("wineboot");
    const bool made =
        !boot.empty() && RunHelper(Helper({boot, "-u"}, env), 600) == 0 &&
        (settings.empty() || RunHelper(Helper({wine_, "regedit", "/S", settings}, env), 120) == 0) &&
        (server_.empty() || RunHelper(Helper({server_, "-w"}, env), 120) >= 0) && gEndSignal == 0;
    std::error_code ec;
    if (!made || !fs::exists(fs::path(prefix) / "system.reg", ec)) {
      EndServerOf(prefix);
      return false;
    }
    return true;
  }

  // Makes our prefix in a folder beside it and renames it into place when it is complete,
  // so that an interrupted run leaves no half-made prefix.
  bool Make(const fs::path& root, std::string& error) {
    Warn("making a Wine prefix for Windows programs in " + prefix_ + " (once; this takes a minute)");
    const fs::path making = root / ("wine.making." + std::to_string(getpid()));
    std::error_code ec;
    fs::remove_all(making, ec);
    const fs::path settings = root / "wine-settings.reg";
    {
      std::ofstream reg(settings, std::ios::binary | std::ios::trunc);
      reg << kPrefixSettings;
    }
    const bool made = Boot(making.string(), settings.string());
    fs::remove(settings, ec);
    if (!made) {
      fs::remove_all(making, ec);
      error = gEndSignal != 0 ? "ended while making the Wine prefix; nothing of it is left"
                              : "a Wine prefix could not be made in " + making.string();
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

  // Makes the caller's $WINEPREFIX, which does not exist yet, before the command starts, so
  // that its making does not count in the command's time. A folder that was not there
  // before is removed again when the making fails.
  bool MakeTheirs(std::string& error) {
    Warn("making the Wine prefix " + prefix_ + " ($WINEPREFIX) before the command starts");
    std::error_code ec;
    const bool existed = fs::exists(prefix_, ec);
    if (Boot(prefix_, "")) return true;
    if (!existed) fs::remove_all(prefix_, ec);
    error = gEndSignal != 0 ? "ended while making the Wine prefix " + prefix_
                            : "the Wine prefix " + prefix_ + " could not be made";
    return false;
  }

  std::string wine_, server_, prefix_;
  bool ownPrefix_ = false;
  int lock_ = -1;
};

// ---- Processes with the run's mark

// The environment entry that marks the command and whatever it starts.
std::string MakeMark() {
  std::random_device random;
  return "EXCHANGE_INSPECT_RUN=" + std::to_string(getpid()) + "-" + std::to_string(random());
}

std::string ReadProcFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  char buffer[4096];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > (1u << 20)) break;  // an environment is far smaller
  }
  return text;
}

// Wine's own processes of a prefix, which its wineserver starts for every program and ends
// when it ends: left alone in a prefix that is not ours.
bool IsWineService(const std::string& command) {
  std::string name = command.substr(0, command.find('\0'));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const char* const kServices[] = {"services.exe", "winedevice.exe", "plugplay.exe",
                                          "svchost.exe",  "rpcss.exe",      "explorer.exe",
                                          "wineboot.exe"};
  // Wine shows a Windows program's whole command line, arguments after blanks.
  const std::string program = name.substr(0, name.find(' '));
  for (const char* service : kServices) {
    for (const char* folder : {"c:\\windows\\system32\\", "c:\\windows\\syswow64\\"}) {
      if (program == std::string(folder) + service) return true;
    }
  }
  const std::size_t slash = name.rfind('/');
  return name.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, "wineserver") == 0 ||
         name.find("/wineserver") != std::string::npos;
}

// The processes of ours (not this one) whose environment holds mark, Wine's services left
// out: each as its id and its name.
std::vector<std::pair<pid_t, std::string>> Marked(const std::string& mark) {
  std::vector<std::pair<pid_t, std::string>> found;
  std::error_code ec;
  const std::string entry = mark + '\0';
  for (const fs::directory_entry& e : fs::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    if (pid == getpid()) continue;
    const std::string env = ReadProcFile(e.path() / "environ");
    const std::size_t at = env.find(entry);
    if (at == std::string::npos || (at > 0 && env[at - 1] != '\0')) continue;
    if (IsWineService(ReadProcFile(e.path() / "cmdline"))) continue;
    std::string comm = ReadProcFile(e.path() / "comm");
    while (!comm.empty() && comm.back() == '\n') comm.pop_back();
    found.emplace_back(pid, comm);
  }
  return found;
}

// Ends every process with the mark, over a few rounds (one may start another meanwhile);
// returns those still there afterwards.
std::vector<std::string> EndMarked(const std::string& mark) {
  for (int round = 0; round < 10; ++round) {
    const auto marked = Marked(mark);
    if (marked.empty()) return {};
    for (const auto& [pid, name] : marked) kill(pid, SIGKILL);
    Pause(20 * (round + 1));
  }
  std::vector<std::string> left;
  for (const auto& [pid, name] : Marked(mark)) left.push_back(std::to_string(pid) + " (" + name + ")");
  return left;
}

// Whether a Windows program is a 32-bit x86 one (its PE header says machine 0x14C).
bool Is32BitWindowsProgram(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char dos[64] = {};
  if (!in.read(reinterpret_cast<char*>(dos), sizeof dos) || dos[0] != 'M' || dos[1] != 'Z') return false;
  const std::uint32_t at = dos[60] | dos[61] << 8 | dos[62] << 16 | static_cast<std::uint32_t>(dos[63]) << 24;
  unsigned char pe[6] = {};
  in.seekg(at);
  if (!in.read(reinterpret_cast<char*>(pe), sizeof pe) || pe[0] != 'P' || pe[1] != 'E' || pe[2] || pe[3])
    return false;
  return (pe[4] | pe[5] << 8) == 0x14C;
}

// Whether this machine runs 32-bit x86 Linux programs, which Wine's loader for 32-bit
// Windows programs is: the smallest such program (an ELF header, one segment, exit(0)),
// written into folder and started. Only a kernel that refuses its format ("Exec format
// error") says no; any other trouble (a folder on a noexec mount) leaves it to Wine.
bool Runs32BitPrograms(const std::string& folder) {
  static const unsigned char kProbe[] = {
      0x7F, 'E', 'L', 'F', 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      2, 0, 3, 0, 1, 0, 0, 0, 0x54, 0x80, 0x04, 0x08, 0x34, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0x34, 0, 0x20, 0, 1, 0, 0, 0, 0, 0, 0, 0,
      1, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x04, 0x08, 0, 0x80, 0x04, 0x08, 0x5D, 0, 0, 0, 0x5D, 0,
      0, 0, 5, 0, 0, 0, 0, 0x10, 0, 0,
      0x31, 0xDB, 0xB8, 1, 0, 0, 0, 0xCD, 0x80};
  const fs::path probe = fs::path(folder) / ".exchange-inspect-probe-32";
  {
    std::ofstream out(probe, std::ios::binary);
    out.write(reinterpret_cast<const char*>(kProbe), sizeof kProbe);
    if (!out.flush()) return true;  // no answer: let Wine try
  }
  std::error_code ec;
  fs::permissions(probe, fs::perms::owner_all, ec);
  std::string error;
  const pid_t pid = StartProcess(Helper({probe.string()}), error);
  int status = 0;
  if (pid > 0 && !WaitFor(pid, 10, status, OnSignal::kGoOn)) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  fs::remove(probe, ec);
  const std::string refused = std::strerror(ENOEXEC);
  return pid > 0 || error.size() < refused.size() ||
         error.compare(error.size() - refused.size(), refused.size(), refused) != 0;
}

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

void CatchEndSignals() {
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int EndSignal() { return gEndSignal; }

CommandEnd RunCommand(const CommandStart& start) {
  CommandEnd end;
  Spawn command;
  command.folder = start.folder;
  command.ownGroup = true;
  WineSetting wine;
  double budget = start.timeoutSeconds;
  const bool underWine = EndsWithExe(start.program);
  if (underWine) {
    if (Is32BitWindowsProgram(start.program) && !Runs32BitPrograms(start.folder)) {
      end.error = "it is a 32-bit Windows program, and this machine does not run 32-bit x86 "
                  "programs, which Wine needs for one (its wine32 loader is such a program)";
      return end;
    }
    const bool prepared = wine.Prepare(end.error, budget);
    end.endSignal = gEndSignal;
    if (!prepared || end.endSignal != 0) return end;
    command.argv = {wine.Wine(), start.program};
    command.env = wine.Environment();
    // Wine's own output stays out of ours: its server would hold our output open.
  } else {
    command.argv = {start.program};
    command.out = 2;  // the command's output goes to our standard error, beside our report
    command.err = 2;
  }
  command.argv.insert(command.argv.end(), start.arguments.begin(), start.arguments.end());
  const std::string mark = MakeMark();
  command.env.emplace_back(mark.substr(0, mark.find('=')), mark.substr(mark.find('=') + 1));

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
  const bool ended = WaitFor(pid, budget, status);
  end.seconds = Since(began);
  end.endSignal = ended ? 0 : static_cast<int>(gEndSignal);
  end.timedOut = !ended && end.endSignal == 0;
  // Whatever the command started and left in its group, or elsewhere with the mark, ends
  // with it; at the time-out or an end signal the command too.
  kill(-pid, SIGKILL);
  if (!ended) waitpid(pid, &status, 0);
  end.survivors = EndMarked(mark);
  if (typist) {
    typist->Stop();
    end.keysProblem = typist->Problem();
  }
  if (ended) {
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return end;
}

unsigned CommandCodePage(const std::string& program, std::string& why) {
  if (!EndsWithExe(program)) return 0;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const std::string value = Env(name);
    if (value.empty()) continue;
    // Wine calls setlocale: a locale that is not installed counts as none.
    const locale_t installed = newlocale(LC_CTYPE_MASK, value.c_str(), locale_t{});
    if (installed != locale_t{}) freelocale(installed);
    const bool japanese = value.rfind("ja", 0) == 0 && (value.size() == 2 || value[2] == '_' || value[2] == '.');
    why = "Wine's, from " + std::string(name) + "=" + value +
          (installed == locale_t{} ? " (not installed here)" : "");
    return japanese && installed != locale_t{} ? 932 : 1252;
  }
  why = "Wine's, with no locale set";
  return 1252;
}

bool HasDisplay() { return !Env("DISPLAY").empty(); }

bool TypingMayLoseCharacters() { return true; }
