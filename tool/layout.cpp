// The dialog's design in 96-DPI pixels, scaled to the window's DPI.
#include "layout.h"

#include <algorithm>
#include <cstddef>

namespace layout {

namespace {

// The rest of the design, at 96 DPI (the controls' boxes are in dialog_design.h).
namespace design {
constexpr int kFontHeight = 13;
constexpr int kTextHeight = 16;
// Inside the placement group: room beside and below the buttons, the gap under its caption,
// and the buttons' indent from its left edge.
constexpr int kGroupSpareWidth = 10;
constexpr int kGroupSpareHeight = 5;
constexpr int kCaptionGap = 1;
constexpr int kButtonIndent = 8;
constexpr int kColumns = 3;
constexpr int kRows = 3;
}  // namespace design

// Position and size are scaled each on its own, so that every size is its design size
// times DPI / 96, rounded; dy moves the box down (into the button strip).
controls::Rect Scaled(const Box& b, int dpi, int dy = 0) {
  const int left = Scale(b.left, dpi);
  const int top = dy + Scale(b.top, dpi);
  return {left, top, left + Scale(b.width, dpi), top + Scale(b.height, dpi)};
}

}  // namespace

int Scale(int pixels, int dpi) {
  if (dpi <= 0) dpi = kDesignDpi;
  const long long product = static_cast<long long>(pixels) * dpi;
  const long long half = kDesignDpi / 2;
  return static_cast<int>(product >= 0 ? (product + half) / kDesignDpi
                                       : -((-product + half) / kDesignDpi));
}

int FontHeight(int dpi) {
  // Rounded down, unlike the rest: text drawn in it then never outgrows a control that held
  // it at 96 DPI (13 pixels at 144 DPI would be 19.5; 20 would make "横サイズ：" 100 pixels
  // wide, more than its label's 97.5).
  if (dpi <= 0) dpi = kDesignDpi;
  return design::kFontHeight * dpi / kDesignDpi;
}

DialogLayout LayOutDialog(int dpi, int textHeight) {
  DialogLayout l{};
  l.fontHeight = FontHeight(dpi);
  l.clientWidth = Scale(kDesignClientWidth, dpi);
  l.clientHeight = Scale(kDesignClientHeight, dpi);
  // The strip fills the client area below its top edge, the frame (its box ends at that
  // edge) the rest of it: derived from one scaled line, the two always meet and reach the
  // window's edges.
  const int panelTop = Scale(kDesignStripTop, dpi);
  l.panel1 = {0, panelTop, l.clientWidth, l.clientHeight};
  for (const Control& c : kControls) {
    if (c.origin == Origin::kClient) l.pieces[c.piece] = Scaled(c.box, dpi);
    if (c.origin == Origin::kStrip) l.pieces[c.piece] = Scaled(c.box, dpi, panelTop);
  }

  // Each column and row starts at its share of the room, so that rounding never adds up
  // across the grid. At 96 DPI with lines 16 pixels high: buttons of 73 x 17 at rows 17, 34
  // and 51 of the group, columns 16, 89 and 162 of the window.
  const controls::Rect group = l.pieces[kRadioGroup1];
  if (textHeight <= 0) textHeight = Scale(design::kTextHeight, dpi);
  const int across = group.Width() - Scale(design::kGroupSpareWidth, dpi);
  const int down = std::max(0, group.Height() - textHeight - Scale(design::kGroupSpareHeight, dpi));
  const int firstColumn = group.left + Scale(design::kButtonIndent, dpi);
  const int firstRow =
      group.top + textHeight + Scale(design::kCaptionGap, dpi) + (down % design::kRows) / 2;
  for (std::size_t i = 0; i < kPlacements.size(); ++i) {
    const int left = firstColumn + kPlacements[i].column * across / design::kColumns;
    const int top = firstRow + kPlacements[i].row * down / design::kRows;
    l.pieces[kFirstPlacement + i] = {left, top, left + across / design::kColumns,
                                     top + down / design::kRows};
  }
  return l;
}

}  // namespace layout
