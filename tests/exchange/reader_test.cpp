// The record reader: the decision list, groups, solids, encodings and the load.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "detail/growth_rule.h"
#include "detail/record_rules.h"
#include "detail/platform.h"
#include "temp_folder.h"
#include "test_access.h"
#include "whole_files.h"

namespace {

using Access = TJGdataTestAccess;

// One row per rule (and per way its count can fail): the lines read into a fresh object,
// then what must hold.
struct RuleCase {
  const char* name;
  std::u16string_view text;
  void (*check)(TJGdata& d);
};

const RuleCase kRuleCases[] = {
    // "file=": field 0 without its first five characters, blanks included
    {"file", u"file=D:\\図面 1\\a.drw",
     [](TJGdata& d) { EXPECT_EQ(d.ZumenFile, u"D:\\図面 1\\a.drw"); }},
    {"file contained", u"xfile=abc", [](TJGdata& d) { EXPECT_EQ(d.ZumenFile, u"=abc"); }},
    // a name that contains "file=" stays a name, whole, and leaves the drawing's name alone
    {"file= in names", u"lgnprofile=x\nlynfile=y z\ncn\"$afile=b",
     [](TJGdata& d) {
       EXPECT_EQ(d.LGrpName[0], u"profile=x");
       EXPECT_EQ(d.LayName[0], u"file=y z");
       EXPECT_EQ(d.CurFont, u"afile=b");
       EXPECT_EQ(d.ZumenFile, u"");
     }},
    {"hk", u"hk 12.5", [](TJGdata& d) { EXPECT_EQ(d.Jikukaku, 12.5); }},
    {"hk short", u"hk", [](TJGdata& d) { EXPECT_EQ(d.Jikukaku, 0.0); }},
    {"hs", u"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16",
     [](TJGdata& d) {
       EXPECT_EQ(d.LGrpScale[0], 1.0);
       EXPECT_EQ(d.LGrpScale[15], 16.0);
     }},
    {"hs short", u"hs 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5",
     [](TJGdata& d) { EXPECT_EQ(d.LGrpScale[0], 1.0); }},
    {"hzs", u"hzs 420 297",
     [](TJGdata& d) {
       EXPECT_EQ(d.ZumenXsize, 420.0);
       EXPECT_EQ(d.ZumenYsize, 297.0);
     }},
    {"hcw hch hcd hcc",
     u"hcw 1 2 3 4 5 6 7 8 9 10\nhch 2 2 2 2 2 2 2 2 2 2.5\nhcd 0 0 0 0 0 0 0 0 0 1\nhcc 1 2 3 4 5 "
     u"6 7 8 9 10",
     [](TJGdata& d) {
       EXPECT_EQ(d.Mojisyu[1].mw, 1.0);
       EXPECT_EQ(d.Mojisyu[10].mw, 10.0);
       EXPECT_EQ(d.Mojisyu[10].mh, 2.5);
       EXPECT_EQ(d.Mojisyu[10].md, 1.0);
       EXPECT_EQ(d.Mojisyu[10].mc, 10);
     }},
    {"hcc short", u"hcc 1 2 3 4 5 6 7 8 9", [](TJGdata& d) { EXPECT_EQ(d.Mojisyu[1].mc, 2); }},
    {"bz", u"bz", [](TJGdata& d) { EXPECT_TRUE(d.Zusun); }},
    {"hn", u"hn -1 -2 3 4",
     [](TJGdata& d) {
       EXPECT_EQ(d.AreaX1, -1.0);
       EXPECT_EQ(d.AreaY2, 4.0);
     }},
    {"hrgb 7 values", u"hrgb 1 2 3 4 5 6 7", [](TJGdata& d) { EXPECT_EQ(d.RGB[0], 0); }},
    {"hrgb 20 values", u"hrgb 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20",
     [](TJGdata& d) {
       EXPECT_EQ(d.RGB[0], 1);
       EXPECT_EQ(d.RGB[19], 20);
       EXPECT_EQ(d.RGB[20], 0);
     }},
    // layers: the first record of a kind is also the host's current value
    {"lg ly lc first", u"lg3\nly5\nlc6\nlg4\nly6\nlc7",
     [](TJGdata& d) {
       EXPECT_EQ(d.CurLGrp, 3);
       EXPECT_EQ(d.CurLay, 5);
       EXPECT_EQ(d.CurCol, 6);
       EXPECT_EQ(Access::LGrp(d), 4);
       EXPECT_EQ(Access::Lay(d), 6);
       EXPECT_EQ(Access::Col(d), 7);
     }},
    {"lg hexadecimal", u"lga\nlyZ",
     [](TJGdata& d) {
       EXPECT_EQ(d.CurLGrp, 10);
       EXPECT_EQ(d.CurLay, 0);
     }},
    {"layer states and names", u"lgB 2\nlgn建築 計画\nlyC 1\nlyn壁 芯",
     [](TJGdata& d) {
       EXPECT_EQ(d.LGrpStat[11], 2);
       EXPECT_EQ(d.LGrpName[11], u"建築 計画");
       EXPECT_EQ(d.LayStat[11 * 16 + 12], 1);
       EXPECT_EQ(d.LayName[11 * 16 + 12], u"壁 芯");
     }},
    {"lc10 solid colour", u"lc10 7212414",
     [](TJGdata& d) { EXPECT_EQ(Access::SlCol(d), 7212414); }},
    {"lc10 alone", u"lc10", [](TJGdata& d) { EXPECT_EQ(Access::SlCol(d), 0); }},
    {"lc other colour", u"lc4 99", [](TJGdata& d) { EXPECT_EQ(Access::SlCol(d), 0); }},
    {"lt lw", u"lt5\nlw3\nlt6\nlw4",
     [](TJGdata& d) {
       EXPECT_EQ(d.CurLtp, 5);
       EXPECT_EQ(d.CurWid, 3);
       EXPECT_TRUE(d.WidF);
     }},
    {"no lw", u"lt5", [](TJGdata& d) { EXPECT_FALSE(d.WidF); }},
    {"font", u"cn\"$ＭＳ 明朝\ncn\"$Arial",
     [](TJGdata& d) {
       EXPECT_EQ(d.CurFont, u"ＭＳ 明朝");
       EXPECT_EQ(Access::Font(d), u"Arial");
     }},
    {"free text type first", u"cn0 4 5 1 7\ncn0 8 8 8 8",
     [](TJGdata& d) {
       EXPECT_EQ(d.CurMjs, 0);
       EXPECT_EQ(d.CurMjsW, 4.0);
       EXPECT_EQ(d.CurMjsH, 5.0);
       EXPECT_EQ(d.CurMjsD, 1.0);
       EXPECT_EQ(d.CurMjsC, 7);
       EXPECT_EQ(Access::MjsW(d), 8.0);
     }},
    {"text type 3 first", u"cn3\ncn0 4 5 1 7",
     [](TJGdata& d) {
       EXPECT_EQ(d.CurMjs, 3);
       EXPECT_EQ(d.CurMjsW, 2.0);
       EXPECT_EQ(d.CurMjsC, 1);
       EXPECT_EQ(Access::Mjs(d), 0);
       EXPECT_EQ(Access::MjsC(d), 7);
     }},
    {"free text type without sizes", u"cn0 4 5 1", [](TJGdata& d) { EXPECT_EQ(d.CurMjsW, 2.0); }},
    {"cc", u"cc12", [](TJGdata& d) { EXPECT_EQ(Access::Mbs(d), 1); }},
    {"cc 9", u"cc5\ncc9", [](TJGdata& d) { EXPECT_EQ(Access::Mbs(d), 0); }},
    {"pn", u"pn6", [](TJGdata& d) { EXPECT_EQ(Access::PtCol(d), 6); }},
    {"upper case", u"LC5\nCI 1 2 3",
     [](TJGdata& d) {
       EXPECT_EQ(d.CurCol, 1);
       EXPECT_EQ(d.EntCircN, 0);
       EXPECT_EQ(d.EntLineN, 1);  // four fields: a bare line record
     }},
    // index points
    {"hp", u"hp7ci 10 20",
     [](TJGdata& d) {
       EXPECT_TRUE(d.IPoints[7].flg);
       EXPECT_EQ(d.IPoints[7].x, 10.0);
       EXPECT_EQ(d.IPoints[7].y, 20.0);
       EXPECT_EQ(d.IPoints[7].sta, 3);
       EXPECT_EQ(d.IPointN, 1);
     }},
    {"hp twice", u"hp5 1 1\nhp5- 2 2",
     [](TJGdata& d) {
       EXPECT_EQ(d.IPoints[5].x, 2.0);
       EXPECT_EQ(d.IPoints[5].sta, 1);
       EXPECT_EQ(d.IPointN, 2);
     }},
    {"hp out of range", u"hp0 1 1\nhp100 1 1\nhp99ch 1 1",
     [](TJGdata& d) {
       EXPECT_FALSE(d.IPoints[0].flg);
       EXPECT_TRUE(d.IPoints[99].flg);
       EXPECT_EQ(d.IPointN, 1);
     }},
    {"hp short", u"hp5 1", [](TJGdata& d) { EXPECT_FALSE(d.IPoints[5].flg); }},
    {"hhp", u"hhp12ln\n0 0 1 1\n0 0 2 2",
     [](TJGdata& d) {
       EXPECT_EQ(d.EntLine[0].att.IPNo, 12);
       EXPECT_EQ(d.EntLine[1].att.IPNo, 0);
     }},
    // entities
    {"circle", u"ci 1 2 3",
     [](TJGdata& d) {
       ASSERT_EQ(d.EntCircN, 1);
       EXPECT_EQ(d.EntCirc[0].cr, 3.0);
       EXPECT_EQ(d.EntNo[0].yn, entity_kind::Circle);
     }},
    {"circle with a trailing blank", u"ci 1 2 3 ", [](TJGdata& d) { EXPECT_EQ(d.EntN, 0); }},
    {"circle of two numbers and a trailing blank", u"ci 1 2 ",
     [](TJGdata& d) {
       ASSERT_EQ(d.EntCircN, 1);
       EXPECT_EQ(d.EntCirc[0].cr, 0.0);
     }},
    {"arc", u"ci 1 2 3 10 20 0.5 30",
     [](TJGdata& d) {
       ASSERT_EQ(d.EntArcN, 1);
       EXPECT_EQ(d.EntArc[0].sa, 10.0);
       EXPECT_EQ(d.EntArc[0].ka, 30.0);
       EXPECT_EQ(d.EntNo[0].yn, entity_kind::Arc);
     }},
    {"ci of six numbers", u"ci 1 2 3 4 5 6", [](TJGdata& d) { EXPECT_EQ(d.EntN, 0); }},
    {"point", u"pn5\npt 1 2",
     [](TJGdata& d) {
       ASSERT_EQ(d.EntPntN, 1);
       EXPECT_EQ(d.EntPnt[0].py, 2.0);
       EXPECT_EQ(d.EntPnt[0].att.Col, 5);
     }},
    {"mark", u"pt 1 2 3 45 7",
     [](TJGdata& d) {
       ASSERT_EQ(d.EntMarkN, 1);
       EXPECT_EQ(d.EntMark[0].bai, 3.0);
       EXPECT_EQ(d.EntMark[0].cod, 7);
       EXPECT_EQ(d.EntMark[0].att.Col, 1);
     }},
    {"pt of four fields", u"pt 1 2 3",
     [](TJGdata& d) {
       EXPECT_EQ(d.EntPntN + d.EntMarkN, 0);
       ASSERT_EQ(d.EntLineN, 1);
       EXPECT_EQ(d.EntLine[0].x1, 0.0);
       EXPECT_EQ(d.EntLine[0].y1, 1.0);
     }},
    {"block", u"BL 1 2 門 扉\nBL 3 4 \"門 扉",
     [](TJGdata& d) {
       ASSERT_EQ(d.EntBlkN, 2);
       EXPECT_EQ(d.EntBlk[0].nam, u"門");
       EXPECT_EQ(d.EntBlk[1].nam, u"門 扉");
       EXPECT_EQ(d.EntNo[1].yn, entity_kind::Block);
     }},
    {"solid arcs and rings",
     u"lc10 255\nsc 1 2 3 4 5 6 7 8\nse 1 2 3 4 5 6 7 9\nso 1 2 3 4 5 6 7 8.5\nsg 1 2 3 4 5 6 7 "
     u"9.5",
     [](TJGdata& d) {
       ASSERT_EQ(d.EntN, 4);
       EXPECT_EQ(d.EntSldC[0].fl, 8);
       EXPECT_EQ(d.EntSldC[0].da, 7.0);
       EXPECT_EQ(d.EntSldC[0].Color, 255);
       EXPECT_EQ(d.EntSldE[0].fl, 9);
       EXPECT_EQ(d.EntSldO[0].ri, 8.5);
       EXPECT_EQ(d.EntSldG[0].ri, 9.5);
       EXPECT_EQ(d.EntSldG[0].att.Col, 10);
       EXPECT_EQ(d.EntNo[0].yn, entity_kind::SolidC);
       EXPECT_EQ(d.EntNo[1].yn, entity_kind::SolidE);
       EXPECT_EQ(d.EntNo[2].yn, entity_kind::SolidO);
       EXPECT_EQ(d.EntNo[3].yn, entity_kind::SolidG);
     }},
    {"sc short", u"sc 1 2 3 4 5 6 7", [](TJGdata& d) { EXPECT_EQ(d.EntN, 0); }},
    // numbers that are not numbers read as 0, and the record is still taken
    {"bad numbers", u"ci x 2e 3",
     [](TJGdata& d) {
       ASSERT_EQ(d.EntCircN, 1);
       EXPECT_EQ(d.EntCirc[0].cx, 0.0);
       EXPECT_EQ(d.EntCirc[0].cy, 0.0);
       EXPECT_EQ(d.EntCirc[0].cr, 3.0);
     }},
    {"unknown records", u"hq\nh#comment\nxyz 1 2\n\n   \n\"",
     [](TJGdata& d) { EXPECT_EQ(d.EntN, 0); }},
    // the library's own comments read as nothing, whatever they hold: four words are no
    // line, and "file=" no drawing name
    {"comments", u"h#a b c d\nh#see file=x\nh#",
     [](TJGdata& d) {
       EXPECT_EQ(d.EntN, 0);
       EXPECT_EQ(d.ZumenFile, u"");
     }},
};

TEST(Reader, DecisionList) {
  for (const RuleCase& c : kRuleCases) {
    SCOPED_TRACE(c.name);
    TJGdata d;
    Access::Read(d, c.text);
    c.check(d);
  }
}

TEST(Reader, RuleIndexFindsTheFirstRowOfTheList) {
  // FindRule tests only the rows that the first two units, the length of field 0 and the
  // count leave: for every keyword, cut short, run on, in another case or inside other
  // text, and every count, the row it finds is the first of the list whose keyword test
  // and count both hold.
  const std::span<const exchange_detail::RecordRule> rules = exchange_detail::AllRules();
  std::vector<std::u16string> texts = {u"", u"1", u"-12.5", u"123456789", u"=", u"file",
                                       u"ile=", u"file=", u"1file=", u"12345678file=", u"壁",
                                       u"壁file=", u"#", u"##", u"c", u"cs", u"cx", u"c2"};
  for (const exchange_detail::RecordRule& rule : rules) {
    const std::u16string key(rule.key);
    if (key.empty()) continue;
    for (const std::u16string& text :
         {key, key.substr(0, key.size() - 1), key + u"1", key + u"ln", key + u"file=",
          u"x" + key, std::u16string(1, static_cast<char16_t>(key[0] ^ 0x20)) + key.substr(1)}) {
      texts.push_back(text);
    }
  }
  for (const std::u16string& text : texts) {
    for (int count = 0; count <= exchange_detail::Fields::kMaxFields + 1; ++count) {
      const exchange_detail::RecordRule* want = nullptr;
      for (const exchange_detail::RecordRule& rule : rules) {
        if (count > 0 && rule.count.Holds(count) && exchange_detail::Matches(rule, text)) {
          want = &rule;
          break;
        }
      }
      if (exchange_detail::FindRule(text, count) != want) {
        ADD_FAILURE() << testing::PrintToString(std::string(text.begin(), text.end())) << " count "
                      << count;
      }
    }
  }
  // A few the list decides by the count or by its order.
  using exchange_detail::FindRule;
  EXPECT_EQ(FindRule(u"ci", 4)->stores.Has(entity_kind::Circle), true);
  EXPECT_EQ(FindRule(u"ci", 8)->stores.Has(entity_kind::Arc), true);
  EXPECT_EQ(FindRule(u"ci", 6), nullptr);
  EXPECT_EQ(FindRule(u"pt", 4)->how, exchange_detail::Match::Any);  // a bare line record
  EXPECT_EQ(FindRule(u"12file=", 4)->how, exchange_detail::Match::Contains);
  EXPECT_EQ(FindRule(u"lgnfile=", 1)->key, u"lgn");
}

TEST(Reader, AttributeBitsAndIndexNumberServeOneEntity) {
  TJGdata d;
  Access::Read(d, u"z1\nz3\nz1\nci 1 1 1\nci 2 2 2\nz5\nhhp3\n0 0 1 1\nz2\nz4\npt 1 1\n0 0 2 2");
  EXPECT_EQ(d.EntCirc[0].att.Attr, 5);
  EXPECT_EQ(d.EntCirc[1].att.Attr, 0);
  EXPECT_EQ(d.EntLine[0].att.Attr, 16);
  EXPECT_EQ(d.EntLine[0].att.IPNo, 3);
  EXPECT_EQ(d.EntPnt[0].att.Attr, 10);
  EXPECT_EQ(d.EntLine[1].att.Attr, 0);
  EXPECT_EQ(d.EntLine[1].att.IPNo, 0);
}

TEST(Reader, EntitiesTakeTheAttributesInForce) {
  TJGdata d;
  Access::Read(d, u"lg2\nly3\nlc4\nlt5\nlw6\n0 0 1 1");
  const TJwwEntAttr& a = d.EntLine[0].att;
  EXPECT_EQ(a.LGrp, 2);
  EXPECT_EQ(a.Lay, 3);
  EXPECT_EQ(a.Col, 4);
  EXPECT_EQ(a.Ltp, 5);
  EXPECT_EQ(a.Wid, 6);
}

TEST(Reader, PolylineCurveNumbers) {
  TJGdata d;
  Access::Read(
      d,
      u"pl\n0 0 1 0\n1 0 1 1\n1 1 0 1\n#\n5 5 6 6\n"          // group 1, then a loose line
      u"pl\n0 0 1 0\nlc3\n1 0 1 1\n"                          // group 2, cut by an attribute record
      u"pl\n0 0 1 0\nz1\nhhp4\n1 0 1 1\nci 0 0 1\n2 2 3 3\n"  // group 3: z1/hhp keep it open
      u"pl\n0 0 1 0\nmsg\n1 1 2 2\ncs 0 0 1 0 \"5");          // group 4, cut by "msg"
  const int want[] = {1, 1, 1, 0, 2, 0, 3, 3, 0, 4};
  ASSERT_EQ(d.EntLineN, 10);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d.EntLine[i].CrvNo, want[i]);
  }
  EXPECT_EQ(d.EntDim[0].lin.CrvNo, 0);
}

TEST(Reader, DimensionJoinsLineAndText) {
  TJGdata d;
  Access::Read(d, u"lc5\nmsg\nz2\n1 2 3 4\nlc6\ncs 5 6 7 8 \"1,820\n0 0 1 1");
  ASSERT_EQ(d.EntDimN, 1);
  EXPECT_EQ(d.EntN, 2);
  EXPECT_EQ(d.EntLineN, 1);  // only the line after the dimension
  EXPECT_EQ(d.EntNo[0].yn, entity_kind::Dimension);
  EXPECT_EQ(d.EntNo[1].yn, entity_kind::Line);
  const TJwwEntDim& dim = d.EntDim[0];
  EXPECT_EQ(dim.lin.x1, 1.0);
  EXPECT_EQ(dim.lin.y2, 4.0);
  EXPECT_EQ(dim.lin.att.Col, 5);  // the attributes when the line was read
  EXPECT_EQ(dim.lin.att.Attr, 2);
  EXPECT_EQ(dim.att.Col, 6);
  EXPECT_EQ(dim.att.Attr, 0);
  EXPECT_EQ(dim.txt.no, 2);
  EXPECT_EQ(dim.txt.st, u"1,820");
  EXPECT_EQ(dim.txt.x2, 7.0);
  EXPECT_EQ(dim.txt.att.Col, 2);  // the text type's colour (Mojisyu[1].mc)
  EXPECT_FALSE(Access::DimFl(d));
}

TEST(Reader, DimensionOnlyForCsAfterMsg) {
  TJGdata d;
  Access::Read(d, u"msg\n1 2 3 4\nch 0 0 1 0 \"a\ncs 0 0 1 0 \"b");
  EXPECT_EQ(d.EntDimN, 0);
  ASSERT_EQ(d.EntTextN, 2);
  EXPECT_EQ(d.EntText[0].no, 0);
  EXPECT_EQ(d.EntText[1].no, 2);
  EXPECT_EQ(d.EntLineN, 0);  // the line went to the pending dimension line
  EXPECT_EQ(d.EntSunLine.x1, 1.0);

  // Without a line since "msg" the dimension takes the default pending line.
  TJGdata e;
  Access::Read(e, u"msg\ncs 0 0 1 0 \"c");
  ASSERT_EQ(e.EntDimN, 1);
  EXPECT_EQ(e.EntDim[0].lin.x2, 1.0);
  EXPECT_EQ(e.EntDim[0].lin.att.Ltp, 1);
}

TEST(Reader, TextTakesItsTypeAndString) {
  TJGdata d;
  Access::Read(d,
               u"hcw 1 2 3 4 5 6 7 8 9 10\nhcc 11 12 13 14 15 16 17 18 19 20\n"
               u"lc9\ncc4\ncn\"$Gothic\ncn3\nco 1 2 3 4 \"a \"b\" \n"
               u"cn0 4 5 0.5 8\nc2 1 2 3 4 \"\nch 1 2 3 4\"x\ncz 1 2 3 4 5 \"y");
  ASSERT_EQ(d.EntTextN, 3);
  const TJwwEntText& t = d.EntText[0];
  EXPECT_EQ(t.no, 4);
  EXPECT_EQ(t.cc, 4);
  EXPECT_EQ(t.cn, 3);
  EXPECT_EQ(t.mw, 3.0);
  EXPECT_EQ(t.mh, 3.0);
  EXPECT_EQ(t.att.Col, 13);
  EXPECT_EQ(t.fo, u"Gothic");
  EXPECT_EQ(t.st, u"a \"b\" ");
  EXPECT_EQ(t.y2, 4.0);
  const TJwwEntText& f = d.EntText[1];  // free text type
  EXPECT_EQ(f.no, 9);
  EXPECT_EQ(f.cn, 0);
  EXPECT_EQ(f.mw, 4.0);
  EXPECT_EQ(f.md, 0.5);
  EXPECT_EQ(f.att.Col, 8);
  EXPECT_EQ(f.st, u"");
  // No blank before the quote: five fields, no text; the extra field keeps field 5.
  EXPECT_EQ(d.EntText[2].no, 8);
  EXPECT_EQ(d.EntText[2].st, u"5");
}

TEST(Reader, PointSolidsDropCoincidingPoints) {
  struct Case {
    const char* name;
    std::u16string_view line;
    entity_kind::Code kind;
    double want[8];
  };
  const Case kCases[] = {
      {"two points", u"sl 1 2 3 4", entity_kind::Solid2, {1, 2, 3, 4}},
      {"three", u"sl 0 0 1 0 1 1", entity_kind::Solid3, {0, 0, 1, 0, 1, 1}},
      {"three, P1 = P2", u"sl 0 0 0 0 1 1", entity_kind::Solid2, {0, 0, 1, 1}},
      {"three, P2 = P3", u"sl 0 0 1 1 1 1", entity_kind::Solid2, {0, 0, 1, 1}},
      {"four", u"sl 0 0 1 0 1 1 0 1", entity_kind::Solid4, {0, 0, 1, 0, 1, 1, 0, 1}},
      {"four all equal", u"sl 2 2 2 2 2 2 2 2", entity_kind::Solid2, {2, 2, 2, 2}},
      {"four, P1 = P2 = P3", u"sl 0 0 0 0 0 0 5 5", entity_kind::Solid2, {0, 0, 5, 5}},
      {"four, P2 = P3 = P4", u"sl 0 0 5 5 5 5 5 5", entity_kind::Solid2, {0, 0, 5, 5}},
      {"four, P1 = P2 and P3 = P4", u"sl 0 0 0 0 5 5 5 5", entity_kind::Solid2, {0, 0, 5, 5}},
      {"four, P4 = P1", u"sl 0 0 1 0 1 1 0 0", entity_kind::Solid3, {0, 0, 1, 0, 1, 1}},
      {"four, P4 = P2", u"sl 0 0 1 0 1 1 1 0", entity_kind::Solid3, {0, 0, 1, 0, 1, 1}},
      {"four, P3 = P1", u"sl 0 0 1 0 0 0 3 3", entity_kind::Solid3, {0, 0, 1, 0, 3, 3}},
      {"four, P3 = P2", u"sl 0 0 1 0 1 0 3 3", entity_kind::Solid3, {0, 0, 1, 0, 3, 3}},
      {"four, P2 = P1", u"sl 0 0 0 0 1 1 0 1", entity_kind::Solid3, {0, 0, 1, 1, 0, 1}},
      // within 1e-12 the points coincide; 1e-11 apart they do not
      {"1e-13 apart", u"sl 0 0 1e-13 -1e-13 1 1", entity_kind::Solid2, {0, 0, 1, 1}},
      {"1e-11 apart", u"sl 0 0 1e-11 0 1 1", entity_kind::Solid3, {0, 0, 1e-11, 0, 1, 1}},
      {"nine fields and more",
       u"sl 0 0 1 0 1 1 0 1 99",
       entity_kind::Solid4,
       {0, 0, 1, 0, 1, 1, 0, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TJGdata d;
    Access::Read(d, u"lc10 12345");
    Access::ParseLine(d, c.line);
    ASSERT_EQ(d.EntN, 1);
    EXPECT_EQ(d.EntNo[0].yn, c.kind);
    EXPECT_EQ(d.EntNo[0].no, 0);
    if (c.kind == entity_kind::Solid2) {
      const TJwwEntSld2& s = d.EntSld2[0];
      EXPECT_EQ(s.Color, 12345);
      EXPECT_EQ(s.att.Col, 10);
      const double got[] = {s.x1, s.y1, s.x2, s.y2};
      for (int k = 0; k < 4; ++k) EXPECT_EQ(got[k], c.want[k]) << k;
    } else if (c.kind == entity_kind::Solid3) {
      const TJwwEntSld3& s = d.EntSld3[0];
      EXPECT_EQ(s.Color, 12345);
      const double got[] = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3};
      for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k], c.want[k]) << k;
    } else {
      const TJwwEntSld4& s = d.EntSld4[0];
      EXPECT_EQ(s.Color, 12345);
      const double got[] = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4};
      for (int k = 0; k < 8; ++k) EXPECT_EQ(got[k], c.want[k]) << k;
    }
  }
  // Six or eight fields match no "sl" row; nor do seven reals and a code.
  TJGdata d;
  Access::Read(d, u"sl 1 2 3 4 5\nsl 1 2 3 4 5 6 7");
  EXPECT_EQ(d.EntN, 0);
}

TEST(Reader, HrgbStopsAtTheTable) {
  std::u16string line = u"hrgb";
  for (int k = 1; k <= 399; ++k) {
    line += u' ';
    line += static_cast<char16_t>(u'0' + k % 10);
  }
  TJGdata d;
  Access::ParseLine(d, line);
  EXPECT_EQ(d.RGB[0], 1);
  EXPECT_EQ(d.RGB[355], 6);  // the 356th value
}

TEST(Reader, TablesIgnoreOutOfRangeWorkingLayers) {
  // An output command may have left any layer group or layer before the load.
  TJGdata d;
  Access::LGrp(d) = 20;
  Access::Lay(d) = -1;
  Access::Read(d, u"lgn x\nlyn y");
  for (const auto& name : d.LGrpName) EXPECT_EQ(name, u"");
  for (const auto& name : d.LayName) EXPECT_EQ(name, u"");
  Access::Read(d, u"lg1 5\nlyn z");  // the group is good again, the layer still is not
  EXPECT_EQ(d.LGrpStat[1], 5);
  for (const auto& name : d.LayName) EXPECT_EQ(name, u"");
}

TEST(Reader, OverflowStopsTheLoadAfterWhatWasStored) {
  TJGdata d;
  d.SendMem(u"kept");
  EXPECT_THROW(TJGdataTestAccess::ReadBytes(d, "z1\nci 1 2 3\nci 4 1e999 6\nci 7 8 9\n"),
               FloatOverflowError);
  ASSERT_EQ(d.EntCircN, 2);
  EXPECT_EQ(d.EntN, 2);
  EXPECT_EQ(d.EntCirc[1].cx, 4.0);
  EXPECT_EQ(d.EntCirc[1].cy, 0.0);
  EXPECT_EQ(d.EntCirc[1].cr, 0.0);
  EXPECT_EQ(d.EntCirc[0].att.Attr, 1);

  TJGdata h;
  EXPECT_THROW(Access::ParseLine(h, u"hn 1 2 -1e400 4"), FloatOverflowError);
  EXPECT_EQ(h.AreaY1, 2.0);
  EXPECT_EQ(h.AreaX2, 0.0);
  EXPECT_THROW(Access::ParseLine(h, u"sl 0 0 1 1 1e309 0"), std::overflow_error);
  EXPECT_EQ(h.EntN, 0);  // the kind depends on every point: nothing was added
}

// ---- Bytes: encodings and line ends ------------------------------------------------

TEST(Reader, LineEnds) {
  TJGdata d;
  Access::ReadBytes(d, "lc2\rlt3\nlw4\r\npn5\r\n\r\nci 1 1 1");
  EXPECT_EQ(d.CurCol, 2);
  EXPECT_EQ(d.CurLtp, 3);
  EXPECT_EQ(d.CurWid, 4);
  EXPECT_EQ(Access::PtCol(d), 5);
  EXPECT_EQ(d.EntCircN, 1);

  TJGdata n;
  Access::ReadBytes(n, std::string_view("lc2\n\0lt3\nci 1 1 1\n", 18));
  EXPECT_EQ(n.CurCol, 2);
  EXPECT_EQ(n.CurLtp, 1);
  EXPECT_EQ(n.EntN, 0);
}

TEST(Reader, Encodings) {
  {
    SCOPED_TRACE("UTF-8 with mark");
    TJGdata d;
    Access::ReadBytes(d,
                      "\xEF\xBB\xBF"
                      "lc5\r\nlgn\xE5\xA3\x81 \xEF\xBD\xB1\r\n");
    EXPECT_TRUE(d.MojiCode);
    EXPECT_EQ(d.CurCol, 5);
    EXPECT_EQ(d.LGrpName[0], u"壁 ｱ");
  }
  {
    SCOPED_TRACE("UTF-8 with mark, invalid: no lines");
    TJGdata d;
    Access::ReadBytes(d,
                      "\xEF\xBB\xBF"
                      "lc5\r\nlgn\xE5\xA3\r\n");
    EXPECT_TRUE(d.MojiCode);
    EXPECT_EQ(d.CurCol, 1);
  }
  {
    SCOPED_TRACE("UTF-16 little-endian");
    TJGdata d;
    Access::ReadBytes(d, std::string_view("\xFF\xFEl\0c\0"
                                          "7\0\r\0\n\0l\0g\0n\0\xC1\x58",
                                          20));
    EXPECT_FALSE(d.MojiCode);
    EXPECT_EQ(d.CurCol, 7);
    EXPECT_EQ(d.LGrpName[0], u"壁");
  }
  {
    SCOPED_TRACE("UTF-16 big-endian");
    TJGdata d;
    Access::ReadBytes(d, std::string_view("\xFE\xFF\0l\0c\0"
                                          "8",
                                          8));
    EXPECT_FALSE(d.MojiCode);
    EXPECT_EQ(d.CurCol, 8);
  }
  {
    SCOPED_TRACE("no mark: the ANSI code page");
    TJGdata d;
    Access::ReadBytes(d, "lgn\x95\xC7\nlyn\xE5\xA3\x81\n");
    EXPECT_FALSE(d.MojiCode);
    switch (platform::AnsiCodePage()) {
      case 932:
        EXPECT_EQ(d.LGrpName[0], u"壁");
        EXPECT_NE(d.LayName[0], u"壁");  // UTF-8 without a mark is not taken for UTF-8
        break;
      case 65001:
        EXPECT_NE(d.LGrpName[0], u"壁");  // Shift_JIS bytes are not UTF-8
        EXPECT_EQ(d.LayName[0], u"壁");
        break;
    }
  }
}

// ---- Files ---------------------------------------------------------------------------

TEST(Reader, MissingOrUnreadableFileLeavesTheDefaults) {
  test_common::TempFolder dir;
  TJGdata d;
  d.MojiCode = true;
  EXPECT_FALSE(d.OpenTempFile(dir.Path(u"JWC_TEMP.TXT")));
  EXPECT_FALSE(d.MojiCode);
  EXPECT_EQ(d.CurCol, 1);
  EXPECT_EQ(d.EntN, 0);
  d.OpenTempFile(dir.Path(u""));  // the folder itself
  EXPECT_EQ(d.CurCol, 1);
  EXPECT_FALSE(d.MojiCode);
}

TEST(Reader, CountAtTheLargestIntStopsTheLoad) {
  // The record that would pass the largest int stops the load as running out of memory
  // does: the entities are dropped, the header and the host's current values before it
  // stay, nothing escapes.
  struct Case {
    const char* name;
    int& (*count)(TJGdata&);
    std::string_view record;
  };
  const Case cases[] = {
      {"entity sequence", [](TJGdata& d) -> int& { return d.EntN; }, "ci 1 2 3"},
      {"circle list", [](TJGdata& d) -> int& { return d.EntCircN; }, "ci 1 2 3"},
      {"line list", [](TJGdata& d) -> int& { return d.EntLineN; }, "1 2 3 4"},
      {"index points", [](TJGdata& d) -> int& { return d.IPointN; }, "hp7 1 2"},
      {"polyline groups", [](TJGdata& d) -> int& { return Access::CrvNo(d); }, "pl"},
  };
  test_common::TempFolder dir;
  const std::u16string path = dir.Path(u"JWC_TEMP.TXT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exchange_test::WriteBytes(path, "\xEF\xBB\xBFlc5\r\n" + std::string(c.record) + "\r\n");
    TJGdata fine;
    fine.OpenTempFile(path);
    ASSERT_EQ(fine.CurCol, 5);

    TJGdata d;
    c.count(d) = std::numeric_limits<int>::max();
    EXPECT_FALSE(d.OpenTempFile(path));
    EXPECT_EQ(c.count(d), 0);
    EXPECT_EQ(d.CurCol, 5);
    EXPECT_EQ(d.EntN, 0);
    EXPECT_TRUE(d.MojiCode);
  }
}

TEST(Reader, LargeFileGivesEachListItsRoomOnce) {
  // A file of a megabyte or more is counted before it is read: each list gets room, at the
  // growth rule's length, for the records that can reach it, and then never grows again.
  // With 6001 records of each kind the rule's length is 7000, where a list that grew as the
  // records came would hold 8000. A "sl" record of three or four points may become a
  // smaller solid, so it is counted for each; the bare line record after "msg" is the
  // dimension's line, and a "cs" text after it makes a dimension, not a text.
  constexpr int n = 6001;
  const std::string_view records[] = {
      "0 0 1 1",
      "ci 0 0 1",
      "ci 0 0 1 0 1 1 0",
      "ch 0 0 1 0 \"t",
      "pt 0 0",
      "pt 0 0 1 0 1",
      "msg\n0 0 1 1\ncs 0 0 1 0 \"d",
      "BL 0 0 b",
      "sl 0 0 1 1",
      "sl 0 0 1 0 1 1",
      "sl 0 0 1 0 1 1 0 1",
      "sc 0 0 1 1 0 0 0 0",
      "se 0 0 1 1 0 0 0 0",
      "so 0 0 2 1 0 0 0 1",
      "sg 0 0 2 1 0 0 0 1",
  };
  std::string file;
  for (int i = 0; i < n; ++i) {
    for (const std::string_view r : records) {
      file += r;
      file += '\n';
    }
  }
  ASSERT_GE(file.size(), std::size_t{1} << 20);
  TJGdata d;
  Access::ReadBytes(d, file);

  struct Case {
    const char* list;
    std::size_t (*count)(const TJGdata&);
    std::size_t (*room)(const TJGdata&);
    std::size_t count_want, room_want;
  };
  const auto size = [](int count) { return static_cast<std::size_t>(count); };
  const Case cases[] = {
      {"EntNo", [](const TJGdata& e) { return static_cast<std::size_t>(e.EntN); },
       [](const TJGdata& e) { return e.EntNo.capacity(); }, size(15 * n), 91000},
      {"EntLine", [](const TJGdata& e) { return static_cast<std::size_t>(e.EntLineN); },
       [](const TJGdata& e) { return e.EntLine.capacity(); }, size(n), 7000},
      {"EntCirc", [](const TJGdata& e) { return static_cast<std::size_t>(e.EntCircN); },
       [](const TJGdata& e) { return e.EntCirc.capacity(); }, size(n), 7000},
      {"EntArc", [](const TJGdata& e) { return static_cast<std::size_t>(e.EntArcN); },
       [](const TJGdata& e) { return e.EntArc.capacity(); }, size(n), 7000},
      {"EntText", [](const TJGdata& e) { return static_cast<std::size_t>(e.EntTextN); },
       [](const TJGdata& e) { return e.EntText.capacity(); }, size(n), 7000},
      {"EntPnt", [](const TJGdata& e) { return static_cast<std::size_t>(e.EntPntN); },
       [](const TJGdata& e) { return e.EntPnt.capacity(); }, size(n), 7000},
      {"EntMark", [](const TJGdata& e) { return static_cast<std::size_t>(e.EntMarkN); },
       [](const TJGdata& e) { return e.EntMark.capacity(); }, size(n), 7000},
      {"EntDim", [](const TJGdata& e) { return static_cast<std::size_t>(e.EntDimN); },
       [](const TJGdata& e) { return e.EntDim.capacity(); }, size(n), 7000},
      {"EntBlk", [](const TJGdata& e) { return static_cast<std::size_t>(e.EntBlkN); },
       [](const TJGdata& e) { return e.EntBlk.capacity(); }, size(n), 7000},
      // counted for the "sl" records of two, three and four points
      {"EntSld2", [](const TJGdata& e) { return static_cast<std::size_t>(e.EntSld2N); },
       [](const TJGdata& e) { return e.EntSld2.capacity(); }, size(n), 19000},
      // counted for those of three and four points
      {"EntSld3", [](const TJGdata& e) { return static_cast<std::size_t>(e.EntSld3N); },
       [](const TJGdata& e) { return e.EntSld3.capacity(); }, size(n), 13000},
      {"EntSld4", [](const TJGdata& e) { return static_cast<std::size_t>(e.EntSld4N); },
       [](const TJGdata& e) { return e.EntSld4.capacity(); }, size(n), 7000},
      {"EntSldC", [](const TJGdata& e) { return static_cast<std::size_t>(e.EntSldCN); },
       [](const TJGdata& e) { return e.EntSldC.capacity(); }, size(n), 7000},
      {"EntSldE", [](const TJGdata& e) { return static_cast<std::size_t>(e.EntSldEN); },
       [](const TJGdata& e) { return e.EntSldE.capacity(); }, size(n), 7000},
      {"EntSldO", [](const TJGdata& e) { return static_cast<std::size_t>(e.EntSldON); },
       [](const TJGdata& e) { return e.EntSldO.capacity(); }, size(n), 7000},
      {"EntSldG", [](const TJGdata& e) { return static_cast<std::size_t>(e.EntSldGN); },
       [](const TJGdata& e) { return e.EntSldG.capacity(); }, size(n), 7000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(c.count(d), c.count_want);
    EXPECT_EQ(c.room(d), c.room_want);
  }
}

TEST(Reader, CountingPassCutsFieldsAsTheSplitterDoes) {
  // The pass before a large load counts fields on the file's bytes as they stand, most lines
  // sixteen bytes at a time: for each line, a file of nothing else gets room for exactly the
  // entities that it stores, whatever its blanks, tabs, quotes or control characters.
  const std::string_view lines[] = {
      "ci 0 0 1", "ci 0 0 1 ", " ci\t0  0\t\t1", "ci 0 0 1 0 1 1 0", "ci 0 0 1 0 1 1 0   ",
      "0 0 1 1", "0 0 1 1 5", "\t0 0 1 1\t", "ch 0 0 1 0 \"t u", "ch 0 0 1 0 t\x01 u",
      "ci\x01 0 0 1", "pt 0 0 1 0 1", "\t", "", "cixyzabcdefg 0 0 1", "\x82\xA0 0 0 1",
      "12345678 1234567 0 0", "file=a b c d",
      // A field that ends with byte 16; a quote and an equals sign past byte 16.
      "ci 0.00000000001 0 1", "0 0 1 12345678901234\"x y", "0 0 1 12345678901234=x y",
  };
  for (const std::string_view line : lines) {
    SCOPED_TRACE(testing::PrintToString(std::string(line)));
    std::string file;
    while (file.size() < (std::size_t{1} << 20)) {
      file += line;
      file += "\r\n";
    }
    TJGdata d;
    const std::size_t before = d.EntNo.capacity();
    Access::ReadBytes(d, file);
    EXPECT_EQ(d.EntNo.capacity(), std::max(before, exchange_detail::GrowthLength(static_cast<std::size_t>(d.EntN))));
    EXPECT_EQ(d.EntCirc.capacity(), exchange_detail::GrowthLength(static_cast<std::size_t>(d.EntCircN)));
    EXPECT_EQ(d.EntArc.capacity(), exchange_detail::GrowthLength(static_cast<std::size_t>(d.EntArcN)));
    EXPECT_EQ(d.EntLine.capacity(), exchange_detail::GrowthLength(static_cast<std::size_t>(d.EntLineN)));
  }
}

TEST(Reader, CountingPassCountsTheFieldsOfALongLine) {
  // 4,100 fields on one line: more field ends than one byte counter per position holds.
  // Counted short, the last arc would find no room and its list would grow past the
  // growth rule's length.
  std::string file;
  while (file.size() < (std::size_t{1} << 20)) file += "# a comment\r\n";
  for (int i = 0; i < 3000; ++i) file += "ci 0 0 1 0 1 1 0\r\n";
  file += "ci";
  for (int i = 0; i < 4100; ++i) file += " 1";
  file += "\r\n";
  TJGdata d;
  Access::ReadBytes(d, file);
  EXPECT_EQ(d.EntArcN, 3001);
  EXPECT_EQ(d.EntArc.capacity(), exchange_detail::GrowthLength(3001));
}

TEST(Reader, FixtureFilesLoad) {
  TJGdata d;
  d.OpenTempFile(u"" FIXTURE_DIR "/exchange/utf8_mark.txt");
  EXPECT_TRUE(d.MojiCode);
  EXPECT_EQ(d.ZumenFile, u"D:\\図面\\共同 住宅.drw");
  EXPECT_EQ(d.CurLGrp, 2);
  EXPECT_EQ(d.CurLay, 15);
  EXPECT_EQ(d.CurCol, 4);
  EXPECT_EQ(d.CurFont, u"<ゴシック体>");
  EXPECT_EQ(d.LayName[2 * 16 + 15], u"照明");
  EXPECT_EQ(d.EntLineN, 3);
  EXPECT_EQ(d.EntDimN, 1);
  EXPECT_EQ(d.EntTextN, 1);
  EXPECT_EQ(d.EntText[0].st, u"ＬＤＫ ");
  EXPECT_EQ(d.EntN, 6);

  TJGdata s;
  s.OpenTempFile(u"" FIXTURE_DIR "/exchange/cp932.txt");
  EXPECT_FALSE(s.MojiCode);
  EXPECT_EQ(s.CurCol, 4);
  EXPECT_EQ(s.EntN, 6);
  if (platform::AnsiCodePage() == 932) {
    EXPECT_EQ(s.ZumenFile, d.ZumenFile);
    EXPECT_EQ(s.CurFont, d.CurFont);
    EXPECT_EQ(s.EntText[0].st, d.EntText[0].st);
  }
}

TEST(Reader, LoadAndSaveKeepTheEncoding) {
  test_common::TempFolder dir;
  const std::u16string path = dir.Path(u"JWC_TEMP.TXT");
  exchange_test::WriteBytes(path,
                            "\xEF\xBB\xBF"
                            "lc3\r\n");
  TJGdata d;
  d.OpenTempFile(path);
  d.SendMem(u"ch 0 0 1 0 \"");
  d.SendMem(u"壁");
  d.SaveTempFile(path);
  EXPECT_EQ(exchange_test::FileBytes(path),
            "\xEF\xBB\xBF"
            "ch 0 0 1 0 \"\xE5\xA3\x81\r\n");
}

}  // namespace
