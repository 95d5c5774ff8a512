// The table of entity kinds and the walk over the store: names and codes, every kind met in
// arrival order as its own struct from its own list, and entries that name nothing skipped.
#include <gtest/gtest.h>

#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "entity_kinds.h"
#include "test_access.h"

namespace {

using Access = TJGdataTestAccess;

// The two kinds that share a stored struct.
static_assert(std::is_same_v<EntityKind<entity_kind::SolidE>::Record, TJwwEntSldC>);
static_assert(std::is_same_v<EntityKind<entity_kind::SolidG>::Record, TJwwEntSldD>);
static_assert(EntityKindName(entity_kind::Dimension) == "dimension");  // usable at compile time

TEST(EntityKinds, NamesAndCodes) {
  struct Case {
    int code;
    std::string_view name;
  };
  const Case cases[] = {
      {1, "line"},    {2, "circle"},  {3, "arc"},     {4, "text"},    {5, "point"},
      {6, "mark"},    {7, "dimension"}, {8, "block"}, {9, "solid2"},  {10, "solid3"},
      {11, "solid4"}, {12, "solidC"}, {13, "solidE"}, {14, "solidO"}, {15, "solidG"},
      // no kind
      {0, ""},        {16, ""},       {-1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(EntityKindName(c.code), c.name) << c.code;

  std::vector<int> codes;
  ForEachKind([&](auto kind) {
    using K = decltype(kind);
    codes.push_back(K::code);
    EXPECT_EQ(K::name, EntityKindName(K::code));
  });
  EXPECT_EQ(codes, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
}

/// The first coordinate of a stored entity: the tag the walk test gives each one.
template <class R>
double Tag(const R& r) {
  if constexpr (requires { r.lin; }) {
    return r.lin.x1;
  } else if constexpr (requires { r.x1; }) {
    return r.x1;
  } else if constexpr (requires { r.cx; }) {
    return r.cx;
  } else {
    return r.px;
  }
}

/// What a walk met: kind, tag, and whether the struct is the one its row's list holds at
/// the entry's position.
struct Met {
  int kind;
  double tag;
  bool inItsList;
  bool operator==(const Met&) const = default;
};

std::vector<Met> Walk(const TJGdata& d) {
  std::vector<Met> met;
  int i = 0;
  ForEachEntity(d, [&](entity_kind::Code kind, const auto& r) {
    // Find the entry the walk is at (it skips the ones that name nothing).
    while (d.EntNo[static_cast<std::size_t>(i)].yn != kind) ++i;
    bool inItsList = false;
    ForEachKind([&](auto row) {
      using K = decltype(row);
      if constexpr (std::is_same_v<typename K::Record, std::remove_cvref_t<decltype(r)>>) {
        if (K::code == kind) inItsList = &r == &(d.*K::list)[d.EntNo[i].no];
      }
    });
    met.push_back({kind, Tag(r), inItsList});
    ++i;
  });
  return met;
}

TEST(EntityKinds, WalkMeetsEveryKindInArrivalOrder) {
  TJGdata d;
  d.A_SolidG(0, 0, 10, 1, 0, 0, 360, 5);
  d.A_Line(1, 0, 1, 5);
  d.A_Text(0, 2, 0, 1, 0, u"t");
  d.A_Circle(3, 0, 1);
  Access::Read(d, u"BL 4 0 door");
  d.A_Arc(5, 0, 1, 0, 90, 1, 0);
  d.A_Ten(6, 0);
  d.A_Mark(7, 0, 1, 0, 1);
  d.A_Dim(8, 0, 13, 0, 0, 0, 1, 0, u"");
  d.A_Solid2(9, 0, 10, 1);
  d.A_Solid3(10, 0, 11, 0, 10, 1);
  d.A_Solid4(11, 0, 12, 0, 12, 1, 11, 1);
  d.A_SolidC(12, 0, 5, 1, 0, 0, 360, 0);
  d.A_SolidD(13, 0, 5, 1, 0, 0, 360, 0);
  d.A_SolidO(14, 0, 10, 1, 0, 0, 360, 5);
  d.A_Line(15, 0, 15, 5);
  namespace k = entity_kind;
  const std::vector<Met> want = {
      {k::SolidG, 0, true}, {k::Line, 1, true},    {k::Text, 2, true},    {k::Circle, 3, true},
      {k::Block, 4, true},  {k::Arc, 5, true},     {k::Point, 6, true},   {k::Mark, 7, true},
      {k::Dimension, 8, true}, {k::Solid2, 9, true}, {k::Solid3, 10, true}, {k::Solid4, 11, true},
      {k::SolidC, 12, true}, {k::SolidE, 13, true}, {k::SolidO, 14, true}, {k::Line, 15, true},
  };
  EXPECT_EQ(Walk(d), want);
}

TEST(EntityKinds, WalkOfAMutableStoreEditsInPlace) {
  TJGdata d;
  d.A_Line(1, 0, 1, 5);
  d.A_Dim(2, 0, 7, 0, 0, 0, 1, 0, u"");
  d.A_SolidC(3, 0, 5, 1, 0, 0, 360, 0);
  // Records as const as the object walked.
  ForEachEntity(std::as_const(d), [](entity_kind::Code, auto& r) {
    static_assert(std::is_const_v<std::remove_reference_t<decltype(r)>>);
  });
  // Each record in its list, changed where it lies.
  ForEachEntity(d, [](entity_kind::Code, auto& r) {
    static_assert(!std::is_const_v<std::remove_reference_t<decltype(r)>>);
    if constexpr (requires { r.lin; }) {
      r.lin.x1 += 10;
    } else if constexpr (requires { r.x1; }) {
      r.x1 += 10;
    } else if constexpr (requires { r.cx; }) {
      r.cx += 10;
    } else {
      r.px += 10;
    }
    r.att.Col = 6;
  });
  const std::vector<Met> want = {{entity_kind::Line, 11, true},
                                 {entity_kind::Dimension, 12, true},
                                 {entity_kind::SolidC, 13, true}};
  EXPECT_EQ(Walk(d), want);
  EXPECT_EQ(d.EntLine[0].att.Col, 6);
  EXPECT_EQ(d.EntDim[0].att.Col, 6);
  TJwwEntSldC* solid = EntityAt<entity_kind::SolidC>(d, 0);
  ASSERT_NE(solid, nullptr);
  EXPECT_EQ(solid->att.Col, 6);
  EXPECT_EQ(EntityAt<entity_kind::SolidC>(d, 1), nullptr);
}

TEST(EntityKinds, WalkSkipsEntriesThatNameNothing) {
  TJGdata d;
  d.A_Line(1, 0, 1, 5);
  d.A_Circle(2, 0, 1);
  // Entries a store filled by hand may hold: no kind, a position outside the list, a
  // position beyond the count but inside the storage.
  d.EntNo.resize(8);
  d.EntNo[2] = {0, 0};
  d.EntNo[3] = {16, 0};
  d.EntNo[4] = {entity_kind::Line, -1};
  d.EntNo[5] = {entity_kind::Line, 1};
  d.EntNo[6] = {entity_kind::Arc, 0};
  d.EntNo[7] = {entity_kind::Circle, 0};
  d.EntN = 8;
  const std::vector<Met> want = {
      {entity_kind::Line, 1, true}, {entity_kind::Circle, 2, true}, {entity_kind::Circle, 2, true}};
  EXPECT_EQ(Walk(d), want);
  EXPECT_FALSE(VisitEntity(d, d.EntNo[5], [](auto, const auto&) { FAIL(); }));
  EXPECT_TRUE(VisitEntity(d, d.EntNo[7], [](auto, const auto&) {}));

  // Released storage with the counts left (DataFree) and EntN beyond EntNo: nothing.
  d.DataFree();
  EXPECT_TRUE(Walk(d).empty());
}

}  // namespace
