// How an entity is stored: one piece of code that both the reader and the building commands
// use to append an entity and fill its struct, so that the same values fill the same fields
// the same way. Which entities get stored at all differs between the two: the building
// commands correct some values and drop degenerate geometry (command_rules.h), while the
// reader stores what a record gives, dropping nothing and only folding the repeated corners
// of a "sl" record by its own, finer test (reader.cpp). A dimension read from the file also
// carries its attribute bits on its line only. Not installed.
//
// An entity's reals come from a source V, any callable that gives value k (counted from 1,
// as the fields after a record's keyword are) when it is called. The reader's source
// converts field k at that moment, so a real beyond the double range stops the record
// after the values before it are stored, in an entity already in its list; the building
// commands pass their arguments through Given. Integers and strings never fail and are
// passed as they are.
#pragma once

#include <array>
#include <cstddef>
#include <new>
#include <string_view>
#include <vector>

#include "JwwGaibu.h"
#include "entity_kinds.h"
#include "detail/growth_rule.h"

namespace exchange_detail {

/// Arguments as a source of reals: value k is the k-th argument.
template <std::size_t N>
struct GivenReals {
  std::array<double, N> v;
  double operator()(int k) const { return v[static_cast<std::size_t>(k - 1)]; }
};

template <class... D>
GivenReals<sizeof...(D)> Given(D... values) {
  return {{static_cast<double>(values)...}};
}

/// A friend of TJGdata: appending needs the entity sequence and the attributes in force.
/// Nothing here resets the one-entity state ("z1".."z5", "hhp"); the reader does that
/// after each record, the building commands never do.
struct StoredEntities {
  /// Appends a fresh entity: its EntNo entry with the list's old count, then the element
  /// under the growth rule, its attributes those in force. When the list cannot grow
  /// (std::bad_alloc) the entry is taken back before the exception goes on, so that no
  /// entry names a position its list does not hold.
  template <entity_kind::Code K>
  static typename EntityKind<K>::Record& New(TJGdata& d) {
    auto& list = d.*EntityKind<K>::list;
    int& count = d.*EntityKind<K>::count;
    d.AddEntNo(K, count);
    typename EntityKind<K>::Record* e = nullptr;
    try {
      e = &GrowAppend(list, count);
    } catch (const std::bad_alloc&) {
      --d.EntN;
      d.EntNo[static_cast<std::size_t>(d.EntN)] = TJwwEntNo{};
      throw;
    }
    d.GetCurAttr(e->att);
    return *e;
  }

  /// Group number and points of a line, values 1..4.
  template <class V>
  static void FillLine(TJwwEntLine& e, int crvNo, const V& v) {
    e.CrvNo = crvNo;
    FillPoints(e, v);
  }
  template <class V>
  static void AddLine(TJGdata& d, int crvNo, const V& v) {
    FillLine(New<entity_kind::Line>(d), crvNo, v);
  }

  template <class V>
  static void AddCircle(TJGdata& d, const V& v) {
    FillCentre(New<entity_kind::Circle>(d), v);
  }

  template <class V>
  static void AddArc(TJGdata& d, const V& v) {
    TJwwEntArc& e = New<entity_kind::Arc>(d);
    FillCentre(e, v);
    e.sa = v(4);
    e.ea = v(5);
    e.he = v(6);
    e.ka = v(7);
  }

  /// Points and marks take the point colour, not the line colour.
  template <class V>
  static void AddPoint(TJGdata& d, const V& v) {
    FillPlace(d, New<entity_kind::Point>(d), v);
  }

  template <class V>
  static void AddMark(TJGdata& d, const V& v, int cod) {
    TJwwEntMark& e = New<entity_kind::Mark>(d);
    FillPlace(d, e, v);
    e.bai = v(3);
    e.ang = v(4);
    e.cod = cod;
  }

  /// A text in the text type in force: types 1..10 give size and colour from Mojisyu,
  /// any other the free type's four values. A text's colour is never the line colour.
  /// Values 1..4 are the two coordinate pairs.
  template <class V>
  static void FillText(TJGdata& d, TJwwEntText& t, int kind, const V& v, std::u16string_view st) {
    t.no = kind;
    t.cc = d.w_Mbs;
    t.cn = d.w_Mjs;
    if (t.cn >= 1 && t.cn <= 10) {
      const TJwwMojisyu& m = d.Mojisyu[static_cast<std::size_t>(t.cn)];
      t.mw = m.mw;
      t.mh = m.mh;
      t.md = m.md;
      t.att.Col = m.mc;
    } else {
      t.mw = d.w_MjsW;
      t.mh = d.w_MjsH;
      t.md = d.w_MjsD;
      t.att.Col = d.w_MjsC;
    }
    t.x1 = v(1);
    t.y1 = v(2);
    t.x2 = v(3);
    t.y2 = v(4);
    t.fo = d.w_Font;
    t.st = st;
  }
  template <class V>
  static void AddText(TJGdata& d, int kind, const V& v, std::u16string_view st) {
    FillText(d, New<entity_kind::Text>(d), kind, v, st);
  }

  /// A dimension: the line as given (attributes included, group number 0) and a "cs"
  /// text, values 1..4 its coordinate pairs.
  template <class V>
  static void AddDimension(TJGdata& d, const TJwwEntLine& lin, const V& v, std::u16string_view st) {
    TJwwEntDim& e = New<entity_kind::Dimension>(d);
    e.lin.att = lin.att;
    FillLine(e.lin, 0, Given(lin.x1, lin.y1, lin.x2, lin.y2));
    d.GetCurAttr(e.txt.att);
    FillText(d, e.txt, 2, v, st);
  }

  // Solids take the solid colour in force, then their values in record order.
  template <class V>
  static void AddSolid2(TJGdata& d, const V& v) {
    AddPointSolid<entity_kind::Solid2>(d, v);
  }
  template <class V>
  static void AddSolid3(TJGdata& d, const V& v) {
    AddPointSolid<entity_kind::Solid3>(d, v);
  }
  template <class V>
  static void AddSolid4(TJGdata& d, const V& v) {
    AddPointSolid<entity_kind::Solid4>(d, v);
  }

  /// "sc" (Kind SolidC) or "se" (SolidE): seven reals, then the integer code.
  template <entity_kind::Code Kind, class V>
  static void AddSolidC(TJGdata& d, const V& v, int fl) {
    static_assert(Kind == entity_kind::SolidC || Kind == entity_kind::SolidE);
    TJwwEntSldC& e = New<Kind>(d);
    e.Color = d.w_SlCol;
    FillCircular(e, v);
    e.fl = fl;
  }
  /// "so" (Kind SolidO) or "sg" (SolidG): seven reals, then the inner radius.
  template <entity_kind::Code Kind, class V>
  static void AddSolidD(TJGdata& d, const V& v) {
    static_assert(Kind == entity_kind::SolidO || Kind == entity_kind::SolidG);
    TJwwEntSldD& e = New<Kind>(d);
    e.Color = d.w_SlCol;
    FillCircular(e, v);
    e.ri = v(8);
  }

private:
  // x1, y1, x2, y2 and, where the struct has them, x3, y3 and x4, y4: values 1..8.
  template <class T, class V>
  static void FillPoints(T& e, const V& v) {
    e.x1 = v(1);
    e.y1 = v(2);
    e.x2 = v(3);
    e.y2 = v(4);
    if constexpr (requires { e.x3; }) {
      e.x3 = v(5);
      e.y3 = v(6);
    }
    if constexpr (requires { e.x4; }) {
      e.x4 = v(7);
      e.y4 = v(8);
    }
  }

  template <entity_kind::Code K, class V>
  static void AddPointSolid(TJGdata& d, const V& v) {
    auto& e = New<K>(d);
    e.Color = d.w_SlCol;
    FillPoints(e, v);
  }

  // Position and point colour of a point or mark, values 1..2.
  template <class T, class V>
  static void FillPlace(const TJGdata& d, T& e, const V& v) {
    e.px = v(1);
    e.py = v(2);
    e.att.Col = d.w_PtCol;
  }

  // Centre and radius, values 1..3.
  template <class T, class V>
  static void FillCentre(T& e, const V& v) {
    e.cx = v(1);
    e.cy = v(2);
    e.cr = v(3);
  }

  // Centre, radius, flattening ratio, tilt and the two angles of "sc", "se", "so", "sg".
  template <class T, class V>
  static void FillCircular(T& e, const V& v) {
    FillCentre(e, v);
    e.he = v(4);
    e.ka = v(5);
    e.sa = v(6);
    e.da = v(7);
  }
};

}  // namespace exchange_detail
