// The window-on-screen correction: a window position restored from the settings file that
// would leave the window where nobody can see it or take hold of it (a monitor since removed,
// a screen of another size) is moved onto the nearest screen.
#include <algorithm>

#include "Unit1.h"

namespace {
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
