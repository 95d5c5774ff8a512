// What the fuzz targets share: reaching the byte-level reader, and the properties every
// loaded exchange object must have whatever the input was. A broken property aborts, so
// libFuzzer keeps the input as a crash.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>

#include "JwwGaibu.h"
#include "detail/record_field_rows.h"
#include "entity_kinds.h"
#include "record_fields.h"
#include "test_access.h"

namespace fuzz_checks {

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "broken property: %s\n", what);
  std::abort();
}

inline void Expect(bool holds, const char* what) {
  if (!holds) Fail(what);
}

/// The ANSI code page of the runs: code page 932 unless the caller chose one with LC_ALL.
/// On Windows the system's code page is used (932 in the tests' Japanese Wine locale).
inline void ChooseCodePage() {
#ifndef _WIN32
  setenv("LC_ALL", "ja_JP.SJIS", 0);
#endif
}

/// Reads bytes as OpenTempFile would once it has them; the overflow of a real beyond the
/// double range is the one exception allowed to leave, and it only stops the load.
inline void Load(TJGdata& d, std::string_view bytes) {
  try {
    TJGdataTestAccess::ReadBytes(d, bytes);
  } catch (const FloatOverflowError&) {
  }
}

/// FloatToText then StrToFloatVal gives a value that writes as the same text (15 digits
/// always survive the trip through a double). Values whose 15-digit form lies beyond the
/// double range overflow on the way back, as they must.
inline void ExpectRoundTrip(double x) {
  Expect(std::isfinite(x), "a stored real is finite");
  const std::u16string text = FloatToText(x);
  try {
    Expect(FloatToText(StrToFloatVal(text)) == text, "FloatToText survives StrToFloatVal");
  } catch (const FloatOverflowError&) {
    Expect(std::fabs(x) > 1.7976931348623e308, "only values next to the double limit overflow");
  }
}

template <class List>
void ExpectList(const List& list, int count, const char* what) {
  Expect(count >= 0 && static_cast<size_t>(count) <= list.size(), what);
}

/// Every real in v (a real, a struct through its fields, or a table of either) is finite and
/// survives the text round trip.
template <class T>
void ExpectReals(const T& v) {
  if constexpr (std::is_same_v<T, double>) {
    ExpectRoundTrip(v);
  } else if constexpr (HasRecordFields<T>) {
    ForEachField(v, [](std::string_view, const auto& field) { ExpectReals(field); });
  } else if constexpr (requires { v.begin(); } && !std::is_same_v<T, std::u16string>) {
    for (const auto& e : v) ExpectReals(e);
  }
}

/// Counts, storage and the arrival-order list agree; the working layer is a table index;
/// every stored real (of the object's values, its text types, index points and every
/// entity of every kind) is finite and survives the text round trip.
inline void ExpectConsistent(const TJGdata& d) {
  ForEachKind([&](auto kind) {
    using K = decltype(kind);
    ExpectList(d.*K::list, d.*K::count, "every list holds its count of entities");
  });
  ExpectList(d.EntNo, d.EntN, "EntNo holds EntN entries");

  // Every entity has one EntNo entry, whose position is its place in its list, in order.
  int seen[entity_kind::kLast + 1] = {};
  for (int i = 0; i < d.EntN; ++i) {
    const TJwwEntNo& e = d.EntNo[i];
    Expect(e.yn >= entity_kind::kFirst && e.yn <= entity_kind::kLast, "EntNo kinds are 1..15");
    Expect(e.no == seen[e.yn]++, "EntNo positions follow the arrival order");
  }
  ForEachKind([&](auto kind) {
    using K = decltype(kind);
    Expect(seen[K::code] == d.*K::count, "EntNo covers every entity");
  });

  Expect(TJGdataTestAccess::LGrp(d) >= 0 && TJGdataTestAccess::LGrp(d) <= 15, "layer group 0..15");
  Expect(TJGdataTestAccess::Lay(d) >= 0 && TJGdataTestAccess::Lay(d) <= 15, "layer 0..15");
  Expect(d.CurLGrp >= 0 && d.CurLGrp <= 15 && d.CurLay >= 0 && d.CurLay <= 15,
         "current layer group and layer 0..15");

  ExpectReals(d);
  ExpectReals(d.Mojisyu);
  ExpectReals(d.IPoints);
  ForEachKind([&](auto kind) {
    using K = decltype(kind);
    const auto& list = d.*K::list;
    for (int i = 0; i < d.*K::count; ++i) ExpectReals(list[static_cast<size_t>(i)]);
  });
}

/// Whether two loads left the same values: every value of the object's field table (header
/// values, tables, current values, the pending dimension line, the output counts), the text
/// types, the index points and the entity store (EntNo and every list up to its count),
/// compared with ==. MojiCode is not: it is the encoding found, which twins differ in.
inline bool SameLoad(const TJGdata& a, const TJGdata& b) {
  const auto samePrefix = [](const auto& x, int nx, const auto& y, int ny) {
    return nx == ny && std::equal(x.begin(), x.begin() + nx, y.begin());
  };
  bool same = a.Mojisyu == b.Mojisyu && a.IPoints == b.IPoints &&
              samePrefix(a.EntNo, a.EntN, b.EntNo, b.EntN);
  ForEachFieldRow<TJGdata>([&](const auto& row) {
    if (row.name != "MojiCode") same = same && a.*row.member == b.*row.member;
  });
  ForEachKind([&](auto kind) {
    using K = decltype(kind);
    same = same && samePrefix(a.*K::list, a.*K::count, b.*K::list, b.*K::count);
  });
  return same;
}

}  // namespace fuzz_checks
