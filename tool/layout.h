// The dialog's layout at any screen resolution. The design gives every size in pixels at
// 96 DPI; at another DPI each one is multiplied by DPI / 96, so the dialog looks the same,
// only larger and as sharp as the screen allows. Plain arithmetic, no window system.
#pragma once

#include <array>

#include "controls.h"
#include "dialog_design.h"

namespace layout {

/// The resolution at which the design's pixels are given.
inline constexpr int kDesignDpi = 96;

/// pixels at 96 DPI as pixels at dpi, rounded to the nearest (a half away from zero):
/// 13 at 144 DPI gives 20 (19.5). A dpi of 0 or less counts as 96.
int Scale(int pixels, int dpi);

/// The character height of the dialog's font (Tahoma, 13 pixels at 96 DPI) at dpi, rounded
/// down: 19 at 144 DPI.
int FontHeight(int dpi);

struct DialogLayout {
  int fontHeight;  ///< character height of the dialog's font, in pixels
  int clientWidth, clientHeight;
  controls::Rect panel1;  ///< the button strip along the bottom, drawn as a bevel
  /// Each control, in the window's client coordinates. A label may grow wider to hold its
  /// caption, as an auto-sized label would.
  std::array<controls::Rect, kPieceCount> pieces;
};

/// The layout at dpi, for a font whose lines are textHeight pixels high (ascent plus
/// descent: 16 for the design's font at 96 DPI). The placement buttons share the group's
/// height below its caption, three columns filled top to bottom.
DialogLayout LayOutDialog(int dpi, int textHeight);

}  // namespace layout
