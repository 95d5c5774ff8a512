// The field tables: each struct's table holds every member once, in declaration order, under
// names of its own; the walk hands the members out as const as the struct, and changes made
// through a mutable walk land in the struct.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "record_fields.h"

namespace {

// ---- Members of an aggregate, counted by how many initialisers it takes

struct AnyValue {
  template <class T>
  operator T() const;  // declared only: named in unevaluated initialisers
};

template <class R, std::size_t... I>
constexpr bool TakesInitialisers(std::index_sequence<I...>) {
  return requires { R{(static_cast<void>(I), AnyValue{})...}; };
}

// Every member is one initialiser (a member struct takes one value whole, as AnyValue
// converts to it), so the count of initialisers R takes is the count of its members.
template <class R, std::size_t N = 0>
constexpr std::size_t MemberCount() {
  if constexpr (N < 32 && TakesInitialisers<R>(std::make_index_sequence<N + 1>{})) {
    return MemberCount<R, N + 1>();
  } else {
    return N;
  }
}

template <class R>
constexpr std::size_t RowCount = std::tuple_size_v<decltype(RecordFields<R>::fields)>;

// The structs with a table that are aggregates (all but TJGdata).
using Records = std::tuple<TJwwEntAttr, TJwwEntNo, TJwwIndPoint, TJwwEntLine, TJwwEntCircle,
                           TJwwEntArc, TJwwEntText, TJwwEntPnt, TJwwEntMark, TJwwEntDim,
                           TJwwEntBlk, TJwwEntSld2, TJwwEntSld3, TJwwEntSld4, TJwwEntSldC,
                           TJwwEntSldD, TJwwPLine, TJwwMojisyu>;

template <class R>
void ExpectEveryMemberOnceInOrder(const std::string& what) {
  SCOPED_TRACE(what);
  if constexpr (std::is_aggregate_v<R>) {
    EXPECT_EQ(RowCount<R>, MemberCount<R>()) << "a member without a row, or a row too many";
  }
  static R r;
  const char* last = nullptr;
  std::set<const char*, std::less<>> members;
  std::set<std::string_view> names;
  ForEachField(r, [&](std::string_view name, auto& member) {
    SCOPED_TRACE(std::string(name));
    const char* at = reinterpret_cast<const char*>(&member);
    EXPECT_TRUE(members.insert(at).second) << "two rows name one member";
    // Declaration order is address order. TJGdata's rows are in the order its values are
    // shown, which puts WidF beside the other header values.
    if (last != nullptr && !std::is_same_v<R, TJGdata>) {
      EXPECT_TRUE(std::less<>{}(last, at)) << "rows follow the declaration order";
    }
    last = at;
    EXPECT_TRUE(names.insert(name).second) << "names are unique";
    EXPECT_FALSE(name.empty());
  });
}

TEST(RecordFields, EveryMemberOnceInDeclarationOrder) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (ExpectEveryMemberOnceInOrder<std::tuple_element_t<I, Records>>(
         "struct " + std::to_string(I) + " of Records"),
     ...);
  }(std::make_index_sequence<std::tuple_size_v<Records>>{});
  ExpectEveryMemberOnceInOrder<TJGdata>("TJGdata");
}

TEST(RecordFields, WalkHandsOutTheMembers) {
  TJwwEntText t;
  t.att.Col = 3;
  t.x2 = 1.5;
  t.st = u"abc";
  // Through a mutable struct the members themselves: a change lands in the struct.
  ForEachField(t, [](std::string_view name, auto& member) {
    static_assert(!std::is_const_v<std::remove_reference_t<decltype(member)>>);
    using T = std::remove_cvref_t<decltype(member)>;
    if constexpr (std::is_same_v<T, double>) {
      if (name == "y1") member = -4;
    } else if constexpr (std::is_same_v<T, std::u16string>) {
      member += u"!";
    }
  });
  EXPECT_EQ(t.y1, -4);
  EXPECT_EQ(t.st, u"abc!");
  EXPECT_EQ(t.fo, u"!");

  // Through a const one, const references to the same members.
  std::string seen;
  ForEachField(std::as_const(t), [&](std::string_view name, const auto& member) {
    static_assert(std::is_const_v<std::remove_reference_t<decltype(member)>>);
    using T = std::remove_cvref_t<decltype(member)>;
    if constexpr (std::is_same_v<T, TJwwEntAttr>) {
      EXPECT_EQ(&member, &t.att);
      seen += std::string(name) + "=" + std::to_string(member.Col) + " ";
    } else if constexpr (std::is_same_v<T, double>) {
      if (name == "x2") seen += "x2=" + std::to_string(member) + " ";
    }
  });
  EXPECT_EQ(seen, "att=3 x2=1.500000 ");
}

}  // namespace
