// winextent: winprobe's hands inside the tool's own process. A font handle means nothing in
// another process, so a caption can only be measured with its control's font where the
// control lives: winprobe hooks this library into the tool's GUI thread and posts it a
// request. On that request it writes, for every child of the window the request went to,
//
//   <window handle> <text width> <text height>
//
// measured with GetTextExtentPoint32W in the font WM_GETFONT gives (the system font when
// there is none), into %TEMP%\winprobe-extents-<winprobe's process id>.txt, whole or not at
// all.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

BOOL CALLBACK Measure(HWND child, LPARAM out) {
  wchar_t text[512] = {};
  const int length = GetWindowTextW(child, text, 512);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
  SIZE size{};
  if (HDC dc = GetDC(child)) {
    HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
    GetTextExtentPoint32W(dc, text, length, &size);
    if (old != nullptr) SelectObject(dc, old);
    ReleaseDC(child, dc);
  }
  std::fprintf(reinterpret_cast<FILE*>(out), "%llu %ld %ld\n",
               static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(child)), size.cx,
               size.cy);
  return TRUE;
}

void WriteExtents(HWND window, DWORD requester) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring path =
      std::wstring(temp) + L"winprobe-extents-" + std::to_wstring(requester) + L".txt";
  const std::wstring part = path + L".part";
  FILE* out = _wfopen(part.c_str(), L"w");
  if (out == nullptr) return;
  EnumChildWindows(window, Measure, reinterpret_cast<LPARAM>(out));
  if (std::fclose(out) == 0) MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

/// The WH_GETMESSAGE hook: answers the request "winprobe extents" (wParam: the requester's
/// process id) and lets every message through unchanged.
extern "C" __declspec(dllexport) LRESULT CALLBACK
    ExtentHook(int code, WPARAM wParam, LPARAM lParam) {
  static const UINT request = RegisterWindowMessageW(L"winprobe extents");
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == request) {
    WriteExtents(msg->hwnd, static_cast<DWORD>(msg->wParam));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
