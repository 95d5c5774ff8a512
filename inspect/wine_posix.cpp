// Windows programs under Wine on POSIX systems: the prefix they run in, and what this
// machine can run.
#include <fcntl.h>
#include <locale.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "load.h"
#include "process.h"
#include "wine_posix.h"

namespace posix {

namespace {

namespace fs = std::filesystem;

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
  return {{"WINEPREFIX", prefix},
          {"WINEDEBUG", "-all"},
          {"DISPLAY", ""},
          {"WINEDLLOVERRIDES", "mscoree=;mshtml="}};
}

}  // namespace

WineSetting::~WineSetting() {
  if (ownPrefix_) EndServer();
  if (lock_ >= 0) close(lock_);
}

bool WineSetting::Prepare(std::string& error, double& budget) {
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

// Ends every process of a prefix and its server, at an end signal too.
void WineSetting::EndServerOf(const std::string& prefix) {
  if (server_.empty()) return;
  RunHelper(Helper({server_, "-k"}, {{"WINEPREFIX", prefix}}), 20, nullptr, OnSignal::kGoOn);
  RunHelper(Helper({server_, "-w"}, {{"WINEPREFIX", prefix}}), 20, nullptr, OnSignal::kGoOn);
}

// Takes the lock that lets one run at a time use our prefix. Another run holding it is
// waited for, said, and counted in budget.
bool WineSetting::Lock(const fs::path& root, std::string& error, double& budget) {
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
void WineSetting::RemoveHalfMade(const fs::path& root) {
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
bool WineSetting::Boot(const std::string& prefix, const std::string& settings) {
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
bool WineSetting::Make(const fs::path& root, std::string& error) {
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
bool WineSetting::MakeTheirs(std::string& error) {
  Warn("making the Wine prefix " + prefix_ + " ($WINEPREFIX) before the command starts");
  std::error_code ec;
  const bool existed = fs::exists(prefix_, ec);
  if (Boot(prefix_, "")) return true;
  if (!existed) fs::remove_all(prefix_, ec);
  error = gEndSignal != 0 ? "ended while making the Wine prefix " + prefix_
                          : "the Wine prefix " + prefix_ + " could not be made";
  return false;
}

bool Is32BitWindowsProgram(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char dos[64] = {};
  if (!in.read(reinterpret_cast<char*>(dos), sizeof dos) || dos[0] != 'M' || dos[1] != 'Z')
    return false;
  const std::uint32_t at =
      dos[60] | dos[61] << 8 | dos[62] << 16 | static_cast<std::uint32_t>(dos[63]) << 24;
  unsigned char pe[6] = {};
  in.seekg(at);
  if (!in.read(reinterpret_cast<char*>(pe), sizeof pe) || pe[0] != 'P' || pe[1] != 'E' || pe[2] ||
      pe[3])
    return false;
  return (pe[4] | pe[5] << 8) == 0x14C;
}

// Whether this machine runs 32-bit x86 Linux programs, which Wine's loader for 32-bit
// Windows programs is: the smallest such program (an ELF header, one segment, exit(0)),
// written into folder and started. Only a kernel that refuses its format ("Exec format
// error") says no; any other trouble (a folder on a noexec mount) leaves it to Wine.
bool Runs32BitPrograms(const std::string& folder) {
  static const unsigned char kProbe[] = {
      0x7F, 'E',  'L',  'F',  1,    1,    1,    0,    0,    0, 0, 0,    0,    0, 0, 0, 2, 0, 3, 0,
      1,    0,    0,    0,    0x54, 0x80, 0x04, 0x08, 0x34, 0, 0, 0,    0,    0, 0, 0, 0, 0, 0, 0,
      0x34, 0,    0x20, 0,    1,    0,    0,    0,    0,    0, 0, 0,    1,    0, 0, 0, 0, 0, 0, 0,
      0,    0x80, 0x04, 0x08, 0,    0x80, 0x04, 0x08, 0x5D, 0, 0, 0,    0x5D, 0, 0, 0, 5, 0, 0, 0,
      0,    0x10, 0,    0,    0x31, 0xDB, 0xB8, 1,    0,    0, 0, 0xCD, 0x80};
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

}  // namespace posix

unsigned CommandCodePage(const std::string& program, std::string& why) {
  if (!posix::EndsWithExe(program)) return 0;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const std::string value = posix::Env(name);
    if (value.empty()) continue;
    // Wine calls setlocale: a locale that is not installed counts as none.
    const locale_t installed = newlocale(LC_CTYPE_MASK, value.c_str(), locale_t{});
    if (installed != locale_t{}) freelocale(installed);
    const bool japanese =
        value.rfind("ja", 0) == 0 && (value.size() == 2 || value[2] == '_' || value[2] == '.');
    why = "Wine's, from " + std::string(name) + "=" + value +
          (installed == locale_t{} ? " (not installed here)" : "");
    return japanese && installed != locale_t{} ? 932 : 1252;
  }
  why = "Wine's, with no locale set";
  return 1252;
}
