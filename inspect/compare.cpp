#include "compare.h"

#include <algorithm>
#include <array>
#include <bit>
#include <span>
#include <string_view>
#include <type_traits>

#include "entity_kinds.h"
#include "record_fields.h"
#include "record_json.h"

namespace {

// A 64-bit hash of a record's fields, each value mixed in turn.
class Hasher {
public:
  void Word(std::uint64_t v) { h_ = Mix(h_ ^ v); }
  std::uint64_t Value() const { return h_; }

private:
  // The finaliser of splitmix64: every input bit reaches every output bit.
  static std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15u;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
  }
  std::uint64_t h_ = 0;
};

template <class T>
void Add(Hasher& h, const T& v) {
  if constexpr (std::is_same_v<T, std::u16string>) {
    h.Word(v.size());
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
      word = word << 16 | v[i];
      if (i % 4 == 3) h.Word(word);
    }
    if (v.size() % 4 != 0) h.Word(word);
  } else if constexpr (std::is_floating_point_v<T>) {
    // Equal values hash alike: -0 is 0, as == has it.
    h.Word(std::bit_cast<std::uint64_t>(v == 0 ? 0.0 : static_cast<double>(v)));
  } else if constexpr (std::is_arithmetic_v<T>) {
    h.Word(static_cast<std::uint64_t>(v));
  } else {
    ForEachField(v, [&](std::string_view, const auto& member) { Add(h, member); });
  }
}

// What of its attributes each kind's record carries, as the re-emission writes the kinds
// (exchange/reemission.cpp): a field that no record of the kind gives is whatever the reader
// had in force, so it says nothing about the entity and is left out of the comparison
// (set to 0 in the copy compared). A text has no line type or width; a point or mark no
// line type; a solid no line type, and a width only as "sl" and "se"; a dimension takes its
// colour, line type and width from its line and its text look from its text. Block
// references are never re-emitted: every field counts.
void Uncarried(entity_kind::Code, TJwwEntLine&) {}
void Uncarried(entity_kind::Code, TJwwEntCircle&) {}
void Uncarried(entity_kind::Code, TJwwEntArc&) {}
void Uncarried(entity_kind::Code, TJwwEntBlk&) {}
void Uncarried(entity_kind::Code, TJwwEntText& r) { r.att.Ltp = r.att.Wid = 0; }
void Uncarried(entity_kind::Code, TJwwEntPnt& r) { r.att.Ltp = 0; }
void Uncarried(entity_kind::Code, TJwwEntMark& r) { r.att.Ltp = 0; }
void Uncarried(entity_kind::Code, TJwwEntDim& r) {
  r.att.Col = r.att.Ltp = r.att.Wid = 0;
  Uncarried(entity_kind::Text, r.txt);
}
void Uncarried(entity_kind::Code, TJwwEntSld2& r) { r.att.Ltp = 0; }
void Uncarried(entity_kind::Code, TJwwEntSld3& r) { r.att.Ltp = r.att.Wid = 0; }
void Uncarried(entity_kind::Code, TJwwEntSld4& r) { r.att.Ltp = r.att.Wid = 0; }
void Uncarried(entity_kind::Code, TJwwEntSldD& r) { r.att.Ltp = r.att.Wid = 0; }
void Uncarried(entity_kind::Code kind, TJwwEntSldC& r) {
  r.att.Ltp = 0;
  if (kind != entity_kind::SolidE) r.att.Wid = 0;
}
template <class R>
R Carried(entity_kind::Code kind, R r) {
  Uncarried(kind, r);
  return r;
}

// One entity of one side: its hash and its place in the entity sequence.
struct Item {
  std::uint64_t hash;
  std::uint32_t arrival;
  bool operator<(const Item& o) const {
    return hash != o.hash ? hash < o.hash : arrival < o.arrival;
  }
};

std::vector<Item> HashEntities(const TJGdata& jg) {
  std::vector<Item> items;
  const int n = std::min(jg.EntN, static_cast<int>(jg.EntNo.size()));
  items.reserve(static_cast<std::size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) {
    const TJwwEntNo& entry = jg.EntNo[static_cast<std::size_t>(i)];
    VisitEntity(jg, entry, [&](entity_kind::Code kind, const auto& r) {
      Hasher h;
      h.Word(static_cast<std::uint64_t>(kind));
      Add(h, Carried(kind, r));
      items.push_back({h.Value(), static_cast<std::uint32_t>(i)});
    });
  }
  std::sort(items.begin(), items.end());
  return items;
}

// An entity of either side.
struct Side {
  const TJGdata& jg;
  const TJwwEntNo& Entry(std::uint32_t arrival) const { return jg.EntNo[arrival]; }
};

bool SameRecord(const Side& a, std::uint32_t ia, const Side& b, std::uint32_t ib) {
  const TJwwEntNo& ea = a.Entry(ia);
  const TJwwEntNo& eb = b.Entry(ib);
  if (ea.yn != eb.yn) return false;
  bool same = false;
  ForEachKind([&](auto kind) {
    constexpr entity_kind::Code code = decltype(kind)::code;
    if (ea.yn != code) return;
    const auto* ra = EntityAt<code>(a.jg, ea.no);
    const auto* rb = EntityAt<code>(b.jg, eb.no);
    same = ra != nullptr && rb != nullptr && Carried(code, *ra) == Carried(code, *rb);
  });
  return same;
}

// Pairs the entities of a run of equal hashes, equal records with equal records, the
// earlier ones first; what has no partner goes to lonelyBefore or lonelyAfter. The records
// of a run are nearly always equal (one class); a true collision makes more classes.
void MatchRun(const Side& before, std::span<const Item> a, const Side& after,
              std::span<const Item> b, std::vector<std::uint32_t>& lonelyBefore,
              std::vector<std::uint32_t>& lonelyAfter) {
  struct Class {
    std::vector<std::uint32_t> before, after;
  };
  std::vector<Class> classes;
  auto place = [&](const Side& side, std::uint32_t arrival, bool isBefore) {
    for (Class& c : classes) {
      const bool repBefore = !c.before.empty();
      const Side& repSide = repBefore ? before : after;
      const std::uint32_t rep = repBefore ? c.before.front() : c.after.front();
      if (SameRecord(repSide, rep, side, arrival)) {
        (isBefore ? c.before : c.after).push_back(arrival);
        return;
      }
    }
    classes.emplace_back();
    (isBefore ? classes.back().before : classes.back().after).push_back(arrival);
  };
  for (const Item& i : a) place(before, i.arrival, true);
  for (const Item& i : b) place(after, i.arrival, false);
  for (const Class& c : classes) {
    const std::size_t pairs = std::min(c.before.size(), c.after.size());
    lonelyBefore.insert(lonelyBefore.end(), c.before.begin() + static_cast<std::ptrdiff_t>(pairs),
                        c.before.end());
    lonelyAfter.insert(lonelyAfter.end(), c.after.begin() + static_cast<std::ptrdiff_t>(pairs),
                       c.after.end());
  }
}

// Counts the lonely entities by kind and keeps the first ones in full.
void Report(const TJGdata& jg, std::vector<std::uint32_t>& lonely, std::size_t shown,
            std::map<std::string, std::int64_t>& counts, std::vector<DifferingEntity>& first) {
  std::array<std::int64_t, entity_kind::kLast + 1> perKind{};
  for (const std::uint32_t i : lonely) ++perKind[static_cast<std::size_t>(jg.EntNo[i].yn)];
  for (int k = entity_kind::kFirst; k <= entity_kind::kLast; ++k)
    if (perKind[static_cast<std::size_t>(k)] != 0)
      counts[std::string(EntityKindName(k))] = perKind[static_cast<std::size_t>(k)];
  const std::size_t n = std::min(shown, lonely.size());
  std::partial_sort(lonely.begin(), lonely.begin() + static_cast<std::ptrdiff_t>(n), lonely.end());
  for (std::size_t k = 0; k < n; ++k) {
    VisitEntity(jg, jg.EntNo[lonely[k]], [&](entity_kind::Code kind, const auto& r) {
      first.push_back({std::string(EntityKindName(kind)), lonely[k], JsonText(ToJson(r))});
    });
  }
}

struct CurrentField {
  int TJGdata::*member;
  const char* field;
  const char* label;
};
constexpr CurrentField kCurrent[] = {
    {&TJGdata::CurLGrp, "CurLGrp", "layer group"}, {&TJGdata::CurLay, "CurLay", "layer"},
    {&TJGdata::CurCol, "CurCol", "colour"},        {&TJGdata::CurLtp, "CurLtp", "line type"},
    {&TJGdata::CurWid, "CurWid", "width"},
};

template <class T, class F>
void Texts(const T& v, const F& f) {
  if constexpr (std::is_same_v<T, std::u16string>) {
    f(std::u16string_view(v));
  } else if constexpr (std::is_arithmetic_v<T>) {
  } else if constexpr (HasRecordFields<T>) {
    ForEachField(v, [&](std::string_view, const auto& member) { Texts(member, f); });
  } else {
    for (const auto& e : v) Texts(e, f);  // a table
  }
}

}  // namespace

void ForEachText(const TJGdata& jg, const std::function<void(std::u16string_view)>& f) {
  Texts(jg, f);
  ForEachEntity(jg, [&](entity_kind::Code, const auto& r) { Texts(r, f); });
}

EntityComparison CompareEntities(const TJGdata& before, const TJGdata& after, std::size_t shown) {
  EntityComparison result;
  std::vector<std::uint32_t> lonelyBefore, lonelyAfter;
  {
    const std::vector<Item> a = HashEntities(before);
    const std::vector<Item> b = HashEntities(after);
    const Side sa{before}, sb{after};
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
      if (j == b.size() || (i < a.size() && a[i].hash < b[j].hash)) {
        lonelyBefore.push_back(a[i++].arrival);
      } else if (i == a.size() || b[j].hash < a[i].hash) {
        lonelyAfter.push_back(b[j++].arrival);
      } else if ((i + 1 == a.size() || a[i + 1].hash != a[i].hash) &&
                 (j + 1 == b.size() || b[j + 1].hash != b[j].hash)) {
        // One on each side, by far the most common case.
        if (!SameRecord(sa, a[i].arrival, sb, b[j].arrival)) {
          lonelyBefore.push_back(a[i].arrival);
          lonelyAfter.push_back(b[j].arrival);
        }
        ++i;
        ++j;
      } else {
        const std::uint64_t h = a[i].hash;
        std::size_t i2 = i, j2 = j;
        while (i2 < a.size() && a[i2].hash == h) ++i2;
        while (j2 < b.size() && b[j2].hash == h) ++j2;
        MatchRun(sa, std::span(a).subspan(i, i2 - i), sb, std::span(b).subspan(j, j2 - j),
                 lonelyBefore, lonelyAfter);
        i = i2;
        j = j2;
      }
    }
  }
  Report(after, lonelyAfter, shown, result.added, result.firstAdded);
  Report(before, lonelyBefore, shown, result.removed, result.firstRemoved);
  for (const CurrentField& c : kCurrent) {
    if (before.*c.member != after.*c.member)
      result.currentAttributes.push_back({c.field, c.label, before.*c.member, after.*c.member});
  }
  return result;
}
