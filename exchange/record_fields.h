// The fields of every stored struct as one table: each row gives a field's name, as the
// struct spells it, and the member that holds it (whose type is the field's type). Code that
// treats the fields one by one (printing a record, comparing two, checking every real of a
// store) walks the table instead of listing the members again:
//
//   ForEachField(line, [](std::string_view name, const auto& value) {
//     // ("att", line.att), ("CrvNo", line.CrvNo), ("x1", line.x1), ... in declaration order
//   });
//
// A field that is itself a struct (att, lin, txt, EntSunLine) is handed over whole; walk it
// in turn when its own fields are wanted.
#pragma once

#include <string_view>
#include <tuple>
#include <type_traits>

#include "JwwGaibu.h"

/// One field of struct R: its name and the member (T R::*) that holds it.
template <class R, class T>
struct RecordField {
  std::string_view name;
  T R::*member;
};
template <class R, class T>
RecordField(std::string_view, T R::*) -> RecordField<R, T>;

/// The table of struct R: `fields`, a tuple of RecordField in declaration order. Defined for
/// the attributes, the entity sequence, every entity struct, the index points, the text
/// types, the polyline buffer, and TJGdata itself.
template <class R>
struct RecordFields;

// clang-format off
template <> struct RecordFields<TJwwEntAttr> {
  using R = TJwwEntAttr;
  static constexpr auto fields = std::tuple{
      RecordField{"IPNo", &R::IPNo}, RecordField{"LGrp", &R::LGrp}, RecordField{"Lay", &R::Lay},
      RecordField{"Col", &R::Col}, RecordField{"Ltp", &R::Ltp}, RecordField{"Wid", &R::Wid},
      RecordField{"Attr", &R::Attr}};
};
template <> struct RecordFields<TJwwEntNo> {
  using R = TJwwEntNo;
  static constexpr auto fields = std::tuple{RecordField{"yn", &R::yn}, RecordField{"no", &R::no}};
};
template <> struct RecordFields<TJwwIndPoint> {
  using R = TJwwIndPoint;
  static constexpr auto fields = std::tuple{
      RecordField{"flg", &R::flg}, RecordField{"x", &R::x}, RecordField{"y", &R::y},
      RecordField{"sta", &R::sta}};
};
template <> struct RecordFields<TJwwEntLine> {
  using R = TJwwEntLine;
  static constexpr auto fields = std::tuple{
      RecordField{"att", &R::att}, RecordField{"CrvNo", &R::CrvNo},
      RecordField{"x1", &R::x1}, RecordField{"y1", &R::y1},
      RecordField{"x2", &R::x2}, RecordField{"y2", &R::y2}};
};
template <> struct RecordFields<TJwwEntCircle> {
  using R = TJwwEntCircle;
  static constexpr auto fields = std::tuple{
      RecordField{"att", &R::att},
      RecordField{"cx", &R::cx}, RecordField{"cy", &R::cy}, RecordField{"cr", &R::cr}};
};
template <> struct RecordFields<TJwwEntArc> {
  using R = TJwwEntArc;
  static constexpr auto fields = std::tuple{
      RecordField{"att", &R::att},
      RecordField{"cx", &R::cx}, RecordField{"cy", &R::cy}, RecordField{"cr", &R::cr},
      RecordField{"sa", &R::sa}, RecordField{"ea", &R::ea},
      RecordField{"he", &R::he}, RecordField{"ka", &R::ka}};
};
template <> struct RecordFields<TJwwEntText> {
  using R = TJwwEntText;
  static constexpr auto fields = std::tuple{
      RecordField{"att", &R::att},
      RecordField{"no", &R::no}, RecordField{"cc", &R::cc}, RecordField{"cn", &R::cn},
      RecordField{"mw", &R::mw}, RecordField{"mh", &R::mh}, RecordField{"md", &R::md},
      RecordField{"x1", &R::x1}, RecordField{"y1", &R::y1},
      RecordField{"x2", &R::x2}, RecordField{"y2", &R::y2},
      RecordField{"fo", &R::fo}, RecordField{"st", &R::st}};
};
template <> struct RecordFields<TJwwEntPnt> {
  using R = TJwwEntPnt;
  static constexpr auto fields = std::tuple{
      RecordField{"att", &R::att}, RecordField{"px", &R::px}, RecordField{"py", &R::py}};
};
template <> struct RecordFields<TJwwEntMark> {
  using R = TJwwEntMark;
  static constexpr auto fields = std::tuple{
      RecordField{"att", &R::att}, RecordField{"px", &R::px}, RecordField{"py", &R::py},
      RecordField{"bai", &R::bai}, RecordField{"ang", &R::ang}, RecordField{"cod", &R::cod}};
};
template <> struct RecordFields<TJwwEntDim> {
  using R = TJwwEntDim;
  static constexpr auto fields = std::tuple{
      RecordField{"att", &R::att}, RecordField{"lin", &R::lin}, RecordField{"txt", &R::txt}};
};
template <> struct RecordFields<TJwwEntBlk> {
  using R = TJwwEntBlk;
  static constexpr auto fields = std::tuple{
      RecordField{"att", &R::att}, RecordField{"px", &R::px}, RecordField{"py", &R::py},
      RecordField{"nam", &R::nam}};
};
template <> struct RecordFields<TJwwEntSld2> {
  using R = TJwwEntSld2;
  static constexpr auto fields = std::tuple{
      RecordField{"att", &R::att}, RecordField{"Color", &R::Color},
      RecordField{"x1", &R::x1}, RecordField{"y1", &R::y1},
      RecordField{"x2", &R::x2}, RecordField{"y2", &R::y2}};
};
template <> struct RecordFields<TJwwEntSld3> {
  using R = TJwwEntSld3;
  static constexpr auto fields = std::tuple{
      RecordField{"att", &R::att}, RecordField{"Color", &R::Color},
      RecordField{"x1", &R::x1}, RecordField{"y1", &R::y1},
      RecordField{"x2", &R::x2}, RecordField{"y2", &R::y2},
      RecordField{"x3", &R::x3}, RecordField{"y3", &R::y3}};
};
template <> struct RecordFields<TJwwEntSld4> {
  using R = TJwwEntSld4;
  static constexpr auto fields = std::tuple{
      RecordField{"att", &R::att}, RecordField{"Color", &R::Color},
      RecordField{"x1", &R::x1}, RecordField{"y1", &R::y1},
      RecordField{"x2", &R::x2}, RecordField{"y2", &R::y2},
      RecordField{"x3", &R::x3}, RecordField{"y3", &R::y3},
      RecordField{"x4", &R::x4}, RecordField{"y4", &R::y4}};
};
template <> struct RecordFields<TJwwEntSldC> {
  using R = TJwwEntSldC;
  static constexpr auto fields = std::tuple{
      RecordField{"att", &R::att}, RecordField{"Color", &R::Color},
      RecordField{"cx", &R::cx}, RecordField{"cy", &R::cy}, RecordField{"cr", &R::cr},
      RecordField{"he", &R::he}, RecordField{"ka", &R::ka},
      RecordField{"sa", &R::sa}, RecordField{"da", &R::da}, RecordField{"fl", &R::fl}};
};
template <> struct RecordFields<TJwwEntSldD> {
  using R = TJwwEntSldD;
  static constexpr auto fields = std::tuple{
      RecordField{"att", &R::att}, RecordField{"Color", &R::Color},
      RecordField{"cx", &R::cx}, RecordField{"cy", &R::cy}, RecordField{"cr", &R::cr},
      RecordField{"he", &R::he}, RecordField{"ka", &R::ka},
      RecordField{"sa", &R::sa}, RecordField{"da", &R::da}, RecordField{"ri", &R::ri}};
};
template <> struct RecordFields<TJwwPLine> {
  using R = TJwwPLine;
  static constexpr auto fields = std::tuple{
      RecordField{"x1", &R::x1}, RecordField{"y1", &R::y1},
      RecordField{"x2", &R::x2}, RecordField{"y2", &R::y2}};
};
template <> struct RecordFields<TJwwMojisyu> {
  using R = TJwwMojisyu;
  static constexpr auto fields = std::tuple{
      RecordField{"mw", &R::mw}, RecordField{"mh", &R::mh}, RecordField{"md", &R::md},
      RecordField{"mc", &R::mc}};
};

// The object's values: everything a load fills or leaves, and the output counts and colours,
// in declaration order but for WidF, which stands with the header values. Not here: the
// entity store (EntNo and the lists, walked in arrival order through entity_kinds.h), the
// text types and the index points (tables of structs of their own, indexed from 1), and the
// output and polyline buffers.
template <> struct RecordFields<TJGdata> {
  using R = TJGdata;
  static constexpr auto fields = std::tuple{
      RecordField{"MojiCode", &R::MojiCode}, RecordField{"Jikukaku", &R::Jikukaku},
      RecordField{"ZumenFile", &R::ZumenFile}, RecordField{"LGrpScale", &R::LGrpScale},
      RecordField{"ZumenXsize", &R::ZumenXsize}, RecordField{"ZumenYsize", &R::ZumenYsize},
      RecordField{"RGB", &R::RGB}, RecordField{"Zusun", &R::Zusun},
      RecordField{"AreaX1", &R::AreaX1}, RecordField{"AreaY1", &R::AreaY1},
      RecordField{"AreaX2", &R::AreaX2}, RecordField{"AreaY2", &R::AreaY2},
      RecordField{"WidF", &R::WidF},
      RecordField{"CurLGrp", &R::CurLGrp}, RecordField{"CurLay", &R::CurLay},
      RecordField{"CurCol", &R::CurCol}, RecordField{"CurLtp", &R::CurLtp},
      RecordField{"CurWid", &R::CurWid}, RecordField{"CurMjs", &R::CurMjs},
      RecordField{"CurMjsW", &R::CurMjsW}, RecordField{"CurMjsH", &R::CurMjsH},
      RecordField{"CurMjsD", &R::CurMjsD}, RecordField{"CurMjsC", &R::CurMjsC},
      RecordField{"CurFont", &R::CurFont}, RecordField{"IPointN", &R::IPointN},
      RecordField{"LGrpStat", &R::LGrpStat}, RecordField{"LGrpName", &R::LGrpName},
      RecordField{"LayStat", &R::LayStat}, RecordField{"LayName", &R::LayName},
      RecordField{"EntSunLine", &R::EntSunLine},
      RecordField{"t_MemN", &R::t_MemN}, RecordField{"t_PLineN", &R::t_PLineN},
      RecordField{"aCol", &R::aCol}, RecordField{"aSCol", &R::aSCol}};
};
// clang-format on

/// A struct that has a table: the ones listed above, const or not.
template <class R>
concept HasRecordFields = requires { RecordFields<std::remove_const_t<R>>::fields; };

/// Calls f(name, value) for every field of r in order, value being the member itself (const
/// when r is): f may change it through a mutable r.
template <HasRecordFields R, class F>
constexpr void ForEachField(R& r, F&& f) {
  std::apply([&](const auto&... row) { (f(row.name, r.*row.member), ...); },
             RecordFields<std::remove_const_t<R>>::fields);
}
