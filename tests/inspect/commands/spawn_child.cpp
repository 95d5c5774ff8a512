// A Windows command that starts a copy of itself with CreateProcess, detached from the
// console as a helper without a window is, and ends, leaving the copy running: what run must
// end with the command (under Wine such a copy leaves the command's process group). The
// copy, given "child", waits five minutes.
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc > 1 && std::wstring(argv[1]) == L"child") {
    Sleep(300000);
    return 0;
  }
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring line = L"\"" + std::wstring(self) + L"\" child";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &si, &pi))
    return 1;
  CloseHandle(pi.hThread);
  // Running before the command ends, so that only the end of the run can end it.
  const bool running = WaitForSingleObject(pi.hProcess, 500) == WAIT_TIMEOUT;
  CloseHandle(pi.hProcess);
  return running ? 0 : 1;
}
