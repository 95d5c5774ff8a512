// The exchange-file reader: ReadBytes decodes the file's bytes (fetched by OpenTempFile in
// load_save.cpp) into lines, and ParseLine applies the first record rule that takes each line.
// The rules and their effects live here; the pass that counts a large file's records is in
// record_counts.cpp, the checking parse in read_parse.cpp.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "JwwGaibu.h"
#include "detail/fields.h"
#include "detail/number_syntax.h"
#include "detail/read_watch.h"
#include "detail/record_keywords.h"
#include "detail/record_rules.h"
#include "detail/stored_entities.h"
#include "detail/textfile.h"
#include "text_coding.h"

namespace exchange_detail {

namespace {

// A checking load watches every conversion; a plain load has no watch.
double R(const Fields& f, int k) {
  if (f.watch != nullptr) [[unlikely]]
    return f.watch->Real(f, k);
  return support_detail::StrToFloatView(f[k]);
}
int I(const Fields& f, int k) {
  if (f.watch != nullptr) [[unlikely]]
    return f.watch->Int(f, k);
  return support_detail::StrToIntView(f[k]);
}
// The integer after a two-letter keyword in field 0 ("lc10" -> 10, "lc" -> 0).
int RestAsInt(const Fields& f) {
  if (f.watch != nullptr) [[unlikely]]
    return f.watch->RestInt(f);
  return support_detail::StrToIntView(f[0].substr(2));
}

struct Point {
  double x, y;
};

// The reader's own test for the corners of a "sl" record, far finer than the commands'
// 1e-10 on purpose: the corners are the host's, written in the 15-digit form, so only
// corners the host wrote as one point are folded (1e-13 apart: they are), never the corners
// of a small solid the host drew; and a folded solid is stored smaller, never dropped.
constexpr double kReaderCornerTolerance = 1e-12;

bool SameCorner(Point a, Point b) {
  return std::fabs(a.x - b.x) <= kReaderCornerTolerance &&
         std::fabs(a.y - b.y) <= kReaderCornerTolerance;
}

// A record's fields as the source of its reals: value k is field k, converted when the
// record takes it.
struct FieldReals {
  const Fields& f;
  double operator()(int k) const { return R(f, k); }
};

using Stored = StoredEntities;

}  // namespace

// The effects of the record rules. A friend of TJGdata: the effects write its private
// working state. Each writes the object's fields in record order, so a real beyond the
// double range (FloatOverflowError) leaves what came before it stored.
struct RecordReader {
  static void Parse(TJGdata& d, std::u16string_view line);

  // The records only the library writes: an "h#" comment, and "hq" for an empty output.
  static void ReadNothing(TJGdata&, const Fields&) {}

  // Header values.
  static void ReadZumenFile(TJGdata& d, const Fields& f) {
    d.ZumenFile = f[0].substr(keyword::kZumenFile.size());
  }
  static void ReadJikukaku(TJGdata& d, const Fields& f) { d.Jikukaku = R(f, 1); }
  static void ReadLGrpScale(TJGdata& d, const Fields& f) {
    for (int k = 1; k <= 16; ++k) d.LGrpScale[k - 1] = R(f, k);
  }
  static void ReadZumenSize(TJGdata& d, const Fields& f) {
    d.ZumenXsize = R(f, 1);
    d.ZumenYsize = R(f, 2);
  }
  static void ReadMojisyuW(TJGdata& d, const Fields& f) {
    for (int k = 1; k <= 10; ++k) d.Mojisyu[k].mw = R(f, k);
  }
  static void ReadMojisyuH(TJGdata& d, const Fields& f) {
    for (int k = 1; k <= 10; ++k) d.Mojisyu[k].mh = R(f, k);
  }
  static void ReadMojisyuD(TJGdata& d, const Fields& f) {
    for (int k = 1; k <= 10; ++k) d.Mojisyu[k].md = R(f, k);
  }
  static void ReadMojisyuC(TJGdata& d, const Fields& f) {
    for (int k = 1; k <= 10; ++k) d.Mojisyu[k].mc = I(f, k);
  }
  static void ReadZusun(TJGdata& d, const Fields&) { d.Zusun = true; }
  static void ReadArea(TJGdata& d, const Fields& f) {
    d.AreaX1 = R(f, 1);
    d.AreaY1 = R(f, 2);
    d.AreaX2 = R(f, 3);
    d.AreaY2 = R(f, 4);
  }
  static void ReadRGB(TJGdata& d, const Fields& f) {
    // A line of 400 fields carries 399 values: only the first 356 have a place.
    const int n = std::min(f.Count() - 1, static_cast<int>(d.RGB.size()));
    for (int k = 0; k < n; ++k) d.RGB[k] = I(f, k + 1);
  }

  // Layer tables. The working layer group and layer may hold anything an output command
  // was given before the load; entries outside the tables are not written.
  static int LGrpIndex(const TJGdata& d) {
    return (d.w_LGrp >= 0 && d.w_LGrp < 16) ? d.w_LGrp : -1;
  }
  static int LayIndex(const TJGdata& d) {
    return (LGrpIndex(d) >= 0 && d.w_Lay >= 0 && d.w_Lay < 16) ? LayerIndex(d.w_LGrp, d.w_Lay) : -1;
  }
  template <class T>
  static void Store(std::vector<T>& table, int index, T value) {
    if (index >= 0 && static_cast<std::size_t>(index) < table.size())
      table[index] = std::move(value);
  }
  static void ReadLGrpName(TJGdata& d, const Fields& f) {
    Store(d.LGrpName, LGrpIndex(d), CutName(f));
  }
  static void ReadLayName(TJGdata& d, const Fields& f) {
    Store(d.LayName, LayIndex(d), CutName(f));
  }

  // Attribute records: the first of each kind is the host's current value; every one
  // sets the value in force.
  static void TakeValue(bool& first, int& current, int& working, int value) {
    if (first) {
      current = value;
      first = false;
    }
    working = value;
  }
  static void ReadLGrp(TJGdata& d, const Fields& f) {
    TakeValue(d.w_FlgLGrp, d.CurLGrp, d.w_LGrp, CutHexDigit(f[0]));
    if (f.Count() >= 2) Store(d.LGrpStat, LGrpIndex(d), I(f, 1));
    d.w_CrvFl = false;
  }
  static void ReadLay(TJGdata& d, const Fields& f) {
    TakeValue(d.w_FlgLay, d.CurLay, d.w_Lay, CutHexDigit(f[0]));
    if (f.Count() >= 2) Store(d.LayStat, LayIndex(d), I(f, 1));
    d.w_CrvFl = false;
  }
  static void ReadCol(TJGdata& d, const Fields& f) {
    const int c = RestAsInt(f);
    TakeValue(d.w_FlgCol, d.CurCol, d.w_Col, c);
    if (c == keyword::kSolidColour && f.Count() >= 2) d.w_SlCol = I(f, 1);
    d.w_CrvFl = false;
  }
  static void ReadLtp(TJGdata& d, const Fields& f) {
    TakeValue(d.w_FlgLtp, d.CurLtp, d.w_Ltp, RestAsInt(f));
    d.w_CrvFl = false;
  }
  static void ReadWid(TJGdata& d, const Fields& f) {
    TakeValue(d.w_FlgWid, d.CurWid, d.w_Wid, RestAsInt(f));
    d.w_CrvFl = false;
    d.WidF = true;
  }
  static void ReadFont(TJGdata& d, const Fields& f) {
    const std::u16string_view font = FontName(f[0].substr(keyword::kFont.size()));
    if (d.CurFont.empty()) d.CurFont = font;
    d.w_Font = font;
    d.w_CrvFl = false;
  }
  static void ReadMjs(TJGdata& d, const Fields& f) {
    const int m = RestAsInt(f);
    const bool free = m == 0 && f.Count() >= 5;  // "cn0 w h d c": the free text type
    // Read once, into the current text type when the record sets it (the first after the
    // flag was armed), else into the last sent; field by field, so that an overflow leaves
    // what came before it.
    const bool current = d.w_FlgMjs;
    (current ? d.CurMjs : d.w_Mjs) = m;
    if (free) {
      (current ? d.CurMjsW : d.w_MjsW) = R(f, 1);
      (current ? d.CurMjsH : d.w_MjsH) = R(f, 2);
      (current ? d.CurMjsD : d.w_MjsD) = R(f, 3);
      (current ? d.CurMjsC : d.w_MjsC) = I(f, 4);
    }
    if (current) {
      d.w_FlgMjs = false;
      d.w_Mjs = m;
      if (free) {
        d.w_MjsW = d.CurMjsW;
        d.w_MjsH = d.CurMjsH;
        d.w_MjsD = d.CurMjsD;
        d.w_MjsC = d.CurMjsC;
      }
    }
    d.w_CrvFl = false;
  }
  static void ReadMbs(TJGdata& d, const Fields& f) {
    d.w_Mbs = CutCcDigit(f[0]);
    d.w_CrvFl = false;
  }
  template <int Bit>
  static void ReadAttrBit(TJGdata& d, const Fields&) {
    d.w_Attr |= Bit;
  }
  static void ReadPtCol(TJGdata& d, const Fields& f) {
    d.w_PtCol = RestAsInt(f);
    d.w_CrvFl = false;
  }

  // Groups.
  static void ReadPLine(TJGdata& d, const Fields&) {
    CountUp(d.w_CrvNo);
    d.w_CrvFl = true;
    d.w_DimFl = false;
  }
  static void ReadMsg(TJGdata& d, const Fields&) {
    d.w_DimFl = true;
    d.w_CrvFl = false;
  }
  static void ReadGroupEnd(TJGdata& d, const Fields&) {
    d.w_CrvFl = false;
    d.w_DimFl = false;
  }

  // Index points.
  static void ReadIPoint(TJGdata& d, const Fields& f) {
    const IndexRef ref = CutHp(f[0]);
    const int n = support_detail::StrToIntView(ref.number);
    if (n < 1 || n > 99 || static_cast<std::size_t>(n) >= d.IPoints.size()) return;
    TJwwIndPoint& p = d.IPoints[n];
    p.flg = true;
    p.x = R(f, 1);
    p.y = R(f, 2);
    p.sta = ref.kind;
    CountUp(d.IPointN);
  }
  static void ReadIPNo(TJGdata& d, const Fields& f) {
    d.w_IPNo = support_detail::StrToIntView(CutHhp(f[0]));
  }

  // Every entity record is stored through StoredEntities, the code the building commands
  // use too; its reals come from the fields, each converted when the record takes it. After
  // the record, the one-entity state is reset.
  static void EndEntity(TJGdata& d) {
    d.w_Attr = 0;
    d.w_IPNo = 0;
    d.w_CrvFl = false;
    d.w_DimFl = false;
  }

  static void ReadCircle(TJGdata& d, const Fields& f) {
    Stored::AddCircle(d, FieldReals{f});
    EndEntity(d);
  }
  static void ReadArc(TJGdata& d, const Fields& f) {
    Stored::AddArc(d, FieldReals{f});
    EndEntity(d);
  }
  static void ReadText(TJGdata& d, const Fields& f) {
    const int kind = TextKindOf(f[0]);
    if (d.w_DimFl && kind == keyword::kDimensionTextKind) {
      // "msg", a bare line record (held in EntSunLine), then this "cs" text record.
      Stored::AddDimension(d, d.EntSunLine, FieldReals{f}, f[5]);
    } else {
      Stored::AddText(d, kind, FieldReals{f}, f[5]);
    }
    EndEntity(d);
  }
  static void ReadPoint(TJGdata& d, const Fields& f) {
    Stored::AddPoint(d, FieldReals{f});
    EndEntity(d);
  }
  static void ReadMark(TJGdata& d, const Fields& f) {
    Stored::AddMark(d, FieldReals{f}, I(f, 5));
    EndEntity(d);
  }
  static void ReadBlock(TJGdata& d, const Fields& f) {
    TJwwEntBlk& e = Stored::New<entity_kind::Block>(d);
    e.px = R(f, 1);
    e.py = R(f, 2);
    e.nam = f[3];
    EndEntity(d);
  }

  // Solids. A point solid whose points coincide is stored as one of fewer points.
  static void AddSolid2(TJGdata& d, Point a, Point b) {
    Stored::AddSolid2(d, Given(a.x, a.y, b.x, b.y));
    EndEntity(d);
  }
  static void AddSolid3(TJGdata& d, Point a, Point b, Point c) {
    Stored::AddSolid3(d, Given(a.x, a.y, b.x, b.y, c.x, c.y));
    EndEntity(d);
  }
  static void ReadSolid2(TJGdata& d, const Fields& f) {
    Stored::AddSolid2(d, FieldReals{f});
    EndEntity(d);
  }
  static void ReadSolid3Points(TJGdata& d, const Fields& f) {
    const Point p1{R(f, 1), R(f, 2)}, p2{R(f, 3), R(f, 4)}, p3{R(f, 5), R(f, 6)};
    if (SameCorner(p1, p2)) {
      AddSolid2(d, p1, p3);
    } else if (SameCorner(p2, p3)) {
      AddSolid2(d, p1, p2);
    } else {
      AddSolid3(d, p1, p2, p3);
    }
  }
  static void ReadSolid4Points(TJGdata& d, const Fields& f) {
    const Point p1{R(f, 1), R(f, 2)}, p2{R(f, 3), R(f, 4)}, p3{R(f, 5), R(f, 6)},
        p4{R(f, 7), R(f, 8)};
    const bool c12 = SameCorner(p1, p2), c13 = SameCorner(p1, p3), c23 = SameCorner(p2, p3);
    const bool c14 = SameCorner(p1, p4), c24 = SameCorner(p2, p4), c34 = SameCorner(p3, p4);
    if (c12 && c13) {
      AddSolid2(d, p1, p4);
    } else if (c23 && c34) {
      AddSolid2(d, p1, p2);
    } else if (c12 && c34) {
      AddSolid2(d, p1, p3);
    } else if (c14 || c24 || c34) {
      AddSolid3(d, p1, p2, p3);
    } else if (c13 || c23) {
      AddSolid3(d, p1, p2, p4);
    } else if (c12) {
      AddSolid3(d, p1, p3, p4);
    } else {
      Stored::AddSolid4(d, Given(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, p4.x, p4.y));
      EndEntity(d);
    }
  }
  // "sc" and "se": seven reals and an integer code; "so" and "sg": eight reals.
  template <entity_kind::Code Kind>
  static void ReadSolidC(TJGdata& d, const Fields& f) {
    Stored::AddSolidC<Kind>(d, FieldReals{f}, I(f, 8));
    EndEntity(d);
  }
  template <entity_kind::Code Kind>
  static void ReadSolidD(TJGdata& d, const Fields& f) {
    Stored::AddSolidD<Kind>(d, FieldReals{f});
    EndEntity(d);
  }

  // The bare line record: x1 y1 x2 y2 with no keyword. After "msg" it is the dimension
  // line, waiting for its "cs" text; otherwise a line, in the open polyline group if any.
  // Only the one-entity state is reset: the groups stay open.
  static void ReadBareLine(TJGdata& d, const Fields& f) {
    // No keyword: value k is field k - 1.
    const auto values = [&f](int k) { return R(f, k - 1); };
    if (d.w_DimFl) {
      d.GetCurAttr(d.EntSunLine.att);
      Stored::FillLine(d.EntSunLine, 0, values);
    } else {
      Stored::AddLine(d, d.w_CrvFl ? d.w_CrvNo : 0, values);
    }
    d.w_Attr = 0;
    d.w_IPNo = 0;
  }
};

namespace {

using RR = RecordReader;
namespace kw = keyword;
namespace ek = entity_kind;

// The decision list: the first row whose match and count both hold is applied. A row
// whose keyword matches but whose count does not lets the search go on ("ci 1 2 3 4 5 6"
// is no circle and no arc; "pt 1 2 3" is neither point nor mark, so it ends as a bare
// line record). The columns after the effect serve the checking load (watch) and the
// counting pass of a large file (stores, dimension).
// clang-format off
constexpr RecordRule kRules[] = {
    {kw::kComment, Match::Prefix, AnyCount(), RR::ReadNothing},  // first: a comment holds anything
    // The name records next: a name may contain "file=" ("lgnprofile=x") and stays whole.
    {kw::kLGrpName, Match::Prefix, AnyCount(), RR::ReadLGrpName},  // before "lg", its prefix
    {kw::kLayName, Match::Prefix, AnyCount(), RR::ReadLayName},    // before "ly"
    {kw::kFont, Match::Prefix, AnyCount(), RR::ReadFont, {}, Watch::FontCut},  // before "cn"
    {kw::kZumenFile, Match::Contains, AnyCount(), RR::ReadZumenFile},  // any other field 0
    {kw::kJikukaku, Match::Whole, AtLeast(2), RR::ReadJikukaku},
    {kw::kLGrpScale, Match::Whole, AtLeast(17), RR::ReadLGrpScale},
    {kw::kZumenSize, Match::Whole, AtLeast(3), RR::ReadZumenSize},
    {kw::kMojisyuW, Match::Whole, AtLeast(11), RR::ReadMojisyuW},
    {kw::kMojisyuH, Match::Whole, AtLeast(11), RR::ReadMojisyuH},
    {kw::kMojisyuD, Match::Whole, AtLeast(11), RR::ReadMojisyuD},
    {kw::kMojisyuC, Match::Whole, AtLeast(11), RR::ReadMojisyuC},
    {kw::kZusun, Match::Whole, AnyCount(), RR::ReadZusun},
    {kw::kArea, Match::Whole, AtLeast(5), RR::ReadArea},
    {kw::kRGB, Match::Whole, AtLeast(9), RR::ReadRGB, {}, Watch::RGBValues},
    {kw::kEmptyOutput, Match::Whole, Exactly(1), RR::ReadNothing},
    {kw::kLGrp, Match::Prefix, AnyCount(), RR::ReadLGrp, {}, Watch::HexDigit},
    {kw::kLay, Match::Prefix, AnyCount(), RR::ReadLay, {}, Watch::HexDigit},
    {kw::kCol, Match::Prefix, AnyCount(), RR::ReadCol},
    {kw::kLtp, Match::Prefix, AnyCount(), RR::ReadLtp},
    {kw::kWid, Match::Prefix, AnyCount(), RR::ReadWid},
    {kw::kMjs, Match::Prefix, AnyCount(), RR::ReadMjs},
    {kw::kMbs, Match::Prefix, AnyCount(), RR::ReadMbs, {}, Watch::CcDigit},
    {kw::kAttrBits[0], Match::Whole, AnyCount(), RR::ReadAttrBit<1>},
    {kw::kAttrBits[1], Match::Whole, AnyCount(), RR::ReadAttrBit<2>},
    {kw::kAttrBits[2], Match::Whole, AnyCount(), RR::ReadAttrBit<4>},
    {kw::kAttrBits[3], Match::Whole, AnyCount(), RR::ReadAttrBit<8>},
    {kw::kAttrBits[4], Match::Whole, AnyCount(), RR::ReadAttrBit<16>},
    {kw::kPtCol, Match::Prefix, AnyCount(), RR::ReadPtCol},
    {kw::kPLine, Match::Whole, AnyCount(), RR::ReadPLine, {}, Watch::None, DimensionStep::End},
    {kw::kMsg, Match::Whole, AnyCount(), RR::ReadMsg, {}, Watch::None, DimensionStep::Open},
    {kw::kGroupEnd, Match::Whole, AnyCount(), RR::ReadGroupEnd, {}, Watch::None,
     DimensionStep::End},
    {kw::kIPoint, Match::Prefix, AtLeast(3), RR::ReadIPoint, {}, Watch::IndexPoint},
    {kw::kIPNo, Match::Prefix, AnyCount(), RR::ReadIPNo, {}, Watch::IndexNumber},
    {kw::kCircle, Match::Whole, Exactly(4), RR::ReadCircle, {ek::Circle}},
    {kw::kCircle, Match::Whole, AtLeast(8), RR::ReadArc, {ek::Arc}},
    // "ch" .. "c2"; "cs" after "msg"
    {u"", Match::TextKeyword, AtLeast(6), RR::ReadText, {ek::Text, ek::Dimension},
     Watch::Dimension},
    {kw::kPoint, Match::Whole, Exactly(3), RR::ReadPoint, {ek::Point}},
    {kw::kPoint, Match::Whole, AtLeast(6), RR::ReadMark, {ek::Mark}},
    {kw::kBlock, Match::Whole, AtLeast(4), RR::ReadBlock, {ek::Block}},
    {kw::kSolid, Match::Whole, Exactly(5), RR::ReadSolid2, {ek::Solid2}},
    {kw::kSolid, Match::Whole, Exactly(7), RR::ReadSolid3Points, {ek::Solid3, ek::Solid2},
     Watch::SolidReduced},
    {kw::kSolid, Match::Whole, AtLeast(9), RR::ReadSolid4Points,
     {ek::Solid4, ek::Solid3, ek::Solid2}, Watch::SolidReduced},
    {kw::kSolidC, Match::Whole, AtLeast(9), RR::ReadSolidC<ek::SolidC>, {ek::SolidC}},
    {kw::kSolidE, Match::Whole, AtLeast(9), RR::ReadSolidC<ek::SolidE>, {ek::SolidE}},
    {kw::kSolidO, Match::Whole, AtLeast(9), RR::ReadSolidD<ek::SolidO>, {ek::SolidO}},
    {kw::kSolidG, Match::Whole, AtLeast(9), RR::ReadSolidD<ek::SolidG>, {ek::SolidG}},
    // last: any line of four fields
    {u"", Match::Any, Exactly(4), RR::ReadBareLine, {ek::Line}, Watch::DimensionLine},
};
// clang-format on
constexpr int kRuleCount = static_cast<int>(std::size(kRules));

}  // namespace

std::span<const RecordRule> AllRules() { return kRules; }

bool Matches(const RecordRule& rule, std::u16string_view field0) {
  switch (rule.how) {
    case Match::Contains:
      return field0.find(rule.key) != std::u16string_view::npos;
    case Match::Whole:
      return field0 == rule.key;
    case Match::Prefix:
      return field0.substr(0, rule.key.size()) == rule.key;
    case Match::TextKeyword:
      return TextKindOf(field0) >= 0;
    case Match::Any:
      return true;
  }
  return false;
}

namespace {

// The rows a line can meet, as one bit a row in list order (row r is bit r): those whose
// keyword can begin with field 0's first code unit, those whose keyword allows its second,
// those whose keyword allows its length and those whose count test holds for the line's
// count; a line tests only the rows in all four, in order. The rows without a fixed keyword
// (the bare line record) allow everything, "file=" anywhere every unit. A unit beyond ASCII
// is class 128; a field 0 too short to have the unit is class 0 ("#" has none second, and
// neither has the keyword of its row). Lengths from 8 on are one class. "ci 1 2 3" thus
// tests the circle row only, a bare line record "file=" (when field 0 is long enough to
// hold it) and itself.
static_assert(kRuleCount <= 64, "one bit a row in a 64-bit word");
constexpr std::size_t kUnitClasses = 129;

constexpr std::size_t UnitClass(std::u16string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  return text[at] < 128 ? text[at] : 128;
}

// Whether a keyword test can hold for a field 0 whose unit at is of class c.
constexpr bool KeyAllows(std::u16string_view key, bool whole, std::size_t at, std::size_t c) {
  if (at >= key.size()) return !whole || c == 0;  // a prefix allows anything after it
  return UnitClass(key, at) == c;
}

constexpr bool RowAllows(const RecordRule& rule, std::size_t at, std::size_t c) {
  switch (rule.how) {
    case Match::Contains:
    case Match::Any:
      return true;
    case Match::Whole:
      return KeyAllows(rule.key, true, at, c);
    case Match::Prefix:
      return KeyAllows(rule.key, false, at, c);
    case Match::TextKeyword:
      for (const std::u16string_view key : keyword::kTextKinds) {
        if (KeyAllows(key, true, at, c)) return true;
      }
      return false;
  }
  return true;
}

constexpr std::size_t kLengthClasses = 9;

constexpr std::size_t LengthClass(std::size_t length) { return std::min(length, kLengthClasses - 1); }

// Whether a keyword test can hold for a field 0 whose length is of class c.
constexpr bool KeyAllowsLength(std::u16string_view key, bool whole, std::size_t c) {
  const std::size_t least = LengthClass(key.size());
  return whole && least < kLengthClasses - 1 ? c == least : c >= least;
}

constexpr bool RowAllowsLength(const RecordRule& rule, std::size_t c) {
  switch (rule.how) {
    case Match::Contains:
    case Match::Prefix:
      return KeyAllowsLength(rule.key, false, c);
    case Match::Whole:
      return KeyAllowsLength(rule.key, true, c);
    case Match::TextKeyword:
      for (const std::u16string_view key : keyword::kTextKinds) {
        if (KeyAllowsLength(key, true, c)) return true;
      }
      return false;
    case Match::Any:
      return true;
  }
  return true;
}

struct RuleIndex {
  std::array<std::uint64_t, kUnitClasses> byFirst{};
  std::array<std::uint64_t, kUnitClasses> bySecond{};
  std::array<std::uint64_t, kLengthClasses> byLength{};
  std::array<std::uint64_t, Fields::kMaxFields + 1> byCount{};
};

constexpr RuleIndex BuildIndex() {
  RuleIndex index{};
  for (int r = 0; r < kRuleCount; ++r) {
    const std::uint64_t bit = std::uint64_t{1} << r;
    for (std::size_t c = 0; c < kUnitClasses; ++c) {
      if (RowAllows(kRules[r], 0, c)) index.byFirst[c] |= bit;
      if (RowAllows(kRules[r], 1, c)) index.bySecond[c] |= bit;
    }
    for (std::size_t c = 0; c < kLengthClasses; ++c) {
      if (RowAllowsLength(kRules[r], c)) index.byLength[c] |= bit;
    }
    for (int count = 0; count <= Fields::kMaxFields; ++count) {
      if (kRules[r].count.Holds(count)) index.byCount[static_cast<std::size_t>(count)] |= bit;
    }
  }
  return index;
}

constexpr RuleIndex kIndex = BuildIndex();

// The rows whose count test holds (no count beyond the table comes from a line).
std::uint64_t RowsForCount(int count) {
  if (count >= 0 && count <= Fields::kMaxFields) return kIndex.byCount[static_cast<std::size_t>(count)];
  std::uint64_t rows = 0;
  for (int r = 0; r < kRuleCount; ++r) {
    if (kRules[r].count.Holds(count)) rows |= std::uint64_t{1} << r;
  }
  return rows;
}

// Every keyword but "file=" has at most four code units, so the keyword tests of most rows
// compare one integer: the first four units of field 0, unit k in bits 16k and up, zeros
// past its end ("lc5" -> 0x0035'0063'006C). A row whose keyword has the same units and
// length matches it whole, one whose masked units are the same matches it as a prefix.
constexpr std::size_t kHeadUnits = 4;

constexpr std::uint64_t Head(std::u16string_view text) {
  std::uint64_t head = 0;
  const std::size_t n = std::min(text.size(), kHeadUnits);
  for (std::size_t k = 0; k < n; ++k) head |= std::uint64_t{text[k]} << (16 * k);
  return head;
}

std::uint64_t HeadOf(std::u16string_view text) {
  if constexpr (std::endian::native == std::endian::little) {
    if (text.size() >= kHeadUnits) {
      std::uint64_t head = 0;
      std::memcpy(&head, text.data(), sizeof head);
      return head;
    }
  }
  return Head(text);
}

// How FindRule applies a row's keyword test; General leaves it to Matches.
enum class Test : unsigned char { Whole, Prefix, Contains, TextKeyword, Any, General };

struct RowTest {
  std::uint64_t head = 0;  // Head(key)
  std::uint64_t mask = 0;  // the bits of the key's units in head
  std::size_t length = 0;  // the key's length
  Test test = Test::General;
};

constexpr RowTest TestOf(const RecordRule& rule) {
  RowTest t;
  t.head = Head(rule.key);
  t.length = rule.key.size();
  t.mask = t.length >= kHeadUnits ? ~std::uint64_t{0} : (std::uint64_t{1} << (16 * t.length)) - 1;
  const bool headOnly = t.length <= kHeadUnits;
  switch (rule.how) {
    case Match::Whole:
      t.test = headOnly ? Test::Whole : Test::General;
      break;
    case Match::Prefix:
      t.test = headOnly ? Test::Prefix : Test::General;
      break;
    case Match::Contains:
      t.test = rule.key.empty() ? Test::General : Test::Contains;
      break;
    case Match::TextKeyword:
      t.test = Test::TextKeyword;
      break;
    case Match::Any:
      t.test = Test::Any;
      break;
  }
  return t;
}

constexpr std::array<RowTest, kRuleCount> BuildTests() {
  std::array<RowTest, kRuleCount> tests{};
  for (int r = 0; r < kRuleCount; ++r) tests[static_cast<std::size_t>(r)] = TestOf(kRules[r]);
  return tests;
}

constexpr std::array<RowTest, kRuleCount> kTests = BuildTests();

// The text keywords as heads: TextKindOf's test for a field 0 given its head.
struct TextKey {
  std::uint64_t head;
  std::size_t length;
};

constexpr std::array<TextKey, keyword::kTextKinds.size()> BuildTextKeys() {
  std::array<TextKey, keyword::kTextKinds.size()> keys{};
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const std::u16string_view key = keyword::kTextKinds[k];
    if (key.size() > kHeadUnits) throw "a text keyword is longer than a head";
    keys[k] = {Head(key), key.size()};
  }
  return keys;
}

constexpr std::array<TextKey, keyword::kTextKinds.size()> kTextKeys = BuildTextKeys();

// Whether key (not empty) is in text. "file=" is the one row that asks, of nearly every
// line, and an equals sign is rare in field 0 (a number holds none): so the key's last
// unit is looked for first, four units at a time, the last four overlapping the ones
// before (a field 0 of 6 units: 0..3 and 2..5).
bool ContainsKey(std::u16string_view text, std::u16string_view key) {
  const std::size_t n = key.size();
  if (text.size() < n) return false;
  const char16_t last = key[n - 1];
  if (text.size() >= kHeadUnits) {
    constexpr std::uint64_t kLanes = 0x0001'0001'0001'0001u, kHighs = 0x8000'8000'8000'8000u;
    const std::uint64_t pattern = kLanes * last;
    // Whether a unit of the four at i is last (the classic "has a zero" test on the units
    // with last cancelled out; exact about whether there is one).
    const auto has = [&](std::size_t i) {
      std::uint64_t four;
      std::memcpy(&four, text.data() + i, sizeof four);
      four ^= pattern;
      return ((four - kLanes) & ~four & kHighs) != 0;
    };
    bool found = false;
    std::size_t i = 0;
    for (; i + kHeadUnits <= text.size(); i += kHeadUnits) found = found || has(i);
    if (i < text.size()) found = found || has(text.size() - kHeadUnits);
    if (!found) return false;
  }
  for (std::size_t i = n - 1; i < text.size(); ++i) {
    if (text[i] == last && text.substr(i + 1 - n, n) == key) return true;
  }
  return false;
}

}  // namespace

// The first rule that takes a line of count fields beginning with field0, or null.
const RecordRule* FindRule(std::u16string_view field0, int count) {
  if (count == 0) return nullptr;
  std::uint64_t rows = kIndex.byFirst[UnitClass(field0, 0)] & kIndex.bySecond[UnitClass(field0, 1)] &
                       kIndex.byLength[LengthClass(field0.size())] & RowsForCount(count);
  if (rows == 0) return nullptr;
  const std::uint64_t head = HeadOf(field0);
  const std::size_t size = field0.size();
  for (; rows != 0; rows &= rows - 1) {
    const int r = std::countr_zero(rows);
    const RowTest& t = kTests[static_cast<std::size_t>(r)];
    bool match = false;
    switch (t.test) {
      case Test::Whole:
        match = size == t.length && head == t.head;
        break;
      case Test::Prefix:
        match = size >= t.length && (head & t.mask) == t.head;
        break;
      case Test::Contains:
        match = ContainsKey(field0, kRules[r].key);
        break;
      case Test::TextKeyword:
        for (const TextKey& key : kTextKeys) {
          if (size == key.length && head == key.head) {
            match = true;
            break;
          }
        }
        break;
      case Test::Any:
        match = true;
        break;
      case Test::General:
        match = Matches(kRules[r], field0);
        break;
    }
    if (match) return &kRules[r];
  }
  return nullptr;
}

void RecordReader::Parse(TJGdata& d, std::u16string_view line) {
  Fields f;
  SplitFields(line, f);
  if (const RecordRule* rule = FindRule(f)) rule->apply(d, f);
}

}  // namespace exchange_detail

void TJGdata::ParseLine(std::u16string_view line) {
  exchange_detail::RecordReader::Parse(*this, line);
}

void TJGdata::ReadBytes(std::string_view bytes, exchange_detail::ReadWatch* watch) {
  // Set before the first line: an overflow that stops the load leaves it in place.
  MojiCode = text_coding::EncodingOf(bytes) == text_coding::Encoding::Utf8WithMark;
  exchange_detail::ReserveForLargeFile(*this, bytes, w_DimFl);
  if (watch == nullptr) {
    textfile::DecodeLines(bytes, [this](std::u16string_view line) { ParseLine(line); });
    return;
  }
  watch->StartFile(bytes);
  const textfile::Decoded decoded = textfile::DecodeLines(bytes, [&](const textfile::Line& line) {
    watch->StartLine(line.text, line.bytes);
    watch->ParseLine(*this, line.text);
    watch->EndLine(*this);
  });
  watch->EndFile(*this, bytes, decoded);
}
