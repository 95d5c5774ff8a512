// The dialog's design in 96-DPI pixels, scaled to the window's DPI.
#include "layout.h"

#include <algorithm>
#include <cstddef>

namespace layout {

namespace {

struct Box {
  int left, top, width, height;
};

// The design, at 96 DPI.
namespace design {
constexpr int kFontHeight = 13;
constexpr int kClientWidth = 249;
constexpr int kClientHeight = 182;
constexpr int kPanelTop = 141;  // the button strip fills the client area below this line
constexpr int kTextHeight = 16;
// The two size labels hold five full-width characters of the 13-pixel font: 65 pixels.
constexpr Box kLabel1 = {8, 8, 65, 16};
constexpr Box kEdit1 = {80, 4, 129, 21};
constexpr Box kLabel3 = {215, 6, 22, 16};
constexpr Box kLabel2 = {8, 32, 65, 16};
constexpr Box kEdit2 = {80, 28, 129, 21};
constexpr Box kLabel4 = {215, 31, 22, 16};
constexpr Box kRadioGroup1 = {8, 56, 229, 73};
// In the button strip, from its top edge.
constexpr Box kButton1 = {4, 4, 85, 35};
constexpr Box kButton2 = {100, 4, 130, 35};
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
  l.clientWidth = Scale(design::kClientWidth, dpi);
  l.clientHeight = Scale(design::kClientHeight, dpi);
  // The frame fills the client area above the strip, the strip the rest of it: derived from
  // one scaled line, the two always meet and reach the window's edges.
  const int panelTop = Scale(design::kPanelTop, dpi);
  l.panel1 = {0, panelTop, l.clientWidth, l.clientHeight};
  l.pieces[kGroupBox1] = {0, 0, l.clientWidth, panelTop};
  l.pieces[kLabel1] = Scaled(design::kLabel1, dpi);
  l.pieces[kEdit1] = Scaled(design::kEdit1, dpi);
  l.pieces[kLabel3] = Scaled(design::kLabel3, dpi);
  l.pieces[kLabel2] = Scaled(design::kLabel2, dpi);
  l.pieces[kEdit2] = Scaled(design::kEdit2, dpi);
  l.pieces[kLabel4] = Scaled(design::kLabel4, dpi);
  l.pieces[kButton1] = Scaled(design::kButton1, dpi, panelTop);
  l.pieces[kButton2] = Scaled(design::kButton2, dpi, panelTop);

  // Each column and row starts at its share of the room, so that rounding never adds up
  // across the grid. At 96 DPI with lines 16 pixels high: buttons of 73 x 17 at rows 17, 34
  // and 51 of the group, columns 16, 89 and 162 of the window.
  const controls::Rect group = Scaled(design::kRadioGroup1, dpi);
  l.pieces[kRadioGroup1] = group;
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
