// What the output commands write, checked by the checking load: not one finding, whether
// each command writes its records or the whole store is re-emitted, in either encoding.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JwwGaibu.h"
#include "harness.h"
#include "read_check.h"
#include "temp_folder.h"

namespace {

using output_test::Utf8;

// Saves d's output and checks it: the findings as "line: reason | text".
std::vector<std::string> CheckOutput(TJGdata& d) {
  // The folder is declared before the save and the check, so it stays in scope until the file has
  // been read back.
  const test_common::TempFolder folder;
  const std::u16string path = folder.Path(u"JWC_TEMP.TXT");
  d.SaveTempFile(path);
  std::vector<std::string> found;
  // The file is read into a second store, so the check tells about the written text alone and not
  // about what d still holds in memory.
  TJGdata back;
  // EXPECT rather than ASSERT: when the check returns false, the findings gathered so far are
  // still returned and the caller's comparison prints them.
  EXPECT_TRUE(CheckTempFile(back, path, [&](const ReadFinding& f) {
    found.push_back(std::to_string(f.line) + ": " + Utf8(f.reason) + " | " +
                    Utf8(std::u16string(f.text)));
  }));
  return found;
}

// Every output command, with the values a command would give them.
void EveryCommand(TJGdata& d) {
  // The output state is reset before the first command, so the attribute commands below do not
  // depend on what the store held before.
  d.S_Init();
  d.S_Comment(u"written by a test: a b c");
  d.S_Comment(u"file=x \"quoted\"");
  d.S_Comment(u"");
  d.S_Area();
  d.S_LGrp(10);
  d.S_Lay(15);
  d.S_Col(5, 0);
  d.S_Col(25, 1);
  d.S_Ltp(3, 0);
  d.S_Ltp(19, 1);
  d.S_Wid(2);
  d.S_Mjs(0, 2.5, 2.5, 0.5, 4, 0);
  d.S_Mjs(3, 0, 0, 0, 0, 0);
  d.S_Mbs(8);
  d.S_Font(u"ＭＳ 明朝");
  d.S_PCol(6, 0);
  d.S_Attr(31);
  // The attribute command is called through each form used here: one number, five bools and five
  // ints.
  d.S_Attr(true, false, true, true, false);
  d.S_Attr(0, 1, 0, 0, 1);
  // These values stress number output: endless fractions, a tiny negative, a very large value and
  // more digits than the 15-digit form keeps.
  d.S_Line(1.0 / 3, -2.5e-7, 1e16 / 3, 12345.678901234567);
  d.S_PLineStart();
  d.S_Line(0, 0, 1, 1);
  d.S_Line(1, 1, 2, 0);
  d.S_PLineEnd();
  d.S_PLineSet(0, 0, 1, 0);
  d.S_PLineSet(1, 0, 1, 1);
  d.S_PLine();
  d.S_PLineReset();
  d.S_Ten(1e-5, -1e20);
  d.S_Mark(2, 3, 0.5, 45, 12);
  d.S_Circle(1.25, -3, 1.0 / 7);
  d.S_Arc(4, 5, 6, 1.0 / 3, 359.9, 0.5, 30);
  d.S_Text(5, 1, 2, 0.5, 0.5, u" 居間 \"12.5㎡\" ");
  d.S_Text(0, 1, 2, 1, 0, u"\"");
  // Empty text makes the command measure the line: (0, 0) to (3, 4) gives "5". The next call
  // passes its own text instead.
  d.S_Dim(0, 0, 3, 4, 1, 1, 1, 0, u"");
  d.S_Dim(0, 0, 3, 4, 1, 1, 1, 0, u"5.0");
  d.S_SCol(255000);
  d.S_SColRGB(1, 2, 3);
  d.S_Solid2(0, 0, 1, 1);
  d.S_Solid3(0, 0, 1, 0, 0, 1);
  d.S_Solid3(0, 0, 0, 0, 0, 1);
  d.S_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
  // P2 and P3 are both (1, 0), so this leaves as the three-point solid 0 0 1 0 0 1.
  d.S_Solid4(0, 0, 1, 0, 1, 0, 0, 1);
  d.S_SolidC(0, 0, 2, 1, 0, 0, 90, 5);
  d.S_SolidD(0, 0, 2, 1, 0, 0, 90, 100);
  d.S_SolidO(0, 0, 2, 1, 0, 0, 90, 1);
  d.S_SolidG(0, 0, 2, 1, 0, 0, 90, 1.5);
}

// A host's file with every kind, attribute bits and index numbers, and two polyline groups.
constexpr const char16_t* kHostFile =
    u"lg2\nly3\nlc5\nlt2\nlw1\ncn0 2.5 2.5 0 2\ncn\"$MS 明朝\ncc1\npn3\nhn 0 0 100 100\nbz\n"
    u"z1\nhhp7ln\n0 0 100 0\npl\n0 0 1 1\n1 1 2 2\n#\nci 0 0 5\nlgA\nlyF\nci 0 0 5 0 90 1 0\n"
    u"ch 0 0 1 0 \"壁 芯\ncn4\ncs 0 0 1 0 \" a \"b\" \nz3\npt 1 2\npt 1 2 3 0 1\nBL 5 5 部品\n"
    u"msg\n0 0 10 0\ncs 5 1 1 0 \"10\nlc10 255\nsl 0 0 1 1\nsl 0 0 1 0 0 1\n"
    u"sl 0 0 1 0 1 1 0 1\nsc 0 0 1 1 0 0 6.28 0\nse 0 0 1 1 0 0 6.28 100\nso 0 0 2 1 0 0 6.28 1\n"
    u"sg 0 0 2 1 0 0 6.28 1\npl\n5 5 6 6\nlc2\n6 6 7 7\n";

TEST(CheckedOutput, EveryCommandChecksClean) {
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "ANSI");
    TJGdata d;
    d.MojiCode = utf8;
    EveryCommand(d);
    EXPECT_EQ(CheckOutput(d), std::vector<std::string>());
  }
  // No command is called here, not even S_Init, so saving an untouched store is covered too.
  TJGdata empty;  // "hq"
  EXPECT_EQ(CheckOutput(empty), std::vector<std::string>());
}

TEST(CheckedOutput, ReemittedStoreChecksClean) {
  const test_common::TempFolder folder;
  const std::u16string host = folder.Path(u"host.txt");
  {
    TJGdata writer;
    writer.MojiCode = true;
    writer.SendMem(kHostFile);
    writer.SaveTempFile(host);
  }
  struct Overrides {
    int a1, a2, a3, a4, a5, a6, a7, a8;
  };
  // -1 keeps the stored value. The second row replaces everything, with solids in colour 10 taking
  // 255; the third shows that 0 is a real layer group and layer, while a6 still keeps the stored
  // text types.
  const Overrides kOverrides[] = {{-1, -1, -1, -1, -1, -1, -1, -1},
                                  {3, 4, 10, 2, 1, 5, 2, 255},
                                  {0, 0, 7, 1, 0, -1, 0, 0}};
  for (const bool grouped : {false, true}) {
    for (const Overrides& o : kOverrides) {
      SCOPED_TRACE(std::string(grouped ? "S_EntAllp" : "S_EntAll") + " a1=" + std::to_string(o.a1));
      TJGdata d;
      d.OpenTempFile(host);
      // Guards the test: if the reader dropped records, less would be re-emitted and the check
      // could pass for the wrong reason. The "msg" line and its "cs" text count as one entity, and
      // the block counts although it is not re-emitted.
      ASSERT_EQ(d.EntN, 20);
      d.S_Init();
      if (grouped) {
        d.S_EntAllp(o.a1, o.a2, o.a3, o.a4, o.a5, o.a6, o.a7, o.a8);
      } else {
        d.S_EntAll(o.a1, o.a2, o.a3, o.a4, o.a5, o.a6, o.a7, o.a8);
      }
      EXPECT_EQ(CheckOutput(d), std::vector<std::string>());
    }
  }
}

}  // namespace
