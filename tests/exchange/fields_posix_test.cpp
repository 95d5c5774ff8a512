// A line of 2^31 code units, more than an int can count: no fields and no record. The line
// lies in memory that is mapped but never touched, so the test costs nothing.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstddef>
#include <string_view>

#include "detail/fields.h"
#include "test_access.h"

namespace {

TEST(Fields, LineBeyondTheLargestIntIsIgnored) {
  const std::size_t units = std::size_t{1} << 31;
  const std::size_t bytes = units * sizeof(char16_t);
  void* memory =
      mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  const std::u16string_view line(static_cast<const char16_t*>(memory), units);

  exchange_detail::Fields f;
  exchange_detail::SplitFields(line, f);
  EXPECT_EQ(f.Count(), 0);
  TJGdata d;
  TJGdataTestAccess::ParseLine(d, line);
  EXPECT_EQ(d.EntN, 0);
  munmap(memory, bytes);
}

}  // namespace
