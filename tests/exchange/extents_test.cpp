// Where the stored entities lie: the parts of ellipses that arcs and curved solids cover, and
// the extents of a whole store read from records, texts at their layer group's scale.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "extents.h"
#include "test_access.h"

namespace {

using Access = TJGdataTestAccess;

// Sides are compared within 1e-9 because curved extents come out of floating-point trigonometry.
// Failures are reported at these lines, so callers set SCOPED_TRACE to tell which case failed.
void ExpectBox(const BoundingBox& box, const BoundingBox& want) {
  EXPECT_NEAR(box.x1, want.x1, 1e-9);
  EXPECT_NEAR(box.y1, want.y1, 1e-9);
  EXPECT_NEAR(box.x2, want.x2, 1e-9);
  EXPECT_NEAR(box.y2, want.y2, 1e-9);
}

TEST(Extents, PartsOfEllipses) {
  struct Case {
    const char* what;
    // Centre, two semi-axes, tilt in degrees: {0, 0, 2, 1, 90} stands the longer axis upright, so
    // the box is 1 to each side and 2 up and down.
    TiltedEllipse e;
    // ArcSweep takes start and end angles, and equal ones mean the whole ellipse; SectorSweep
    // takes a start and a signed size.
    Sweep s;
    bool centre;
    BoundingBox want;
  };
  // cos 45 = sin 45, so the arc from 45 to 135 degrees ends at (r, r) and (-r, r), while its top
  // still reaches 1.
  const double r = 0.70710678118654752;
  const Case cases[] = {
      {"quarter circle", {0, 0, 1, 1, 0}, ArcSweep(0, 90), false, {0, 0, 1, 1}},
      {"arc over the top", {0, 0, 1, 1, 0}, ArcSweep(45, 135), false, {-r, r, r, 1}},
      {"arc across 0 degrees", {0, 0, 1, 1, 0}, ArcSweep(270, 90), false, {0, -1, 1, 1}},
      {"whole ellipse, flattened, tilted upright", {0, 0, 2, 1, 90}, ArcSweep(10, 10), false,
       {-1, -2, 1, 2}},
      {"mirrored by a negative flattening", {0, 0, 1, -1, 0}, ArcSweep(0, 90), false,
       {0, -1, 1, 0}},
      {"sector with its centre", {5, 5, 1, 1, 0}, SectorSweep(0, 90), true, {5, 5, 6, 6}},
      {"sector the other way", {0, 0, 1, 1, 0}, SectorSweep(0, -90), true, {0, -1, 1, 0}},
      {"sector of 0 degrees is whole", {0, 0, 1, 1, 0}, SectorSweep(30, 0), true, {-1, -1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoundingBox box;
    AddExtents(box, c.e, c.s, c.centre);
    ExpectBox(box, c.want);
  }
}

TEST(Extents, OfTheStore) {
  // Layer group 1 draws at scale 10; the free text type is 2 wide, 3 high, spacing 1.
  constexpr std::u16string_view kHeader =
      u"hs 1 10 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"
      u"cn0 2 3 1 5\n";
  struct Case {
    const char* what;
    std::u16string_view records;
    BoundingBox want;
  };
  // "abc" is 3 * 2 + 2 * 1 = 8 long and 3 high, hence 10..18 by 20..23; at scale 10 it is 80 by
  // 30, hence 90 and 50.
  const Case cases[] = {
      {"an arc by the part it covers, not its whole circle", u"ci 150 -20 30 0 90 1 0",
       {150, -20, 180, 10}},
      {"a text along its direction, at scale 1", u"ch 10 20 1 0 \"abc", {10, 20, 18, 23}},
      {"a text at its layer group's scale", u"lg1\nch 10 20 1 0 \"abc", {10, 20, 90, 50}},
      {"a text running upwards stands left of its line; the direction's length does not count",
       u"ch 10 20 0 7 \"abc", {7, 20, 10, 28}},
      {"a dimension: its line and its text", u"msg\n0 0 100 0\ncs 40 2 1 0 \"100",
       {0, 0, 100, 5}},
      {"several kinds together", u"pt -5 -6\n0 0 10 10\nci 20 0 3", {-5, -6, 23, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TJGdata d;
    // The header must be read first: its scales and text size stay in the store and apply to the
    // records read next.
    Access::Read(d, kHeader);
    Access::Read(d, c.records);
    ExpectBox(Extents(d), c.want);
  }

  TJGdata d;
  EXPECT_TRUE(Extents(d).Empty());
  // Coordinates that are not finite are passed over; a block reference counts by its point.
  d.A_Ten(HUGE_VAL, 3);
  // Each point has one finite coordinate. Taken singly, x = 1 and y = 3 would make a box, so a
  // point must be dropped whole.
  d.A_Ten(1, std::nan(""));
  EXPECT_TRUE(Extents(d).Empty());
  Access::Read(d, u"BL 1 2 door");
  ExpectBox(Extents(d), {1, 2, 1, 2});
}

// Groups 0 and 1 hold -2 and 0, which are no usable scales, and -1 and 16 lie outside the sixteen
// groups; only group 2 keeps its own 5.
TEST(Extents, TextScaleFallsBackToOne) {
  TJGdata d;
  Access::Read(d, u"hs -2 0 5 1 1 1 1 1 1 1 1 1 1 1 1 1");
  TJwwEntAttr att{};
  const struct {
    int group;
    double want;
  } cases[] = {{0, 1}, {1, 1}, {2, 5}, {-1, 1}, {16, 1}};
  for (const auto& c : cases) {
    att.LGrp = c.group;
    EXPECT_EQ(TextScale(d, att), c.want) << c.group;
  }
}

}  // namespace
