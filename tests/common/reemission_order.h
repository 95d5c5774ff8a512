// The order in which S_EntAll and S_EntAllp write the stored entities, worked out from the
// store alone, for the tests and fuzz targets that check the re-emission against it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <tuple>
#include <vector>

#include "JwwGaibu.h"
#include "entity_kinds.h"

namespace test_common {

/// One entity as the re-emission writes it: its EntNo entry, and the polyline group it is
/// written in (its CrvNo for S_EntAllp, 0 for S_EntAll and for entities outside groups).
struct Emitted {
  int entry;
  int group;
  bool operator==(const Emitted&) const = default;
};

/// The entries 0..EntN-1 for which written(i) holds, in the order S_EntAll (grouped false)
/// or S_EntAllp (grouped true) writes them: arrival order, except that S_EntAllp writes the
/// lines of groups (CrvNo > 0) after everything else, by group number, each group's lines
/// in arrival order.
template <class Written>
std::vector<Emitted> ReemissionOrder(const TJGdata& d, bool grouped, Written written) {
  std::vector<Emitted> order, groups;
  for (int i = 0; i < d.EntN; ++i) {
    if (!written(i)) continue;
    const TJwwEntNo& e = d.EntNo[static_cast<std::size_t>(i)];
    const TJwwEntLine* line = e.yn == entity_kind::Line ? EntityAt<entity_kind::Line>(d, e.no)
                                                         : nullptr;
    if (grouped && line && line->CrvNo > 0) {
      groups.push_back({i, line->CrvNo});
    } else {
      order.push_back({i, 0});
    }
  }
  std::sort(groups.begin(), groups.end(), [](const Emitted& a, const Emitted& b) {
    return std::tie(a.group, a.entry) < std::tie(b.group, b.entry);
  });
  order.insert(order.end(), groups.begin(), groups.end());
  return order;
}

/// The same for every entry.
inline std::vector<Emitted> ReemissionOrder(const TJGdata& d, bool grouped) {
  return ReemissionOrder(d, grouped, [](int) { return true; });
}

}  // namespace test_common
