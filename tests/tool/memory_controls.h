// The control layer realised in memory, and a dialog driven as the window system would drive
// it: the handler runs, an error that escapes it goes to the error box, and a close it asked
// for runs the close handler afterwards.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "Unit1.h"
#include "controls.h"

class MemoryEdit final : public controls::Edit {
public:
  std::u16string Text() const override { return text; }
  void SetText(const std::u16string& t) override { text = t; }
  void SetMaxLength(int n) override { maxLength = n; }
  /// Types characters one by one; each is refused while the text is at the limit.
  void Type(std::u16string_view chars) {
    for (char16_t c : chars) {
      if (maxLength == 0 || static_cast<int>(text.size()) < maxLength) text += c;
    }
  }

  std::u16string text;
  int maxLength = 0;
};

class MemoryRadioGroup final : public controls::RadioGroup {
private:
  int Selected() const override { return index_; }
  void Select(int index) override { index_ = index; }

  int index_ = -1;
};

class MemoryForm final : public controls::Form {
public:
  int Left() const override { return left; }
  int Top() const override { return top; }
  void SetLeft(int l) override { left = l; }
  void SetTop(int t) override { top = t; }
  int Width() const override { return width; }
  int Height() const override { return height; }
  /// As the window system answers: the area that r overlaps most, else the nearest one.
  controls::Rect NearestWorkArea(const controls::Rect& r) const override {
    const controls::Rect* best = &workAreas.at(0);
    long long bestOverlap = -1, bestDistance = 0;
    for (const controls::Rect& a : workAreas) {
      const long long w = std::min(r.right, a.right) - std::max(r.left, a.left);
      const long long h = std::min(r.bottom, a.bottom) - std::max(r.top, a.top);
      const long long overlap = w > 0 && h > 0 ? w * h : 0;
      // squared distance between the two rectangles (0 when they touch or overlap)
      const long long dx = std::max(0LL, -w), dy = std::max(0LL, -h);
      const long long distance = dx * dx + dy * dy;
      if (overlap > bestOverlap || (overlap == 0 && bestOverlap == 0 && distance < bestDistance)) {
        best = &a;
        bestOverlap = overlap;
        bestDistance = distance;
      }
    }
    return *best;
  }
  void Close() override { closeAsked = true; }
  void Beep() override { ++beeps; }
  void ShowMessage(const std::u16string& text) override { messages.push_back(text); }
  void ShowError(const std::u16string& text) override { errors.push_back(text); }

  int left = 0, top = 0;
  int width = 255, height = 207;
  /// The monitors' work areas; by default one full-HD screen above a 40-pixel task bar.
  std::vector<controls::Rect> workAreas = {{0, 0, 1920, 1040}};
  bool closeAsked = false;
  bool closed = false;
  int beeps = 0;
  std::vector<std::u16string> messages;
  std::vector<std::u16string> errors;
};

/// One run of the dialog.
struct MemoryDialog {
  MemoryForm window;
  MemoryEdit edit1, edit2;
  MemoryRadioGroup radio;
  TForm1 form{window, edit1, edit2, radio};

  void Show() {
    RunHandler(window, [this] { form.FormShow(); });
  }
  void ClickOk() {
    RunHandler(window, [this] { form.Button1Click(); });
    CloseIfAsked();
  }
  void ClickCancel() {
    RunHandler(window, [this] { form.Button2Click(); });
    CloseIfAsked();
  }
  /// The close box, Alt+F4 or the system menu.
  void CloseWindow() {
    window.closeAsked = true;
    CloseIfAsked();
  }

private:
  void CloseIfAsked() {
    if (!window.closeAsked || window.closed) return;
    window.closed = true;
    RunHandler(window, [this] { form.FormClose(); });
  }
};
