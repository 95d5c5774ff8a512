// A Windows command that starts a copy of itself with CreateProcess and ends at once,
// leaving the copy running: what run must end with the command. The copy, given "child",
// waits five minutes.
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
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return 1;
  CloseHandle(pi.hThread);
  // Running before the command ends, so that only the end of the run can end it.
  const bool running = WaitForSingleObject(pi.hProcess, 500) == WAIT_TIMEOUT;
  CloseHandle(pi.hProcess);
  return running ? 0 : 1;
}
