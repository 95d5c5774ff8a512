// What the output commands write, saved and read back into a fresh object, gives the
// entity that was written, with the attributes sent before it. Reals come back as their
// 15-digit form reads.
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "detail/record_field_rows.h"
#include "record_fields.h"

namespace {

/// A real as it reads back from the file: its 15-digit form, read.
double Written(double v) { return StrToFloatVal(FloatToText(v)); }

std::u16string TempPath() {
  static std::mt19937_64 rng{std::random_device{}()};
  const auto name = "output_round_trip_" + std::to_string(rng()) + ".txt";
  return (std::filesystem::temp_directory_path() / name).u16string();
}

/// Attributes sent before an entity, and what the reader must give back.
struct Attributes {
  int lgrp = 0, lay = 0, col = 1, ltp = 1, wid = 0, attr = 0;
};

class RoundTrip : public testing::Test {
protected:
  TJGdata out;
  TJGdata in;

  void SetUp() override {
    out.WidF = true;  // as after reading a file that carried "lw"
    out.S_Init();
  }

  void Send(const Attributes& a) {
    out.S_LGrp(a.lgrp);
    out.S_Lay(a.lay);
    out.S_Col(a.col, 0);
    out.S_Ltp(a.ltp, 0);
    out.S_Wid(a.wid);
    out.S_Attr(a.attr);
  }

  void SaveAndRead() {
    const std::u16string path = TempPath();
    out.SaveTempFile(path);
    in.OpenTempFile(path);
    DeleteFileSafe(path);
  }

  /// The file held exactly one entity, of this kind.
  void ExpectOnly(int kind) {
    ASSERT_EQ(in.EntN, 1);
    EXPECT_EQ(in.EntNo[0].yn, kind);
    EXPECT_EQ(in.EntNo[0].no, 0);
  }
};

/// What the reader gives back for attributes a sent before an entity, with the colour the
/// entity takes (its own, its text type's, the point or solid colour), and no index point.
TJwwEntAttr Placed(const Attributes& a, int col) {
  return {.IPNo = 0, .LGrp = a.lgrp, .Lay = a.lay, .Col = col, .Ltp = a.ltp, .Wid = a.wid,
          .Attr = a.attr};
}

/// Every field of got equals that of want, member structs field by field, so that a
/// difference names its field.
template <class R>
void ExpectFields(const R& got, const R& want) {
  ForEachFieldRow<R>([&](const auto& row) {
    SCOPED_TRACE(std::string(row.name));
    const auto& g = got.*row.member;
    const auto& w = want.*row.member;
    if constexpr (HasRecordFields<std::remove_cvref_t<decltype(g)>>) {
      ExpectFields(g, w);
    } else {
      EXPECT_EQ(g, w);
    }
  });
}

const Attributes kA{10, 15, 5, 3, 2, 1 | 16};  // "lgA", "lyF", "z1" and "z5"

TEST_F(RoundTrip, Line) {
  Send(kA);
  const double x1 = 1.0 / 3, y1 = -2.5e-7, x2 = 1e16 / 3, y2 = 12345.678901234567;
  out.S_Line(x1, y1, x2, y2);
  SaveAndRead();
  ExpectOnly(entity_kind::Line);
  ExpectFields(in.EntLine[0], {.att = Placed(kA, 5), .CrvNo = 0, .x1 = Written(x1),
                               .y1 = Written(y1), .x2 = Written(x2), .y2 = Written(y2)});
}

TEST_F(RoundTrip, PolylineIsOneCurve) {
  const Attributes a{1, 2, 3, 4, 0, 15};  // "z1".."z4"
  Send(a);
  for (int i = 0; i < 3; ++i) out.S_PLineSet(i, 0, i + 1, 0.5 * i);
  out.S_PLine();
  out.S_Line(0, 0, -1, -1);  // after "#": no curve
  out.S_PLine();             // the buffer is still there: a second curve
  SaveAndRead();
  ASSERT_EQ(in.EntLineN, 7);
  const int curves[] = {1, 1, 1, 0, 2, 2, 2};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(in.EntNo[static_cast<std::size_t>(i)].yn, entity_kind::Line);
    EXPECT_EQ(in.EntLine[static_cast<std::size_t>(i)].CrvNo, curves[i]);
  }
  // The attribute bits went with the first line only.
  EXPECT_EQ(in.EntLine[0].att.Attr, 15);
  EXPECT_EQ(in.EntLine[1].att.Attr, 0);
  EXPECT_EQ(in.EntLine[2].x1, 2);
  EXPECT_EQ(in.EntLine[2].y2, 1);
  EXPECT_EQ(in.EntLine[2].att.Col, 3);
}

TEST_F(RoundTrip, CircleAndArc) {
  Send(kA);
  out.S_Circle(1.25, -3, 1.0 / 7);
  out.S_Attr(2);
  out.S_Arc(4, 5, 6, 1.0 / 3, 359.9, -0.5, 30);
  SaveAndRead();
  ASSERT_EQ(in.EntN, 2);
  EXPECT_EQ(in.EntNo[0].yn, entity_kind::Circle);
  EXPECT_EQ(in.EntNo[1].yn, entity_kind::Arc);
  ExpectFields(in.EntCirc[0], {.att = Placed(kA, 5), .cx = 1.25, .cy = -3, .cr = Written(1.0 / 7)});
  Attributes bits2 = kA;
  bits2.attr = 2;
  ExpectFields(in.EntArc[0], {.att = Placed(bits2, 5), .cx = 4, .cy = 5, .cr = 6,
                              .sa = Written(1.0 / 3), .ea = 359.9, .he = -0.5, .ka = 30});
}

TEST_F(RoundTrip, TextOfEveryKind) {
  for (bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8 file" : "ANSI code page file");
    TJGdata w;
    w.MojiCode = utf8;
    w.S_Init();
    w.S_LGrp(2);
    w.S_Lay(3);
    w.S_Col(9, 0);  // a text takes its text type's colour, not this
    w.S_Mjs(3, 0, 0, 0, 0, 0);
    w.S_Mbs(4);
    w.S_Font(u"<ＭＳ 明朝>");
    const std::u16string st = u" 文字 \"q\"  x ";  // blanks and quotes kept
    for (int no = 0; no <= 10; ++no) w.S_Text(no, no, 1.0 / 3, 0.5, -2, st);
    const std::u16string path = TempPath();
    w.SaveTempFile(path);
    TJGdata r;
    r.OpenTempFile(path);
    DeleteFileSafe(path);
    if (utf8) {
      EXPECT_TRUE(r.MojiCode);  // (a UTF-8 ANSI code page writes the mark as well)
    }
    ASSERT_EQ(r.EntTextN, 11);
    for (int no = 0; no <= 10; ++no) {
      SCOPED_TRACE(no);
      EXPECT_EQ(r.EntNo[static_cast<std::size_t>(no)].yn, entity_kind::Text);
      // The reading object's text type 3, at its defaults.
      const TJwwMojisyu& type3 = r.Mojisyu[3];
      ExpectFields(r.EntText[static_cast<std::size_t>(no)],
                   {.att = Placed({.lgrp = 2, .lay = 3}, type3.mc),
                    .no = no == 10 ? 0 : no,  // kind 10 is written "ch"
                    .cc = 4, .cn = 3, .mw = type3.mw, .mh = type3.mh, .md = type3.md,
                    .x1 = static_cast<double>(no), .y1 = Written(1.0 / 3), .x2 = 0.5, .y2 = -2,
                    .fo = u"<ＭＳ 明朝>", .st = st});
    }
  }
}

TEST_F(RoundTrip, TextOfTheFreeType) {
  Send(kA);
  out.S_Mjs(0, 2.5, 1.0 / 3, 0.25, 7, 0);
  out.S_Text(7, 0, 0, 1, 0, u"A");
  SaveAndRead();
  ExpectOnly(entity_kind::Text);
  ExpectFields(in.EntText[0], {.att = Placed(kA, 7), .no = 7, .cc = 0, .cn = 0, .mw = 2.5,
                               .mh = Written(1.0 / 3), .md = 0.25, .x1 = 0, .y1 = 0, .x2 = 1,
                               .y2 = 0,
                               .fo = u"<ＭＳ ゴシック>",  // no font record: the reader's default
                               .st = u"A"});
}

TEST_F(RoundTrip, PointAndMark) {
  Send(kA);
  out.S_PCol(7, 0);
  out.S_Ten(1.0 / 3, -4);
  out.S_Mark(5, 6, 0, 45.5, 12);  // bai 0 becomes 1, code 12 becomes -3
  out.S_Mark(5, 6, 2, 0, -7);
  SaveAndRead();
  ASSERT_EQ(in.EntN, 3);
  EXPECT_EQ(in.EntNo[0].yn, entity_kind::Point);
  EXPECT_EQ(in.EntNo[1].yn, entity_kind::Mark);
  EXPECT_EQ(in.EntNo[2].yn, entity_kind::Mark);
  ExpectFields(in.EntPnt[0], {.att = Placed(kA, 7), .px = Written(1.0 / 3), .py = -4});
  // The attribute bits went with the point.
  Attributes noBits = kA;
  noBits.attr = 0;
  ExpectFields(in.EntMark[0],
               {.att = Placed(noBits, 7), .px = 5, .py = 6, .bai = 1, .ang = 45.5, .cod = -3});
  ExpectFields(in.EntMark[1],
               {.att = Placed(noBits, 7), .px = 5, .py = 6, .bai = 2, .ang = 0, .cod = -7});
}

TEST_F(RoundTrip, Dimension) {
  Send(kA);
  out.S_Mjs(5, 0, 0, 0, 0, 0);
  out.S_Dim(0, 0, 3, 4, 1.5, 2.5, 0.6, 0.8, u"");
  out.S_Dim(0, 0, 1.0 / 3, 0, 0, 1, 1, 0, u"");
  SaveAndRead();
  ASSERT_EQ(in.EntN, 2);
  EXPECT_EQ(in.EntLineN, 0);
  EXPECT_EQ(in.EntTextN, 0);
  ASSERT_EQ(in.EntDimN, 2);
  EXPECT_EQ(in.EntNo[0].yn, entity_kind::Dimension);
  EXPECT_EQ(in.EntNo[1].yn, entity_kind::Dimension);
  EXPECT_EQ(in.EntNo[1].no, 1);
  const TJwwEntDim& d = in.EntDim[0];
  // The dimension line, read first, takes the attribute bits; the dimension and its text
  // come after them.
  Attributes noBits = kA;
  noBits.attr = 0;
  const TJwwMojisyu& type5 = in.Mojisyu[5];
  ExpectFields(d, {.att = Placed(noBits, 5),
                   .lin = {.att = Placed(kA, 5), .CrvNo = 0, .x1 = 0, .y1 = 0, .x2 = 3, .y2 = 4},
                   .txt = {.att = Placed(noBits, type5.mc), .no = 2, .cc = 0, .cn = 5,
                           .mw = type5.mw, .mh = type5.mh, .md = type5.md, .x1 = 1.5, .y1 = 2.5,
                           .x2 = 0.6, .y2 = 0.8, .fo = u"<ＭＳ ゴシック>", .st = u"5"}});
  EXPECT_EQ(in.EntDim[1].txt.st, u"0.3333333333");
  EXPECT_EQ(in.EntDim[1].lin.x2, Written(1.0 / 3));
  EXPECT_EQ(in.EntDim[1].lin.att.Attr, 0);
}

TEST_F(RoundTrip, SolidsOfEveryKind) {
  Send(kA);
  const int rgb = MakeRGB(10, 20, 30);
  out.S_SCol(rgb);
  out.S_Solid2(0, 0, 1.0 / 3, 1);
  out.S_Solid3(0, 0, 1, 0, 0, 1);
  out.S_Solid4(0, 0, 2, 0, 2, 2, 0, 2);
  out.S_Solid4(0, 0, 0, 0, 2, 2, 0, 2);  // P1 = P2: the triangle P1, P3, P4
  out.S_SolidC(1, 2, 3, 0.5, 15, 10, 80, 5);
  out.S_SolidD(1, 2, 3, 1, 0, 0, 360, 100);
  out.S_SolidO(1, 2, 10, 1, 0, 0, 90, 9.9);
  out.S_SColRGB(1, 2, 3);
  out.S_SolidG(-1, -2, 10, 2, 30, 0, 360, 1.0 / 3);
  SaveAndRead();
  ASSERT_EQ(in.EntN, 8);
  const int kinds[] = {entity_kind::Solid2, entity_kind::Solid3, entity_kind::Solid4,
                       entity_kind::Solid3, entity_kind::SolidC, entity_kind::SolidE,
                       entity_kind::SolidO, entity_kind::SolidG};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(in.EntNo[static_cast<std::size_t>(i)].yn, kinds[i]);

  // The attribute bits went with the first solid.
  Attributes noBits = kA;
  noBits.attr = 0;
  const TJwwEntAttr att = Placed(noBits, 10);
  ExpectFields(in.EntSld2[0], {.att = Placed(kA, 10), .Color = rgb, .x1 = 0, .y1 = 0,
                               .x2 = Written(1.0 / 3), .y2 = 1});
  ASSERT_EQ(in.EntSld3N, 2);
  ExpectFields(in.EntSld3[0],
               {.att = att, .Color = rgb, .x1 = 0, .y1 = 0, .x2 = 1, .y2 = 0, .x3 = 0, .y3 = 1});
  // The four corners with P1 = P2: the triangle P1, P3, P4.
  ExpectFields(in.EntSld3[1],
               {.att = att, .Color = rgb, .x1 = 0, .y1 = 0, .x2 = 2, .y2 = 2, .x3 = 0, .y3 = 2});
  ExpectFields(in.EntSld4[0], {.att = att, .Color = rgb, .x1 = 0, .y1 = 0, .x2 = 2, .y2 = 0,
                               .x3 = 2, .y3 = 2, .x4 = 0, .y4 = 2});
  ExpectFields(in.EntSldC[0], {.att = att, .Color = rgb, .cx = 1, .cy = 2, .cr = 3, .he = 0.5,
                               .ka = 15, .sa = 10, .da = 80, .fl = 5});
  ExpectFields(in.EntSldE[0], {.att = att, .Color = rgb, .cx = 1, .cy = 2, .cr = 3, .he = 1,
                               .ka = 0, .sa = 0, .da = 360, .fl = 100});
  ExpectFields(in.EntSldO[0], {.att = att, .Color = rgb, .cx = 1, .cy = 2, .cr = 10, .he = 1,
                               .ka = 0, .sa = 0, .da = 90, .ri = 9.9});
  ExpectFields(in.EntSldG[0], {.att = att, .Color = MakeRGB(1, 2, 3), .cx = -1, .cy = -2,
                               .cr = 10, .he = 2, .ka = 30, .sa = 0, .da = 360,
                               .ri = Written(1.0 / 3)});
}

// A font and a comment that end in a double quote stay on their own lines in the file and
// take nothing of the records after them.
TEST_F(RoundTrip, QuoteAtTheEndOfFontAndComment) {
  out.S_Comment(u"say \"hi\"");
  out.S_Font(u"F \"1\"");
  out.S_Text(0, 0, 0, 1, 0, u"A");
  out.S_Comment(u"\"");
  out.S_Circle(0, 0, 1);
  SaveAndRead();
  ASSERT_EQ(in.EntN, 2);
  ASSERT_EQ(in.EntTextN, 1);
  EXPECT_EQ(in.EntText[0].fo, u"F \"1\"");
  EXPECT_EQ(in.EntText[0].st, u"A");
  EXPECT_EQ(in.EntCircN, 1);
}

// The rectangle tool's own sequence: the host's attributes, then four lines.
TEST_F(RoundTrip, AttributesAsTheHostHadThem) {
  out.CurWid = 40000;  // out of range: width 0
  Send({3, 12, 2, 5, -1, 0});
  for (int i = 0; i < 4; ++i) out.S_Line(i, 0, i, 10);
  SaveAndRead();
  ASSERT_EQ(in.EntLineN, 4);
  EXPECT_EQ(in.CurLGrp, 3);
  EXPECT_EQ(in.CurLay, 12);
  EXPECT_EQ(in.CurCol, 2);
  EXPECT_EQ(in.CurLtp, 5);
  EXPECT_EQ(in.CurWid, 0);
  EXPECT_TRUE(in.WidF);
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const double x = static_cast<double>(i);
    // Width -1 is CurWid, out of range: 0.
    ExpectFields(in.EntLine[i], {.att = Placed({3, 12, 2, 5, 0, 0}, 2), .CrvNo = 0, .x1 = x,
                                 .y1 = 0, .x2 = x, .y2 = 10});
  }
}

}  // namespace
