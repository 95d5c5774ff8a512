// The nine placements: which point of the rectangle lies on the drawing origin. One table
// serves the rectangle output (the column picks x, the row picks y) and the dialog's radio
// buttons (the same column and row in the group, so the grid looks like the rectangle).
#pragma once

#include <array>
#include <string_view>

/// One placement item, in item (index) order.
struct PlacementItem {
  std::u16string_view caption;
  int column;  ///< 0 left edge, 1 middle, 2 right edge
  int row;     ///< 0 top edge, 1 middle, 2 bottom edge
};

/// The items fill the three columns top to bottom: index 4 ("中中") is the centre.
inline constexpr std::array<PlacementItem, 9> kPlacements = {{
    {u"左上", 0, 0},
    {u"左中", 0, 1},
    {u"左下", 0, 2},
    {u"中上", 1, 0},
    {u"中中", 1, 1},
    {u"中下", 1, 2},
    {u"右上", 2, 0},
    {u"右中", 2, 1},
    {u"右下", 2, 2},
}};

/// Placement index used when the radio group has no selection: "左下", the bottom-left corner.
inline constexpr int kDefaultPlacement = 2;
