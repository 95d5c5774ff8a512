// Moving, turning, mirroring and scaling the stored entities, every kind, compared with the
// records the result must equal; mirrored twice or turned by a full turn, the store comes back;
// and the drawing: what a mirror gives lies where the mirror of the original's extents lies.
// Also the frame of a text about to be written in the current text type.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>

#include "detail/record_field_rows.h"
#include "entity_kinds.h"
#include "record_fields.h"
#include "test_access.h"
#include "transform.h"

namespace {

using Access = TJGdataTestAccess;

// Every field of two records of one struct, nested structs field by field, reals exactly.
template <class R>
void ExpectSameFields(const R& got, const R& want, const std::string& where) {
  ForEachFieldRow<R>([&](const auto& row) {
    const auto& a = got.*row.member;
    const auto& b = want.*row.member;
    const std::string name = where + "." + std::string(row.name);
    if constexpr (HasRecordFields<std::remove_cvref_t<decltype(a)>>) {
      ExpectSameFields(a, b, name);
    } else {
      EXPECT_EQ(a, b) << name;
    }
  });
}

// The two stores hold the same entities in the same order, field by field.
void ExpectSameEntities(const TJGdata& got, const TJGdata& want) {
  ASSERT_EQ(got.EntN, want.EntN);
  for (int i = 0; i < got.EntN; ++i) {
    const TJwwEntNo& g = got.EntNo[static_cast<std::size_t>(i)];
    const TJwwEntNo& w = want.EntNo[static_cast<std::size_t>(i)];
    ASSERT_EQ(g.yn, w.yn) << "entry " << i;
    VisitEntity(got, g, [&](entity_kind::Code kind, const auto& a) {
      VisitEntity(want, w, [&](entity_kind::Code, const auto& b) {
        if constexpr (std::is_same_v<decltype(a), decltype(b)>) {
          ExpectSameFields(a, b, std::string(EntityKindName(kind)) + " " + std::to_string(i));
        }
      });
    });
  }
}

// One entity of every kind, the texts in the free type 2 wide and high without spacing:
// "ab" is 4 long, the dimension's "100" 6.
constexpr std::u16string_view kEveryKind =
    u"0 0 10 0\n"
    u"ci 5 5 2\n"
    u"ci 5 5 2 0 90 1 0\n"
    u"ci 0 0 4 30 60 0.5 20\n"
    u"ch 10 20 1 0 \"ab\n"
    u"pt 1 2\n"
    u"pt 1 2 2 30 3\n"
    u"msg\n0 0 100 0\ncs 40 2 1 0 \"100\n"
    u"BL 1 2 door\n"
    u"sl 0 0 1 1\n"
    u"sl 0 0 1 0 1 1\n"
    u"sl 0 0 2 0 2 1 0 1\n"
    u"sc 5 5 2 0.5 20 30 90 0\n"
    u"se 5 5 2 1 0 30 -90 0\n"
    u"so 5 5 3 1 0 30 90 1\n"
    u"sg 5 5 3 0.5 20 30 90 1\n";

void ReadStore(TJGdata& d, std::u16string_view textType, std::u16string_view records) {
  Access::Read(d, textType);
  Access::Read(d, records);
}

TEST(Transform, EveryKind) {
  struct Case {
    const char* what;
    Transform t;
    std::u16string_view textType;  // of the expected texts
    std::u16string_view want;
  };
  const Case cases[] = {
      {"a move: points only", Transform::Move(10, 5), u"cn0 2 2 0 1",
       u"10 5 20 5\n"
       u"ci 15 10 2\n"
       u"ci 15 10 2 0 90 1 0\n"
       u"ci 10 5 4 30 60 0.5 20\n"
       u"ch 20 25 1 0 \"ab\n"
       u"pt 11 7\n"
       u"pt 11 7 2 30 3\n"
       u"msg\n10 5 110 5\ncs 50 7 1 0 \"100\n"
       u"BL 11 7 door\n"
       u"sl 10 5 11 6\n"
       u"sl 10 5 11 5 11 6\n"
       u"sl 10 5 12 5 12 6 10 6\n"
       u"sc 15 10 2 0.5 20 30 90 0\n"
       u"se 15 10 2 1 0 30 -90 0\n"
       u"so 15 10 3 1 0 30 90 1\n"
       u"sg 15 10 3 0.5 20 30 90 1\n"},
      {"a quarter turn about the origin: tilts and directions turn, exactly", Transform::Rotate(0, 0, 90),
       u"cn0 2 2 0 1",
       u"0 0 0 10\n"
       u"ci -5 5 2\n"
       u"ci -5 5 2 0 90 1 90\n"
       u"ci 0 0 4 30 60 0.5 110\n"
       u"ch -20 10 0 1 \"ab\n"
       u"pt -2 1\n"
       u"pt -2 1 2 120 3\n"
       u"msg\n0 0 0 100\ncs -2 40 0 1 \"100\n"
       u"BL -2 1 door\n"
       u"sl 0 0 -1 1\n"
       u"sl 0 0 0 1 -1 1\n"
       u"sl 0 0 0 2 -1 2 -1 0\n"
       u"sc -5 5 2 0.5 110 30 90 0\n"
       u"se -5 5 2 1 90 30 -90 0\n"
       u"so -5 5 3 1 90 30 90 1\n"
       u"sg -5 5 3 0.5 110 30 90 1\n"},
      // Arcs: 0..90 becomes 90..180 with tilt 0, not -90..0 with tilt 180; the tilted ellipse
      // keeps the tilt of the two (160, 340) nearer 20. Solids start where they ended (30 + 90
      // becomes 180 - 120) and keep their sweep's sign. Texts read on from left to right,
      // from the mirror of their end.
      {"a mirror across the vertical line x = 10", Transform::Mirror(10, 0, 90), u"cn0 2 2 0 1",
       u"20 0 10 0\n"
       u"ci 15 5 2\n"
       u"ci 15 5 2 90 180 1 0\n"
       u"ci 20 0 4 120 150 0.5 340\n"
       u"ch 6 20 1 0 \"ab\n"
       u"pt 19 2\n"
       u"pt 19 2 2 150 3\n"
       u"msg\n20 0 -80 0\ncs -26 2 1 0 \"100\n"
       u"BL 19 2 door\n"
       u"sl 20 0 19 1\n"
       u"sl 20 0 19 0 19 1\n"
       u"sl 20 0 18 0 18 1 20 1\n"
       u"sc 15 5 2 0.5 340 60 90 0\n"
       u"se 15 5 2 1 0 240 -90 0\n"
       u"so 15 5 3 1 0 60 90 1\n"
       u"sg 15 5 3 0.5 340 60 90 1\n"},
      // Texts stay upright and hang below their old base line (20..22 becomes -22..-20).
      {"a mirror across the x axis, through two points", Transform::MirrorAcross(-1, 0, 3, 0),
       u"cn0 2 2 0 1",
       u"0 0 10 0\n"
       u"ci 5 -5 2\n"
       u"ci 5 -5 2 270 0 1 0\n"
       u"ci 0 0 4 300 330 0.5 340\n"
       u"ch 10 -22 1 0 \"ab\n"
       u"pt 1 -2\n"
       u"pt 1 -2 2 330 3\n"
       u"msg\n0 0 100 0\ncs 40 -4 1 0 \"100\n"
       u"BL 1 -2 door\n"
       u"sl 0 0 1 -1\n"
       u"sl 0 0 1 0 1 -1\n"
       u"sl 0 0 2 0 2 -1 0 -1\n"
       u"sc 5 -5 2 0.5 340 240 90 0\n"
       u"se 5 -5 2 1 0 60 -90 0\n"
       u"so 5 -5 3 1 0 240 90 1\n"
       u"sg 5 -5 3 0.5 340 240 90 1\n"},
      // Lengths double; texts become the free type of twice their sizes.
      {"a scale by 2 about (0, 0)", Transform::Scale(0, 0, 2), u"cn0 4 4 0 1",
       u"0 0 20 0\n"
       u"ci 10 10 4\n"
       u"ci 10 10 4 0 90 1 0\n"
       u"ci 0 0 8 30 60 0.5 20\n"
       u"ch 20 40 1 0 \"ab\n"
       u"pt 2 4\n"
       u"pt 2 4 4 30 3\n"
       u"msg\n0 0 200 0\ncs 80 4 1 0 \"100\n"
       u"BL 2 4 door\n"
       u"sl 0 0 2 2\n"
       u"sl 0 0 2 0 2 2\n"
       u"sl 0 0 4 0 4 2 0 2\n"
       u"sc 10 10 4 0.5 20 30 90 0\n"
       u"se 10 10 4 1 0 30 -90 0\n"
       u"so 10 10 6 1 0 30 90 2\n"
       u"sg 10 10 6 0.5 20 30 90 2\n"},
      // A half turn and a scale by 0.5 about (10, 0) in one.
      {"a scale by -0.5 about (10, 0)", Transform::Scale(10, 0, -0.5), u"cn0 1 1 0 1",
       u"15 0 10 0\n"
       u"ci 12.5 -2.5 1\n"
       u"ci 12.5 -2.5 1 0 90 1 180\n"
       u"ci 15 0 2 30 60 0.5 200\n"
       u"ch 10 -10 -1 0 \"ab\n"
       u"pt 14.5 -1\n"
       u"pt 14.5 -1 1 210 3\n"
       u"msg\n15 0 -35 0\ncs -5 -1 -1 0 \"100\n"
       u"BL 14.5 -1 door\n"
       u"sl 15 0 14.5 -0.5\n"
       u"sl 15 0 14.5 0 14.5 -0.5\n"
       u"sl 15 0 14 0 14 -0.5 15 -0.5\n"
       u"sc 12.5 -2.5 1 0.5 200 30 90 0\n"
       u"se 12.5 -2.5 1 1 180 30 -90 0\n"
       u"so 12.5 -2.5 1.5 1 180 30 90 0.5\n"
       u"sg 12.5 -2.5 1.5 0.5 200 30 90 0.5\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TJGdata got;
    ReadStore(got, u"cn0 2 2 0 1", kEveryKind);
    TransformEntities(got, c.t);
    TJGdata want;
    ReadStore(want, c.textType, c.want);
    ExpectSameEntities(got, want);
  }
}

TEST(Transform, MirroredTwiceOrTurnedFullyGivesTheStoreBack) {
  // Angles that are no multiples of 90 degrees (in [0, 360), as the maps leave them); values
  // with short binary fractions, whose sums and differences are exact. The text is on a layer
  // group at scale 4 and runs downwards; the solid sweeps more than a full turn backwards.
  constexpr std::u16string_view kRecords =
      u"hs 1 4 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"
      u"cn0 2.5 3 0.5 1\n"
      u"ci 3.5 -2.25 1.5 12.5 300.75 0.25 37.5\n"
      u"lg1\nch 10 20 0 -1 \"ab\n"
      u"pt 1 2 2 315 3\n"
      u"se 5 5 2 1 0 330 -400 0\n";
  const struct {
    const char* what;
    Transform t;
    int times;
  } cases[] = {
      {"a mirror across a vertical line, twice", Transform::Mirror(7.5, 0, 90), 2},
      {"a mirror across a horizontal line, twice", Transform::Mirror(0, -3.25, 180), 2},
      {"a quarter turn, four times", Transform::Rotate(2, 3, 90), 4},
      {"a full turn", Transform::Rotate(2, 3, 360), 1},
      {"a mirror after a mirror, as one map",
       Transform::Mirror(1, 1, 90).Then(Transform::Mirror(1, 1, 90)), 1},
  };
  TJGdata original;
  Access::Read(original, kRecords);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TJGdata d;
    Access::Read(d, kRecords);
    for (int i = 0; i < c.times; ++i) TransformEntities(d, c.t);
    ExpectSameEntities(d, original);
  }
}

TEST(Transform, MirrorLiesWhereTheMirrorOfTheExtentsLies) {
  // Tilted and flattened ellipses, sectors across 0 degrees and backwards, a slanted text on a
  // scaled layer group: mirrored across lines that map boxes onto boxes, the drawing's box
  // must be the mirror of the box before. A wrong tilt or start angle moves the curves' ends
  // and turning points, and a wrong text frame its corners, off the mirrored box.
  constexpr std::u16string_view kRecords =
      u"hs 1 3 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"
      u"cn0 2.5 3 0.5 1\n"
      u"ci 10 0 6 300 70 0.4 33\n"
      u"sc -4 7 3 0.7 -20 350 40 0\n"
      u"so 2 -8 5 1.3 15 100 -250 2\n"
      u"lg1\nch 20 5 3 4 \"図形\n";
  for (const double degrees : {0.0, 90.0, 45.0, 135.0}) {
    SCOPED_TRACE(degrees);
    const Transform mirror = Transform::Mirror(1, 2, degrees);
    TJGdata d;
    Access::Read(d, kRecords);
    const BoundingBox before = Extents(d);
    TransformEntities(d, mirror);
    const BoundingBox after = Extents(d);
    double x1 = before.x1, y1 = before.y1, x2 = before.x2, y2 = before.y2;
    mirror.Point(x1, y1);
    mirror.Point(x2, y2);
    EXPECT_NEAR(after.x1, std::min(x1, x2), 1e-9);
    EXPECT_NEAR(after.x2, std::max(x1, x2), 1e-9);
    EXPECT_NEAR(after.y1, std::min(y1, y2), 1e-9);
    EXPECT_NEAR(after.y2, std::max(y1, y2), 1e-9);
  }
}

TEST(Transform, BadValuesGiveTheIdentity) {
  const Transform cases[] = {
      Transform::Move(HUGE_VAL, 0),          Transform::Rotate(0, 0, std::nan("")),
      Transform::Mirror(0, HUGE_VAL, 90),    Transform::MirrorAcross(1, 1, 1, 1),
      Transform::Scale(0, 0, 0),             Transform::Scale(0, 0, -HUGE_VAL),
  };
  for (const Transform& t : cases) {
    double x = 3, y = -4;
    t.Point(x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, -4);
    EXPECT_TRUE(t.KeepsDirections());
    EXPECT_EQ(t.Factor(), 1);
  }
}

TEST(TextFrameToWrite, HostTypeAndFreeType) {
  TJGdata d;
  d.Mojisyu[3] = {3, 4, 0.5, 2};
  d.LGrpScale[2] = 10;
  d.CurMjsW = 2, d.CurMjsH = 3, d.CurMjsD = 1;
  const struct {
    const char* what;
    int mjs, lgrp;
    std::u16string_view s;
    double angle;
    TextFrame want;
    double cornerX, cornerY;  // At(length, height)
  } cases[] = {
      // (3 * 3 + 2 * 0.5) * 10 long, 4 * 10 high, running upwards.
      {"host type 3 on a layer group at scale 10", 3, 2, u"abc", 90, {5, 6, 90, 100, 40}, -35, 106},
      {"the free type; a surrogate pair is one character", 0, 0, u"図\U00020B9F", 0,
       {5, 6, 0, 5, 3}, 10, 9},
      {"a text type outside 1..10 counts as the free type", 11, 0, u"a", 180, {5, 6, 180, 2, 3},
       3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    d.CurMjs = c.mjs;
    d.CurLGrp = c.lgrp;
    const TextFrame f = TextFrameToWrite(d, c.s, 5, 6, c.angle);
    EXPECT_EQ(f.x, c.want.x);
    EXPECT_EQ(f.y, c.want.y);
    EXPECT_EQ(f.angle, c.want.angle);
    EXPECT_EQ(f.length, c.want.length);
    EXPECT_EQ(f.height, c.want.height);
    double x = 0, y = 0;
    f.At(f.length, f.height, x, y);
    EXPECT_EQ(x, c.cornerX);
    EXPECT_EQ(y, c.cornerY);
  }
}

}  // namespace
