// Attribute, comment, header, line and polyline output commands: the exact lines each
// call appends, and when change suppression leaves a record out.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JwwGaibu.h"
#include "harness.h"

namespace {

using output_test::Lines;
using output_test::Take;
using Access = TJGdataTestAccess;

/// One call (or a few) and the lines it must append.
struct Step {
  // Runs on the object the earlier steps left behind, so a call that appends nothing in one step
  // may do so only because of what an earlier step sent.
  std::function<void(TJGdata&)> call;
  // The complete result of this step alone, in order; an empty list means the call must append
  // nothing.
  Lines want;
};

/// Runs the steps in order on one object that starts right after S_Init.
void RunSteps(const char* name, const std::vector<Step>& steps,
              const std::function<void(TJGdata&)>& setup = nullptr) {
  // The step index below nests inside this name, so a failure shows both the scenario and the
  // step.
  SCOPED_TRACE(name);
  TJGdata d;
  d.S_Init();
  // Runs after S_Init so that the state it prepares is not reset, such as flags that S_Init arms
  // and a test wants cleared.
  if (setup) setup(d);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    // One object serves all steps, and Take has to hand over only what came since the previous
    // Take; otherwise a step that expects no lines would see old ones.
    steps[i].call(d);
    EXPECT_EQ(Take(d), steps[i].want);
  }
}

// The same calls run twice: the first round sends values equal to the defaults because the flags
// are armed, the second sends nothing. WidF is set because S_Wid appends nothing without it.
TEST(OutputAttributes, InitForcesEachRecordOnceThenSuppressesRepeats) {
  const auto all = [](TJGdata& d) {
    d.S_SColRGB(0, 0, 0);  // first: an appended "lc" record clears its flag
    d.S_LGrp(0);
    d.S_Lay(0);
    d.S_Col(1, 0);
    d.S_Ltp(1, 0);
    d.S_Wid(0);
    d.S_Mjs(1, 0, 0, 0, 0, 0);
    d.S_Mbs(0);
    d.S_Font(u"<ＭＳ ゴシック>");
    d.S_PCol(1, 0);
  };
  RunSteps("defaults",
           {
               {all,
                {"lc10 0", "lg0", "ly0", "lc1", "lt1", "lw0", "cn1", "cc0", "cn\"$<ＭＳ ゴシック>",
                 "pn1"}},
               {all, {}},
               // S_Init arms every flag again, whatever was sent before.
               {[](TJGdata& d) {
                  // The stored group becomes 3 and its line is already appended when S_Init runs.
                  // That line must still come out, so S_Init resets the state but not the output.
                  d.S_LGrp(3);
                  d.S_Init();
                  d.S_LGrp(0);
                  d.S_Lay(0);
                },
                {"lg3", "lg0", "ly0"}},
           },
           [](TJGdata& d) { d.WidF = true; });
}

// Moves several attributes off their defaults first, so that each value checked after S_Init was
// put back rather than merely never touched.
TEST(OutputAttributes, InitRestoresTheDefaultsSent) {
  TJGdata d;
  d.S_Mjs(0, 5, 6, 7, 8, 0);
  d.S_SCol(99);
  d.S_Font(u"x");
  d.S_Init();
  EXPECT_EQ(Access::Col(d), 1);
  EXPECT_EQ(Access::Mjs(d), 1);
  EXPECT_EQ(Access::MjsW(d), 2.0);
  EXPECT_EQ(Access::MjsH(d), 2.0);
  EXPECT_EQ(Access::MjsD(d), 0.0);
  EXPECT_EQ(Access::MjsC(d), 1);
  EXPECT_EQ(Access::SlCol(d), 0);
  EXPECT_EQ(Access::Font(d), u"<ＭＳ ゴシック>");
  // Counts UTF-16 units: two brackets, two wide letters, a space and four kana. The comparison
  // above cannot notice a literal that was decoded wrongly in the same way on both sides, but the
  // length can.
  EXPECT_EQ(Access::Font(d).size(), 9u);
  EXPECT_TRUE(Access::FlgSCol(d));
}

// The value is written without padding or a range check, so 16 gives two digits and a negative
// number gives its full 32-bit pattern.
TEST(OutputAttributes, LayerGroupAndLayerInUpperCaseHexadecimal) {
  struct Case {
    int value;
    const char* lg;
    const char* ly;
  };
  const Case cases[] = {
      {0, "lg0", "ly0"},
      {9, "lg9", "ly9"},
      {10, "lgA", "lyA"},
      {15, "lgF", "lyF"},
      {16, "lg10", "ly10"},
      {255, "lgFF", "lyFF"},
      {-1, "lgFFFFFFFF", "lyFFFFFFFF"},  // 32-bit two's complement
      {-16, "lgFFFFFFF0", "lyFFFFFFF0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    TJGdata d;
    // Arms both flags, so that the case with 0 yields its lines even when 0 is the value already
    // stored.
    d.S_Init();
    d.S_LGrp(c.value);
    d.S_Lay(c.value);
    EXPECT_EQ(Take(d), (Lines{c.lg, c.ly}));
  }
}

// The host's layer belongs to a group, so a group record that is really sent must be followed by a
// layer record, even for an unchanged layer number.
TEST(OutputAttributes, NewLayerGroupForcesTheLayer) {
  RunSteps("lg then ly",
           {
               {[](TJGdata& d) {
                  // Group 4 differs from the stored 2 and is sent. Layer 3 equals the stored 3 and
                  // its flag is clear, so "ly3" can appear only because the new group armed it.
                  d.S_LGrp(4);
                  d.S_Lay(3);
                },
                {"lg4", "ly3"}},
               {[](TJGdata& d) {
                  d.S_LGrp(4);
                  d.S_Lay(3);
                },
                {}},
               // A new layer alone forces nothing else.
               {[](TJGdata& d) {
                  d.S_Lay(5);
                  d.S_LGrp(4);
                  d.S_Lay(5);
                },
                {"ly5"}},
               // Suppressed layer group: the layer stays suppressed too.
               {[](TJGdata& d) {
                  d.S_LGrp(4);
                  d.S_Lay(5);
                },
                {}},
           },
           [](TJGdata& d) {
             Access::LGrp(d) = 2;
             Access::Lay(d) = 3;
             // S_Init has just armed both flags. Left armed, they would force "ly3" by themselves,
             // and the first step would prove nothing about the group.
             Access::FlgLGrp(d) = false;
             Access::FlgLay(d) = false;
           });
}

// Mode 1 converts the number before comparing and sending: colours 25 and 10 become 116 and 101,
// line type 19 becomes 31. A number outside its range falls back to the host's current value in
// mode 1, while the other modes send it unchanged.
TEST(OutputAttributes, ColourAndLineTypeMapping) {
  RunSteps("mode 1 maps, other modes pass through",
           {
               {[](TJGdata& d) { d.S_Col(25, 1); }, {"lc116"}},
               {[](TJGdata& d) { d.S_Col(116, 0); }, {}},       // compared after mapping
               {[](TJGdata& d) { d.S_Col(-3, 1); }, {"lc4"}},   // CurCol
               {[](TJGdata& d) { d.S_Col(-3, 2); }, {"lc-3"}},  // no range check
               {[](TJGdata& d) { d.S_Ltp(19, 1); }, {"lt31"}},
               {[](TJGdata& d) { d.S_Ltp(0, 1); }, {"lt6"}},  // CurLtp
               {[](TJGdata& d) { d.S_Ltp(10, 0); }, {"lt10"}},
               {[](TJGdata& d) { d.S_PCol(10, 1); }, {"pn101"}},
               {[](TJGdata& d) { d.S_PCol(0, 1); }, {"pn4"}},
               {[](TJGdata& d) { d.S_PCol(4, 0); }, {}},
           },
           [](TJGdata& d) {
             // The two host values differ, so a fallback that took the wrong one would show in the
             // output.
             d.CurCol = 4;
             d.CurLtp = 6;
           });
}

// Without WidF the call must return before it touches anything; with it, the width is resolved,
// checked and then compared with the stored one.
TEST(OutputAttributes, WidthOnlyWhenTheHostSentOne) {
  TJGdata off;
  off.S_Init();
  // A nonzero host width, so that taking it for -1 would show in the stored width checked below.
  off.CurWid = 5;
  for (int wid : {-1, 0, 7, 30001}) off.S_Wid(wid);
  EXPECT_EQ(Take(off), Lines{});
  // Still armed from S_Init: a suppressed call must not use up the flag, or the first width after
  // WidF is set could be lost.
  EXPECT_TRUE(Access::FlgWid(off));  // no state change at all
  EXPECT_EQ(Access::Wid(off), 0);

  RunSteps("WidF set",
           {
               {[](TJGdata& d) { d.S_Wid(-1); }, {"lw7"}},  // CurWid
               {[](TJGdata& d) { d.S_Wid(30001); }, {"lw0"}},
               {[](TJGdata& d) { d.S_Wid(-2); }, {}},  // 0 again
               {[](TJGdata& d) { d.S_Wid(30000); }, {"lw30000"}},
               {[](TJGdata& d) {
                  // The range check comes after the host's value is put in for -1: 40000 exceeds
                  // 30000 and becomes 0, which differs from the 30000 sent before, so a record
                  // appears.
                  d.CurWid = 40000;
                  d.S_Wid(-1);
                },
                {"lw0"}},  // checked too
           },
           [](TJGdata& d) {
             d.WidF = true;
             d.CurWid = 7;
           });
}

// Type 0 carries width, height, spacing and colour, and a change in one of them sends it again;
// types 1 to 10 are compared by number alone. Type 11 is out of range and takes CurMjs, here 3.
TEST(OutputAttributes, TextTypeFixedAndFree) {
  RunSteps("text types",
           {
               {[](TJGdata& d) { d.S_Mjs(11, 0, 0, 0, 0, 0); }, {"cn3"}},  // CurMjs
               {[](TJGdata& d) { d.S_Mjs(0, 2.5, 2.5, 0, 2, 0); }, {"cn0 2.5 2.5 0 2"}},
               {[](TJGdata& d) { d.S_Mjs(0, 2.5, 2.5, 0, 2, 0); }, {}},
               {[](TJGdata& d) { d.S_Mjs(0, 2.5, 2.5, 0.5, 2, 0); }, {"cn0 2.5 2.5 0.5 2"}},
               {[](TJGdata& d) { d.S_Mjs(0, 2.5, 2.5, 0.5, 10, 1); }, {"cn0 2.5 2.5 0.5 101"}},
               {[](TJGdata& d) { d.S_Mjs(3, 9, 9, 9, 9, 0); }, {"cn3"}},
               // Free-type values play no part for a fixed type.
               {[](TJGdata& d) { d.S_Mjs(3, 1, 1, 1, 1, 0); }, {}},
               // Back to the free type: sent because the type changed.
               {[](TJGdata& d) { d.S_Mjs(0, 2.5, 2.5, 0.5, 101, 0); }, {"cn0 2.5 2.5 0.5 101"}},
               {[](TJGdata& d) { d.S_Mjs(10, 0, 0, 0, 0, 0); }, {"cn10"}},
           },
           [](TJGdata& d) { d.CurMjs = 3; });

  TJGdata d;
  d.S_Init();
  d.S_Mjs(0, 2.5, 2.5, 0, 2, 0);
  // The 9s must not reach the stored free-type values, since a fixed type sends only its number.
  d.S_Mjs(3, 9, 9, 9, 9, 0);
  EXPECT_EQ(Access::MjsW(d), 2.5);  // kept from the free-type record
  EXPECT_EQ(Access::MjsC(d), 2);
  EXPECT_EQ(Access::Mjs(d), 3);
}

// With the host on type 0, an invalid type takes all four host values and ignores the 9s and 10
// passed in. The second step passes the same values explicitly and is suppressed, so the host's
// values were stored as sent.
TEST(OutputAttributes, TextTypeOutOfRangeTakesTheHostsFreeType) {
  RunSteps("CurMjs 0",
           {
               // CurMjsC is taken as it is, even with mode 1.
               {[](TJGdata& d) { d.S_Mjs(-1, 9, 9, 9, 10, 1); }, {"cn0 1.5 3 0.25 12"}},
               {[](TJGdata& d) { d.S_Mjs(0, 1.5, 3, 0.25, 12, 0); }, {}},
           },
           [](TJGdata& d) {
             d.CurMjs = 0;
             d.CurMjsW = 1.5;
             d.CurMjsH = 3;
             d.CurMjsD = 0.25;
             d.CurMjsC = 12;
           });
}

// Cc values outside 0 to 8 count as 0, so 9 sends "cc0" and -1 then changes nothing. An empty font
// name and "<>" both stand for the host's font, and the comparison uses the resolved name, so the
// second of them is suppressed.
TEST(OutputAttributes, CcValueAndFont) {
  RunSteps("cc", {
                     {[](TJGdata& d) { d.S_Mbs(9); }, {"cc0"}},
                     {[](TJGdata& d) { d.S_Mbs(-1); }, {}},
                     {[](TJGdata& d) { d.S_Mbs(8); }, {"cc8"}},
                 });
  RunSteps("font",
           {
               {[](TJGdata& d) { d.S_Font(u""); }, {"cn\"$<ＭＳ 明朝>"}},
               {[](TJGdata& d) { d.S_Font(u"<>"); }, {}},
               {[](TJGdata& d) { d.S_Font(u"a b "); }, {"cn\"$a b "}},
               {[](TJGdata& d) { d.S_Font(u"A b "); }, {"cn\"$A b "}},  // case counts
               {[](TJGdata& d) { d.S_Font(u"A b "); }, {}},
           },
           [](TJGdata& d) { d.CurFont = u"<ＭＳ 明朝>"; });
  // With no host font to take, the name stays empty, but the armed flag still sends the record.
  RunSteps("no host font", {{[](TJGdata& d) { d.S_Font(u"<>"); }, {"cn\"$"}}});
}

// A solid colour is sent when its value changes, its flag is armed or, for S_SCol, the line colour
// is not 10. Values outside 0 to 16777215 become 0.
TEST(OutputAttributes, SolidColour) {
  RunSteps("S_SCol", {
                         {[](TJGdata& d) { d.S_SCol(16777216); }, {"lc10 0"}},
                         {[](TJGdata& d) { d.S_SCol(-1); }, {}},  // 0, unchanged
                         {[](TJGdata& d) { d.S_SCol(16777215); }, {"lc10 16777215"}},
                         {[](TJGdata& d) { d.S_SCol(255); }, {"lc10 255"}},
                         {[](TJGdata& d) { d.S_SCol(255); }, {}},
                         // The solid colour is line colour 10 to the host.
                         {[](TJGdata& d) { d.S_Col(10, 0); }, {}},
                         {[](TJGdata& d) {
                            // Colour 2 takes the host off colour 10, so S_SCol must send 255 again
                            // although the solid value itself has not changed.
                            d.S_Col(2, 0);
                            d.S_SCol(255);
                          },
                          {"lc2", "lc10 255"}},
                     });
  // After S_Init a solid colour of 0 would be forced. The "lc10" record clears that flag, and 0
  // equals the stored default, so both later calls are left out.
  RunSteps("S_Col clears the solid-colour flag", {
                                                     {[](TJGdata& d) { d.S_Col(10, 0); }, {"lc10"}},
                                                     {[](TJGdata& d) { d.S_SCol(0); }, {}},
                                                     {[](TJGdata& d) { d.S_SColRGB(0, 0, 0); }, {}},
                                                 });
  // Red is the lowest byte: 1 + 2 * 256 + 3 * 65536 = 197121. A component outside 0 to 255 counts
  // as 0 by itself, so (255, -1, 256) gives 255. Unlike S_SCol, this call ignores the line colour
  // when deciding whether to send.
  RunSteps("S_SColRGB", {
                            {[](TJGdata& d) { d.S_SColRGB(300, 0, 0); }, {"lc10 0"}},
                            {[](TJGdata& d) { d.S_SColRGB(1, 2, 3); }, {"lc10 197121"}},
                            {[](TJGdata& d) { d.S_SColRGB(1, 2, 3); }, {}},
                            {[](TJGdata& d) { d.S_SColRGB(255, -1, 256); }, {"lc10 255"}},
                            // It leaves the line colour alone: still forced after S_Init.
                            {[](TJGdata& d) { d.S_Col(1, 0); }, {"lc1"}},
                            // And it does not resend when the line colour is not 10.
                            {[](TJGdata& d) { d.S_SColRGB(255, 0, 0); }, {}},
                            {[](TJGdata& d) { d.S_SCol(255); }, {"lc10 255"}},
                        });
}

// Bits 1, 2, 4, 8 and 16 select z1 to z5 and higher bits are ignored. Where both 8 and 16 are set
// only z5 is written, so 24 gives one line and -1 gives four. In the form with five arguments,
// nonzero values such as 2 and -1 count as set.
TEST(OutputAttributes, AttributeFlagsNeverSuppressed) {
  struct Case {
    std::function<void(TJGdata&)> call;
    Lines want;
  };
  const Case cases[] = {
      {[](TJGdata& d) { d.S_Attr(24); }, {"z5"}},
      {[](TJGdata& d) { d.S_Attr(15); }, {"z1", "z2", "z3", "z4"}},
      {[](TJGdata& d) { d.S_Attr(31); }, {"z1", "z2", "z3", "z5"}},
      {[](TJGdata& d) { d.S_Attr(0); }, {}},
      {[](TJGdata& d) { d.S_Attr(32 | 64); }, {}},
      {[](TJGdata& d) { d.S_Attr(-1); }, {"z1", "z2", "z3", "z5"}},
      {[](TJGdata& d) { d.S_Attr(true, false, false, true, true); }, {"z1", "z5"}},
      {[](TJGdata& d) { d.S_Attr(false, true, true, true, false); }, {"z2", "z3", "z4"}},
      {[](TJGdata& d) { d.S_Attr(0, 2, 0, -1, 0); }, {"z2", "z4"}},
      {[](TJGdata& d) { d.S_Attr(7, 0, 0, 1, 1); }, {"z1", "z5"}},
      {[](TJGdata& d) {
         // These records keep no state to compare with, so the same call twice appends its line
         // twice.
         d.S_Attr(1);
         d.S_Attr(1);
       },
       {"z1", "z1"}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    TJGdata d;
    cases[i].call(d);
    EXPECT_EQ(Take(d), cases[i].want);
  }
}

// The text follows "h#" directly, so the space in the first result comes from the string itself.
// S_Area writes the object's four Area fields, with a capital E in exponents.
TEST(OutputAttributes, CommentAndArea) {
  RunSteps("h# and hn",
           {
               {[](TJGdata& d) { d.S_Comment(u" a \"b\" "); }, {"h# a \"b\" "}},
               {[](TJGdata& d) { d.S_Comment(u""); }, {"h#"}},
               {[](TJGdata& d) { d.S_Area(); }, {"hn 1 -2.5 1E15 0.0001"}},
           },
           [](TJGdata& d) {
             d.AreaX1 = 1;
             d.AreaY1 = -2.5;
             d.AreaX2 = 1e15;
             d.AreaY2 = 0.0001;
           });
}

// A line break inside a string would end the record early and make the rest a record of
// its own ("lc5" here); a NUL would end the file for the reader.
TEST(OutputAttributes, StringsStayOnTheirLine) {
  // Carriage return, line feed and NUL are dropped while a tab stays. The font is cleaned before
  // it is stored and compared, so "xy" repeats "x\ny". The explicit length 5 is needed because
  // building the string from the pointer alone would stop at the NUL.
  RunSteps("line breaks dropped",
           {
               {[](TJGdata& d) { d.S_Comment(u"a\r\nlc5"); }, {"h#alc5"}},
               {[](TJGdata& d) { d.S_Font(u"x\ny"); }, {"cn\"$xy"}},
               {[](TJGdata& d) { d.S_Font(u"xy"); }, {}},  // the same font as sent
               {[](TJGdata& d) { d.S_Comment(std::u16string(u"a\0b\tc", 5)); }, {"h#ab\tc"}},
           });
}

// The save joins an entry ending in a double quote with the next entry (a text head with its
// string); a comment or font ending in a quote is followed by an empty entry to join, so the
// next record keeps its own line.
TEST(OutputAttributes, RecordEndingInAQuoteGetsAnEmptyEntry) {
  // Only a quote in the last position needs the extra entry, so the comment that merely starts
  // with one gets none.
  RunSteps("quote at the end", {
                                   {[](TJGdata& d) {
                                      d.S_Comment(u"say \"hi\"");
                                      d.S_Line(0, 0, 1, 1);
                                    },
                                    {"h#say \"hi\"", "", "0 0 1 1"}},
                                   {[](TJGdata& d) {
                                      // The second call is suppressed as a whole: neither the
                                      // record nor its empty entry may appear again.
                                      d.S_Font(u"x\"");
                                      d.S_Font(u"x\"");
                                    },
                                    {"cn\"$x\"", ""}},
                                   {[](TJGdata& d) { d.S_Comment(u"\"a"); }, {"h#\"a"}},
                               });
}

// A line is dropped when both coordinate differences are below 1e-10; one larger difference is
// enough to keep it.
TEST(OutputLine, DegenerateLinesDropped) {
  struct Case {
    double x1, y1, x2, y2;
    Lines want;
  };
  // The fourth case tells a test per axis from one of length: both differences are 9e-11, so the
  // line is about 1.27e-10 long, yet it is dropped. The last case pins the number format: 15
  // significant digits, and no sign on a negative zero.
  const Case cases[] = {
      {0, 0, 0, 5e-11, {}},
      {0, 0, 0, 1e-9, {"0 0 0 1E-9"}},
      {0, 0, 1e-10, 0, {"0 0 1E-10 0"}},  // not strictly below the tolerance
      {3, 3, 3 + 9e-11, 3 - 9e-11, {}},
      {1.5, -2, 3, 4, {"1.5 -2 3 4"}},
      {0.1 + 0.2, 1.0 / 3, 1e16, -0.0, {"0.3 0.333333333333333 1E16 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2);
    TJGdata d;
    d.S_Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Take(d), c.want);
  }
}

// S_PLine writes the buffer without emptying it, so the segments pile up from step to step until
// S_PLineReset. A single segment is written as a plain line; two or more are framed by "pl" and
// "#".
TEST(OutputPolyline, BufferedSegments) {
  RunSteps("polyline", {
                           {[](TJGdata& d) { d.S_PLine(); }, {}},
                           {[](TJGdata& d) {
                              d.S_PLineSet(0, 0, 1, 0);
                              d.S_PLine();
                            },
                            {"0 0 1 0"}},
                           {[](TJGdata& d) {
                              // The new segment is too short to be written, but it still counts as
                              // the second in the buffer, so the frame appears around one line.
                              d.S_PLineSet(1, 0, 1, 5e-11);
                              d.S_PLine();
                            },
                            {"pl", "0 0 1 0", "#"}},
                           {[](TJGdata& d) {
                              d.S_PLineSet(1, 0, 2, 2);
                              // S_Init must leave buffered segments alone. Three are held here,
                              // and the short one is again left out of the output.
                              d.S_Init();
                              d.S_PLine();
                            },
                            {"pl", "0 0 1 0", "1 0 2 2", "#"}},
                           {[](TJGdata& d) {
                              d.S_PLineReset();
                              d.S_PLine();
                            },
                            {}},
                           {[](TJGdata& d) {
                              // These two write their frame lines unconditionally, even with an
                              // empty buffer.
                              d.S_PLineStart();
                              d.S_PLineEnd();
                            },
                            {"pl", "#"}},
                       });

  TJGdata d;
  for (int i = 1; i <= 3; ++i) {
    d.S_PLineSet(i, 0, i + 1, 0);
    // The counter is kept beside the vector and must match its size after each call, including the
    // reset below.
    EXPECT_EQ(d.t_PLineN, i);
    EXPECT_EQ(d.t_PLine.size(), static_cast<std::size_t>(i));  // one element per segment
  }
  // Index 2 holds the third segment, from x 3 to 4, so segments are stored from 0 in call order
  // with no spare element in front.
  EXPECT_EQ(d.t_PLine[2].x1, 3);
  EXPECT_EQ(d.t_PLine[2].x2, 4);
  d.S_PLineReset();
  EXPECT_EQ(d.t_PLineN, 0);
  EXPECT_TRUE(d.t_PLine.empty());
}

}  // namespace
