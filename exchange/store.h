// The growth rule shared by the entity lists, the entity sequence and the output buffer.
// Not installed.
#pragma once

#include <cstddef>
#include <vector>

namespace exchange_detail {

/// Appends one fresh element to list under the growth rule and returns it: count goes up
/// by one, and when the new count divided by 1000 leaves 1 the storage becomes count + 999
/// elements (1..1000 entries: 1000 elements, 1001..2000: 2000, ...). The new element is
/// value-initialised (zeros, empty strings). The vector's capacity still grows
/// geometrically, so resizing by a thousand at a time costs no copy per append.
template <class T>
T& GrowAppend(std::vector<T>& list, int& count) {
  const int n = ++count;
  const std::size_t need = static_cast<std::size_t>(n);
  if (n % 1000 == 1 || list.size() < need) {
    // The second test only fires on storage released by DataFree while the counts stay:
    // it restores the rule's length instead of writing past the end.
    list.resize((need + 999) / 1000 * 1000);
  }
  return list[need - 1];
}

}  // namespace exchange_detail
