// The dialog's layout at any DPI: the design's pixels at 96 DPI, the same dialog scaled
// everywhere else.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <string>

#include "layout.h"

namespace {

using controls::Rect;
using namespace layout;

Rect At(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

TEST(Layout, ScaleRoundsToNearest) {
  struct Case {
    int pixels, dpi, want;
  };
  const Case cases[] = {
      {13, 96, 13},    {249, 96, 249},                             // the design itself
      {13, 120, 16},                                               // 16.25
      {13, 144, 20},                                               // 19.5: a half goes up
      {-13, 144, -20},                                             // and down below zero
      {13, 192, 26},   {182, 120, 228}, {0, 288, 0}, {13, 0, 13},  // no DPI known: the design's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pixels) + " at " + std::to_string(c.dpi));
    EXPECT_EQ(Scale(c.pixels, c.dpi), c.want);
  }
}

// At 96 DPI the dialog is, pixel for pixel, the one it has always been.
TEST(Layout, DesignAt96Dpi) {
  const DialogLayout l = LayOutDialog(96, 16);
  EXPECT_EQ(l.fontHeight, 13);
  EXPECT_EQ(l.clientWidth, 249);
  EXPECT_EQ(l.clientHeight, 182);
  EXPECT_EQ(l.panel1, At(0, 141, 249, 41));
  struct Case {
    int piece;
    Rect want;
  };
  const Case cases[] = {
      {kGroupBox1, At(0, 0, 249, 141)},
      {kLabel1, At(8, 8, 65, 16)},
      {kEdit1, At(80, 4, 129, 21)},
      {kLabel3, At(215, 6, 22, 16)},
      {kLabel2, At(8, 32, 65, 16)},
      {kEdit2, At(80, 28, 129, 21)},
      {kLabel4, At(215, 31, 22, 16)},
      {kRadioGroup1, At(8, 56, 229, 73)},
      {kButton1, At(4, 145, 85, 35)},
      {kButton2, At(100, 145, 130, 35)},
      // the placements, 73 x 17, down each column
      {kFirstPlacement + 0, At(16, 73, 73, 17)},
      {kFirstPlacement + 1, At(16, 90, 73, 17)},
      {kFirstPlacement + 2, At(16, 107, 73, 17)},
      {kFirstPlacement + 3, At(89, 73, 73, 17)},
      {kFirstPlacement + 4, At(89, 90, 73, 17)},
      {kFirstPlacement + 8, At(162, 107, 73, 17)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.piece);
    EXPECT_EQ(l.pieces[c.piece], c.want);
  }
}

// At any other DPI every position and size is the 96-DPI one times DPI / 96 (text heights
// scale so too), to within a pixel, two for the placement buttons (a line of text, a margin
// and a share of the group, each rounded); the frame and the strip still fill the client area.
TEST(Layout, ScalesWithDpi) {
  const DialogLayout design = LayOutDialog(96, 16);
  for (const int dpi : {72, 120, 144, 168, 192, 288}) {
    SCOPED_TRACE(dpi);
    const double f = dpi / 96.0;
    const DialogLayout l = LayOutDialog(dpi, Scale(16, dpi));
    double tolerance = 1.0;
    const auto near = [f, &tolerance](int got, int base) {
      return std::abs(got - base * f) <= tolerance;
    };
    EXPECT_TRUE(near(l.fontHeight, design.fontHeight));
    // never larger: text that fits its control at 96 DPI fits it everywhere
    EXPECT_LE(l.fontHeight, design.fontHeight * f);
    EXPECT_TRUE(near(l.clientWidth, design.clientWidth));
    EXPECT_TRUE(near(l.clientHeight, design.clientHeight));
    EXPECT_EQ(l.panel1.bottom, l.clientHeight);
    EXPECT_EQ(l.panel1.right, l.clientWidth);
    EXPECT_EQ(l.pieces[kGroupBox1].bottom, l.panel1.top);
    for (std::size_t p = 0; p < l.pieces.size(); ++p) {
      SCOPED_TRACE(p);
      tolerance = p >= kFirstPlacement && p < kButton1 ? 2.0 : 1.0;
      const Rect& got = l.pieces[p];
      const Rect& base = design.pieces[p];
      EXPECT_TRUE(near(got.left, base.left) && near(got.top, base.top))
          << got.left << "," << got.top;
      EXPECT_TRUE(near(got.Width(), base.Width()) && near(got.Height(), base.Height()))
          << got.Width() << " x " << got.Height();
    }
  }
}

// The placement buttons stand in the group's 3 x 3 grid as the placements in the rectangle,
// side by side without overlapping, below the group's caption, whatever the font's height.
TEST(Layout, PlacementGridBelowTheCaption) {
  for (const int textHeight : {16, 24, 40}) {
    SCOPED_TRACE(textHeight);
    const DialogLayout l = LayOutDialog(144, textHeight);
    const Rect& group = l.pieces[kRadioGroup1];
    for (std::size_t i = 0; i < kPlacements.size(); ++i) {
      SCOPED_TRACE(i);
      const Rect& r = l.pieces[kFirstPlacement + i];
      EXPECT_GE(r.top, group.top + textHeight);
      EXPECT_LE(r.bottom, group.bottom);
      EXPECT_LE(r.right, group.right);
      for (std::size_t j = 0; j < kPlacements.size(); ++j) {
        const Rect& o = l.pieces[kFirstPlacement + j];
        const int columns = kPlacements[j].column - kPlacements[i].column;
        const int rows = kPlacements[j].row - kPlacements[i].row;
        if (columns == 0) {
          EXPECT_EQ(o.left, r.left) << j;
        }
        if (columns == 1) {
          EXPECT_GE(o.left, r.right) << j;
        }
        if (rows == 0) {
          EXPECT_EQ(o.top, r.top) << j;
        }
        if (rows == 1) {
          EXPECT_GE(o.top, r.bottom) << j;
        }
      }
    }
  }
}

}  // namespace
