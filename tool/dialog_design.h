// The dialog's design: one row per control, in creation order, which is also the tab order
// (width, height, placement, OK, Cancel). Each row gives what the window creates (the
// control's identifier, kind, caption and style) and where the layout puts it (its box at
// 96 DPI). Plain data, no window system: the window (dialog_win32.cpp) turns kinds and styles
// into window classes and style bits, the layout (layout.cpp) scales the boxes.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "placement.h"

namespace layout {

/// The controls, by their place in the table; the nine placement buttons follow their group in
/// item order.
enum Piece : int {
  kGroupBox1,
  kLabel1,
  kEdit1,
  kLabel3,
  kLabel2,
  kEdit2,
  kLabel4,
  kRadioGroup1,
  kFirstPlacement,
  kButton1 = kFirstPlacement + static_cast<int>(kPlacements.size()),
  kButton2,
  kPieceCount
};

/// What a control is: its window class and the style every control of its kind has.
enum class Kind {
  kFrame,        ///< a group frame, drawn below what it surrounds
  kLabel,        ///< a label that grows to hold its caption, as an auto-sized label would
  kEdit,         ///< a single-line edit field with a sunken edge
  kPushButton,   ///< a push button
  kRadioButton,  ///< one button of a group of exclusive choices
};

/// What a control has beyond its kind.
enum Style : unsigned {
  kPlain = 0,
  kStartsGroup = 1,     ///< a group for Tab and the arrow keys begins with it
  kDefaultButton = 2,   ///< Enter presses it
};

/// Where a design box is measured from.
enum class Origin {
  kClient,  ///< the client area's top-left corner
  kStrip,   ///< the top-left corner of the button strip along the bottom
  kGrid,    ///< none: the placement buttons share their group's room (LayOutDialog)
};

/// A rectangle of the design, in pixels at 96 DPI.
struct Box {
  int left, top, width, height;
};

/// The window's client area and the top edge of the button strip, which fills the client area
/// below it, at 96 DPI.
inline constexpr int kDesignClientWidth = 249;
inline constexpr int kDesignClientHeight = 182;
inline constexpr int kDesignStripTop = 141;

/// The identifiers of OK and Cancel are the dialog manager's own (IDOK, IDCANCEL): Enter and
/// Alt+Y come as the one, Escape and Alt+N as the other.
inline constexpr int kOkId = 1;
inline constexpr int kCancelId = 2;
/// The placement buttons' identifiers follow this one in item order.
inline constexpr int kFirstPlacementId = 110;

/// One control of the dialog.
struct Control {
  Piece piece;
  int id;  ///< the identifier its notifications carry
  Kind kind;
  std::u16string_view caption;
  unsigned style;  ///< Style bits
  Box box;
  Origin origin;
};

/// The row of placement button i: its caption is the placement's, the first starts the group.
constexpr Control PlacementButton(std::size_t i) {
  return {static_cast<Piece>(kFirstPlacement + static_cast<int>(i)),
          kFirstPlacementId + static_cast<int>(i),
          Kind::kRadioButton,
          kPlacements[i].caption,
          i == 0 ? kStartsGroup : kPlain,
          {},
          Origin::kGrid};
}

/// The dialog's controls. The two size labels hold five full-width characters of the
/// 13-pixel font: 65 pixels.
inline constexpr std::array<Control, kPieceCount> kControls = {{
    // The frame fills the client area above the button strip.
    {kGroupBox1, 101, Kind::kFrame, u"", kPlain, {0, 0, kDesignClientWidth, kDesignStripTop},
     Origin::kClient},
    {kLabel1, 102, Kind::kLabel, u"横サイズ：", kPlain, {8, 8, 65, 16}, Origin::kClient},
    {kEdit1, 103, Kind::kEdit, u"", kStartsGroup, {80, 4, 129, 21}, Origin::kClient},
    {kLabel3, 104, Kind::kLabel, u"mm", kPlain, {215, 6, 22, 16}, Origin::kClient},
    {kLabel2, 105, Kind::kLabel, u"縦サイズ：", kPlain, {8, 32, 65, 16}, Origin::kClient},
    {kEdit2, 106, Kind::kEdit, u"", kPlain, {80, 28, 129, 21}, Origin::kClient},
    {kLabel4, 107, Kind::kLabel, u"mm", kPlain, {215, 31, 22, 16}, Origin::kClient},
    {kRadioGroup1, 108, Kind::kFrame, u"配置モード", kPlain, {8, 56, 229, 73}, Origin::kClient},
    PlacementButton(0),
    PlacementButton(1),
    PlacementButton(2),
    PlacementButton(3),
    PlacementButton(4),
    PlacementButton(5),
    PlacementButton(6),
    PlacementButton(7),
    PlacementButton(8),
    {kButton1, kOkId, Kind::kPushButton, u"ＯＫ (&Y)", kStartsGroup | kDefaultButton,
     {4, 4, 85, 35}, Origin::kStrip},
    {kButton2, kCancelId, Kind::kPushButton, u"キャンセル (&N)", kPlain, {100, 4, 130, 35},
     Origin::kStrip},
}};

/// Every row stands at its piece's place, and no two controls share an identifier.
constexpr bool RowsInOrder() {
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    if (kControls[i].piece != static_cast<int>(i) || kControls[i].id <= 0) return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (kControls[j].id == kControls[i].id) return false;
    }
  }
  return true;
}
static_assert(RowsInOrder(), "one row per piece, in piece order, each with its own identifier");

}  // namespace layout
