// Commands on Windows. The command is created suspended, put into a job object that ends
// every process in it when its handle closes, and only then let run: whatever it starts is in
// the job too, and the whole tree ends at the time-out (or when the command has ended and
// left something running). For a job that does not hold everything the command starts
// (under Wine it may not), the processes descended from the command are ended one by one too. Keys
// go to the first visible window of a process in the job, through SendInput, with that window made
// the foreground window first.
#include <windows.h>
// After windows.h, whose types it uses.
#include <tlhelp32.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <map>
#include <set>
#include <thread>

#include "load.h"
#include "process.h"

namespace {

using Clock = std::chrono::steady_clock;

std::wstring Wide(const std::string& utf8) {
  const std::u16string u = Utf16(utf8);
  return std::wstring(u.begin(), u.end());
}
std::string Narrow(const std::wstring& wide) {
  return Utf8(std::u16string(wide.begin(), wide.end()));
}

std::string LastError() {
  wchar_t* text = nullptr;
  const DWORD code = GetLastError();
  FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = text != nullptr ? text : L"";
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r'))
    message.pop_back();
  return message.empty() ? "error " + std::to_string(code) : Narrow(message);
}

// One argument as the C run time's command-line parser (CommandLineToArgvW) reads it back.
void AppendQuoted(std::wstring& line, const std::wstring& arg) {
  if (!line.empty()) line += L' ';
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');  // before the closing quote
  line += L'"';
}

struct Handle {
  HANDLE h = nullptr;
  ~Handle() {
    if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

// The first end signal since CatchEndSignals: Ctrl-C or Ctrl-Break as SIGINT, the console
// closed or the session ending as SIGTERM.
std::atomic<int> gEndSignal = 0;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  int expected = 0;
  gEndSignal.compare_exchange_strong(
      expected, event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM);
  return TRUE;
}

// ---- The command's descendants

// Every process descended from root (by the parent ids of one snapshot), root left out.
std::set<DWORD> Descendants(DWORD root) {
  std::multimap<DWORD, DWORD> children;
  Handle snapshot{CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)};
  if (snapshot.h == INVALID_HANDLE_VALUE) return {};
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.h, &entry); more;
       more = Process32NextW(snapshot.h, &entry)) {
    if (entry.th32ProcessID != entry.th32ParentProcessID)
      children.emplace(entry.th32ParentProcessID, entry.th32ProcessID);
  }
  std::set<DWORD> found;
  std::vector<DWORD> todo{root};
  while (!todo.empty()) {
    const DWORD parent = todo.back();
    todo.pop_back();
    const auto [from, to] = children.equal_range(parent);
    for (auto it = from; it != to; ++it) {
      if (found.insert(it->second).second) todo.push_back(it->second);
    }
  }
  return found;
}

// Ends the processes descended from root over a few rounds; returns those still there.
std::vector<std::string> EndDescendants(DWORD root) {
  std::set<DWORD> left;
  for (int round = 0; round < 10; ++round) {
    left = Descendants(root);
    if (left.empty()) return {};
    for (const DWORD pid : left) {
      Handle p{OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)};
      if (p.h == nullptr) continue;
      TerminateProcess(p.h, 1);
      WaitForSingleObject(p.h, 1000);
    }
  }
  std::vector<std::string> survivors;
  for (const DWORD pid : Descendants(root)) survivors.push_back(std::to_string(pid));
  return survivors;
}

// ---- Typing

// The first visible top-level window of a process in the job.
struct WindowSearch {
  HANDLE job;
  DWORD process;
  HWND found = nullptr;
};

bool InJob(HANDLE job, DWORD pid, DWORD process) {
  if (pid == process) return true;
  if (job == nullptr) return false;
  struct {
    JOBOBJECT_BASIC_PROCESS_ID_LIST list;
    ULONG_PTR more[255];
  } ids{};
  ids.list.NumberOfAssignedProcesses = 256;
  if (!QueryInformationJobObject(job, JobObjectBasicProcessIdList, &ids, sizeof ids, nullptr))
    return false;
  for (DWORD i = 0; i < ids.list.NumberOfProcessIdsInList && i < 256; ++i) {
    if (ids.list.ProcessIdList[i] == pid) return true;
  }
  return false;
}

BOOL CALLBACK TakeWindow(HWND window, LPARAM param) {
  auto* s = reinterpret_cast<WindowSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (IsWindowVisible(window) && GetWindow(window, GW_OWNER) == nullptr &&
      InJob(s->job, pid, s->process)) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

// Makes the window the one that takes the keyboard: from another process this needs the
// two threads' input joined for the moment.
void BringForward(HWND window) {
  const DWORD own = GetCurrentThreadId();
  const DWORD its = GetWindowThreadProcessId(window, nullptr);
  const bool attached = its != own && AttachThreadInput(own, its, TRUE);
  SetForegroundWindow(window);
  BringWindowToTop(window);
  if (GetForegroundWindow() == window && GetFocus() == nullptr) SetFocus(window);
  if (attached) AttachThreadInput(own, its, FALSE);
}

INPUT KeyInput(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  switch (vk) {
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
      in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
      break;
    default:
      break;
  }
  return in;
}

WORD VirtualKey(const KeyAction& k) {
  constexpr WORD kKeys[] = {0,         VK_TAB,    VK_RETURN, VK_ESCAPE, VK_SPACE, VK_BACK,
                            VK_DELETE, VK_INSERT, VK_HOME,   VK_END,    VK_PRIOR, VK_NEXT,
                            VK_UP,     VK_DOWN,   VK_LEFT,   VK_RIGHT};
  const int n = static_cast<int>(k.key);
  if (k.key == NamedKey::Character) return static_cast<WORD>(k.character);  // 'A'..'Z', '0'..'9'
  if (n < static_cast<int>(std::size(kKeys))) return kKeys[n];
  return static_cast<WORD>(VK_F1 + (n - static_cast<int>(NamedKey::F1)));
}

// Sends one action's input; false when the system took none of it.
bool Send(const KeyAction& k) {
  std::vector<INPUT> inputs;
  if (k.kind == KeyAction::Text) {
    for (const char16_t unit : k.text) {
      for (const bool up : {false, true}) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wScan = unit;
        in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
        inputs.push_back(in);
      }
    }
  } else {
    std::vector<WORD> held;
    if (k.ctrl) held.push_back(VK_CONTROL);
    if (k.alt) held.push_back(VK_MENU);
    if (k.shift) held.push_back(VK_SHIFT);
    for (const WORD vk : held) inputs.push_back(KeyInput(vk, false));
    inputs.push_back(KeyInput(VirtualKey(k), false));
    inputs.push_back(KeyInput(VirtualKey(k), true));
    for (auto it = held.rbegin(); it != held.rend(); ++it) inputs.push_back(KeyInput(*it, true));
  }
  return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

// Types the keys into the first visible window of a process in the job once it is shown,
// one step at a time between the waits for the command's end.
class Typist {
public:
  Typist(HANDLE job, DWORD process, const std::vector<KeyAction>& keys)
      : job_(job), process_(process), keys_(keys) {}
  bool Finished() const { return next_ >= keys_.size(); }
  // Looks for the window, or types the next action into it, with left seconds of the
  // command's time left; returns how many milliseconds to wait for the command's end
  // before the next step.
  DWORD Step(double left) {
    if (window_ == nullptr || !IsWindow(window_)) {
      WindowSearch search{job_, process_};
      EnumWindows(TakeWindow, reinterpret_cast<LPARAM>(&search));
      window_ = search.found;
      if (window_ == nullptr) return 50;
      // Input that reaches a window before its program reads messages is lost: wait until
      // it reads them, and a moment more.
      DWORD pid = 0;
      GetWindowThreadProcessId(window_, &pid);
      Handle owner{OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid)};
      if (owner.h != nullptr)
        WaitForInputIdle(owner.h, static_cast<DWORD>(std::min(left, 10.0) * 1000));
      DWORD_PTR result = 0;
      SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
      return 300;
    }
    const KeyAction& k = keys_[next_++];
    if (k.kind == KeyAction::Wait)
      return static_cast<DWORD>(std::min<double>(k.milliseconds, left * 1000));
    BringForward(window_);
    if (!Send(k) && problem_.empty()) problem_ = "SendInput took not every key: " + LastError();
    return 50;
  }
  // Why not every key was typed, once the command has ended; empty when every one was.
  std::string Problem() const {
    if (!problem_.empty() || Finished()) return problem_;
    return window_ == nullptr ? "the command showed no window"
                              : "the command ended before every key was typed";
  }

private:
  HANDLE job_;
  DWORD process_;
  const std::vector<KeyAction>& keys_;
  std::size_t next_ = 0;
  HWND window_ = nullptr;
  std::string problem_;
};

}  // namespace

std::string FindProgram(const std::string& name) {
  const std::wstring wide = Wide(name);
  if (wide.find_first_of(L"/\\:") != std::wstring::npos) {
    const DWORD a = GetFileAttributesW(wide.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0 ? name
                                                                               : std::string();
  }
  std::wstring found(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD n = SearchPathW(nullptr, wide.c_str(), L".exe", static_cast<DWORD>(found.size()),
                                found.data(), nullptr);
    if (n == 0) return {};
    if (n < found.size()) {
      found.resize(n);
      const DWORD a = GetFileAttributesW(found.c_str());
      return (a & FILE_ATTRIBUTE_DIRECTORY) == 0 ? Narrow(found) : std::string();
    }
    found.assign(n, L'\0');
  }
  return {};
}

void CatchEndSignals() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

int EndSignal() { return gEndSignal; }

namespace {

// A job object that ends every process in it when its handle closes; null when the system
// gives none.
HANDLE MakeJob() {
  const HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job != nullptr) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  }
  return job;
}

// Creates the command's process suspended, in its folder; false with the reason in error.
bool StartSuspended(const CommandStart& start, PROCESS_INFORMATION& pi, std::string& error) {
  std::wstring line;
  AppendQuoted(line, Wide(start.program));
  for (const std::string& a : start.arguments) AppendQuoted(line, Wide(a));
  // The command's output goes to our standard error; it reads nothing.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  Handle nul{CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         &inherit, OPEN_EXISTING, 0, nullptr)};
  Handle err;
  const HANDLE ownErr = GetStdHandle(STD_ERROR_HANDLE);
  if (ownErr == nullptr || ownErr == INVALID_HANDLE_VALUE ||
      !DuplicateHandle(GetCurrentProcess(), ownErr, GetCurrentProcess(), &err.h, 0, TRUE,
                       DUPLICATE_SAME_ACCESS))
    err.h = nullptr;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = nul.h;
  si.hStdOutput = err.h != nullptr ? err.h : nul.h;
  si.hStdError = si.hStdOutput;
  const std::wstring folder = Wide(start.folder);
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                      folder.c_str(), &si, &pi)) {
    error = LastError();
    return false;
  }
  return true;
}

}  // namespace

CommandEnd RunCommand(const CommandStart& start) {
  CommandEnd end;
  Handle job{MakeJob()};
  PROCESS_INFORMATION pi{};
  const auto began = Clock::now();
  if (!StartSuspended(start, pi, end.error)) return end;
  Handle process{pi.hProcess}, thread{pi.hThread};
  // Windows 7 allows no job inside another: when we run in one that the command cannot
  // leave, the command runs without ours, and only the command itself is ended.
  const bool inJob = job.h != nullptr && AssignProcessToJobObject(job.h, process.h);
  if (!inJob) {
    Warn("the command cannot be put into a job object (" + LastError() +
         "): only the command itself is ended at the end, not what it starts");
  }
  ResumeThread(thread.h);
  end.started = true;

  const auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - began).count(); };
  const auto ended = [&](DWORD ms) { return WaitForSingleObject(process.h, ms) == WAIT_OBJECT_0; };
  Typist typist(inJob ? job.h : nullptr, pi.dwProcessId, start.keys);
  bool done = false;
  while (!done) {
    const double left = start.timeoutSeconds - elapsed();
    if (left <= 0 || gEndSignal != 0) break;
    done = ended(typist.Finished() ? static_cast<DWORD>(std::min(left, 0.1) * 1000) + 1
                                   : typist.Step(left));
  }
  end.seconds = elapsed();
  end.endSignal = done ? 0 : gEndSignal.load();
  end.timedOut = !done && end.endSignal == 0;
  end.keysProblem = typist.Problem();
  // Whatever the command started and left running ends with it; at the time-out the command
  // too.
  if (inJob) TerminateJobObject(job.h, 1);
  if (!done) TerminateProcess(process.h, 1);
  WaitForSingleObject(process.h, 10000);
  // The command's handle is still open, so its id is not reused and names its children.
  end.survivors = EndDescendants(pi.dwProcessId);
  if (done) {
    DWORD code = 0;
    GetExitCodeProcess(process.h, &code);
    end.exitCode = static_cast<int>(code);
  }
  return end;
}

unsigned CommandCodePage(const std::string&, std::string&) { return 0; }
bool HasDisplay() { return true; }
bool TypingMayLoseCharacters() { return false; }
