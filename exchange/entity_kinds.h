// The fifteen entity kinds as one table, and walks over the store built on it.
//
// Each kind's row names its code, a short name, the struct its list stores, the list and its
// count. Code that must treat every kind (the store, the re-emission, a command that reads
// what the host handed over) goes through the table instead of listing the kinds again:
//
//   ForEachEntity(jg, [](entity_kind::Code kind, const auto& e) {
//     // e is a TJwwEntLine for a line, a TJwwEntCircle for a circle, ...
//   });
//
// On a mutable object the walk hands out mutable records, for a command that edits what the
// host handed over and writes it back with S_EntAll or S_EntAllp.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "JwwGaibu.h"

/// One row per kind code 1..15: `Record` (the stored struct), `code`, `name`, and the
/// members `list` (std::vector<Record> TJGdata::*) and `count` (int TJGdata::*).
template <entity_kind::Code K>
struct EntityKind;

namespace entity_kind_detail {
template <class Member>
struct ListOf;
template <class R>
struct ListOf<std::vector<R> TJGdata::*> {
  using Record = R;
};

// What a row holds, from its code, its list and its count; each row adds its name.
template <entity_kind::Code K, auto List, int TJGdata::*Count>
struct Row {
  using Record = typename ListOf<decltype(List)>::Record;
  static constexpr entity_kind::Code code = K;
  static constexpr auto list = List;
  static constexpr auto count = Count;
};
}  // namespace entity_kind_detail

// clang-format off
template <> struct EntityKind<entity_kind::Line>
    : entity_kind_detail::Row<entity_kind::Line, &TJGdata::EntLine, &TJGdata::EntLineN> {
  static constexpr std::string_view name = "line";
};
template <> struct EntityKind<entity_kind::Circle>
    : entity_kind_detail::Row<entity_kind::Circle, &TJGdata::EntCirc, &TJGdata::EntCircN> {
  static constexpr std::string_view name = "circle";
};
template <> struct EntityKind<entity_kind::Arc>
    : entity_kind_detail::Row<entity_kind::Arc, &TJGdata::EntArc, &TJGdata::EntArcN> {
  static constexpr std::string_view name = "arc";
};
template <> struct EntityKind<entity_kind::Text>
    : entity_kind_detail::Row<entity_kind::Text, &TJGdata::EntText, &TJGdata::EntTextN> {
  static constexpr std::string_view name = "text";
};
template <> struct EntityKind<entity_kind::Point>
    : entity_kind_detail::Row<entity_kind::Point, &TJGdata::EntPnt, &TJGdata::EntPntN> {
  static constexpr std::string_view name = "point";
};
template <> struct EntityKind<entity_kind::Mark>
    : entity_kind_detail::Row<entity_kind::Mark, &TJGdata::EntMark, &TJGdata::EntMarkN> {
  static constexpr std::string_view name = "mark";
};
template <> struct EntityKind<entity_kind::Dimension>
    : entity_kind_detail::Row<entity_kind::Dimension, &TJGdata::EntDim, &TJGdata::EntDimN> {
  static constexpr std::string_view name = "dimension";
};
template <> struct EntityKind<entity_kind::Block>
    : entity_kind_detail::Row<entity_kind::Block, &TJGdata::EntBlk, &TJGdata::EntBlkN> {
  static constexpr std::string_view name = "block";
};
template <> struct EntityKind<entity_kind::Solid2>
    : entity_kind_detail::Row<entity_kind::Solid2, &TJGdata::EntSld2, &TJGdata::EntSld2N> {
  static constexpr std::string_view name = "solid2";
};
template <> struct EntityKind<entity_kind::Solid3>
    : entity_kind_detail::Row<entity_kind::Solid3, &TJGdata::EntSld3, &TJGdata::EntSld3N> {
  static constexpr std::string_view name = "solid3";
};
template <> struct EntityKind<entity_kind::Solid4>
    : entity_kind_detail::Row<entity_kind::Solid4, &TJGdata::EntSld4, &TJGdata::EntSld4N> {
  static constexpr std::string_view name = "solid4";
};
template <> struct EntityKind<entity_kind::SolidC>
    : entity_kind_detail::Row<entity_kind::SolidC, &TJGdata::EntSldC, &TJGdata::EntSldCN> {
  static constexpr std::string_view name = "solidC";
};
template <> struct EntityKind<entity_kind::SolidE>
    : entity_kind_detail::Row<entity_kind::SolidE, &TJGdata::EntSldE, &TJGdata::EntSldEN> {
  static constexpr std::string_view name = "solidE";
};
template <> struct EntityKind<entity_kind::SolidO>
    : entity_kind_detail::Row<entity_kind::SolidO, &TJGdata::EntSldO, &TJGdata::EntSldON> {
  static constexpr std::string_view name = "solidO";
};
template <> struct EntityKind<entity_kind::SolidG>
    : entity_kind_detail::Row<entity_kind::SolidG, &TJGdata::EntSldG, &TJGdata::EntSldGN> {
  static constexpr std::string_view name = "solidG";
};
// clang-format on

namespace entity_kind_detail {
template <class F, int... I>
constexpr void ForEachKind(F& f, std::integer_sequence<int, I...>) {
  (f(EntityKind<static_cast<entity_kind::Code>(entity_kind::kFirst + I)>{}), ...);
}
}  // namespace entity_kind_detail

/// Calls f(EntityKind<K>{}) for K = 1..15 in order.
template <class F>
constexpr void ForEachKind(F&& f) {
  entity_kind_detail::ForEachKind(
      f, std::make_integer_sequence<int, entity_kind::kLast - entity_kind::kFirst + 1>{});
}

/// The name of a kind code ("line", "circle", ... "solidG"); "" outside 1..15. Every name
/// ends in a null character, so data() may be printed as it is.
constexpr std::string_view EntityKindName(int code) {
  std::string_view name;
  ForEachKind([&](auto kind) {
    if (decltype(kind)::code == code) name = decltype(kind)::name;
  });
  return name;
}

namespace entity_kind_detail {
// TJGdata or const TJGdata: the walks below hand out records as const as the object.
template <class JG>
concept Store = std::is_same_v<std::remove_const_t<JG>, TJGdata>;
}  // namespace entity_kind_detail

/// The stored struct an entry names (const when jg is), or nullptr when its position lies
/// outside 0..count-1 of the list of kind K (or outside the list's storage, which DataFree
/// releases and a store filled by hand may lack).
template <entity_kind::Code K, entity_kind_detail::Store JG>
auto EntityAt(JG& jg, int position) -> decltype(&(jg.*EntityKind<K>::list)[0]) {
  using Row = EntityKind<K>;
  auto& list = jg.*Row::list;
  if (position < 0 || position >= jg.*Row::count || static_cast<std::size_t>(position) >= list.size())
    return nullptr;
  return &list[static_cast<std::size_t>(position)];
}

/// Calls f(kind, e) with the stored struct of one EntNo entry, as its own type (const when jg
/// is); returns false and calls nothing for a kind code outside 1..15 or a position outside
/// its list.
template <entity_kind_detail::Store JG, class F>
bool VisitEntity(JG& jg, const TJwwEntNo& entry, F&& f) {
  bool found = false;
  ForEachKind([&](auto kind) {
    constexpr entity_kind::Code code = decltype(kind)::code;
    if (entry.yn != code) return;
    if (auto* e = EntityAt<code>(jg, entry.no)) {
      f(code, *e);
      found = true;
    }
  });
  return found;
}

/// In EntNo order (entries 0..EntN-1): f(kind, e) for every entry whose kind is 1..15 and whose
/// position lies within 0..count-1 of its list, e being the stored struct as its own type
/// (a TJwwEntLine for a line, ...). Other entries are skipped. solidC and solidE share
/// TJwwEntSldC, solidO and solidG TJwwEntSldD: the kind tells them apart.
///
/// With a const object e is const; with a mutable one f may change the records in place (move
/// them, change their attributes) and re-emit the store afterwards (S_EntAll, S_EntAllp). It
/// must not add to the store meanwhile (A_ commands, OpenTempFile): a list that grows may move
/// its records, and what is added during the walk is not met.
template <entity_kind_detail::Store JG, class F>
void ForEachEntity(JG& jg, F&& f) {
  // Bounded by the storage too: DataFree releases it and leaves the count.
  const int n = std::min(jg.EntN, static_cast<int>(jg.EntNo.size()));
  for (int i = 0; i < n; ++i) VisitEntity(jg, jg.EntNo[static_cast<std::size_t>(i)], f);
}
