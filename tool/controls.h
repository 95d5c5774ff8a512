// The few controls the rectangle dialog's logic talks to. The executable realises them with
// Win32 windows (dialog_win32.cpp); the handler tests realise them in memory. Nothing here
// depends on a window system.
#pragma once

#include <algorithm>
#include <string>

namespace controls {

/// A rectangle in screen pixels: left and top lie inside it, right and bottom just outside.
struct Rect {
  int left, top, right, bottom;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

/// A single-line edit field.
class Edit {
public:
  /// The field's text.
  virtual std::u16string Text() const = 0;
  /// Replaces the text; the typing limit does not apply to it, so longer text is kept whole.
  virtual void SetText(const std::u16string& text) = 0;
  /// At most n characters can be typed (deleting is always possible); 0 means no limit.
  virtual void SetMaxLength(int n) = 0;

protected:
  ~Edit() = default;
};

/// A group of exclusive choices whose selected index is -1 (none) or 0..Count-1.
class RadioGroup {
public:
  static constexpr int kCount = 9;

  /// The selected item, or -1 when none is selected.
  int ItemIndex() const { return Selected(); }
  /// Selects an item; below -1 gives -1 (nothing selected), above the last gives the last.
  void SetItemIndex(int index) { Select(std::clamp(index, -1, kCount - 1)); }

protected:
  ~RadioGroup() = default;
  virtual int Selected() const = 0;
  /// index is already within -1..kCount-1.
  virtual void Select(int index) = 0;
};

/// The dialog window itself and the feedback it gives.
class Form {
public:
  /// Window position in screen pixels (outer edge, title bar included); may be negative.
  virtual int Left() const = 0;
  virtual int Top() const = 0;
  virtual void SetLeft(int left) = 0;
  virtual void SetTop(int top) = 0;
  /// Outer size in pixels, title bar and border included.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  /// The work area (the screen less the task bar and other docked bars) of the monitor that r
  /// overlaps most, or of the monitor nearest to r when it overlaps none.
  virtual Rect NearestWorkArea(const Rect& r) const = 0;
  /// Asks the window to close; the close handler runs once the current handler has returned.
  virtual void Close() = 0;
  /// The system's default beep.
  virtual void Beep() = 0;
  /// A modal box with the text and one OK button, captioned with the application title.
  virtual void ShowMessage(const std::u16string& text) = 0;
  /// The modal error box: error icon, the application title as caption, the text.
  virtual void ShowError(const std::u16string& text) = 0;

protected:
  ~Form() = default;
};

}  // namespace controls
