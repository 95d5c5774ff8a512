// The settings file beside the executable: window position, both texts and the placement,
// five lines of UTF-8 with the mark, each ended by CR LF. A restored position that would leave
// the window where nobody can see it is moved onto the nearest screen.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "MyFunc.h"
#include "Unit1.h"
#include "number_syntax.h"
#include "platform.h"
#include "textfile.h"

namespace {
constexpr int kDefaultLeft = 50;
constexpr int kDefaultTop = 50;

// A text longer than this is not restored: no size anyone types is that long, and an edit
// control given a text of a million characters takes long enough to keep the window from
// appearing.
constexpr std::size_t kLongestText = 256;

void RestoreText(controls::Edit& edit, std::u16string_view text) {
  if (text.size() <= kLongestText) edit.SetText(std::u16string(text));
}

// The strip along the window's top that holds its title bar: no caption is thinner.
constexpr int kTitleBarHeight = 20;
// How much of the title bar's width must lie on a screen for the user to drag the window.
constexpr int kMinTitleShown = 48;
// Farther than any desktop reaches, and far from the ends of int.
constexpr int kFar = 1 << 20;

// The window can be seen and moved when its title bar's whole height and at least
// kMinTitleShown pixels of its width (all of it, for a narrower window) lie in the work area.
bool TitleBarVisible(const controls::Rect& title, const controls::Rect& area) {
  const int shown = std::min(title.right, area.right) - std::max(title.left, area.left);
  return title.top >= area.top && title.bottom <= area.bottom &&
         shown >= std::min(kMinTitleShown, title.Width());
}
}  // namespace

void TForm1::OpenDatFile() {
  try {
    Window.SetLeft(kDefaultLeft);
    Window.SetTop(kDefaultTop);
    Edit1.SetText(u"");
    Edit2.SetText(u"");
    RadioGroup1.SetItemIndex(kDefaultPlacement);
    ReadDatFile();
  } catch (...) {
    // Nothing is reported; what was applied stands.
  }
  try {
    KeepOnScreen();
  } catch (...) {
    // The position stays as read.
  }
}

void TForm1::ReadDatFile() {
  if (!platform::FileExists(DatFile)) return;
  // Shared with other readers only: a file being written by another process is not read.
  const auto bytes = platform::ReadFileBytes(DatFile, true);
  if (!bytes) return;
  // Each line takes effect as it is read; values are not checked (the radio group clamps),
  // but an overlong text is left out.
  int number = 0;
  textfile::DecodeLines(*bytes, [this, &number](std::u16string_view line) {
    switch (++number) {
      case 1:
        Window.SetLeft(support_detail::StrToIntView(line));
        break;
      case 2:
        Window.SetTop(support_detail::StrToIntView(line));
        break;
      case 3:
        RestoreText(Edit1, line);
        break;
      case 4:
        RestoreText(Edit2, line);
        break;
      case 5:
        RadioGroup1.SetItemIndex(support_detail::StrToIntView(line));
        break;
      default:
        break;  // lines after the fifth are ignored
    }
  });
}

void TForm1::KeepOnScreen() {
  // Positions beyond any desktop are brought near enough to compute with; they stay far
  // outside every work area, so the window is moved anyway.
  const int left = std::clamp(Window.Left(), -kFar, kFar);
  const int top = std::clamp(Window.Top(), -kFar, kFar);
  const int width = Window.Width();
  const int height = Window.Height();
  const controls::Rect title = {left, top, left + width, top + kTitleBarHeight};
  const controls::Rect area = Window.NearestWorkArea(title);
  if (TitleBarVisible(title, area)) return;
  // The least move that puts the whole window into the work area; a window larger than the
  // area keeps its left edge and its title bar inside.
  Window.SetLeft(std::max(area.left, std::min(left, area.right - width)));
  Window.SetTop(std::max(area.top, std::min(top, area.bottom - height)));
}

void TForm1::SaveDatFile() {
  try {
    textfile::LineEncoder out(true);
    for (const std::u16string& line :
         {IntToText(Window.Left()), IntToText(Window.Top()), Edit1.Text(), Edit2.Text(),
          IntToText(RadioGroup1.ItemIndex())}) {
      out.Append(line);
      out.EndLine();
    }
    // A failed save keeps the older file: it is never left half written, and its values are
    // a better start than the defaults.
    platform::WriteFileBytes(DatFile, out.Bytes(), platform::OnFailure::kKeepTarget);
  } catch (...) {
    // Nothing is reported; the program goes on ending.
  }
}
