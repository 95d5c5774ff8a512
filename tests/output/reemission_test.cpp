// S_EntAll and S_EntAllp: which records each kind is written with and in which order, the
// overrides and their keep values, the polyline groups of S_EntAllp, entries without a
// record, and the Escape key. Stores are filled through the reader, as from the host.
#include <array>
#include <climits>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "JwwGaibu.h"
#include "harness.h"
#include "detail/platform_testing.h"
#include "test_access.h"

namespace {

using output_test::Lines;
using output_test::Take;

using Overrides = std::array<int, 8>;
constexpr Overrides kKeep = {-1, -1, -1, -1, -1, -1, -1, -1};

enum class Command { All, AllP };

void Emit(TJGdata& d, Command c, const Overrides& a) {
  if (c == Command::All) {
    d.S_EntAll(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
  } else {
    d.S_EntAllp(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
  }
}

const char* Name(Command c) { return c == Command::All ? "S_EntAll" : "S_EntAllp"; }

class Reemission : public testing::Test {
protected:
  TJGdata d;

  void TearDown() override { platform::testing::SetEscapeKeyDown(std::nullopt); }

  /// Reads the records into the store, then resets the output state as a tool does.
  void Load(std::u16string_view records) {
    TJGdataTestAccess::Read(d, records);
    d.S_Init();
  }

  Lines Run(Command c, const Overrides& a = kKeep) {
    Emit(d, c, a);
    return Take(d);
  }
};

// Every kind is written with the records of its own steps, in the same order: layer group,
// layer, colour, line type, width, text type, "cc", font, attribute bits, the entity.
struct KindCase {
  const char* kind;
  const char16_t* record;
  Lines expected;
};

TEST_F(Reemission, EachKindWithItsSteps) {
  // lw0 first: the file carries widths, and the host's width is 0.
  const std::u16string attributes = u"lw0\nlg1\nly2\nlc3\nlt4\nlw5\npn6\nz1\n";
  const char* font = "cn\"$<ＭＳ ゴシック>";
  const KindCase cases[] = {
      {"line", u"0 0 10 0", {"lg1", "ly2", "lc3", "lt4", "lw5", "z1", "0 0 10 0"}},
      {"circle", u"ci 1 2 3", {"lg1", "ly2", "lc3", "lt4", "lw5", "z1", "ci 1 2 3"}},
      {"arc",
       u"ci 1 2 3 0 90 0.5 30",
       {"lg1", "ly2", "lc3", "lt4", "lw5", "z1", "ci 1 2 3 0 90 0.5 30"}},
      {"text",
       u"ch 1 2 3 4 \"abc",
       {"lg1", "ly2", "cn1", "cc0", font, "z1", "ch 1 2 3 4 \"", "abc"}},
      {"point", u"pt 1 2", {"lg1", "ly2", "pn6", "lw5", "z1", "pt 1 2"}},
      {"mark", u"pt 1 2 2 45 3", {"lg1", "ly2", "pn6", "lw5", "z1", "pt 1 2 2 45 3"}},
      // The reader hands the bits to the dimension's line; they are written all the same.
      {"dimension",
       u"msg\n0 0 3 4\ncs 0 0 1 0 \"5",
       {"lg1", "ly2", "lc3", "lt4", "lw5", "cn1", "cc0", font, "z1", "msg", "0 0 3 4",
        "cs 0 0 1 0 \"", "5"}},
      {"block: only the closing records", u"BL 1 2 name", {"lg1", "ly2"}},
      {"two-point solid", u"sl 0 0 1 1", {"lg1", "ly2", "lc3", "lw5", "z1", "sl 0 0 1 1"}},
      {"three-point solid", u"sl 0 0 1 0 0 1", {"lg1", "ly2", "lc3", "z1", "sl 0 0 1 0 0 1"}},
      {"four-point solid",
       u"sl 0 0 1 0 1 1 0 1",
       {"lg1", "ly2", "lc3", "z1", "sl 0 0 1 0 1 1 0 1"}},
      {"sc solid", u"sc 0 0 2 1 0 0 90 5", {"lg1", "ly2", "lc3", "z1", "sc 0 0 2 1 0 0 90 5"}},
      {"se solid",
       u"se 0 0 2 1 0 0 90 100",
       {"lg1", "ly2", "lc3", "lw5", "z1", "se 0 0 2 1 0 0 90 100"}},
      {"so solid", u"so 0 0 2 1 0 0 90 1", {"lg1", "ly2", "lc3", "z1", "so 0 0 2 1 0 0 90 1"}},
      {"sg solid", u"sg 0 0 2 1 0 0 90 1", {"lg1", "ly2", "lc3", "z1", "sg 0 0 2 1 0 0 90 1"}},
  };
  for (const KindCase& k : cases) {
    for (Command c : {Command::All, Command::AllP}) {
      SCOPED_TRACE(std::string(k.kind) + ", " + Name(c));
      TJGdata fresh;
      TJGdataTestAccess::Read(fresh, attributes + k.record);
      ASSERT_EQ(fresh.EntN, 1);
      fresh.S_Init();
      Emit(fresh, c, kKeep);
      EXPECT_EQ(Take(fresh), k.expected);
    }
  }
}

// A store of a line, a point, a text, a dimension and two solids (one in the solid colour,
// one in colour 8); each row gives the overrides and the records that start with a prefix.
struct OverrideCase {
  const char* what;
  Overrides args;
  const char* prefix;
  Lines expected;
};

Overrides With(int index, int value, int index2 = -1, int value2 = 0) {
  Overrides a = kKeep;
  a[static_cast<std::size_t>(index)] = value;
  if (index2 >= 0) a[static_cast<std::size_t>(index2)] = value2;
  return a;
}

TEST_F(Reemission, EachOverrideAndItsKeepValue) {
  Load(
      u"lw0\nlg3\nly4\nlc5\nlt6\nlw7\npn6\ncn2\ncc3\nz2\n"
      u"0 0 10 0\n"
      u"pt 1 1\n"
      u"ch 0 0 1 0 \"abc\n"
      u"cn0 2.5 2.5 0.5 4\nmsg\n0 0 3 4\ncs 0 0 1 0 \"5\n"
      u"lc10 255000\nsl 0 0 1 1\n"
      u"lc8\nsl 0 0 2 2 3 0");
  ASSERT_EQ(d.EntN, 6);
  const char* font = "cn\"$<ＭＳ ゴシック>";
  const OverrideCase cases[] = {
      // a1, a2: kept outside 0..15; the closing step restores the host's 3 and 4.
      {"a1 -1", kKeep, "lg", {"lg3"}},
      {"a1 16", With(0, 16), "lg", {"lg3"}},
      {"a1 0", With(0, 0), "lg", {"lg0", "lg3"}},
      {"a1 15", With(0, 15), "lg", {"lgF", "lg3"}},
      {"a2 16", With(1, 16), "ly", {"ly4"}},
      {"a2 -5", With(1, -5), "ly", {"ly4"}},
      {"a2 0", With(1, 0), "ly", {"ly0", "ly4"}},
      // a3: line colour, point colour, and the solid colour rule.
      {"a3 -1: stored colours, solid colour for the colour-10 solid",
       kKeep,
       "lc",
       {"lc5", "lc10 255000", "lc8"}},
      {"a3 -1 ignores a8", With(7, 255), "lc", {"lc5", "lc10 255000", "lc8"}},
      {"a3 -1, points", kKeep, "pn", {"pn6"}},
      {"a3 7", With(2, 7), "lc", {"lc7"}},
      {"a3 7, points", With(2, 7), "pn", {"pn7"}},
      {"a3 10 with a8", With(2, 10, 7, 255), "lc", {"lc10", "lc10 255"}},
      {"a3 10, points", With(2, 10, 7, 255), "pn", {"pn10"}},
      {"a4 -1", kKeep, "lt", {"lt6"}},
      {"a4 9", With(3, 9), "lt", {"lt9"}},
      {"a5 -1", kKeep, "lw", {"lw7"}},
      {"a5 2", With(4, 2), "lw", {"lw2"}},
      {"a5 40000: the width command's own fallback", With(4, 40000), "lw", {"lw0"}},
      // a6: -1 writes the stored text types; any other value the free type in that colour
      // with each text's own sizes.
      {"a6 -1", kKeep, "cn", {"cn2", font, "cn0 2.5 2.5 0.5 4"}},
      {"a6 5", With(5, 5), "cn", {"cn0 3 3 0 5", font, "cn0 2.5 2.5 0.5 5"}},
      {"a7 -1", kKeep, "cc", {"cc3"}},
      {"a7 4", With(6, 4), "cc", {"cc4"}},
      {"a7 9: the cc command's own fallback", With(6, 9), "cc", {"cc0"}},
  };
  for (const OverrideCase& k : cases) {
    for (Command c : {Command::All, Command::AllP}) {
      SCOPED_TRACE(std::string(k.what) + ", " + Name(c));
      d.S_Init();
      Lines picked;
      for (const std::string& line : Run(c, k.args)) {
        if (line.rfind(k.prefix, 0) == 0) picked.push_back(line);
      }
      EXPECT_EQ(picked, k.expected);
    }
  }
}

// Entered as line L1 (group 1), circle C, line L2 (group 1), line L3 (no group), line L4
// (group 2). The reader numbers groups by their "pl" records, so the numbers are set here.
TEST_F(Reemission, PolylineGroupsTogetherAfterTheRest) {
  Load(
      u"lc3\nz1\n0 0 1 0\n"
      u"lc1\nci 5 5 1\n"
      u"lc3\n1 0 1 1\n"
      u"lc1\n2 2 3 3\n"
      u"3 3 4 4");
  ASSERT_EQ(d.EntLineN, 4);
  d.EntLine[0].CrvNo = 1;
  d.EntLine[1].CrvNo = 1;
  d.EntLine[3].CrvNo = 2;

  EXPECT_EQ(Run(Command::All), (Lines{"lg0", "ly0", "lc3", "lt1", "z1", "0 0 1 0", "lc1",
                                      "ci 5 5 1", "lc3", "1 0 1 1", "lc1", "2 2 3 3", "3 3 4 4"}));
  d.S_Init();
  // "pl" after the first line's colour, before its attribute bits.
  EXPECT_EQ(Run(Command::AllP),
            (Lines{"lg0", "ly0", "lc1", "lt1", "ci 5 5 1", "2 2 3 3", "lc3", "pl", "z1", "0 0 1 0",
                   "1 0 1 1", "#", "lc1", "pl", "3 3 4 4", "#"}));
  // The store is only read: a second call writes it again.
  d.S_Init();
  EXPECT_EQ(Run(Command::AllP).size(), 16u);
  EXPECT_EQ(d.EntLine[0].CrvNo, 1);
}

TEST_F(Reemission, GroupsInAscendingNumberWhateverTheirNumbers) {
  // Groups 3, 1 and the largest number; group 1 has a single line, the largest only a
  // degenerate one. Numbers no line carries write nothing and cost nothing: the largest
  // group number is not walked up to.
  Load(u"0 0 1 0\n1 1 2 2\n5 5 5 5\n2 0 3 0\n-1 -1 0 0");
  ASSERT_EQ(d.EntLineN, 5);
  d.EntLine[0].CrvNo = 3;
  d.EntLine[1].CrvNo = 1;
  d.EntLine[2].CrvNo = INT_MAX;
  d.EntLine[3].CrvNo = 3;
  d.EntLine[4].CrvNo = -7;  // no group: written in the first pass
  EXPECT_EQ(Run(Command::AllP), (Lines{"lg0", "ly0", "lc1", "lt1", "-1 -1 0 0", "pl", "1 1 2 2",
                                       "#", "pl", "0 0 1 0", "2 0 3 0", "#", "pl", "#"}));
  d.S_Init();
  EXPECT_EQ(Run(Command::All),
            (Lines{"lg0", "ly0", "lc1", "lt1", "0 0 1 0", "1 1 2 2", "2 0 3 0", "-1 -1 0 0"}));
}

TEST_F(Reemission, EmptyStoreWritesTheClosingStepOnly) {
  for (bool zusun : {false, true}) {
    for (Command c : {Command::All, Command::AllP}) {
      SCOPED_TRACE(std::string(Name(c)) + (zusun ? ", bz" : ""));
      TJGdata fresh;
      fresh.Zusun = zusun;
      fresh.CurLGrp = 2;
      Emit(fresh, c, kKeep);
      EXPECT_EQ(Take(fresh), zusun ? (Lines{"bz", "lg2", "ly0"}) : (Lines{"lg2", "ly0"}));
    }
  }
}

TEST_F(Reemission, SkipsBlocksUnknownKindsAndEntriesWithoutARecord) {
  Load(u"BL 0 0 name\npl\n0 0 1 1\n#\nci 0 0 1");
  ASSERT_EQ(d.EntN, 3);
  // A store filled by hand may hold anything: unknown kind codes, and positions before or
  // beyond a list's count (the storage behind the count included).
  d.EntNo = {{entity_kind::Block, 0},
             {0, 0},
             {-1, 0},
             {16, 0},
             {entity_kind::Line, 1},
             {entity_kind::Line, -1},
             {entity_kind::Circle, 999},
             {INT_MIN, INT_MAX},
             {entity_kind::Circle, 0},
             {entity_kind::Line, 0}};
  d.EntN = static_cast<int>(d.EntNo.size());
  for (Command c : {Command::All, Command::AllP}) {
    SCOPED_TRACE(Name(c));
    d.S_Init();
    const Lines out = Run(c);
    EXPECT_EQ(out, c == Command::All
                       ? (Lines{"lg0", "ly0", "lc1", "lt1", "ci 0 0 1", "0 0 1 1"})
                       : (Lines{"lg0", "ly0", "lc1", "lt1", "ci 0 0 1", "pl", "0 0 1 1", "#"}));
  }
}

TEST_F(Reemission, AnEntityThatIsNotWrittenTakesItsAttributeBitsAlong) {
  // The host hands over a degenerate line and a circle without radius, each with bits;
  // left in the buffer, "z1" would make the next circle one with bit 1 when read back.
  Load(u"z1\n0 0 0 0\nci 0 0 1\nz2\nci 0 0 0");
  ASSERT_EQ(d.EntN, 3);
  for (Command c : {Command::All, Command::AllP}) {
    SCOPED_TRACE(Name(c));
    d.S_Init();
    Emit(d, c, kKeep);
    // Nor does anything taken back stay in the storage past the count.
    for (auto i = static_cast<std::size_t>(d.t_MemN); i < d.t_Mem.size(); ++i)
      EXPECT_EQ(d.t_Mem[i], u"") << i;
    EXPECT_EQ(Take(d), (Lines{"lg0", "ly0", "lc1", "lt1", "ci 0 0 1"}));
  }
}

// Escape is polled through the platform layer before the entities at 0, 100, 200, ...; when
// it is down the whole buffer is emptied and only the closing records follow.
TEST_F(Reemission, EscapeHeldAtTheStartEmptiesTheBuffer) {
  Load(u"lg1\n0 0 1 0\npl\n1 1 2 2\n#");
  d.Zusun = true;
  d.CurLGrp = 4;
  for (Command c : {Command::All, Command::AllP}) {
    SCOPED_TRACE(Name(c));
    d.S_Init();
    d.S_Comment(u"written before");
    platform::testing::SetEscapeKeyDown(true);
    // "bz", the comment and everything else are lost; the closing records are still written.
    EXPECT_EQ(Run(c), (Lines{"lg4", "ly0"}));
    EXPECT_EQ(d.EntN, 2);  // the store stays
  }
}

struct EscapeCase {
  int lines;
  int upPolls;  // polls that find the key up before it goes down
  bool abandoned;
};

TEST_F(Reemission, EscapeIsPolledEveryHundredEntities) {
  // n entities are polled before 0, 100, ...: ceil(n / 100) polls.
  const EscapeCase cases[] = {{100, 1, false}, {101, 1, true}, {200, 2, false}, {201, 2, true}};
  for (const EscapeCase& k : cases) {
    for (Command c : {Command::All, Command::AllP}) {
      SCOPED_TRACE(std::string(Name(c)) + ", " + std::to_string(k.lines) + " lines");
      TJGdata fresh;
      std::u16string records;
      for (int i = 0; i < k.lines; ++i)
        records += u"0 " + IntToText(i) + u" 1 " + IntToText(i) + u"\n";
      TJGdataTestAccess::Read(fresh, records);
      fresh.S_Init();
      platform::testing::SetEscapeKeyDownAfter(k.upPolls);
      Emit(fresh, c, kKeep);
      const Lines out = Take(fresh);
      EXPECT_EQ(out.size(), k.abandoned ? 0u : 4u + static_cast<std::size_t>(k.lines));
      platform::testing::SetEscapeKeyDown(std::nullopt);
    }
  }
}

TEST_F(Reemission, EscapeDuringTheGroupsOfTheSecondPass) {
  // One entity outside groups (one poll in the first pass), then groups 2 and 5: one poll
  // before each group that has lines.
  Load(u"ci 0 0 1\n0 0 1 0\n1 1 2 2\n2 2 3 3");
  d.EntLine[0].CrvNo = 5;
  d.EntLine[1].CrvNo = 2;
  d.EntLine[2].CrvNo = 5;
  d.CurLay = 3;
  struct {
    int upPolls;
    Lines expected;
  } const cases[] = {
      {1, {"ly3"}},  // down before group 2
      {2, {"ly3"}},  // down before group 5: group 2, already written, is lost too
      {3,
       {"lg0", "ly0", "lc1", "lt1", "ci 0 0 1", "pl", "1 1 2 2", "#", "pl", "0 0 1 0", "2 2 3 3",
        "#", "ly3"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.upPolls);
    d.S_Init();
    platform::testing::SetEscapeKeyDownAfter(k.upPolls);
    EXPECT_EQ(Run(Command::AllP), k.expected);
  }
}

}  // namespace
