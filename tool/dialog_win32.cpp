// The rectangle dialog's window: layout, colours, font, and the routing of Win32 messages to
// the handlers of TForm1. The window class uses the dialog manager's default procedure, so
// Tab, the arrow keys, Enter (OK), Escape (Cancel) and the Alt mnemonics work as in a dialog.
#include "dialog_win32.h"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <utility>

#include "Unit1.h"
#include "resource.h"

namespace {

constexpr wchar_t kClassName[] = L"RectangleDialog";
constexpr COLORREF kBackground = RGB(192, 220, 192);
constexpr int kClientWidth = 249;
constexpr int kClientHeight = 182;
constexpr int kFontHeight = -13;

// The panel along the bottom edge, drawn as a raised bevel; the buttons sit on it.
constexpr RECT kPanel1 = {0, 141, 249, 182};
// The placement group, in client coordinates; its buttons are laid out inside it.
constexpr RECT kRadioGroup1 = {8, 56, 8 + 229, 56 + 73};

constexpr const char16_t* kPlacementCaptions[] = {u"左上", u"左中", u"左下", u"中上", u"中中",
                                                  u"中下", u"右上", u"右中", u"右下"};

// Win32 wants wchar_t; on Windows it is the same 16-bit code unit as char16_t.
const wchar_t* Wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

RECT At(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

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
  if (background_ != nullptr) DeleteObject(background_);
}

bool MainWindow::Create(HINSTANCE instance) {
  background_ = CreateSolidBrush(kBackground);
  LOGFONTW lf{};
  lf.lfHeight = kFontHeight;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  lstrcpynW(lf.lfFaceName, L"Tahoma", LF_FACESIZE);
  font_ = CreateFontIndirectW(&lf);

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
  if (RegisterClassExW(&wc) == 0) return false;

  // Fixed single border with system menu, minimise, maximise and close; its own task-bar
  // button. The outer size follows from the fixed client area.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  const DWORD exStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
  RECT outer = {0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&outer, style, FALSE, exStyle);
  if (CreateWindowExW(exStyle, kClassName, Wide(kAppTitle), style, 0, 0, outer.right - outer.left,
                      outer.bottom - outer.top, nullptr, nullptr, instance, this) == nullptr) {
    return false;
  }

  // Creation order is the tab order: width, height, placement, OK, Cancel. Labels measure
  // their caption and grow rather than wrap or clip it (as an auto-sized label would).
  const DWORD label = WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX;
  const DWORD edit = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
  // The frames lie below everything they surround and never paint over it.
  const DWORD frame = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_GROUPBOX;
  HWND groupBox1 = AddControl(IDC_GROUPBOX1, L"BUTTON", u"", frame, 0, At(0, 0, 249, 141));
  AddControl(IDC_LABEL1, L"STATIC", u"横サイズ：", label, 0, At(8, 8, 58, 16));
  HWND edit1 =
      AddControl(IDC_EDIT1, L"EDIT", u"", edit | WS_GROUP, WS_EX_CLIENTEDGE, At(80, 4, 129, 21));
  AddControl(IDC_LABEL3, L"STATIC", u"mm", label, 0, At(215, 6, 22, 16));
  AddControl(IDC_LABEL2, L"STATIC", u"縦サイズ：", label, 0, At(8, 32, 58, 16));
  HWND edit2 = AddControl(IDC_EDIT2, L"EDIT", u"", edit, WS_EX_CLIENTEDGE, At(80, 28, 129, 21));
  AddControl(IDC_LABEL4, L"STATIC", u"mm", label, 0, At(215, 31, 22, 16));
  HWND radioGroup1 = AddControl(IDC_RADIOGROUP1, L"BUTTON", u"配置モード", frame, 0, kRadioGroup1);

  // Three columns filled top to bottom, sized as the group's text height leaves room:
  // with a 16-pixel text height, buttons of 73 x 17 at rows 17, 34 and 51 of the group.
  int textHeight = 16;
  if (HDC dc = GetDC(hwnd_)) {
    HGDIOBJ old = SelectObject(dc, font_);
    TEXTMETRICW tm{};
    if (GetTextMetricsW(dc, &tm)) textHeight = tm.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
  }
  const int groupWidth = kRadioGroup1.right - kRadioGroup1.left;
  const int groupHeight = kRadioGroup1.bottom - kRadioGroup1.top;
  constexpr int kColumns = 3, kRows = 3;
  const int buttonWidth = (groupWidth - 10) / kColumns;
  const int usable = groupHeight - textHeight - 5;
  const int buttonHeight = usable / kRows;
  const int topMargin = textHeight + 1 + (usable % kRows) / 2;
  for (int i = 0; i < controls::RadioGroup::kCount; ++i) {
    const RECT r =
        At(kRadioGroup1.left + 8 + (i / kRows) * buttonWidth,
           kRadioGroup1.top + topMargin + (i % kRows) * buttonHeight, buttonWidth, buttonHeight);
    RadioGroup1.Attach(
        i, AddControl(IDC_RADIO_FIRST + i, L"BUTTON", kPlacementCaptions[i],
                      WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0), 0, r));
  }
  const DWORD button = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  AddControl(IDOK, L"BUTTON", u"ＯＫ (&Y)", button | WS_GROUP | BS_DEFPUSHBUTTON, 0,
             At(4, kPanel1.top + 4, 85, 35));
  AddControl(IDCANCEL, L"BUTTON", u"キャンセル (&N)", button, 0, At(100, kPanel1.top + 4, 130, 35));
  SetWindowPos(radioGroup1, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(groupBox1, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  Edit1.Attach(edit1);
  Edit2.Attach(edit2);
  // The sizes are plain ASCII numbers: no input method for them.
  ImmAssociateContextEx(edit1, nullptr, 0);
  ImmAssociateContextEx(edit2, nullptr, 0);
  SendMessageW(hwnd_, DM_SETDEFID, IDOK, 0);
  return controlsCreated_;
}

HWND MainWindow::AddControl(int id, const wchar_t* className, const std::u16string& text,
                            DWORD style, DWORD exStyle, RECT bounds) {
  int width = bounds.right - bounds.left;
  if ((style & SS_TYPEMASK) == SS_LEFTNOWORDWRAP && lstrcmpiW(className, L"STATIC") == 0) {
    if (HDC dc = GetDC(hwnd_)) {
      HGDIOBJ old = SelectObject(dc, font_);
      SIZE size{};
      if (GetTextExtentPoint32W(dc, Wide(text), static_cast<int>(text.size()), &size)) {
        width = std::max(width, static_cast<int>(size.cx));
      }
      SelectObject(dc, old);
      ReleaseDC(hwnd_, dc);
    }
  }
  HWND control = CreateWindowExW(exStyle, className, Wide(text), style, bounds.left, bounds.top,
                                 width, bounds.bottom - bounds.top, hwnd_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
  if (control == nullptr) {
    controlsCreated_ = false;
    return nullptr;
  }
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  return control;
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
  RECT panel = kPanel1;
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

void MainWindow::SetLeft(int left) {
  SetWindowPos(hwnd_, nullptr, left, Top(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::SetTop(int top) {
  SetWindowPos(hwnd_, nullptr, Left(), top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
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
  MessageBoxW(hwnd_, Wide(text), Wide(kAppTitle), type);
}
