// The rows of record_fields.h's tables one by one, for code that needs the member itself
// (the tests and the fuzz checks compare two structs field by field). Not installed.
#pragma once

#include <tuple>

#include "record_fields.h"

/// Calls f(row) for every row of R's table in order; row.name is the field's name and
/// r.*row.member the field of a struct r.
template <class R, class F>
  requires HasRecordFields<R>
constexpr void ForEachFieldRow(F&& f) {
  std::apply([&](const auto&... row) { (f(row), ...); }, RecordFields<R>::fields);
}
