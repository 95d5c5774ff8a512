// Processes on POSIX systems: starting them, waiting for them, the end signals and finding a
// program on PATH.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "process.h"
#include "spawn_posix.h"

namespace posix {

double Since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

void Pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// An unset variable and one set to nothing both come back as an empty string, so callers can't
// tell them apart.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v == nullptr ? std::string() : std::string(v);
}

// Zero means no end signal yet. The type is one a signal handler may write, and the waiting loops
// poll it.
volatile std::sig_atomic_t gEndSignal = 0;

Spawn Helper(std::vector<std::string> argv, std::vector<std::pair<std::string, std::string>> env) {
  Spawn s;
  s.argv = std::move(argv);
  s.env = std::move(env);
  return s;
}

// Returns the new pid, which the caller must reap, or -1 with the reason in error. All strings and
// pointer lists are built before fork, because the child must not allocate memory.
pid_t StartProcess(const Spawn& s, std::string& error) {
  std::vector<std::string> envText;
  // Entries in s.env override inherited ones, and an empty value removes the variable: {"LANG",
  // "C"} replaces LANG, {"LANG", ""} drops it.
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
  // These pointers refer into s.argv and envText, so neither may change before execve.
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
    // Input is always /dev/null, so the program reads end of file instead of waiting on a
    // terminal.
    if (failure == 0 && (dup2(null, 0) < 0 || dup2(s.out >= 0 ? s.out : null, 1) < 0 ||
                         dup2(s.err >= 0 ? s.err : null, 2) < 0))
      failure = errno;
    if (failure == 0 && !s.folder.empty() && chdir(s.folder.c_str()) != 0) failure = errno;
    if (failure == 0) {
      // No PATH search happens here, and a relative argv[0] is resolved after the chdir, so
      // against s.folder.
      execve(argv[0], argv.data(), envp.data());
      failure = errno;
    }
    [[maybe_unused]] const ssize_t n = write(report[1], &failure, sizeof failure);
    // Unlike exit, this skips the exit handlers and buffered output inherited from the parent.
    _exit(127);
  }
  // While the parent held this end open, the read below would never see end of file after a
  // working exec.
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

// True means the child is gone; false means time ran out or an end signal came, and the child is
// still unreaped.
bool WaitFor(pid_t pid, double seconds, int& status, OnSignal onSignal) {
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
    // Pauses run 1, 2, 4, 8, 16, then 20 ms, so short runs are noticed quickly and long ones cost
    // little.
    pauseMs = std::min(pauseMs * 2, 20);
  }
}

// Returns the exit code, or -1 if the helper didn't start, was stopped here or died from a signal.
// Text is appended to output, also when the result is -1.
int RunHelper(Spawn s, double seconds, std::string* output, OnSignal onSignal) {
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
      // Slices of at most 100 ms let the loop notice an end signal while the helper is silent.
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
  // Reading and waiting share one limit: of 5 seconds, 3 spent reading leave 2 here.
  if (!WaitFor(pid, std::max(0.0, seconds - Since(start)), status, onSignal)) {
    // The negative pid hits the whole group, which exists because ownGroup was set, so the
    // helper's own children die too.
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

}  // namespace posix

namespace {

namespace fs = std::filesystem;

void OnEndSignal(int signal) {
  // The first signal is kept; later ones don't replace it.
  if (posix::gEndSignal == 0) posix::gEndSignal = signal;
}

}  // namespace

std::string FindProgram(const std::string& name) {
  std::error_code ec;
  if (name.find('/') != std::string::npos) {
    return fs::is_regular_file(name, ec) ? name : std::string();
  }
  const std::string path = posix::Env("PATH");
  std::size_t from = 0;
  // With <=, an empty last entry still counts: "/bin:" gives "/bin", then ".". An empty PATH gives
  // just ".".
  while (from <= path.size()) {
    std::size_t to = path.find(':', from);
    if (to == std::string::npos) to = path.size();
    const std::string dir = to == from ? "." : path.substr(from, to - from);
    std::string candidate = dir;
    candidate.append("/").append(name);
    if (fs::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
    from = to + 1;
  }
  // A file in the current folder named without a path (as "run.sh").
  return fs::is_regular_file(name, ec) ? name : std::string();
}

void CatchEndSignals() {
  // No SA_RESTART is set, so a signal can interrupt a blocking read with EINTR, which StartProcess
  // retries.
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int EndSignal() { return posix::gEndSignal; }
