// The growth rule shared by the entity lists, the entity sequence and the output buffer,
// and the counts beside them. Not installed.
#pragma once

#include <cstddef>
#include <limits>
#include <new>
#include <vector>

namespace exchange_detail {

/// A count at the largest int cannot be raised: throws std::bad_alloc then, as memory
/// running out would, so that the caller stops as it does for that.
inline void CheckCountCanGrow(int count) {
  if (count == std::numeric_limits<int>::max()) throw std::bad_alloc();
}

/// Raises a count by one; at the largest int it throws and leaves the count as it was.
inline void CountUp(int& count) {
  CheckCountCanGrow(count);
  ++count;
}

/// The storage length the rule gives a count: 0 for 0, then the smallest multiple of 1000
/// that holds it (1..1000: 1000, 1001..2000: 2000, ...).
constexpr std::size_t GrowthLength(std::size_t count) { return (count + 999) / 1000 * 1000; }

/// Appends one fresh element to list under the growth rule and returns it: count goes up
/// by one, and when the new count divided by 1000 leaves 1 the storage becomes count + 999
/// elements (1..1000 entries: 1000 elements, 1001..2000: 2000, ...). The new element is
/// value-initialised (zeros, empty strings). The vector's capacity still grows
/// geometrically, so resizing by a thousand at a time costs no copy per append.
/// When the storage cannot grow (std::bad_alloc, also for a count at the largest int) the
/// list and its count stay as they were.
template <class T>
T& GrowAppend(std::vector<T>& list, int& count) {
  CheckCountCanGrow(count);
  const std::size_t need = static_cast<std::size_t>(count) + 1;
  if (need % 1000 == 1 || list.size() < need) {
    // The second test only fires on storage released by DataFree while the counts stay:
    // it restores the rule's length instead of writing past the end.
    list.resize(GrowthLength(need));
  }
  ++count;  // only once the storage is there
  return list[need - 1];
}

}  // namespace exchange_detail
