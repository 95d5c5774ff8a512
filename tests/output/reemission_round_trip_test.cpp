// A store built with the entity-building commands, re-emitted by S_EntAll and by S_EntAllp,
// saved and read back: the same entities, values as their 15-digit form reads, in the order
// written, and the polyline groups as written.
#include <initializer_list>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "entity_kinds.h"
#include "harness.h"
#include "reemission_order.h"
#include "temp_folder.h"

namespace {

using output_test::Utf8;

/// One entity as the exchange file can carry it: kind, placing and attribute bits, the
/// look its kind is written with, and its values in the 15-digit form.
std::string Describe(const TJGdata& d, const TJwwEntNo& e) {
  std::ostringstream s;
  s << e.yn << ':';
  const auto place = [&](const TJwwEntAttr& a, int bits) {
    s << a.LGrp << ',' << a.Lay << " z" << bits << ' ';
  };
  const auto reals = [&](std::initializer_list<double> values) {
    for (double v : values) s << Utf8(FloatToText(v)) << ' ';
  };
  const auto look = [&](const TJwwEntAttr& a) {
    s << 'c' << a.Col << " t" << a.Ltp << " w" << a.Wid << ' ';
  };
  const auto text = [&](const TJwwEntText& t) {
    s << "no" << t.no << " cc" << t.cc << " cn" << t.cn << " c" << t.att.Col << ' ';
    reals({t.mw, t.mh, t.md, t.x1, t.y1, t.x2, t.y2});
    s << Utf8(t.fo) << '|' << Utf8(t.st);
  };
  const auto solid = [&](const TJwwEntAttr& a, int color, bool width) {
    place(a, a.Attr);
    s << 'c' << a.Col << ' ';
    if (a.Col == 10) s << "rgb" << color << ' ';
    if (width) s << 'w' << a.Wid << ' ';
  };
  // Each kind's values, by its stored struct (the kind tells the shared ones apart).
  VisitEntity(d, e, [&](entity_kind::Code kind, const auto& r) {
    using R = std::remove_cvref_t<decltype(r)>;
    if constexpr (std::is_same_v<R, TJwwEntLine>) {
      place(r.att, r.att.Attr), look(r.att), reals({r.x1, r.y1, r.x2, r.y2});
    } else if constexpr (std::is_same_v<R, TJwwEntCircle>) {
      place(r.att, r.att.Attr), look(r.att), reals({r.cx, r.cy, r.cr});
    } else if constexpr (std::is_same_v<R, TJwwEntArc>) {
      place(r.att, r.att.Attr), look(r.att), reals({r.cx, r.cy, r.cr, r.sa, r.ea, r.he, r.ka});
    } else if constexpr (std::is_same_v<R, TJwwEntText>) {
      place(r.att, r.att.Attr), text(r);
    } else if constexpr (std::is_same_v<R, TJwwEntPnt>) {
      place(r.att, r.att.Attr), s << 'p' << r.att.Col << " w" << r.att.Wid << ' ';
      reals({r.px, r.py});
    } else if constexpr (std::is_same_v<R, TJwwEntMark>) {
      place(r.att, r.att.Attr), s << 'p' << r.att.Col << " w" << r.att.Wid << ' ';
      reals({r.px, r.py, r.bai, r.ang}), s << r.cod;
    } else if constexpr (std::is_same_v<R, TJwwEntDim>) {
      // Read back, the bits are the line's: the line record takes them.
      place(r.att, r.att.Attr | r.lin.att.Attr), look(r.lin.att);
      reals({r.lin.x1, r.lin.y1, r.lin.x2, r.lin.y2}), text(r.txt);
    } else if constexpr (std::is_same_v<R, TJwwEntSld2>) {
      solid(r.att, r.Color, true), reals({r.x1, r.y1, r.x2, r.y2});
    } else if constexpr (std::is_same_v<R, TJwwEntSld3>) {
      solid(r.att, r.Color, false), reals({r.x1, r.y1, r.x2, r.y2, r.x3, r.y3});
    } else if constexpr (std::is_same_v<R, TJwwEntSld4>) {
      solid(r.att, r.Color, false), reals({r.x1, r.y1, r.x2, r.y2, r.x3, r.y3, r.x4, r.y4});
    } else if constexpr (std::is_same_v<R, TJwwEntSldC>) {
      solid(r.att, r.Color, kind == entity_kind::SolidE);
      reals({r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da}), s << r.fl;
    } else if constexpr (std::is_same_v<R, TJwwEntSldD>) {
      solid(r.att, r.Color, false), reals({r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.ri});
    } else {
      ADD_FAILURE() << "a block is never re-emitted";
    }
  });
  return s.str();
}

int CurveOf(const TJGdata& d, const TJwwEntNo& e) {
  return e.yn == entity_kind::Line ? d.EntLine[static_cast<std::size_t>(e.no)].CrvNo : 0;
}

/// A store of every kind the building commands make, with attributes changing between them,
/// and lines in three polyline groups (numbers 2, 3 and 7) with entities between them.
void Build(TJGdata& d) {
  d.WidF = true;  // as after reading a file that carried "lw"
  d.A_LGrp(10);
  d.A_Lay(15);
  d.A_Col(5, 0);
  d.A_Ltp(3, 0);
  d.A_Wid(2);
  d.A_Attr(1 | 16);
  d.A_Line(1.0 / 3, -2.5e-7, 1e16 / 3, 12345.678901234567);  // group 2
  d.A_Attr(0);
  d.A_Circle(1.25, -3, 1.0 / 7);
  d.A_Line(0, 0, 5, 5);  // no group
  d.A_Arc(4, 5, 6, 1.0 / 3, 359.9, -0.5, 30);
  d.A_Line(5, 5, 6, 7);  // group 2
  d.A_Mjs(0, 2.5, 2.5, 0.5, 4, 0);
  d.A_Mbs(3);
  d.A_Font(u"<ＭＳ 明朝>");
  d.A_Attr(2);
  d.A_Text(5, 1, 2, 0.5, 0.5, u"居間 (12.5㎡)");
  d.A_Mjs(3, 0, 0, 0, 0, 0);
  d.A_Dim(0, 0, 3, 4, 1, 1, 1, 0, u"");
  d.A_Attr(0);
  d.A_LGrp(1);
  d.A_Line(7, 7, 8, 8);  // group 7
  d.A_PCol(6, 0);
  d.A_Ten(1e-5, -1e20);
  d.A_Mark(2, 3, 0, 45, 12);
  d.A_Col(10, 0);
  d.A_SCol(255000);
  d.A_Solid2(0, 0, 1, 1);
  d.A_Solid3(0, 0, 1, 0, 0, 1);
  d.A_Col(8, 0);
  d.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
  d.A_SolidC(0, 0, 2, 1, 0, 0, 90, 5);
  d.A_SolidD(0, 0, 2, 1, 0, 0, 90, 100);
  d.A_SolidO(0, 0, 2, 1, 0, 0, 90, 1);
  d.A_SolidG(0, 0, 2, 1, 0, 0, 90, 1.5);
  d.A_Col(5, 0);
  d.A_LGrp(10);
  d.A_Line(9, 9, 10, 10);   // group 3
  d.A_Line(10, 10, 11, 9);  // group 3
  ASSERT_EQ(d.EntN, 19);
  ASSERT_EQ(d.EntLineN, 6);
  const int curves[] = {2, 0, 2, 7, 3, 3};
  for (int i = 0; i < 6; ++i) d.EntLine[static_cast<std::size_t>(i)].CrvNo = curves[i];
}

TEST(ReemissionRoundTrip, BuiltStoreReadsBackAsWritten) {
  test_common::TempFolder folder;
  TJGdata built;
  Build(built);
  if (testing::Test::HasFatalFailure()) return;

  for (bool grouped : {false, true}) {
    SCOPED_TRACE(grouped ? "S_EntAllp" : "S_EntAll");
    // Expected: the entities in the order written; S_EntAllp writes the lines of groups
    // last, by group number, each group read back as one curve numbered from 1.
    std::vector<std::pair<int, int>> order;  // (entry, curve read back)
    int number = 0, last = 0;
    for (const test_common::Emitted& e : test_common::ReemissionOrder(built, grouped)) {
      if (e.group > 0 && e.group != last) ++number;
      last = e.group;
      order.emplace_back(e.entry, e.group > 0 ? number : 0);
    }

    built.S_Init();
    if (grouped) {
      built.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    } else {
      built.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    }
    const std::u16string path = folder.Path(grouped ? u"grouped.txt" : u"plain.txt");
    built.SaveTempFile(path);
    built.StopJwwGaibu();
    TJGdata read;
    read.OpenTempFile(path);

    ASSERT_EQ(read.EntN, static_cast<int>(order.size()));
    for (int k = 0; k < read.EntN; ++k) {
      SCOPED_TRACE(k);
      const TJwwEntNo& now = read.EntNo[static_cast<std::size_t>(k)];
      const TJwwEntNo& was =
          built.EntNo[static_cast<std::size_t>(order[static_cast<std::size_t>(k)].first)];
      EXPECT_EQ(Describe(read, now), Describe(built, was));
      EXPECT_EQ(CurveOf(read, now), order[static_cast<std::size_t>(k)].second);
    }
  }
}

}  // namespace
