// The rectangle dialog's window: its controls, laid out for the window's DPI (layout.h),
// colours, font, and the routing of Win32 messages to the handlers of TForm1. The window class uses
// the dialog manager's default procedure, so Tab, the arrow keys, Enter (OK), Escape (Cancel) and
// the Alt mnemonics work as in a dialog.
#include "dialog_win32.h"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "Unit1.h"
#include "dialog_design.h"
#include "layout.h"
#include "resource.h"
#include "title.h"

namespace {

// The dialog's caption and the caption of every message box.
constexpr wchar_t kAppTitle[] = L"" RECTANGLE_TITLE;
constexpr wchar_t kClassName[] = L"RectangleDialog";
constexpr COLORREF kBackground = RGB(192, 220, 192);
constexpr wchar_t kFontFace[] = L"Tahoma";

// Fixed single border with system menu, minimise, maximise and close; its own task-bar
// button.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD kExStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;

// Win32 wants wchar_t; on Windows it is the same 16-bit code unit as char16_t.
const wchar_t* Wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

// What the window system makes of a control's kind: its class and styles.
struct WindowClass {
  const wchar_t* name;
  DWORD style;
  DWORD exStyle;
};

WindowClass ClassOf(layout::Kind kind) {
  constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
  switch (kind) {
    case layout::Kind::kFrame:
      // Frames lie below everything they surround and never paint over it.
      return {L"BUTTON", kChild | WS_CLIPSIBLINGS | BS_GROUPBOX, 0};
    case layout::Kind::kLabel:
      // Labels measure their caption and grow rather than wrap or clip it.
      return {L"STATIC", kChild | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0};
    case layout::Kind::kEdit:
      return {L"EDIT", kChild | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case layout::Kind::kPushButton:
      return {L"BUTTON", kChild | WS_TABSTOP, 0};
    case layout::Kind::kRadioButton:
      return {L"BUTTON", kChild | BS_AUTORADIOBUTTON, 0};
  }
  return {};  // not reached: every kind has its case
}

// The window style of a control of the design.
DWORD StyleOf(const layout::Control& c) {
  DWORD style = ClassOf(c.kind).style;
  if (c.style & layout::kStartsGroup) style |= WS_GROUP;
  if (c.style & layout::kDefaultButton) style |= BS_DEFPUSHBUTTON;
  return style;
}

static_assert(layout::kControls[layout::kButton1].id == IDOK &&
                  layout::kControls[layout::kButton2].id == IDCANCEL,
              "OK and Cancel carry the identifiers the dialog manager gives Enter and Escape");

// A function of user32 that older systems (and older Wine) lack, or nullptr.
template <class Function>
Function* User32Function(const char* name) {
  const FARPROC address = GetProcAddress(GetModuleHandleW(L"user32.dll"), name);
  // Through the generic function pointer type, which converts to any other without a warning.
  return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(address));
}

// The DPI of the monitor the window is on, where the system can tell it per window.
std::optional<int> DpiOfWindow(HWND hwnd) {
  static const auto getDpiForWindow = User32Function<UINT WINAPI(HWND)>("GetDpiForWindow");
  if (getDpiForWindow == nullptr) return std::nullopt;
  const UINT dpi = getDpiForWindow(hwnd);
  if (dpi == 0) return std::nullopt;
  return static_cast<int>(dpi);
}

// The window's DPI, else the screen's (a system without per-window DPI).
int WindowDpi(HWND hwnd) {
  if (const std::optional<int> dpi = DpiOfWindow(hwnd)) return *dpi;
  int dpi = 0;
  if (HDC dc = GetDC(hwnd)) {
    dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(hwnd, dc);
  }
  return dpi > 0 ? dpi : layout::kDesignDpi;
}

// The outer size of a window with this client area, its frame and title bar drawn for dpi.
SIZE OuterSize(int clientWidth, int clientHeight, int dpi) {
  static const auto adjustForDpi =
      User32Function<BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
  RECT r = {0, 0, clientWidth, clientHeight};
  if (adjustForDpi == nullptr ||
      !adjustForDpi(&r, kStyle, FALSE, kExStyle, static_cast<UINT>(dpi))) {
    AdjustWindowRectEx(&r, kStyle, FALSE, kExStyle);
  }
  return {r.right - r.left, r.bottom - r.top};
}

// The width of a small icon (the title bar's) at dpi.
int SmallIconSize(int dpi) {
  static const auto metricsForDpi = User32Function<int WINAPI(int, UINT)>("GetSystemMetricsForDpi");
  const int size = metricsForDpi != nullptr ? metricsForDpi(SM_CXSMICON, static_cast<UINT>(dpi))
                                            : layout::Scale(GetSystemMetrics(SM_CXSMICON), dpi);
  return size > 0 ? size : layout::Scale(16, dpi);
}

HFONT CreateDialogFont(int height) {
  LOGFONTW lf{};
  lf.lfHeight = -height;  // negative: the character height, without the internal leading
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  lstrcpynW(lf.lfFaceName, kFontFace, LF_FACESIZE);
  return CreateFontIndirectW(&lf);
}

// The size of text in font as the window's device context measures it; 0 x 0 when it cannot.
SIZE TextExtent(HWND hwnd, HFONT font, std::u16string_view text, TEXTMETRICW* metrics = nullptr) {
  SIZE size{};
  if (HDC dc = GetDC(hwnd)) {
    HGDIOBJ old = SelectObject(dc, font);
    if (!GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text.data()),
                               static_cast<int>(text.size()), &size)) {
      size = {};
    }
    if (metrics != nullptr && !GetTextMetricsW(dc, metrics)) *metrics = {};
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
  }
  return size;
}

RECT ToRect(const controls::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

// --- Edit ----------------------------------------------------------------------------------

std::u16string Win32Edit::Text() const {
  const int length = GetWindowTextLengthW(hwnd_);
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  const int got = GetWindowTextW(hwnd_, reinterpret_cast<wchar_t*>(text.data()), length + 1);
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return text;
}

void Win32Edit::SetText(const std::u16string& text) { SetWindowTextW(hwnd_, Wide(text)); }

void Win32Edit::SetMaxLength(int n) {
  // Limits typing only; WM_SETTEXT still takes longer text whole.
  SendMessageW(hwnd_, EM_SETLIMITTEXT, static_cast<WPARAM>(std::max(n, 0)), 0);
}

// --- Radio group -----------------------------------------------------------------------------

int Win32RadioGroup::Selected() const {
  for (int i = 0; i < kCount; ++i) {
    if (SendMessageW(buttons_[i], BM_GETCHECK, 0, 0) == BST_CHECKED) return i;
  }
  return -1;
}

void Win32RadioGroup::Select(int index) {
  for (int i = 0; i < kCount; ++i) {
    SendMessageW(buttons_[i], BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED, 0);
    // Tab enters the group at the checked button, or at the first while none is checked.
    const LONG_PTR style = GetWindowLongPtrW(buttons_[i], GWL_STYLE);
    const bool stop = i == (index < 0 ? 0 : index);
    SetWindowLongPtrW(buttons_[i], GWL_STYLE, stop ? style | WS_TABSTOP : style & ~WS_TABSTOP);
  }
}

// --- Main window ---------------------------------------------------------------------------

MainWindow::~MainWindow() {
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
  if (font_ != nullptr) DeleteObject(font_);
  if (smallIcon_ != nullptr) DestroyIcon(smallIcon_);
  if (background_ != nullptr) DeleteObject(background_);
}

bool MainWindow::Create(HINSTANCE instance) {
  return RegisterWindowClass(instance) && CreateMainWindow(instance) && CreateControls(instance);
}

bool MainWindow::RegisterWindowClass(HINSTANCE instance) {
  background_ = CreateSolidBrush(kBackground);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.cbWndExtra = DLGWINDOWEXTRA;  // the dialog manager keeps its state there
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_APP));
  wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), 0));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = background_;
  wc.lpszClassName = kClassName;
  return RegisterClassExW(&wc) != 0;
}

bool MainWindow::CreateMainWindow(HINSTANCE instance) {
  // Sized by the layout once the window knows its DPI.
  return CreateWindowExW(kExStyle, kClassName, kAppTitle, kStyle, 0, 0, 0, 0, nullptr,
                         nullptr, instance, this) != nullptr;
}

bool MainWindow::CreateControls(HINSTANCE instance) {
  // Creation order is the tab order: width, height, placement, OK, Cancel.
  for (const layout::Control& c : layout::kControls) {
    const std::u16string caption(c.caption);
    const WindowClass wc = ClassOf(c.kind);
    HWND control =
        CreateWindowExW(wc.exStyle, wc.name, Wide(caption), StyleOf(c), 0, 0, 0, 0, hwnd_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), instance, nullptr);
    if (control == nullptr) return false;
    pieces_[static_cast<std::size_t>(c.piece)] = control;
  }
  for (const int frame : {layout::kRadioGroup1, layout::kGroupBox1}) {
    SetWindowPos(pieces_[frame], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  for (std::size_t i = 0; i < kPlacements.size(); ++i) {
    RadioGroup1.Attach(static_cast<int>(i), pieces_[layout::kFirstPlacement + i]);
  }
  Edit1.Attach(pieces_[layout::kEdit1]);
  Edit2.Attach(pieces_[layout::kEdit2]);
  // The sizes are plain ASCII numbers: no input method for them.
  ImmAssociateContextEx(Edit1.Handle(), nullptr, 0);
  ImmAssociateContextEx(Edit2.Handle(), nullptr, 0);
  SendMessageW(hwnd_, DM_SETDEFID, IDOK, 0);
  return LayOutControls(WindowDpi(hwnd_), nullptr);
}

bool MainWindow::LayOutControls(int dpi, const RECT* suggested) {
  HFONT font = CreateDialogFont(layout::FontHeight(dpi));
  if (font == nullptr) return false;
  // The placement buttons leave room for the group's caption: one line of the font.
  TEXTMETRICW metrics{};
  TextExtent(hwnd_, font, u"", &metrics);
  const layout::DialogLayout l = layout::LayOutDialog(dpi, metrics.tmHeight);
  dpi_ = dpi;

  if (suggested != nullptr) {
    // Where the system puts a window that has moved to a monitor of another DPI.
    SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                 suggested->right - suggested->left, suggested->bottom - suggested->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    const SIZE outer = OuterSize(l.clientWidth, l.clientHeight, dpi);
    SetWindowPos(hwnd_, nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  for (const layout::Control& c : layout::kControls) {
    HWND control = pieces_[static_cast<std::size_t>(c.piece)];
    RECT r = ToRect(l.pieces[static_cast<std::size_t>(c.piece)]);
    if (c.kind == layout::Kind::kLabel) {
      r.right = std::max(r.right, r.left + TextExtent(hwnd_, font, c.caption).cx);
    }
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (font_ != nullptr) DeleteObject(font_);
  font_ = font;
  // The title bar's icon drawn from the picture of its size, not stretched from a smaller one.
  const int iconSize = SmallIconSize(dpi);
  if (HANDLE icon = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON,
                               iconSize, iconSize, 0)) {
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    if (smallIcon_ != nullptr) DestroyIcon(smallIcon_);
    smallIcon_ = static_cast<HICON>(icon);
  }
  panel1_ = ToRect(l.panel1);
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
  return true;
}

void MainWindow::FollowMonitorDpi() {
  // Moved onto a monitor of another DPI while the system sent no WM_DPICHANGED (a hidden
  // window): laid out again for the new DPI, the window position kept.
  const std::optional<int> dpi = DpiOfWindow(hwnd_);
  if (dpi && *dpi != dpi_) LayOutControls(*dpi, nullptr);
}

int MainWindow::Run(TForm1& form, int showCommand) {
  form_ = &form;
  holdBoxes_ = true;
  RunHandler(*this, [&form] { form.FormShow(); });
  ShowWindow(hwnd_, showCommand);
  UpdateWindow(hwnd_);
  // The width field has the focus at start, its text selected so that typing replaces it.
  SetFocus(Edit1.Handle());
  SendMessageW(Edit1.Handle(), EM_SETSEL, 0, -1);
  holdBoxes_ = false;
  for (const HeldBox& box : std::exchange(heldBoxes_, {})) ShowBox(box.text, box.type);

  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (!IsDialogMessageW(hwnd_, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return static_cast<int>(msg.wParam);
}

LRESULT CALLBACK MainWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MainWindow* self = nullptr;
  if (message == WM_NCCREATE) {
    self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }
  if (self == nullptr) return DefDlgProcW(hwnd, message, wParam, lParam);
  return self->HandleMessage(message, wParam, lParam);
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_DESTROY:
      SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      PostQuitMessage(0);
      return 0;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_DPICHANGED:
      // Moved to a monitor of another DPI (or its scale changed): the system suggests the
      // window's new rectangle, and the font and every control follow.
      LayOutControls(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      // Labels, group frames, radio and push buttons all stand on the window's colour.
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkColor(dc, kBackground);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(background_);
    }
    default:
      return DefDlgProcW(hwnd_, message, wParam, lParam);
  }
}

void MainWindow::OnCommand(int id, int code) {
  if (form_ == nullptr || closed_ || code != BN_CLICKED) return;
  // Enter and Alt+Y arrive as IDOK, Escape and Alt+N as IDCANCEL.
  if (id == IDOK) {
    RunHandler(*this, [this] { form_->Button1Click(); });
  } else if (id == IDCANCEL) {
    RunHandler(*this, [this] { form_->Button2Click(); });
  }
}

void MainWindow::OnClose() {
  // OK, Cancel, the close box, Alt+F4 and the system menu all end here, once.
  if (closed_) return;
  closed_ = true;
  if (form_ != nullptr) RunHandler(*this, [this] { form_->FormClose(); });
  DestroyWindow(hwnd_);
}

void MainWindow::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  RECT panel = panel1_;
  DrawEdge(dc, &panel, BDR_RAISEDOUTER, BF_RECT);
  EndPaint(hwnd_, &ps);
}

RECT MainWindow::RestoredRect() const {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  if (IsIconic(hwnd_) || IsZoomed(hwnd_)) {
    // A minimised or maximised window reports where it would be restored, so that the
    // settings file never keeps the far-off position of a minimised window.
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    if (GetWindowPlacement(hwnd_, &wp)) {
      r = wp.rcNormalPosition;  // work-area coordinates
      MONITORINFO mi{};
      mi.cbSize = sizeof mi;
      if (GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &mi)) {
        OffsetRect(&r, mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top);
      }
    }
  }
  return r;
}

int MainWindow::Left() const { return RestoredRect().left; }
int MainWindow::Top() const { return RestoredRect().top; }

void MainWindow::SetLeft(int left) { MoveTo(left, Top()); }

void MainWindow::SetTop(int top) { MoveTo(Left(), top); }

void MainWindow::MoveTo(int left, int top) {
  SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  FollowMonitorDpi();
}

int MainWindow::Width() const {
  const RECT r = RestoredRect();
  return r.right - r.left;
}

int MainWindow::Height() const {
  const RECT r = RestoredRect();
  return r.bottom - r.top;
}

controls::Rect MainWindow::NearestWorkArea(const controls::Rect& r) const {
  const RECT rect = {r.left, r.top, r.right, r.bottom};
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  // Without an answer the rectangle itself stands in: the window then stays where it is.
  if (!GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &mi)) return r;
  return {mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};
}

void MainWindow::Close() {
  // After the current handler has returned, as the toolkit's close would.
  PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void MainWindow::Beep() { MessageBeep(0xFFFF); }

void MainWindow::ShowMessage(const std::u16string& text) { ShowBox(text, MB_OK); }

void MainWindow::ShowError(const std::u16string& text) { ShowBox(text, MB_OK | MB_ICONERROR); }

void MainWindow::ShowBox(const std::u16string& text, UINT type) {
  if (holdBoxes_) {
    heldBoxes_.push_back({text, type});
    return;
  }
  MessageBoxW(hwnd_, Wide(text), kAppTitle, type);
}
