// winprobe: the end-to-end tests' eyes inside Wine. It waits until a window of the tool is
// on screen AND its thread is pumping messages (input sent earlier would be lost, not queued),
// then prints what a person would see, one item a line, in UTF-8:
//
//   window <left> <top> <right> <bottom> <client width> <client height> <title>
//   caption <title width> <room>
//   dpi <dots per inch>
//   focus <class> <left> <top> <right> <bottom>
//   child <kind> <checked> <left> <top> <right> <bottom> <text width> <text height> <text>
//
// Rectangles are in screen pixels. <kind> is the lower-case window class, or "radio" for a
// radio button; <checked> is 1 for a checked button, else 0. A text's width and height are
// measured in the control's own font; the title's in the system's caption font, and <room> is
// what the title bar leaves for it beside the icon and the three caption buttons. The probe
// is aware of the DPI, so it sees the pixels the screen shows.
//
//   winprobe main <title> [limit ms]   the dialog, enabled and with no message box over it
//   winprobe box <title> [limit ms]    a message box with that caption
//   winprobe hold <file> [limit ms]    holds the file open without sharing, as an editor or a
//                                      virus scanner may, until <file>.release appears
//
// The dialog and its message boxes share the caption, so they are told apart by content:
// the dialog is the window with edit fields. Exit code 0 when found, 1 when the limit ran out.
#include <windows.h>

#include <cstdio>
#include <map>
#include <string>

#include "put_line.h"

namespace {

struct Found {
  const std::wstring* title;
  HWND dialog = nullptr;
  HWND box = nullptr;
};

// The fields may sit in nested panels, so search the whole tree.
BOOL CALLBACK FindEdit(HWND child, LPARAM found) {
  wchar_t cls[64] = {};
  GetClassNameW(child, cls, 64);
  if (lstrcmpiW(cls, L"Edit") == 0) {
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
  }
  return TRUE;
}

bool HasEditInTree(HWND h) {
  bool found = false;
  EnumChildWindows(h, FindEdit, reinterpret_cast<LPARAM>(&found));
  return found;
}

std::wstring TextOf(HWND h) {
  // WM_GETTEXT reaches into the other process (GetWindowText would not read an edit's text).
  wchar_t buf[512] = {};
  DWORD_PTR got = 0;
  if (!SendMessageTimeoutW(h, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buf), SMTO_NORMAL, 5000,
                           &got))
    return L"";
  return std::wstring(buf, got);
}

BOOL CALLBACK FindTop(HWND h, LPARAM param) {
  auto* f = reinterpret_cast<Found*>(param);
  if (!IsWindowVisible(h)) return TRUE;
  wchar_t title[256] = {};
  GetWindowTextW(h, title, 256);
  if (*f->title != title) return TRUE;
  if (HasEditInTree(h))
    f->dialog = h;
  else
    f->box = h;
  return TRUE;
}

std::wstring RectText(const RECT& r) {
  return std::to_wstring(r.left) + L" " + std::to_wstring(r.top) + L" " + std::to_wstring(r.right) +
         L" " + std::to_wstring(r.bottom);
}

std::wstring ClassOf(HWND h) {
  wchar_t cls[64] = {};
  GetClassNameW(h, cls, 64);
  std::wstring s = cls;
  for (auto& c : s) c = static_cast<wchar_t>(towlower(c));
  return s;
}

// The size of text drawn in font (the system font when there is none).
SIZE Extent(HFONT font, const std::wstring& text) {
  SIZE size{};
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size;
}

// Each child's text measured in its own font, by winextent.dll inside the window's process
// (see winextent.cpp); empty when that fails.
std::map<HWND, SIZE> ExtentsInOwnProcess(HWND h) {
  std::map<HWND, SIZE> extents;
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring library = self;
  library = library.substr(0, library.find_last_of(L"\\/") + 1) + L"e2e_winextent.dll";
  HMODULE module = LoadLibraryW(library.c_str());
  if (module == nullptr) return extents;
  const auto hook = reinterpret_cast<HOOKPROC>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "ExtentHook")));
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring path =
      std::wstring(temp) + L"winprobe-extents-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
  DeleteFileW(path.c_str());
  HHOOK installed = hook != nullptr ? SetWindowsHookExW(WH_GETMESSAGE, hook, module,
                                                        GetWindowThreadProcessId(h, nullptr))
                                    : nullptr;
  if (installed != nullptr &&
      PostMessageW(h, RegisterWindowMessageW(L"winprobe extents"), GetCurrentProcessId(), 0)) {
    for (int i = 0; i < 250 && GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) {
      Sleep(20);
    }
    if (FILE* in = _wfopen(path.c_str(), L"r")) {
      unsigned long long handle = 0;
      long cx = 0, cy = 0;
      while (std::fscanf(in, "%llu %ld %ld", &handle, &cx, &cy) == 3) {
        extents[reinterpret_cast<HWND>(static_cast<UINT_PTR>(handle))] = {cx, cy};
      }
      std::fclose(in);
    }
    DeleteFileW(path.c_str());
  }
  if (installed != nullptr) UnhookWindowsHookEx(installed);
  FreeLibrary(module);
  return extents;
}

// The title's width in the caption font, and the width the title bar leaves for it: the
// window less its two side borders, the small icon and the three caption buttons.
void PrintCaption(HWND h, const RECT& window, const std::wstring& title) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
  const SIZE size = Extent(font, title);
  DeleteObject(font);
  RECT client{};
  GetClientRect(h, &client);
  const int borders = (window.right - window.left) - client.right;
  const int room = (window.right - window.left) - borders - GetSystemMetrics(SM_CXSMICON) -
                   3 * GetSystemMetrics(SM_CXSIZE);
  Put(L"caption " + std::to_wstring(size.cx) + L" " + std::to_wstring(room));
}

BOOL CALLBACK PrintChild(HWND h, LPARAM param) {
  if (!IsWindowVisible(h)) return TRUE;
  std::wstring kind = ClassOf(h);
  bool checked = false;
  if (kind == L"button") {
    LONG type = GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK;
    if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) kind = L"radio";
    DWORD_PTR state = 0;
    SendMessageTimeoutW(h, BM_GETCHECK, 0, 0, SMTO_NORMAL, 5000, &state);
    checked = state == BST_CHECKED;
  }
  RECT r{};
  GetWindowRect(h, &r);
  const std::wstring text = TextOf(h);
  const auto* extents = reinterpret_cast<const std::map<HWND, SIZE>*>(param);
  const auto found = extents->find(h);
  const SIZE size = found != extents->end() ? found->second : SIZE{-1, -1};
  Put(L"child " + kind + L" " + (checked ? L"1 " : L"0 ") + RectText(r) + L" " +
      std::to_wstring(size.cx) + L" " + std::to_wstring(size.cy) + L" " + text);
  return TRUE;
}

void Describe(HWND h, const std::wstring& title) {
  RECT r{}, client{};
  GetWindowRect(h, &r);
  GetClientRect(h, &client);
  Put(L"window " + RectText(r) + L" " + std::to_wstring(client.right) + L" " +
      std::to_wstring(client.bottom) + L" " + title);
  PrintCaption(h, r, title);
  HDC dc = GetDC(nullptr);
  Put(L"dpi " + std::to_wstring(GetDeviceCaps(dc, LOGPIXELSY)));
  ReleaseDC(nullptr, dc);
  GUITHREADINFO gi{};
  gi.cbSize = sizeof gi;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(h, nullptr), &gi) && gi.hwndFocus) {
    RECT fr{};
    GetWindowRect(gi.hwndFocus, &fr);
    Put(L"focus " + ClassOf(gi.hwndFocus) + L" " + RectText(fr));
  } else {
    Put(L"focus none");
  }
  const std::map<HWND, SIZE> extents = ExtentsInOwnProcess(h);
  EnumChildWindows(h, PrintChild, reinterpret_cast<LPARAM>(&extents));
}

// Prints "held" once the file is open without sharing: every other open of it then fails.
int Hold(const std::wstring& path, DWORD limit) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    Put(L"cannot hold " + path);
    return 1;
  }
  Put(L"held");
  const std::wstring release = path + L".release";
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < limit &&
         GetFileAttributesW(release.c_str()) == INVALID_FILE_ATTRIBUTES) {
    Sleep(20);
  }
  CloseHandle(h);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    Put(L"usage: winprobe main|box <title> [limit ms] | hold <file> [limit ms]");
    return 2;
  }
  SetProcessDPIAware();
  const std::wstring mode = argv[1];
  const std::wstring title = argv[2];
  const DWORD limit = argc > 3 ? static_cast<DWORD>(_wtoi(argv[3])) : 20000;
  if (mode == L"hold") return Hold(title, limit);
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < limit) {
    Found f{&title};
    EnumWindows(FindTop, reinterpret_cast<LPARAM>(&f));
    HWND h = nullptr;
    if (mode == L"box")
      h = f.box;
    else if (f.dialog && !f.box && IsWindowEnabled(f.dialog))
      h = f.dialog;
    if (h) {
      // Returns only once the window's thread takes sent messages, i.e. its loop runs.
      DWORD_PTR r = 0;
      DWORD left = limit - (GetTickCount() - start);
      if (SendMessageTimeoutW(h, WM_NULL, 0, 0, SMTO_NORMAL, left > 0 ? left : 1, &r)) {
        Describe(h, title);
        return 0;
      }
    }
    Sleep(20);
  }
  Put(L"timeout: no " + mode + L" window \"" + title + L"\"");
  return 1;
}
