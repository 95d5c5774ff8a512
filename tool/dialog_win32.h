// The rectangle dialog as a Win32 window: the control layer realised with real controls.
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <vector>

#include "controls.h"
#include "layout.h"

class TForm1;

class Win32Edit final : public controls::Edit {
public:
  void Attach(HWND hwnd) { hwnd_ = hwnd; }
  HWND Handle() const { return hwnd_; }
  std::u16string Text() const override;
  void SetText(const std::u16string& text) override;
  void SetMaxLength(int n) override;

private:
  HWND hwnd_ = nullptr;
};

class Win32RadioGroup final : public controls::RadioGroup {
public:
  void Attach(int index, HWND hwnd) { buttons_[index] = hwnd; }

private:
  int Selected() const override;
  void Select(int index) override;

  std::array<HWND, kCount> buttons_{};
};

/// The main window. It owns its HWND, creates the dialog's controls and lays them out for the
/// DPI of the monitor it is on (again whenever that changes), routes messages to the handlers
/// of TForm1 and runs the message loop.
class MainWindow final : public controls::Form {
public:
  MainWindow() = default;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow();

  /// Registers the window class, creates the (hidden) window and its controls and lays them
  /// out; false when Windows refuses.
  bool Create(HINSTANCE instance);
  /// Shows the dialog (FormShow first) and runs the message loop until the window is gone.
  int Run(TForm1& form, int showCommand);

  Win32Edit Edit1, Edit2;
  Win32RadioGroup RadioGroup1;

  int Left() const override;
  int Top() const override;
  void SetLeft(int left) override;
  void SetTop(int top) override;
  int Width() const override;
  int Height() const override;
  controls::Rect NearestWorkArea(const controls::Rect& r) const override;
  void Close() override;
  void Beep() override;
  void ShowMessage(const std::u16string& text) override;
  void ShowError(const std::u16string& text) override;

private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(int id, int code);
  void OnClose();
  void OnPaint();
  bool RegisterWindowClass(HINSTANCE instance);
  bool CreateMainWindow(HINSTANCE instance);
  bool CreateControls(HINSTANCE instance);
  /// Font, window size (or the suggested rectangle) and every control for dpi.
  bool LayOutControls(int dpi, const RECT* suggested);
  void FollowMonitorDpi();
  void MoveTo(int left, int top);
  RECT RestoredRect() const;
  void ShowBox(const std::u16string& text, UINT type);

  HWND hwnd_ = nullptr;
  std::array<HWND, layout::kPieceCount> pieces_{};
  int dpi_ = layout::kDesignDpi;  // the DPI the controls are laid out for
  HFONT font_ = nullptr;
  HICON smallIcon_ = nullptr;
  RECT panel1_{};
  HBRUSH background_ = nullptr;
  TForm1* form_ = nullptr;
  bool closed_ = false;
  // While the window is still hidden (FormShow), boxes wait until it appears.
  bool holdBoxes_ = false;
  struct HeldBox {
    std::u16string text;
    UINT type;
  };
  std::vector<HeldBox> heldBoxes_;
};
