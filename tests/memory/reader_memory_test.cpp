// The load when memory runs out: this program replaces the global allocation functions so
// that a test can make every allocation above a size fail, as under a memory limit.
// Running out anywhere in the load makes the file unreadable: OpenTempFile returns, the
// object holds the defaults, and nothing escapes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>

#include "JwwGaibu.h"
#include "platform.h"
#include "temp_folder.h"

namespace {
std::size_t g_largest = std::numeric_limits<std::size_t>::max();
}  // namespace

void* operator new(std::size_t n) {
  if (n <= g_largest) {
    if (void* p = std::malloc(n != 0 ? n : 1)) return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Allocations above largest bytes fail while it lives.
class MemoryLimit {
public:
  explicit MemoryLimit(std::size_t largest) { g_largest = largest; }
  ~MemoryLimit() { g_largest = std::numeric_limits<std::size_t>::max(); }
  MemoryLimit(const MemoryLimit&) = delete;
  MemoryLimit& operator=(const MemoryLimit&) = delete;
};

// Loads the file while allocations above largest bytes fail; nothing may escape.
void LoadWithin(TJGdata& d, const std::u16string& path, std::size_t largest) {
  MemoryLimit limit(largest);
  EXPECT_NO_THROW(d.OpenTempFile(path));
}

class ReaderMemory : public ::testing::Test {
protected:
  std::u16string File(const std::string& bytes) const {
    std::u16string path = folder_.Path(u"JWC_TEMP.TXT");
    EXPECT_TRUE(platform::WriteFileBytes(path, bytes));
    return path;
  }

private:
  test_common::TempFolder folder_;
};

std::string Repeat(const std::string& line, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += line;
  return out;
}

TEST_F(ReaderMemory, RunningOutAnywhereInTheLoadMakesTheFileUnreadable) {
  constexpr std::size_t kLargest = std::size_t{64} * 1024;
  struct Case {
    const char* name;
    std::string file;
  };
  const Case cases[] = {
      // 2000 circles: the list's storage grows past the limit
      {"a list cannot grow", "lc5\r\n" + Repeat("ci 1 2 3\r\n", 2000)},
      // one line whose text needs more than the limit
      {"a line cannot be held", "lc5\r\nch 0 0 1 1 \"" + std::string(50000, 'x') + "\r\n"},
      {"the file cannot be held", "lc5\r\n" + Repeat("lgn name\r\n", 10000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string path = File("\xEF\xBB\xBF" + c.file);
    TJGdata d;
    LoadWithin(d, path, kLargest);
    EXPECT_FALSE(d.MojiCode);
    EXPECT_EQ(d.CurCol, 1);
    EXPECT_EQ(d.EntN, 0);
    EXPECT_EQ(d.EntCircN, 0);
    EXPECT_EQ(d.EntTextN, 0);
    EXPECT_TRUE(d.EntCirc.empty());

    // the same file with memory enough
    d.OpenTempFile(path);
    EXPECT_TRUE(d.MojiCode);
    EXPECT_EQ(d.CurCol, 5);
  }
}

TEST_F(ReaderMemory, LargeFileOfLinesWithoutRecordsNeedsNoRoomForRecords) {
  // Two megabytes of lines that cannot be records, read while nothing larger than the file
  // can be had: no room is taken for records that cannot come, and the load succeeds.
  const std::string file = "lc5\r\n" + Repeat("x\n", 1 << 20);
  const std::u16string path = File(file);
  TJGdata d;
  LoadWithin(d, path, file.size() + 1024);
  EXPECT_EQ(d.CurCol, 5);
  EXPECT_EQ(d.EntN, 0);
}

TEST_F(ReaderMemory, RoomThatCannotBeHadIsNotTaken) {
  // Lines of five numbers look like bare line records to the count before the load, which
  // wants room for all of them; none of them is a record. With only the file's size to be
  // had per allocation that room is not taken, and the load goes on.
  const std::string file = "lc5\r\n" + Repeat("1 2 3 4 5\r\n", 120000);
  const std::u16string path = File(file);
  TJGdata d;
  LoadWithin(d, path, file.size() + 1024);
  EXPECT_EQ(d.CurCol, 5);
  EXPECT_EQ(d.EntN, 0);
}

}  // namespace
