// Entity building commands: drop rules at their boundaries, corrections, the four-point
// solid, texts and dimensions, the attribute commands and their fallbacks, and that a
// built entity is stored exactly as the reader stores the same record.
//
// The tolerance 1e-10 at its exact value: a radius, ratio or direction of exactly 1e-10
// counts as zero (at most the tolerance), while two points exactly 1e-10 apart do not
// coincide (they must be strictly closer).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "entity_kinds.h"
#include "test_access.h"

namespace {

using Access = TJGdataTestAccess;

// ---- Comparing stored entities ---------------------------------------------------------

/// The same entity sequence and the same entities in every list.
void ExpectSameStore(const TJGdata& a, const TJGdata& b) {
  // ASSERT stops this helper only, not the calling test, and does so before the loop below could
  // index b.EntNo past its end when the two counts differ.
  ASSERT_EQ(a.EntN, b.EntN);
  for (int i = 0; i < a.EntN; ++i) EXPECT_EQ(a.EntNo[i], b.EntNo[i]) << "entry " << i;
  // The generic lambda is called with one tag object for each entity kind. K::count and K::list
  // are pointers to members of TJGdata, so a.*K::count reads that kind's counter without naming it
  // here, and a kind that ForEachKind hands out is compared with no change to this helper.
  ForEachKind([&](auto kind) {
    using K = decltype(kind);
    SCOPED_TRACE(K::name);
    // The return hidden in ASSERT leaves just this call of the lambda. Lists of different length
    // skip their own element comparison, and the remaining kinds are still compared.
    ASSERT_EQ(a.*K::count, b.*K::count);
    // The elements are compared with their own operator==, so coordinates must match exactly, not
    // within a tolerance.
    for (int i = 0; i < a.*K::count; ++i) EXPECT_EQ((a.*K::list)[i], (b.*K::list)[i]) << i;
  });
}

/// Sum of the fifteen list counts.
int ListCounts(const TJGdata& d) {
  // EntN and the kind lists are kept separately. Adding up the list counts shows an entity that
  // reached its list without getting a sequence entry, which EntN alone would hide.
  int sum = 0;
  ForEachKind([&](auto kind) { sum += d.*decltype(kind)::count; });
  return sum;
}

using Build = std::function<void(TJGdata&)>;

// ---- Drop rules --------------------------------------------------------------------------

struct DropCase {
  // Shown through SCOPED_TRACE when a check fails, since the cases share the same assertion lines.
  const char* name;
  Build build;
  // Otherwise the entity_kind code expected in EntNo[0].yn.
  int kind;  // 0: dropped
};

// The rows come in pairs around a limit. For a line, nextafter(1e-10, 0.0), the largest double
// below 1e-10, is dropped while 1e-10 itself is kept; for a circle 1e-10 is dropped and the next
// double above it is kept. Signs matter for a radius (-5 is dropped) but not for the ratio of
// "sc", where -1e-10 is dropped and -2e-10 kept. The accepted codes differ too: "sc" takes -1, 0,
// 5 and 100 but not 1, while "se" takes 0 and 100 but neither 5 nor -1. A_SolidD stores its entity
// as entity_kind::SolidE.
const DropCase kDropCases[] = {
    // Points: closer than 1e-10 in both coordinates coincide.
    {"line 5e-11 long", [](TJGdata& d) { d.A_Line(0, 0, 0, 5e-11); }, 0},
    {"line 5e-11 in both", [](TJGdata& d) { d.A_Line(1, 1, 1 + 5e-11, 1 - 5e-11); }, 0},
    {"line just under 1e-10 long",
     [](TJGdata& d) { d.A_Line(0, 0, 0, std::nextafter(1e-10, 0.0)); }, 0},
    {"line 1e-10 long", [](TJGdata& d) { d.A_Line(0, 0, 0, 1e-10); }, entity_kind::Line},
    {"line 2e-10 long", [](TJGdata& d) { d.A_Line(0, 0, 0, 2e-10); }, entity_kind::Line},
    {"line 1e-10 in x only", [](TJGdata& d) { d.A_Line(0, 0, 1e-10, 0); }, entity_kind::Line},
    {"sl 2 coinciding", [](TJGdata& d) { d.A_Solid2(3, 4, 3, 4 + 5e-11); }, 0},
    {"sl 2", [](TJGdata& d) { d.A_Solid2(3, 4, 3, 4 + 2e-10); }, entity_kind::Solid2},
    {"sl 3 P1 = P2", [](TJGdata& d) { d.A_Solid3(0, 0, 5e-11, 0, 1, 1); }, 0},
    {"sl 3 P2 = P3", [](TJGdata& d) { d.A_Solid3(0, 0, 1, 1, 1, 1 + 5e-11); }, 0},
    {"sl 3 P3 = P1", [](TJGdata& d) { d.A_Solid3(0, 0, 1, 1, 0, 0); }, 0},
    {"sl 3", [](TJGdata& d) { d.A_Solid3(0, 0, 1, 1, 0, 2e-10); }, entity_kind::Solid3},
    // Radii: at most 1e-10, negative ones included, is missing.
    {"circle r 5e-11", [](TJGdata& d) { d.A_Circle(1, 2, 5e-11); }, 0},
    {"circle r 0", [](TJGdata& d) { d.A_Circle(1, 2, 0); }, 0},
    {"circle r -5", [](TJGdata& d) { d.A_Circle(1, 2, -5); }, 0},
    {"circle r 1e-10", [](TJGdata& d) { d.A_Circle(1, 2, 1e-10); }, 0},
    {"circle r just above 1e-10", [](TJGdata& d) { d.A_Circle(1, 2, std::nextafter(1e-10, 1.0)); },
     entity_kind::Circle},
    {"circle r 2e-10", [](TJGdata& d) { d.A_Circle(1, 2, 2e-10); }, entity_kind::Circle},
    {"arc r 1e-10", [](TJGdata& d) { d.A_Arc(0, 0, 1e-10, 0, 90, 1, 0); }, 0},
    {"arc r 2e-10", [](TJGdata& d) { d.A_Arc(0, 0, 2e-10, 0, 90, 1, 0); }, entity_kind::Arc},
    // Text and dimension direction: both components at most 1e-10.
    {"text direction 0", [](TJGdata& d) { d.A_Text(0, 1, 1, 0, 0, u"A"); }, 0},
    {"text direction 1e-10", [](TJGdata& d) { d.A_Text(0, 1, 1, 1e-10, -1e-10, u"A"); }, 0},
    {"text direction (0, 2e-10)", [](TJGdata& d) { d.A_Text(0, 1, 1, 0, 2e-10, u"A"); },
     entity_kind::Text},
    {"text blanks only", [](TJGdata& d) { d.A_Text(0, 0, 0, 1, 0, u" \u3000\t "); }, 0},
    {"text empty", [](TJGdata& d) { d.A_Text(0, 0, 0, 1, 0, u""); }, 0},
    {"dim line 5e-11", [](TJGdata& d) { d.A_Dim(0, 0, 5e-11, 0, 0, 0, 1, 0, u"x"); }, 0},
    {"dim direction 1e-10", [](TJGdata& d) { d.A_Dim(0, 0, 1, 0, 0, 0, 1e-10, 0, u"x"); }, 0},
    {"dim line 1e-10", [](TJGdata& d) { d.A_Dim(0, 0, 1e-10, 0, 0, 0, 1, 0, u""); },
     entity_kind::Dimension},
    // "sc" and "se": radius, ratio, code.
    {"sc r 1e-10", [](TJGdata& d) { d.A_SolidC(0, 0, 1e-10, 1, 0, 0, 360, 0); }, 0},
    {"sc h 1e-10", [](TJGdata& d) { d.A_SolidC(0, 0, 5, -1e-10, 0, 0, 360, 0); }, 0},
    {"sc h -2e-10", [](TJGdata& d) { d.A_SolidC(0, 0, 5, -2e-10, 0, 0, 360, 0); },
     entity_kind::SolidC},
    {"sc code 1", [](TJGdata& d) { d.A_SolidC(0, 0, 5, 1, 0, 0, 360, 1); }, 0},
    {"sc code -1", [](TJGdata& d) { d.A_SolidC(0, 0, 5, 1, 0, 0, 360, -1); }, entity_kind::SolidC},
    {"sc code 0", [](TJGdata& d) { d.A_SolidC(0, 0, 5, 1, 0, 0, 360, 0); }, entity_kind::SolidC},
    {"sc code 5", [](TJGdata& d) { d.A_SolidC(0, 0, 5, 1, 0, 0, 360, 5); }, entity_kind::SolidC},
    {"sc code 100", [](TJGdata& d) { d.A_SolidC(0, 0, 5, 1, 0, 0, 360, 100); },
     entity_kind::SolidC},
    {"se code 5", [](TJGdata& d) { d.A_SolidD(0, 0, 5, 1, 0, 0, 360, 5); }, 0},
    {"se code -1", [](TJGdata& d) { d.A_SolidD(0, 0, 5, 1, 0, 0, 360, -1); }, 0},
    {"se code 0", [](TJGdata& d) { d.A_SolidD(0, 0, 5, 1, 0, 0, 360, 0); }, entity_kind::SolidE},
    {"se code 100", [](TJGdata& d) { d.A_SolidD(0, 0, 5, 1, 0, 0, 360, 100); },
     entity_kind::SolidE},
    {"se h 0", [](TJGdata& d) { d.A_SolidD(0, 0, 5, 0, 0, 0, 360, 0); }, 0},
    // "so" and "sg": the inner radius must stay below the outer one minus 1e-10.
    {"so ri = r", [](TJGdata& d) { d.A_SolidO(0, 0, 10, 1, 0, 0, 360, 10); }, 0},
    {"so ri = r - 1e-10", [](TJGdata& d) { d.A_SolidO(0, 0, 1, 1, 0, 0, 360, 1 - 1e-10); }, 0},
    {"so ri = r - 2e-10", [](TJGdata& d) { d.A_SolidO(0, 0, 1, 1, 0, 0, 360, 1 - 2e-10); },
     entity_kind::SolidO},
    {"so ri 9.9", [](TJGdata& d) { d.A_SolidO(0, 0, 10, 1, 0, 0, 360, 9.9); }, entity_kind::SolidO},
    {"so ri 1e-10", [](TJGdata& d) { d.A_SolidO(0, 0, 10, 1, 0, 0, 360, 1e-10); }, 0},
    {"so ri -1", [](TJGdata& d) { d.A_SolidO(0, 0, 10, 1, 0, 0, 360, -1); }, 0},
    {"so r 1e-10", [](TJGdata& d) { d.A_SolidO(0, 0, 1e-10, 1, 0, 0, 360, 5e-11); }, 0},
    {"so h 1e-10", [](TJGdata& d) { d.A_SolidO(0, 0, 10, 1e-10, 0, 0, 360, 5); }, 0},
    {"sg ri = r", [](TJGdata& d) { d.A_SolidG(0, 0, 10, 1, 0, 0, 360, 10); }, 0},
    {"sg ri 9.9", [](TJGdata& d) { d.A_SolidG(0, 0, 10, 1, 0, 0, 360, 9.9); }, entity_kind::SolidG},
    {"sg h 0", [](TJGdata& d) { d.A_SolidG(0, 0, 10, 0, 0, 0, 360, 5); }, 0},
    // Never dropped.
    {"point", [](TJGdata& d) { d.A_Ten(0, 0); }, entity_kind::Point},
    {"mark", [](TJGdata& d) { d.A_Mark(0, 0, 0, 0, 99); }, entity_kind::Mark},
};

// Runs the table above, one object for each case. Starting empty is what lets the checks expect
// exact totals and index 0, whatever an earlier case stored.
TEST(Building, DropRulesAtTheirBoundaries) {
  for (const DropCase& c : kDropCases) {
    SCOPED_TRACE(c.name);
    TJGdata d;
    c.build(d);
    if (c.kind == 0) {
      // No trace: no sequence entry, no list entry, no storage.
      EXPECT_EQ(d.EntN, 0);
      // Stronger than EntN being 0: the sequence must not even have been given room, so a rejected
      // entity has to be turned away before storage grows.
      EXPECT_TRUE(d.EntNo.empty());
      EXPECT_EQ(ListCounts(d), 0);
    } else {
      // Must be fatal, because the next lines read EntNo[0].
      ASSERT_EQ(d.EntN, 1);
      EXPECT_EQ(d.EntNo[0].yn, c.kind);
      EXPECT_EQ(d.EntNo[0].no, 0);
      // Exactly one list entry in total: a kept entity must not also land in a second kind's list.
      EXPECT_EQ(ListCounts(d), 1);
    }
    EXPECT_EQ(d.t_MemN, 0);  // nothing is written
  }
}

// Puts two rejected entities between two kept ones. The rejected circle must use up neither a
// sequence position nor a number in the circle list, so the later circle is entry 1 of the
// sequence but number 0 among circles.
TEST(Building, DroppedEntitiesLeaveTheSequenceAlone) {
  TJGdata d;
  d.A_Line(0, 0, 1, 1);
  d.A_Circle(0, 0, 0);
  d.A_Solid4(0, 0, 1, 0, 0, 0, 1, 1);  // P3 = P1
  d.A_Circle(0, 0, 1);
  ASSERT_EQ(d.EntN, 2);
  EXPECT_EQ(d.EntNo[1].yn, entity_kind::Circle);
  EXPECT_EQ(d.EntNo[1].no, 0);
  EXPECT_EQ(d.EntCircN, 1);
  // Radius 1 identifies the stored circle as the second one; the first was given radius 0.
  EXPECT_EQ(d.EntCirc[0].cr, 1.0);
}

// Checks that a failed addition leaves the object as it was: the exception gets out, the sequence
// keeps its one line, and the object can still be used afterwards.
TEST(Building, AListThatCannotGrowLeavesNoEntry) {
  // A count at the largest int cannot be raised: the list fails as if memory ran out.
  TJGdata d;
  d.A_Line(0, 0, 1, 1);
  d.EntCircN = std::numeric_limits<int>::max();
  EXPECT_THROW(d.A_Circle(0, 0, 1), std::bad_alloc);
  ASSERT_EQ(d.EntN, 1);
  // Slot 1 lies just past EntN. Kind 0 there shows that no half-made circle entry was left waiting
  // to come into view when the count next rises.
  EXPECT_EQ(d.EntNo[1].yn, 0);
  // The count was falsified above, so it is put back to the true number of circles. Without this
  // the next A_Circle would fail in the same way.
  d.EntCircN = 0;
  d.A_Circle(0, 0, 2);
  ASSERT_EQ(d.EntN, 2);
  EXPECT_EQ(d.EntNo[1].yn, entity_kind::Circle);
  EXPECT_EQ(d.EntNo[1].no, 0);
}

// ---- Corrections -------------------------------------------------------------------------

TEST(Building, MarkCorrections) {
  // Two given values, then the two values expected in the store. A mark with unusable values is
  // corrected instead of dropped.
  struct Case {
    double bai;
    int cod;
    double wantBai;
    int wantCod;
  };
  // Codes from -7 to 11 stay as they are; -8 and 12, just outside on either side, become -3. A
  // scale whose magnitude is at most 1e-10 becomes 1, so -1e-10 is replaced while -2e-10 is kept
  // with its sign.
  const Case kCases[] = {
      {0.5, 12, 0.5, -3}, {0.5, -8, 0.5, -3}, {0.5, -7, 0.5, -7},     {0.5, 11, 0.5, 11},
      {0, 0, 1, 0},       {-1e-10, 0, 1, 0},  {-2e-10, 0, -2e-10, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.bai << ' ' << c.cod);
    TJGdata d;
    d.A_Mark(1, 2, c.bai, 30, c.cod);
    ASSERT_EQ(d.EntMarkN, 1);
    EXPECT_EQ(d.EntMark[0].bai, c.wantBai);
    EXPECT_EQ(d.EntMark[0].cod, c.wantCod);
    EXPECT_EQ(d.EntMark[0].ang, 30.0);
  }
}

TEST(Building, ArcRatioAndTextKindCorrections) {
  // Pairs of given and stored ratio. A ratio of zero within the tolerance makes an arc take 1,
  // whereas the same ratio gets a solid such as "sc" or "se" dropped. Negative ratios beyond the
  // tolerance are kept.
  const double kRatios[][2] = {{0, 1}, {1e-10, 1}, {-0.5, -0.5}, {2e-10, 2e-10}};
  for (const auto& r : kRatios) {
    SCOPED_TRACE(r[0]);
    TJGdata d;
    d.A_Arc(1, 2, 3, 10, 350, r[0], 45);
    ASSERT_EQ(d.EntArcN, 1);
    EXPECT_EQ(d.EntArc[0].he, r[1]);
    EXPECT_EQ(d.EntArc[0].ka, 45.0);
  }
  // Pairs of given and stored text kind: 0 to 9 are valid, and the neighbours -1 and 10 both fall
  // back to 0.
  const int kKinds[][2] = {{10, 0}, {-1, 0}, {9, 9}, {0, 0}, {2, 2}};
  for (const auto& k : kKinds) {
    SCOPED_TRACE(k[0]);
    TJGdata d;
    d.A_Text(k[0], 0, 0, 1, 0, u"  A ");
    ASSERT_EQ(d.EntTextN, 1);
    EXPECT_EQ(d.EntText[0].no, k[1]);
    EXPECT_EQ(d.EntText[0].st, u"  A ");  // as given, blanks kept
  }
}

// ---- The four-point solid ------------------------------------------------------------------

TEST(Building, SolidFourTakesTheFirstTestThatHolds) {
  // p holds the four corners as x, y pairs in order. want holds the corners expected in the store:
  // eight numbers for a solid of four points, the first six for a triangle, with the rest left at
  // zero and not compared.
  struct Case {
    const char* name;
    double p[8];
    int kind;  // 0: dropped
    double want[8];
  };
  // Neighbouring corners that coincide (P1 and P2, P2 and P3, P3 and P4, P4 and P1) leave a
  // triangle, while opposite ones (P1 and P3, P2 and P4) drop the solid. For P3 = P2 the triangle
  // is P1, P2, P4: (0,0), (1,0), (0,1). With P1 = P2 and P3 = P4 the triangle left is (0,0),
  // (5,5), (5,5), whose last two corners coincide, so it is dropped as well.
  const Case kCases[] = {
      {"four distinct", {0, 0, 1, 0, 1, 1, 0, 1}, entity_kind::Solid4, {0, 0, 1, 0, 1, 1, 0, 1}},
      {"P1 = P2", {0, 0, 0, 0, 1, 1, 0, 1}, entity_kind::Solid3, {0, 0, 1, 1, 0, 1}},
      {"P3 = P1", {0, 0, 1, 0, 0, 0, 0, 1}, 0, {}},
      {"P4 = P1", {0, 0, 1, 0, 1, 1, 0, 0}, entity_kind::Solid3, {0, 0, 1, 0, 1, 1}},
      {"P3 = P2", {0, 0, 1, 0, 1, 0, 0, 1}, entity_kind::Solid3, {0, 0, 1, 0, 0, 1}},
      {"P4 = P2", {0, 0, 1, 0, 1, 1, 1, 0}, 0, {}},
      {"P4 = P3", {0, 0, 1, 0, 1, 1, 1, 1}, entity_kind::Solid3, {0, 0, 1, 0, 1, 1}},
      // The triangle left goes through every test of the three-point solid.
      {"P1 = P2 and P3 = P4", {0, 0, 0, 0, 5, 5, 5, 5}, 0, {}},
      {"P1 = P2 and P4 = P1", {0, 0, 0, 0, 1, 1, 0, 0}, 0, {}},
      {"P4 = P1 and P3 = P2", {0, 0, 1, 0, 1, 0, 0, 0}, 0, {}},
      // 5e-11 apart coincide, 2e-10 apart do not.
      {"P4 near P1", {0, 0, 1, 0, 1, 1, 5e-11, 0}, entity_kind::Solid3, {0, 0, 1, 0, 1, 1}},
      {"P4 2e-10 from P1",
       {0, 0, 1, 0, 1, 1, 2e-10, 0},
       entity_kind::Solid4,
       {0, 0, 1, 0, 1, 1, 2e-10, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TJGdata d;
    // Solid colour, line colour and attribute bits are set before building, so that a triangle
    // made by the reduction can be checked for them below.
    d.A_SColRGB(1, 2, 3);
    d.A_Col(10, 0);
    d.A_Attr(4);
    const double* p = c.p;
    d.A_Solid4(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    if (c.kind == 0) {
      EXPECT_EQ(d.EntN, 0);
      EXPECT_EQ(ListCounts(d), 0);
      // Nothing was stored, so the element reads that follow would go past the end of an empty
      // list.
      continue;
    }
    ASSERT_EQ(d.EntN, 1);
    EXPECT_EQ(d.EntNo[0].yn, c.kind);
    EXPECT_EQ(ListCounts(d), 1);
    // A triangle made here takes the attribute state in force, like any solid.
    const TJwwEntAttr& att = c.kind == entity_kind::Solid3 ? d.EntSld3[0].att : d.EntSld4[0].att;
    EXPECT_EQ(att.Col, 10);
    EXPECT_EQ(att.Attr, 4);
    if (c.kind == entity_kind::Solid3) {
      const TJwwEntSld3& s = d.EntSld3[0];
      // Red is the lowest byte, then green, then blue: 1 + 512 + 196608 = 197121.
      EXPECT_EQ(s.Color, 1 + 2 * 256 + 3 * 65536);
      const double got[] = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3};
      for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k], c.want[k]) << k;
    } else {
      const TJwwEntSld4& s = d.EntSld4[0];
      EXPECT_EQ(s.Color, 1 + 2 * 256 + 3 * 65536);
      const double got[] = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4};
      for (int k = 0; k < 8; ++k) EXPECT_EQ(got[k], c.want[k]) << k;
    }
  }
}

// ---- Texts and dimensions ------------------------------------------------------------------

TEST(Building, TextsTakeTheTextTypeInForce) {
  TJGdata d;
  // The table entry behind type 3: width, height, spacing and colour. These four numbers should
  // turn up in the texts built while type 3 is in force.
  d.Mojisyu[3] = TJwwMojisyu{4.5, 5.5, 0.25, 7};
  d.A_Mjs(3, 9, 9, 9, 9, 0);  // the free values become 9, unused while type 3 is in force
  d.A_Mbs(4);
  d.A_Font(u"Mincho");
  // Colour 5 differs from the colours of the text types used here, 7 and 6, so a text that took
  // the line colour by mistake would show.
  d.A_Col(5, 0);
  d.A_Text(1, 1, 2, 3, 4, u"typed");
  d.A_Dim(0, 0, 3, 4, 5, 6, 7, 8, u"dim");
  // From here type 0 is in force, and its sizes and colour come from the call itself, not from the
  // Mojisyu table.
  d.A_Mjs(0, 1.5, 2.5, 0.5, 6, 0);
  d.A_Text(1, 1, 2, 3, 4, u"free");
  Access::Mjs(d) = 12;  // as a "cn12" record leaves it: also the free type
  d.A_Text(1, 1, 2, 3, 4, u"free too");

  struct Want {
    int cn;
    double mw, mh, md;
    int col;
  };
  // In the order they were built. The dimension's text lives inside its EntDim element and not in
  // EntText, which is why the text count below is 3 while four texts are compared.
  const TJwwEntText* texts[] = {&d.EntText[0], &d.EntDim[0].txt, &d.EntText[1], &d.EntText[2]};
  // Row i belongs to texts[i]. The last row keeps the number 12 in cn, yet takes its sizes and
  // colour from the free values set by the A_Mjs(0, ...) call.
  const Want wants[] = {{3, 4.5, 5.5, 0.25, 7},
                        {3, 4.5, 5.5, 0.25, 7},
                        {0, 1.5, 2.5, 0.5, 6},
                        {12, 1.5, 2.5, 0.5, 6}};
  ASSERT_EQ(d.EntTextN, 3);
  ASSERT_EQ(d.EntDimN, 1);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const TJwwEntText& t = *texts[i];
    EXPECT_EQ(t.cn, wants[i].cn);
    EXPECT_EQ(t.mw, wants[i].mw);
    EXPECT_EQ(t.mh, wants[i].mh);
    EXPECT_EQ(t.md, wants[i].md);
    EXPECT_EQ(t.att.Col, wants[i].col);  // never the line colour 5
    EXPECT_EQ(t.cc, 4);
    EXPECT_EQ(t.fo, u"Mincho");
  }
  EXPECT_EQ(d.EntText[0].no, 1);
  EXPECT_EQ(d.EntDim[0].txt.no, 2);  // a dimension text is always "cs"
  // x2 of a text holds the x part of its direction, the seventh argument of A_Dim, not an end
  // point.
  EXPECT_EQ(d.EntDim[0].txt.x2, 7.0);
}

TEST(Building, DimensionTextIsTheMeasuredLengthWhenBlank) {
  // The two ends of the measured line, the text handed in, and the text expected in the store.
  struct Case {
    double l[4];
    std::u16string m;
    std::u16string want;
  };
  // The full-width space U+3000 counts as blank, like a space or a tab. The length is the distance
  // between the ends: (0,0) to (3,4) gives 5, written without decimals. One third is cut to ten
  // digits, and 1e-10, the shortest line kept, is written with an exponent.
  const Case kCases[] = {
      {{0, 0, 3, 4}, u"", u"5"},
      {{0, 0, 3, 4}, u"  \u3000\t", u"5"},
      {{0, 0, 3, 4}, u" 12 ", u" 12 "},  // not blank: as given
      {{1, 1, 1, 1 + 1.0 / 3}, u"", u"0.3333333333"},
      {{0, 0, 1e-10, 0}, u"", u"1E-10"},
      {{-2.5, 0, 2.5, 0}, u"", u"5"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.l[2] << ' ' << c.l[3]);
    TJGdata d;
    // Values other than those of a new object's plain state, so that the checks at the end can
    // tell whether the dimension's parts took them over.
    d.A_LGrp(2);
    d.A_Col(6, 0);
    d.A_Attr(1);
    d.A_Dim(c.l[0], c.l[1], c.l[2], c.l[3], 0, 0, 1, 0, c.m);
    ASSERT_EQ(d.EntDimN, 1);
    const TJwwEntDim& e = d.EntDim[0];
    EXPECT_EQ(e.txt.st, c.want);
    // The output command writes the same text for the same line.
    TJGdata out;
    out.S_Dim(c.l[0], c.l[1], c.l[2], c.l[3], 0, 0, 1, 0, c.m);
    // S_Dim writes four lines, and the text stands alone on the last one, so index 3 below can be
    // compared with the stored text directly. The check is fatal because that index depends on it.
    ASSERT_EQ(out.t_MemN, 4);
    EXPECT_EQ(out.t_Mem[3], c.want);
    // Dimension, line and text all carry the attributes in force; the line is in no group.
    EXPECT_EQ(e.att.LGrp, 2);
    EXPECT_EQ(e.lin.att.Col, 6);
    EXPECT_EQ(e.lin.att.Attr, 1);
    EXPECT_EQ(e.txt.att.Attr, 1);
    EXPECT_EQ(e.lin.CrvNo, 0);
    EXPECT_EQ(e.lin.x2, c.l[2]);
  }
}

// ---- Attribute commands ----------------------------------------------------------------------

struct AttrCase {
  const char* name;
  Build build;
  // Gets a const object, for which the Access accessors return const references, so a check cannot
  // alter the state it reads.
  std::function<void(const TJGdata&)> check;
};

// The expected fallbacks come from the host values that the test below sets first: colour 4, line
// type 3, width 7, text type 6 and the font "Host font". A_Attr filters bits: 32 is removed, 8
// stays when given by itself but gives way to 16, so 24 becomes 16 and 255 becomes 16 + 4 + 2 + 1
// = 23.
const AttrCase kAttrCases[] = {
    {"A_LGrp unchecked", [](TJGdata& d) { d.A_LGrp(99); },
     [](const TJGdata& d) { EXPECT_EQ(Access::LGrp(d), 99); }},
    {"A_Lay unchecked", [](TJGdata& d) { d.A_Lay(-4); },
     [](const TJGdata& d) { EXPECT_EQ(Access::Lay(d), -4); }},
    {"A_Col mapped", [](TJGdata& d) { d.A_Col(25, 1); },
     [](const TJGdata& d) {
       // A last argument of 1 asks for the number to be mapped. In these tests 10, 11, 12 and 25
       // become 101, 102, 103 and 116, that is 91 more.
       EXPECT_EQ(Access::Col(d), 116);
       // aCol follows as the RGB value of the resulting colour number, red in the lowest byte;
       // here the three parts are equal, a grey.
       EXPECT_EQ(d.aCol, 128 + 128 * 256 + 128 * 65536);
     }},
    {"A_Col 0 mapped is CurCol", [](TJGdata& d) { d.A_Col(0, 1); },
     [](const TJGdata& d) {
       // Number 0 with mapping stands for the host's current colour, 4 from the "lc4" record, and
       // aCol is then the RGB value of that colour.
       EXPECT_EQ(Access::Col(d), 4);
       EXPECT_EQ(d.aCol, 192 + 192 * 256);
     }},
    {"A_Col as given", [](TJGdata& d) { d.A_Col(25, 0); },
     [](const TJGdata& d) {
       EXPECT_EQ(Access::Col(d), 25);
       EXPECT_EQ(d.aCol, 0);  // no colour of that number
     }},
    {"A_Ltp mapped", [](TJGdata& d) { d.A_Ltp(19, 1); },
     [](const TJGdata& d) { EXPECT_EQ(Access::Ltp(d), 31); }},
    {"A_Ltp 0 mapped is CurLtp", [](TJGdata& d) { d.A_Ltp(0, 1); },
     [](const TJGdata& d) { EXPECT_EQ(Access::Ltp(d), 3); }},
    {"A_Ltp as given", [](TJGdata& d) { d.A_Ltp(19, 2); },
     [](const TJGdata& d) { EXPECT_EQ(Access::Ltp(d), 19); }},
    {"A_Wid -1 is CurWid", [](TJGdata& d) { d.A_Wid(-1); },
     [](const TJGdata& d) { EXPECT_EQ(Access::Wid(d), 7); }},
    {"A_Wid 30000", [](TJGdata& d) { d.A_Wid(30000); },
     [](const TJGdata& d) { EXPECT_EQ(Access::Wid(d), 30000); }},
    {"A_Wid 30001", [](TJGdata& d) { d.A_Wid(30001); },
     [](const TJGdata& d) { EXPECT_EQ(Access::Wid(d), 0); }},
    {"A_Wid -2", [](TJGdata& d) { d.A_Wid(-2); },
     [](const TJGdata& d) { EXPECT_EQ(Access::Wid(d), 0); }},
    {"A_Mbs 8", [](TJGdata& d) { d.A_Mbs(8); },
     [](const TJGdata& d) { EXPECT_EQ(Access::Mbs(d), 8); }},
    {"A_Mbs 9", [](TJGdata& d) { d.A_Mbs(9); },
     [](const TJGdata& d) { EXPECT_EQ(Access::Mbs(d), 0); }},
    {"A_Mbs -1", [](TJGdata& d) { d.A_Mbs(-1); },
     [](const TJGdata& d) { EXPECT_EQ(Access::Mbs(d), 0); }},
    {"A_Font <>", [](TJGdata& d) { d.A_Font(u"<>"); },
     [](const TJGdata& d) { EXPECT_EQ(Access::Font(d), u"Host font"); }},
    {"A_Font empty", [](TJGdata& d) { d.A_Font(u""); },
     [](const TJGdata& d) { EXPECT_EQ(Access::Font(d), u"Host font"); }},
    {"A_Font given", [](TJGdata& d) { d.A_Font(u"<x>"); },
     [](const TJGdata& d) { EXPECT_EQ(Access::Font(d), u"<x>"); }},
    {"A_PCol", [](TJGdata& d) { d.A_PCol(3, 0); },
     [](const TJGdata& d) {
       EXPECT_EQ(Access::PtCol(d), 3);
       // aCol is shared: a point colour command sets it just as a line colour command does.
       EXPECT_EQ(d.aCol, 192 * 256);
     }},
    {"A_PCol mapped", [](TJGdata& d) { d.A_PCol(11, 1); },
     [](const TJGdata& d) {
       EXPECT_EQ(Access::PtCol(d), 102);
       EXPECT_EQ(d.aCol, 255);
     }},
    {"A_SCol top", [](TJGdata& d) { d.A_SCol(16777215); },
     [](const TJGdata& d) {
       // 256 * 256 * 256 - 1, the largest value three colour bytes can hold. One more, or a
       // negative value, gives 0 in the next cases.
       EXPECT_EQ(Access::SlCol(d), 16777215);
       EXPECT_EQ(d.aSCol, 16777215);
     }},
    {"A_SCol 16777216", [](TJGdata& d) { d.A_SCol(16777216); },
     [](const TJGdata& d) {
       EXPECT_EQ(Access::SlCol(d), 0);
       EXPECT_EQ(d.aSCol, 0);
     }},
    {"A_SCol -1", [](TJGdata& d) { d.A_SCol(-1); },
     [](const TJGdata& d) { EXPECT_EQ(Access::SlCol(d), 0); }},
    {"A_SColRGB", [](TJGdata& d) { d.A_SColRGB(300, 128, -1); },
     [](const TJGdata& d) {
       // A part outside 0 to 255 becomes 0 instead of being clamped: 300 and -1 both vanish,
       // leaving 128 * 256 = 32768. Clamping 300 to 255 would have given 33023.
       EXPECT_EQ(Access::SlCol(d), 32768);
       EXPECT_EQ(d.aSCol, 32768);
     }},
    {"A_SColRGB 255 255 255", [](TJGdata& d) { d.A_SColRGB(255, 255, 255); },
     [](const TJGdata& d) { EXPECT_EQ(Access::SlCol(d), 16777215); }},
    {"A_Attr 24", [](TJGdata& d) { d.A_Attr(24); },
     [](const TJGdata& d) { EXPECT_EQ(Access::Attr(d), 16); }},
    {"A_Attr 8", [](TJGdata& d) { d.A_Attr(8); },
     [](const TJGdata& d) { EXPECT_EQ(Access::Attr(d), 8); }},
    {"A_Attr 255", [](TJGdata& d) { d.A_Attr(255); },
     [](const TJGdata& d) { EXPECT_EQ(Access::Attr(d), 23); }},
    {"A_Attr 32", [](TJGdata& d) { d.A_Attr(32); },
     [](const TJGdata& d) { EXPECT_EQ(Access::Attr(d), 0); }},
    // Text types: outside 0..10 the host's current one.
    {"A_Mjs 3", [](TJGdata& d) { d.A_Mjs(3, 1, 2, 0.5, 5, 0); },
     [](const TJGdata& d) {
       EXPECT_EQ(Access::Mjs(d), 3);
       EXPECT_EQ(Access::MjsW(d), 1.0);  // kept for a later free type
       EXPECT_EQ(Access::MjsC(d), 5);
       EXPECT_EQ(d.aCol, 192 + 192 * 65536);
     }},
    {"A_Mjs 0 mapped", [](TJGdata& d) { d.A_Mjs(0, 1, 2, 0.5, 12, 1); },
     [](const TJGdata& d) {
       EXPECT_EQ(Access::Mjs(d), 0);
       EXPECT_EQ(Access::MjsH(d), 2.0);
       EXPECT_EQ(Access::MjsD(d), 0.5);
       EXPECT_EQ(Access::MjsC(d), 103);
       EXPECT_EQ(d.aCol, 255 * 256);
     }},
    {"A_Mjs 11, host type 6", [](TJGdata& d) { d.A_Mjs(11, 1, 2, 0.5, 5, 0); },
     [](const TJGdata& d) {
       // Only the type number is replaced by the host's. The host type is not the free one here,
       // so width and colour are still those of the call.
       EXPECT_EQ(Access::Mjs(d), 6);
       EXPECT_EQ(Access::MjsW(d), 1.0);
       EXPECT_EQ(Access::MjsC(d), 5);
     }},
    {"A_Mjs -1, host free type",
     [](TJGdata& d) {
       // Replaces the type 6 that the test read from its host records, since the host's own sizes
       // come into play just when its current type is the free one.
       d.CurMjs = 0;
       d.A_Mjs(-1, 1, 2, 0.5, 5, 0);
     },
     [](const TJGdata& d) {
       EXPECT_EQ(Access::Mjs(d), 0);
       // Width, height, spacing and colour now come from the host's CurMjs values, 8, 9, 0.75 and
       // 3, and the call's 1, 2, 0.5 and 5 are ignored.
       EXPECT_EQ(Access::MjsW(d), 8.0);
       EXPECT_EQ(Access::MjsH(d), 9.0);
       EXPECT_EQ(Access::MjsD(d), 0.75);
       EXPECT_EQ(Access::MjsC(d), 3);
       EXPECT_EQ(d.aCol, 192 * 256);
     }},
};

TEST(Building, AttributeCommandsAndTheirFallbacks) {
  for (const AttrCase& c : kAttrCases) {
    SCOPED_TRACE(c.name);
    TJGdata d;
    // The host's current values, as a file would give them.
    Access::Read(d, u"lc4\nlt3\nlw7\ncn6\ncn\"$Host font");
    // The "cn6" record names a type without sizes, so the host's free text values are set by hand.
    // They differ from the numbers passed to A_Mjs in the table, which shows where a stored value
    // came from.
    d.CurMjsW = 8;
    d.CurMjsH = 9;
    d.CurMjsD = 0.75;
    d.CurMjsC = 3;
    d.S_Init();
    c.build(d);
    c.check(d);
    // An attribute command changes the state and nothing else: no output line and no entity.
    EXPECT_EQ(d.t_MemN, 0);
    EXPECT_EQ(d.EntN, 0);
  }
}

// Sets the attributes once and then builds four entities, none of which may use up or reset what
// was set.
TEST(Building, AttributesStayInForceAcrossEntities) {
  TJGdata d;
  // No building command used here sets this number, so it is put in directly.
  Access::IPNo(d) = 12;
  d.A_LGrp(2);
  d.A_Lay(3);
  d.A_Col(4, 0);
  d.A_Ltp(5, 0);
  d.A_Wid(6);
  d.A_Attr(5);
  d.A_PCol(8, 0);
  d.A_SCol(4321);
  d.A_Line(0, 0, 1, 1);
  d.A_Circle(0, 0, 1);
  d.A_Ten(1, 1);
  d.A_Solid2(0, 0, 1, 0);
  // Unlike the reader, the attribute bits and the index-point number are not reset.
  EXPECT_EQ(Access::Attr(d), 5);
  EXPECT_EQ(Access::IPNo(d), 12);
  // In member order: index-point number, layer group, layer, colour, line type, width, attribute
  // bits.
  const TJwwEntAttr want{12, 2, 3, 4, 5, 6, 5};
  // The point is left out of this comparison because its colour differs from the line colour in
  // want; it is checked separately below.
  const TJwwEntAttr* got[] = {&d.EntLine[0].att, &d.EntCirc[0].att, &d.EntSld2[0].att};
  for (const TJwwEntAttr* a : got) EXPECT_EQ(*a, want);
  EXPECT_EQ(d.EntLine[0].CrvNo, 0);
  EXPECT_EQ(d.EntPnt[0].att.Col, 8);  // the point colour
  EXPECT_EQ(d.EntPnt[0].att.Ltp, 5);
  EXPECT_EQ(d.EntSld2[0].Color, 4321);
  EXPECT_EQ(d.EntSld2[0].att.Col, 4);  // A_SCol leaves the line colour alone
}

// An attribute command sets the value the output command compares against: once its
// emit-next flag is clear, the output command repeats nothing.
TEST(Building, AttributeCommandsSuppressTheSameOutputRecord) {
  // build is the attribute command and send the output command expected to find the same value
  // already in force.
  struct Case {
    const char* name;
    Build build;
    Build send;
  };
  // The two calls need not look alike. A_Col(10, 1) puts the mapped number 101 in force, so its
  // partner sends 101 unmapped. Width -1 goes in as -1 on both sides and has to resolve to the
  // same current width.
  const Case kCases[] = {
      {"layer group", [](TJGdata& d) { d.A_LGrp(3); }, [](TJGdata& d) { d.S_LGrp(3); }},
      {"layer", [](TJGdata& d) { d.A_Lay(4); }, [](TJGdata& d) { d.S_Lay(4); }},
      {"colour", [](TJGdata& d) { d.A_Col(5, 0); }, [](TJGdata& d) { d.S_Col(5, 0); }},
      {"colour mapped", [](TJGdata& d) { d.A_Col(10, 1); }, [](TJGdata& d) { d.S_Col(101, 0); }},
      {"line type", [](TJGdata& d) { d.A_Ltp(6, 0); }, [](TJGdata& d) { d.S_Ltp(6, 0); }},
      {"width", [](TJGdata& d) { d.A_Wid(7); }, [](TJGdata& d) { d.S_Wid(7); }},
      {"width -1", [](TJGdata& d) { d.A_Wid(-1); }, [](TJGdata& d) { d.S_Wid(-1); }},
      {"text type", [](TJGdata& d) { d.A_Mjs(3, 1, 1, 0, 1, 0); },
       [](TJGdata& d) { d.S_Mjs(3, 1, 1, 0, 1, 0); }},
      {"free text type", [](TJGdata& d) { d.A_Mjs(0, 2.5, 3, 0, 4, 0); },
       [](TJGdata& d) { d.S_Mjs(0, 2.5, 3, 0, 4, 0); }},
      {"cc", [](TJGdata& d) { d.A_Mbs(2); }, [](TJGdata& d) { d.S_Mbs(2); }},
      {"font", [](TJGdata& d) { d.A_Font(u"<x>"); }, [](TJGdata& d) { d.S_Font(u"<x>"); }},
      {"point colour", [](TJGdata& d) { d.A_PCol(4, 0); }, [](TJGdata& d) { d.S_PCol(4, 0); }},
      {"solid colour", [](TJGdata& d) { d.A_SColRGB(1, 2, 3); },
       [](TJGdata& d) { d.S_SColRGB(1, 2, 3); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TJGdata d;
    d.WidF = true;
    d.S_Init();
    // Armed flags: the output command writes whatever the value.
    c.build(d);
    c.send(d);
    // Shows that the output command can write in this setting. Without this first pass, the zero
    // expected at the end could also come from a command that never writes.
    EXPECT_GE(d.t_MemN, 1);
    // Flags clear: the value set by the attribute command is taken as sent.
    d.StopJwwGaibu();
    d.S_Init();
    // Lowered after S_Init, so that nothing the restart does to the flags remains. With the ten
    // flags down, only a difference in value can still make the output command write.
    for (bool* flag :
         {&Access::FlgLGrp(d), &Access::FlgLay(d), &Access::FlgCol(d), &Access::FlgLtp(d),
          &Access::FlgWid(d), &Access::FlgMjs(d), &Access::FlgMbs(d), &Access::FlgFont(d),
          &Access::FlgPCol(d), &Access::FlgSCol(d)}) {
      *flag = false;
    }
    // Repeated after the restart, so that the value in force is certain to be the one from this
    // command.
    c.build(d);
    c.send(d);
    EXPECT_EQ(d.t_MemN, 0);
  }
}

// ---- Built and read entities ---------------------------------------------------------------

TEST(Building, BuiltEntitiesFollowTheReadOnes) {
  // The text holds a line, a circle and a second line. Built entities must carry on from there:
  // the new line takes sequence position 3 and line number 2, the new circle position 4 and circle
  // number 1.
  TJGdata d;
  Access::Read(d, u"0 0 1 1\nci 0 0 1\n1 1 2 2");
  d.A_Line(5, 5, 6, 6);
  d.A_Circle(0, 0, 2);
  ASSERT_EQ(d.EntN, 5);
  EXPECT_EQ(d.EntNo[3].yn, entity_kind::Line);
  EXPECT_EQ(d.EntNo[3].no, 2);
  EXPECT_EQ(d.EntNo[4].yn, entity_kind::Circle);
  EXPECT_EQ(d.EntNo[4].no, 1);
  EXPECT_EQ(d.EntLine[2].x1, 5.0);
  EXPECT_EQ(d.EntCirc[1].cr, 2.0);
}

// Compares two ways to the same store: one object reads a record, the other runs the matching
// building command, and sequence and lists must come out equal.
TEST(Building, BuiltRecordsEqualTheRecordsRead) {
  // The same attribute state in both objects: reader records, then the record itself for
  // one, the building command for the other.
  const std::u16string_view kState =
      u"hcw 1 2 3 4 5 6 7 8 9 10\nhcc 11 12 13 14 15 16 17 18 19 20\n"
      u"lg2\nly3\nlc10 7212414\nlt5\nlw6\npn7\ncc4\ncn\"$Gothic\ncn4";
  // record is exchange text for the reader, and build must be the command with the same numbers in
  // the same order.
  struct Case {
    const char* name;
    std::u16string_view record;
    Build build;
  };
  // The record name carries what A_Text takes as its first argument: "cr" matches kind 3 and "c2"
  // kind 9. The blank after the quote in the text record belongs to the text. The "sl" record with
  // P4 = P1 checks that the reader reduces it to the same triangle as A_Solid4 does.
  const Case kCases[] = {
      {"line", u"1 2 3 4", [](TJGdata& d) { d.A_Line(1, 2, 3, 4); }},
      {"circle", u"ci 1 2 3", [](TJGdata& d) { d.A_Circle(1, 2, 3); }},
      {"arc", u"ci 1 2 3 10 350 0.5 45", [](TJGdata& d) { d.A_Arc(1, 2, 3, 10, 350, 0.5, 45); }},
      {"text", u"cr 1 2 3 4 \" a b", [](TJGdata& d) { d.A_Text(3, 1, 2, 3, 4, u" a b"); }},
      {"free text", u"cn0 4 5 0.5 8\nc2 1 2 3 4 \"x",
       [](TJGdata& d) {
         // Stands in for the "cn0" line of the record. The final 0 leaves colour 8 unmapped, as
         // the other object reads it.
         d.A_Mjs(0, 4, 5, 0.5, 8, 0);
         d.A_Text(9, 1, 2, 3, 4, u"x");
       }},
      {"point", u"pt 1 2", [](TJGdata& d) { d.A_Ten(1, 2); }},
      {"mark", u"pt 1 2 0.5 30 4", [](TJGdata& d) { d.A_Mark(1, 2, 0.5, 30, 4); }},
      {"dimension", u"msg\n1 2 3 4\ncs 5 6 7 8 \"1,820",
       [](TJGdata& d) { d.A_Dim(1, 2, 3, 4, 5, 6, 7, 8, u"1,820"); }},
      {"sl 2", u"sl 1 2 3 4", [](TJGdata& d) { d.A_Solid2(1, 2, 3, 4); }},
      {"sl 3", u"sl 0 0 1 0 1 1", [](TJGdata& d) { d.A_Solid3(0, 0, 1, 0, 1, 1); }},
      {"sl 4", u"sl 0 0 1 0 1 1 0 1", [](TJGdata& d) { d.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1); }},
      {"sl 4 with P4 = P1", u"sl 0 0 1 0 1 1 0 0",
       [](TJGdata& d) { d.A_Solid4(0, 0, 1, 0, 1, 1, 0, 0); }},
      {"sc", u"sc 1 2 3 0.5 10 20 30 5",
       [](TJGdata& d) { d.A_SolidC(1, 2, 3, 0.5, 10, 20, 30, 5); }},
      {"se", u"se 1 2 3 0.5 10 20 30 100",
       [](TJGdata& d) { d.A_SolidD(1, 2, 3, 0.5, 10, 20, 30, 100); }},
      {"so", u"so 1 2 3 0.5 10 20 30 2",
       [](TJGdata& d) { d.A_SolidO(1, 2, 3, 0.5, 10, 20, 30, 2); }},
      {"sg", u"sg 1 2 3 0.5 10 20 30 2",
       [](TJGdata& d) { d.A_SolidG(1, 2, 3, 0.5, 10, 20, 30, 2); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TJGdata read, built;
    // Both objects read the same state first, so a difference found later can only come from the
    // entity itself.
    Access::Read(read, kState);
    Access::Read(built, kState);
    Access::Read(read, c.record);
    c.build(built);
    // Without this, a record the reader skipped and a command that dropped its entity would leave
    // two empty stores, which compare as equal.
    ASSERT_EQ(read.EntN, 1);
    ExpectSameStore(built, read);
  }
}

}  // namespace
