// Entity output commands: the exact lines each call appends, the degenerate input that
// appends nothing, and the corrections of mark, dimension text and four-point solid.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JwwGaibu.h"
#include "harness.h"

namespace {

using output_test::Lines;
using output_test::Take;

// One row of a table: the name labels a failure, the call makes the output, and an empty want
// means that the call must append nothing at all.
struct Case {
  const char* name;
  std::function<void(TJGdata&)> call;
  Lines want;
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store for each row, so no attribute state or buffered line passes from one case to the
    // next and rows can be reordered freely.
    TJGdata d;
    d.S_Init();
    c.call(d);
    // The whole buffer is compared, so an extra record fails a case just as a missing one does.
    // S_Init itself must therefore append nothing here.
    EXPECT_EQ(Take(d), c.want);
  }
}

// Codes from -7 to 11 are written as given, and the values just outside, -8 and 12, become -3. A
// bai of zero size becomes 1, judged without its sign: -1e-10 is replaced, while -2e-10 is kept,
// negative as it is.
TEST(OutputEntities, PointsAndMarks) {
  RunCases({
      {"point", [](TJGdata& d) { d.S_Ten(1.5, -2); }, {"pt 1.5 -2"}},
      {"mark", [](TJGdata& d) { d.S_Mark(1, 2, 0.5, 30, 4); }, {"pt 1 2 0.5 30 4"}},
      {"code 12", [](TJGdata& d) { d.S_Mark(1, 2, 1, 0, 12); }, {"pt 1 2 1 0 -3"}},
      {"code -8", [](TJGdata& d) { d.S_Mark(1, 2, 1, 0, -8); }, {"pt 1 2 1 0 -3"}},
      {"code -7", [](TJGdata& d) { d.S_Mark(1, 2, 1, 0, -7); }, {"pt 1 2 1 0 -7"}},
      {"code 11", [](TJGdata& d) { d.S_Mark(1, 2, 1, 0, 11); }, {"pt 1 2 1 0 11"}},
      {"bai 0", [](TJGdata& d) { d.S_Mark(1, 2, 0, 0, 0); }, {"pt 1 2 1 0 0"}},
      {"bai -1e-10", [](TJGdata& d) { d.S_Mark(1, 2, -1e-10, 0, 0); }, {"pt 1 2 1 0 0"}},
      {"bai -2e-10", [](TJGdata& d) { d.S_Mark(1, 2, -2e-10, 0, 0); }, {"pt 1 2 -2E-10 0 0"}},
  });
}

// A radius has to be greater than 1e-10, so a negative one writes nothing. The flattening h is
// judged by size only: -0.5 is written with its sign, but -1e-10 counts as zero and drops the arc.
TEST(OutputEntities, CirclesAndArcs) {
  RunCases({
      {"r 0", [](TJGdata& d) { d.S_Circle(1, 2, 0); }, {}},
      {"r 5e-11", [](TJGdata& d) { d.S_Circle(1, 2, 5e-11); }, {}},
      {"r 1e-10", [](TJGdata& d) { d.S_Circle(1, 2, 1e-10); }, {}},
      {"r -5", [](TJGdata& d) { d.S_Circle(1, 2, -5); }, {}},
      {"r 2e-10", [](TJGdata& d) { d.S_Circle(1, 2, 2e-10); }, {"ci 1 2 2E-10"}},
      {"arc", [](TJGdata& d) { d.S_Arc(1, 2, 3, 10, 350, 1, 0); }, {"ci 1 2 3 10 350 1 0"}},
      {"arc h -0.5",
       [](TJGdata& d) { d.S_Arc(1, 2, 3, -10, 400, -0.5, 45); },
       {"ci 1 2 3 -10 400 -0.5 45"}},
      {"arc h 0", [](TJGdata& d) { d.S_Arc(1, 2, 3, 0, 90, 0, 0); }, {}},
      {"arc h 1e-10", [](TJGdata& d) { d.S_Arc(1, 2, 3, 0, 90, -1e-10, 0); }, {}},
      {"arc r 0", [](TJGdata& d) { d.S_Arc(1, 2, 0, 0, 90, 1, 0); }, {}},
  });
}

// The table is indexed by kind, 0 to 9. The loop runs past both ends to show that -1, 10 and 11
// fall back to "ch" like kind 0.
TEST(OutputEntities, TextKeywordsByKind) {
  const char* const want[] = {"ch", "cv", "cs", "cr", "co", "cp", "ct", "ck", "cz", "c2"};
  for (int no = -1; no <= 11; ++no) {
    SCOPED_TRACE(no);
    TJGdata d;
    d.S_Text(no, 1, 2, 1, 0, u"A");
    // The range test also protects the table: without it, -1, 10 and 11 would index outside the
    // array.
    const std::string keyword = (no >= 1 && no <= 9) ? want[no] : "ch";
    // A text takes two buffer entries: the keyword line ending in an opening quote, then the
    // string by itself with no closing quote.
    EXPECT_EQ(Take(d), (Lines{keyword + " 1 2 1 0 \"", "A"}));
  }
}

// A text is dropped when its direction is zero or its string holds nothing but blanks and
// controls. Otherwise the string keeps its outer blanks and quotes, and only line breaks are taken
// out.
TEST(OutputEntities, TextDirectionAndBlankStrings) {
  RunCases({
      {"direction (0, 5e-11)", [](TJGdata& d) { d.S_Text(0, 1, 1, 0, 5e-11, u"A"); }, {}},
      // The direction is tested by itself, not as a difference from the first point.
      {"direction (0, -1)",
       [](TJGdata& d) { d.S_Text(0, 0, -1, 0, -1, u"A"); },
       {"ch 0 -1 0 -1 \"", "A"}},
      {"empty", [](TJGdata& d) { d.S_Text(0, 0, 0, 1, 0, u""); }, {}},
      {"full-width blank", [](TJGdata& d) { d.S_Text(0, 0, 0, 1, 0, u"\u3000"); }, {}},
      {"blanks and controls", [](TJGdata& d) { d.S_Text(0, 0, 0, 1, 0, u" \t\u3000 "); }, {}},
      {"letter between blanks",
       [](TJGdata& d) { d.S_Text(0, 0, 0, 1, 0, u" a "); },
       {"ch 0 0 1 0 \"", " a "}},
      {"quotes kept",
       [](TJGdata& d) { d.S_Text(3, 0, 0, 1, 0, u"\"x\" = 1"); },
       {"cr 0 0 1 0 \"", "\"x\" = 1"}},
      {"no-break space is no blank",
       [](TJGdata& d) { d.S_Text(0, 0, 0, 1, 0, u"\u00A0"); },
       {"ch 0 0 1 0 \"", "\u00A0"}},
      // A line break would start a record of its own in the file.
      {"line break dropped",
       [](TJGdata& d) { d.S_Text(0, 0, 0, 1, 0, u"a\r\nlc5"); },
       {"ch 0 0 1 0 \"", "alc5"}},
  });
}

// Blank text is replaced by the measured length, sqrt(3*3 + 4*4) = 5 for the first cases. Only
// that text is rounded: 1.6e-10 is 1.6 steps and becomes 2E-10, 1.4e-10 becomes 1E-10, while the
// line record above it keeps the unrounded coordinates.
TEST(OutputEntities, Dimensions) {
  RunCases({
      {"given text",
       [](TJGdata& d) { d.S_Dim(0, 0, 3, 4, 1, 2, 1, 0, u" 寸法 "); },
       {"msg", "0 0 3 4", "cs 1 2 1 0 \"", " 寸法 "}},
      {"empty text measures",
       [](TJGdata& d) { d.S_Dim(0, 0, 3, 4, 1, 2, 1, 0, u""); },
       {"msg", "0 0 3 4", "cs 1 2 1 0 \"", "5"}},
      {"blank text measures",
       [](TJGdata& d) { d.S_Dim(0, 0, 3, 4, 1, 2, 1, 0, u" \u3000"); },
       {"msg", "0 0 3 4", "cs 1 2 1 0 \"", "5"}},
      {"length 100",
       [](TJGdata& d) { d.S_Dim(0, 0, 0, 100, 1, 2, 0, 1, u""); },
       {"msg", "0 0 0 100", "cs 1 2 0 1 \"", "100"}},
      // Rounded to a multiple of 1e-10, half up.
      {"length 1/3",
       [](TJGdata& d) { d.S_Dim(0, 0, 1.0 / 3, 0, 1, 2, 1, 0, u""); },
       {"msg", "0 0 0.333333333333333 0", "cs 1 2 1 0 \"", "0.3333333333"}},
      {"length 2/3",
       [](TJGdata& d) { d.S_Dim(0, 0, 2.0 / 3, 0, 1, 2, 1, 0, u""); },
       {"msg", "0 0 0.666666666666667 0", "cs 1 2 1 0 \"", "0.6666666667"}},
      {"length 1.6e-10",
       [](TJGdata& d) { d.S_Dim(0, 0, 1.6e-10, 0, 1, 2, 1, 0, u""); },
       {"msg", "0 0 1.6E-10 0", "cs 1 2 1 0 \"", "2E-10"}},
      {"length 1.4e-10",
       [](TJGdata& d) { d.S_Dim(0, 0, 1.4e-10, 0, 1, 2, 1, 0, u""); },
       {"msg", "0 0 1.4E-10 0", "cs 1 2 1 0 \"", "1E-10"}},
      // Too long to count in steps of 1e-10: the length itself, not "INF".
      {"length 1e300",
       [](TJGdata& d) { d.S_Dim(0, 0, 1e300, 0, 1, 2, 1, 0, u""); },
       {"msg", "0 0 1E300 0", "cs 1 2 1 0 \"", "1E300"}},
      {"zero-length line", [](TJGdata& d) { d.S_Dim(1, 1, 1, 1 + 5e-11, 1, 2, 1, 0, u"x"); }, {}},
      {"zero direction", [](TJGdata& d) { d.S_Dim(0, 0, 3, 4, 1, 2, 1e-10, -1e-10, u"x"); }, {}},
  });
}

// Choosing text type 5 writes "cn5" once, ahead of the dimension, and leaves the keyword of the
// dimension's text alone.
TEST(OutputEntities, DimensionTextIsCsWhateverTheTextType) {
  TJGdata d;
  d.S_Init();
  d.S_Mjs(5, 0, 0, 0, 0, 0);
  d.S_Dim(0, 0, 3, 4, 1, 2, 1, 0, u"a");
  EXPECT_EQ(Take(d), (Lines{"cn5", "msg", "0 0 3 4", "cs 1 2 1 0 \"", "a"}));
}

// Any two equal corners drop the solid, and the three-point cases cover each pair. In "two
// coincide" the points lie about 1.27e-10 apart, yet each coordinate differs by less than 1e-10,
// so the test cannot be a distance compared with that limit.
TEST(OutputEntities, TwoAndThreePointSolids) {
  RunCases({
      {"two", [](TJGdata& d) { d.S_Solid2(0, 0, 1, 1); }, {"sl 0 0 1 1"}},
      {"two coincide", [](TJGdata& d) { d.S_Solid2(0, 0, 9e-11, -9e-11); }, {}},
      {"three", [](TJGdata& d) { d.S_Solid3(0, 0, 1, 0, 0, 1); }, {"sl 0 0 1 0 0 1"}},
      {"three P1=P2", [](TJGdata& d) { d.S_Solid3(0, 0, 0, 0, 0, 1); }, {}},
      {"three P2=P3", [](TJGdata& d) { d.S_Solid3(0, 0, 1, 0, 1, 0); }, {}},
      {"three P3=P1", [](TJGdata& d) { d.S_Solid3(0, 0, 1, 0, 0, 0); }, {}},
  });
}

// Equal neighbouring corners leave a triangle, which is passed on without the repeated point.
// Equal opposite corners, P1 with P3 or P2 with P4, write nothing. With P1=P2 and P3=P4 the first
// test leaves (0, 0), (2, 2), (2, 2), which the three-point solid then refuses.
TEST(OutputEntities, FourPointSolidTestsInOrder) {
  // Corners: A (0, 0), B (2, 0), C (2, 2), D (0, 2).
  RunCases({
      {"none coincide",
       [](TJGdata& d) { d.S_Solid4(0, 0, 2, 0, 2, 2, 0, 2); },
       {"sl 0 0 2 0 2 2 0 2"}},
      {"P1=P2: P1 P3 P4",
       [](TJGdata& d) { d.S_Solid4(0, 0, 0, 0, 2, 2, 0, 2); },
       {"sl 0 0 2 2 0 2"}},
      {"P3=P1: nothing", [](TJGdata& d) { d.S_Solid4(0, 0, 2, 0, 0, 0, 0, 2); }, {}},
      {"P4=P1: P1 P2 P3",
       [](TJGdata& d) { d.S_Solid4(0, 0, 2, 0, 2, 2, 0, 0); },
       {"sl 0 0 2 0 2 2"}},
      {"P3=P2: P1 P2 P4",
       [](TJGdata& d) { d.S_Solid4(0, 0, 2, 0, 2, 0, 0, 2); },
       {"sl 0 0 2 0 0 2"}},
      {"P4=P2: nothing", [](TJGdata& d) { d.S_Solid4(0, 0, 2, 0, 2, 2, 2, 0); }, {}},
      {"P4=P3: P1 P2 P3",
       [](TJGdata& d) { d.S_Solid4(0, 0, 2, 0, 2, 2, 2, 2); },
       {"sl 0 0 2 0 2 2"}},
      // The first test decides, then the three-point solid tests its own points.
      {"P1=P2 and P3=P4", [](TJGdata& d) { d.S_Solid4(0, 0, 0, 0, 2, 2, 2, 2); }, {}},
      {"P1=P2 and P1=P3", [](TJGdata& d) { d.S_Solid4(0, 0, 0, 0, 0, 0, 0, 2); }, {}},
      {"within tolerance",
       [](TJGdata& d) { d.S_Solid4(0, 0, 2, 0, 2, 2, 2 + 5e-11, 2); },
       {"sl 0 0 2 0 2 2"}},
  });
}

// Each keyword accepts its own codes: "sc" takes 5 and -1 but not 1, "se" takes 0 and 100 but
// neither 5 nor -1. For "so" the inner radius must be above 0 and clearly below r: 9.9 of 10
// passes, 10 - 5e-11 does not. The last row has an inner radius below r, so comparing the two
// would not be enough to refuse r 0.
TEST(OutputEntities, CurvedSolids) {
  RunCases({
      {"sc", [](TJGdata& d) { d.S_SolidC(1, 2, 3, 1, 15, 0, 90, 0); }, {"sc 1 2 3 1 15 0 90 0"}},
      {"sc code 5",
       [](TJGdata& d) { d.S_SolidC(1, 2, 3, 1, 0, 0, 90, 5); },
       {"sc 1 2 3 1 0 0 90 5"}},
      {"sc code 100",
       [](TJGdata& d) { d.S_SolidC(1, 2, 3, 1, 0, 0, 90, 100); },
       {"sc 1 2 3 1 0 0 90 100"}},
      {"sc code -1",
       [](TJGdata& d) { d.S_SolidC(1, 2, 3, 1, 0, 0, 90, -1); },
       {"sc 1 2 3 1 0 0 90 -1"}},
      {"sc code 1", [](TJGdata& d) { d.S_SolidC(1, 2, 3, 1, 0, 0, 90, 1); }, {}},
      {"sc r 0", [](TJGdata& d) { d.S_SolidC(1, 2, 0, 1, 0, 0, 90, 0); }, {}},
      {"sc h 0", [](TJGdata& d) { d.S_SolidC(1, 2, 3, 0, 0, 0, 90, 0); }, {}},
      {"se code 0",
       [](TJGdata& d) { d.S_SolidD(1, 2, 3, -0.5, 0, 0, 90, 0); },
       {"se 1 2 3 -0.5 0 0 90 0"}},
      {"se code 100",
       [](TJGdata& d) { d.S_SolidD(1, 2, 3, 1, 0, 0, 90, 100); },
       {"se 1 2 3 1 0 0 90 100"}},
      {"se code 5", [](TJGdata& d) { d.S_SolidD(1, 2, 3, 1, 0, 0, 90, 5); }, {}},
      {"se code -1", [](TJGdata& d) { d.S_SolidD(1, 2, 3, 1, 0, 0, 90, -1); }, {}},
      {"so",
       [](TJGdata& d) { d.S_SolidO(1, 2, 10, 1, 0, 0, 90, 9.9); },
       {"so 1 2 10 1 0 0 90 9.9"}},
      {"so ri r-5e-11", [](TJGdata& d) { d.S_SolidO(1, 2, 10, 1, 0, 0, 90, 10 - 5e-11); }, {}},
      {"so ri > r", [](TJGdata& d) { d.S_SolidO(1, 2, 10, 1, 0, 0, 90, 11); }, {}},
      {"so ri 0", [](TJGdata& d) { d.S_SolidO(1, 2, 10, 1, 0, 0, 90, 0); }, {}},
      {"so h 0", [](TJGdata& d) { d.S_SolidO(1, 2, 10, 0, 0, 0, 90, 5); }, {}},
      {"sg",
       [](TJGdata& d) { d.S_SolidG(1, 2, 10, 2, 30, 0, 360, 2.5); },
       {"sg 1 2 10 2 30 0 360 2.5"}},
      {"sg ri r-5e-11", [](TJGdata& d) { d.S_SolidG(1, 2, 10, 1, 0, 0, 90, 10 - 5e-11); }, {}},
      {"sg r 0", [](TJGdata& d) { d.S_SolidG(1, 2, 0, 1, 0, 0, 90, -1); }, {}},
  });
}

// Entity commands must neither write attribute records nor mark an attribute as already written.
// Otherwise a later attribute command could be suppressed as unchanged, and the entities after it
// would be read with the wrong look.
TEST(OutputEntities, NoAttributeRecordsAndNoState) {
  TJGdata d;
  d.S_Init();
  d.S_Ten(0, 1);
  d.S_Circle(0, 0, 1);
  d.S_Solid2(0, 0, 1, 1);
  d.S_Text(0, 0, 0, 1, 0, u"a");
  EXPECT_EQ(Take(d), (Lines{"pt 0 1", "ci 0 0 1", "sl 0 0 1 1", "ch 0 0 1 0 \"", "a"}));
  // The attribute state is still as S_Init left it: everything forced.
  d.S_Col(1, 0);
  // Line colour and point colour are remembered apart: the "lc1" just written does not suppress
  // "pn1" for the same number.
  d.S_PCol(1, 0);
  d.S_SCol(0);
  // There is no second S_Init before these calls, so all three records appear only if the entities
  // above left the state untouched.
  EXPECT_EQ(Take(d), (Lines{"lc1", "pn1", "lc10 0"}));
}

}  // namespace
