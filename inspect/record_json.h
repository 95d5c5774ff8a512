// A record as JSON under the names the library gives its fields, for the dump and for the
// records diff shows in full.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "load.h"
#include "record_fields.h"

using Json = nlohmann::ordered_json;

namespace record_json_detail {
template <class T>
struct IsSequence : std::false_type {};
template <class T, std::size_t N>
struct IsSequence<std::array<T, N>> : std::true_type {};
template <class T>
struct IsSequence<std::vector<T>> : std::true_type {};
}  // namespace record_json_detail

/// A value, a table or a record (recursively, through its fields) as JSON; texts as UTF-8.
template <class T>
Json ToJson(const T& v) {
  if constexpr (std::is_same_v<T, std::u16string>) {
    return Utf8(v);
  } else if constexpr (std::is_arithmetic_v<T>) {
    return v;
  } else if constexpr (record_json_detail::IsSequence<T>::value) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(ToJson(e));
    return a;
  } else {
    Json o = Json::object();
    ForEachField(v, [&](std::string_view name, const auto& member) {
      o[std::string(name)] = ToJson(member);
    });
    return o;
  }
}

/// JSON on one line; a text that is not valid UTF-8 is written with replacement characters.
inline std::string JsonText(const Json& j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}
