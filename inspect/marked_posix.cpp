// Finding and ending the processes with the run's mark, through /proc.
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <random>

#include "detail/platform.h"
#include "marked_posix.h"
#include "spawn_posix.h"

namespace posix {

namespace {

namespace fs = std::filesystem;

// A file of /proc, or nothing when it cannot be read; an environment is far smaller than the
// limit.
std::string ReadProcFile(const fs::path& path) {
  return platform::ReadFileBytes(path.u16string(), false, std::size_t{1} << 20)
      .value_or(std::string());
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
  return name.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos,
                      "wineserver") == 0 ||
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

}  // namespace

std::string MakeMark() {
  std::random_device random;
  return "EXCHANGE_INSPECT_RUN=" + std::to_string(getpid()) + "-" + std::to_string(random());
}

std::vector<std::string> EndMarked(const std::string& mark) {
  for (int round = 0; round < 10; ++round) {
    const auto marked = Marked(mark);
    if (marked.empty()) return {};
    for (const auto& [pid, name] : marked) kill(pid, SIGKILL);
    Pause(20 * (round + 1));
  }
  std::vector<std::string> left;
  for (const auto& [pid, name] : Marked(mark))
    left.push_back(std::to_string(pid) + " (" + name + ")");
  return left;
}

}  // namespace posix
