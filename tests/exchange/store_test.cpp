// The exchange object: defaults, growth rule, entity sequence, numbering and colour tables.
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <new>
#include <string>

#include "test_access.h"

namespace {

using Access = TJGdataTestAccess;

TEST(ExchangeObject, FreshObjectHoldsTheDefaults) {
  TJGdata d;
  EXPECT_EQ(d.CurCol, 1);
  EXPECT_EQ(d.CurLtp, 1);
  EXPECT_EQ(d.CurMjs, 1);
  EXPECT_EQ(d.CurMjsW, 2.0);
  EXPECT_EQ(d.CurMjsC, 1);
  EXPECT_EQ(d.ZumenXsize, 1189.0);
  EXPECT_EQ(d.ZumenYsize, 841.0);
  for (double s : d.LGrpScale) EXPECT_EQ(s, 1.0);
  for (int k = 1; k <= 10; ++k) {
    EXPECT_EQ(d.Mojisyu[k].mw, 3.0);
    EXPECT_EQ(d.Mojisyu[k].mc, 2);
  }
  EXPECT_EQ(d.EntN, 0);
  EXPECT_FALSE(d.MojiCode);
  EXPECT_EQ(d.IPoints.size(), 100u);
  EXPECT_EQ(d.LGrpName.size(), 16u);
  EXPECT_EQ(d.LayStat.size(), 256u);
  EXPECT_TRUE(d.EntLine.empty());
  EXPECT_EQ(Access::Font(d), u"<ＭＳ ゴシック>");
  EXPECT_EQ(Access::Font(d).size(), 9u);
  EXPECT_EQ(Access::Col(d), 1);
  EXPECT_EQ(Access::PtCol(d), 1);
  EXPECT_TRUE(Access::FlgLGrp(d));
  // The pending dimension line: colour 1, line type 1, from (0, 0) to (1, 0).
  EXPECT_EQ(d.EntSunLine.att.Col, 1);
  EXPECT_EQ(d.EntSunLine.att.Ltp, 1);
  EXPECT_EQ(d.EntSunLine.x2, 1.0);
}

TEST(ExchangeObject, DataInitResetsEverythingButRGB) {
  TJGdata d;
  Access::Read(d, u"hrgb 1 2 3 4 5 6 7 8\nlc5\nci 1 2 3\nlgn名前");
  d.SendMem(u"x");
  d.DataInit();
  EXPECT_EQ(d.CurCol, 1);
  EXPECT_EQ(d.EntN, 0);
  EXPECT_EQ(d.EntCircN, 0);
  EXPECT_TRUE(d.EntCirc.empty());
  EXPECT_EQ(d.t_MemN, 0);
  EXPECT_EQ(d.LGrpName[0], u"");
  EXPECT_TRUE(Access::FlgLGrp(d));
  EXPECT_EQ(d.RGB[7], 8);
}

TEST(ExchangeObject, GrowthRuleKeepsStorageAtMultiplesOfAThousand) {
  TJGdata d;
  for (int i = 0; i < 1000; ++i) d.SendMem(u"a");
  EXPECT_EQ(d.t_MemN, 1000);
  EXPECT_EQ(d.t_Mem.size(), 1000u);
  d.SendMem(u"b");
  EXPECT_EQ(d.t_MemN, 1001);
  EXPECT_EQ(d.t_Mem.size(), 2000u);
  EXPECT_EQ(d.t_Mem[1000], u"b");
  EXPECT_EQ(d.t_Mem[1001], u"");  // fresh slots stay empty

  for (int i = 0; i < 1001; ++i) Access::ParseLine(d, u"1 2 3 4");
  EXPECT_EQ(d.EntLine.size(), 2000u);
  EXPECT_EQ(d.EntNo.size(), 2000u);
  EXPECT_EQ(d.EntNo[1000].no, 1000);
}

TEST(ExchangeObject, GrowthRuleHoldsForALargeLoad) {
  // Above a megabyte the reader gives the lists their room before reading; the storage
  // length must still follow the growth rule, and loading adds to what is there.
  TJGdata d;
  Access::Read(d, u"0 0 1 1\nci 0 0 1");
  std::string bytes;
  for (int i = 0; i < 60000; ++i)
    bytes += i % 3 ? "12345.5 -23456.25 34567 45678\r\n" : "ci 1 2 3\r\n";
  ASSERT_GT(bytes.size(), 1u << 20);
  Access::ReadBytes(d, bytes);
  EXPECT_EQ(d.EntLineN, 40001);
  EXPECT_EQ(d.EntLine.size(), 41000u);
  EXPECT_EQ(d.EntCircN, 20001);
  EXPECT_EQ(d.EntCirc.size(), 21000u);
  EXPECT_EQ(d.EntN, 60002);
  EXPECT_EQ(d.EntNo.size(), 61000u);
  EXPECT_EQ(d.EntNo[60001].yn, entity_kind::Line);
  EXPECT_EQ(d.EntNo[60001].no, 40000);
  EXPECT_EQ(d.EntLine[40000].y1, -23456.25);
}

TEST(ExchangeObject, LargeLoadReservesOnlyForLinesThatCanBeRecords) {
  // The room is the growth rule's for the lines counted, taken at once (so no copy on
  // growth); lines that cannot be entity records get none.
  struct Case {
    const char* name;
    std::string line;
    bool sequence, lineList;  // room for every line in the entity sequence, in the line list
  };
  const Case cases[] = {
      {"bare lines", "12345.5 -23456.25 34567 45678\r\n", true, true},
      {"circles", "ci 1 2 3\r\n", true, false},
      {"words", "abcdefgh\r\n", false, false},
      {"numbers alone", "1234567\r\n", false, false},
      {"names", "lgn a\r\n", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t lines = (std::size_t{1} << 20) / c.line.size() + 1;
    std::string bytes;
    for (std::size_t i = 0; i < lines; ++i) bytes += c.line;
    TJGdata d;
    Access::ReadBytes(d, bytes);
    const std::size_t room = (lines + 999) / 1000 * 1000;
    EXPECT_EQ(d.EntNo.capacity(), c.sequence ? room : 0u);
    EXPECT_EQ(d.EntLine.capacity(), c.lineList ? room : 0u);
  }
}

TEST(ExchangeObject, CountsStopAtTheLargestInt) {
  // One more would pass the largest int: the append stops as it would when memory runs out,
  // and the count and the storage stay as they were.
  constexpr int kMax = std::numeric_limits<int>::max();
  TJGdata d;
  d.t_MemN = kMax;
  EXPECT_THROW(d.SendMem(u"a"), std::bad_alloc);
  EXPECT_EQ(d.t_MemN, kMax);
  EXPECT_TRUE(d.t_Mem.empty());
  d.t_PLineN = kMax;
  EXPECT_THROW(d.S_PLineSet(0, 0, 1, 1), std::bad_alloc);
  EXPECT_EQ(d.t_PLineN, kMax);
  EXPECT_TRUE(d.t_PLine.empty());
}

TEST(ExchangeObject, EntitySequenceKeepsArrivalOrderAcrossLists) {
  TJGdata d;
  Access::Read(d, u"0 0 1 1\n1 1 2 2\nci 5 5 1");
  ASSERT_EQ(d.EntN, 3);
  EXPECT_EQ(d.EntNo[0].yn, entity_kind::Line);
  EXPECT_EQ(d.EntNo[0].no, 0);
  EXPECT_EQ(d.EntNo[1].yn, entity_kind::Line);
  EXPECT_EQ(d.EntNo[1].no, 1);
  EXPECT_EQ(d.EntNo[2].yn, entity_kind::Circle);
  EXPECT_EQ(d.EntNo[2].no, 0);
}

TEST(ExchangeObject, StopJwwGaibuEmptiesOnlyTheOutputBuffer) {
  TJGdata d;
  Access::ParseLine(d, u"ci 1 2 3");
  d.SendMem(u"lc2");
  d.StopJwwGaibu();
  EXPECT_EQ(d.t_MemN, 0);
  EXPECT_TRUE(d.t_Mem.empty());
  EXPECT_EQ(d.EntCircN, 1);
  d.SendMem(u"lc3");  // usable again
  EXPECT_EQ(d.t_Mem[0], u"lc3");
}

TEST(ExchangeObject, AppendAfterDataFreeDoesNotWritePastTheStorage) {
  TJGdata d;
  d.SendMem(u"a");
  Access::ParseLine(d, u"1 2 3 4");
  d.DataFree();  // counts stay 1, storage released
  d.SendMem(u"b");
  Access::AddEntNo(d, entity_kind::Line, 5);
  EXPECT_EQ(d.t_Mem.size(), 1000u);
  EXPECT_EQ(d.t_Mem[1], u"b");
  EXPECT_EQ(d.EntNo[1].no, 5);
}

TEST(ExchangeObject, CopyEntAttrCopiesAllSeven) {
  TJGdata d;
  TJwwEntAttr a;
  d.CopyEntAttr(a, TJwwEntAttr{1, 2, 3, 4, 5, 6, 7});
  EXPECT_EQ(a.IPNo, 1);
  EXPECT_EQ(a.LGrp, 2);
  EXPECT_EQ(a.Lay, 3);
  EXPECT_EQ(a.Col, 4);
  EXPECT_EQ(a.Ltp, 5);
  EXPECT_EQ(a.Wid, 6);
  EXPECT_EQ(a.Attr, 7);
}

TEST(ExchangeObject, CompactNumbering) {
  TJGdata d;
  d.CurCol = 7;
  d.CurLtp = 4;
  struct Case {
    int in, col, ltp;
  };
  constexpr Case kCases[] = {
      // at or below zero: the host's current value
      {0, 7, 4},
      {-3, 7, 4},
      {-1, 7, 4},
      // 1..9 unchanged
      {1, 1, 1},
      {9, 9, 9},
      // colours from 10 on +91; line types 10..18 +1, from 19 on +12
      {10, 101, 11},
      {18, 109, 19},
      {19, 110, 31},
      {25, 116, 37},
      {30, 121, 42},
      // no upper bound, and no overflow fault
      {2147483647, -2147483558, -2147483637},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Access::MapColNo(d, c.in), c.col);
    EXPECT_EQ(Access::MapLtpNo(d, c.in), c.ltp);
  }
}

TEST(ExchangeObject, ColourTable) {
  TJGdata d;
  struct Case {
    int number, rgb;
  };
  constexpr Case kCases[] = {
      {1, 12632064},  // 0, 192, 192
      {9, 255 + 128 * 256 + 255 * 65536},
      {102, 255},
      {110, 192 + 128 * 256 + 64 * 65536},
      {116, 128 + 128 * 256 + 128 * 65536},
      // black, and every number without an entry
      {2, 0},
      {101, 0},
      {108, 0},
      {0, 0},
      {10, 0},
      {100, 0},
      {117, 0},
      {-1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(Access::ColNoToRGB(d, c.number), c.rgb);
  }
}

}  // namespace
