// The load when memory runs out, and how much it takes: this program replaces the global
// allocation functions so that a test can make every allocation above a size fail, or every
// allocation that would take the memory in use past a total, as under a memory limit, and
// so that it can see the most memory a load had in use at once.
// Running out anywhere in the load drops the entities read; the header values and the host's
// current attributes, which come first, stay; nothing escapes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>

#include "JwwGaibu.h"
#include "detail/platform.h"
#include "temp_folder.h"

namespace {
constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();
std::size_t g_largest = kUnlimited;  // the largest single allocation that succeeds
std::size_t g_total = kUnlimited;    // the most that may be in use at once
std::size_t g_inUse = 0;
std::size_t g_peak = 0;  // the most in use at once since it was last set
// Each block begins with its size, so that deleting it can count it off.
constexpr std::size_t kHead = alignof(std::max_align_t);
}  // namespace

void* operator new(std::size_t n) {
  if (n <= g_largest && n <= g_total - g_inUse) {
    if (void* p = std::malloc(kHead + n)) {
      *static_cast<std::size_t*>(p) = n;
      g_inUse += n;
      if (g_inUse > g_peak) g_peak = g_inUse;
      return static_cast<char*>(p) + kHead;
    }
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  void* block = static_cast<char*>(p) - kHead;
  g_inUse -= *static_cast<std::size_t*>(block);
  std::free(block);
}
void operator delete[](void* p) noexcept { ::operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { ::operator delete(p); }

namespace {

// Allocations above largest bytes, or past total bytes in use, fail while it lives.
class MemoryLimit {
public:
  explicit MemoryLimit(std::size_t largest, std::size_t total = kUnlimited) {
    g_largest = largest;
    g_total = total;
  }
  ~MemoryLimit() { g_largest = g_total = kUnlimited; }
  MemoryLimit(const MemoryLimit&) = delete;
  MemoryLimit& operator=(const MemoryLimit&) = delete;
};

// Loads the file while allocations above largest bytes, or past total bytes in use (the
// object's own included), fail; nothing may escape.
void LoadWithin(TJGdata& d, const std::u16string& path, std::size_t largest,
                std::size_t total = kUnlimited) {
  MemoryLimit limit(largest, total == kUnlimited ? total : g_inUse + total);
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

TEST_F(ReaderMemory, RunningOutInTheLoadKeepsTheHeaderAndDropsTheEntities) {
  constexpr std::size_t kLargest = std::size_t{64} * 1024;
  const std::string header = "file=D:\\a b.drw\r\nhzs 420 297\r\nlgnG\r\nlg3\r\nly5\r\nlc5\r\n"
                             "cn\"$Arial\r\nci 9 9 9\r\n";
  struct Case {
    const char* name;
    std::string file;
    bool kept;  // whether the header was read before memory ran out
  };
  const Case cases[] = {
      // 2000 circles: the list's storage grows past the limit
      {"a list cannot grow", header + Repeat("ci 1 2 3\r\n", 2000), true},
      // one line whose text needs more than the limit
      {"a line cannot be held", header + "ch 0 0 1 1 \"" + std::string(50000, 'x') + "\r\n", true},
      {"the file cannot be held", header + Repeat("lgn name\r\n", 10000), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string path = File("\xEF\xBB\xBF" + c.file);
    TJGdata d;
    LoadWithin(d, path, kLargest);
    EXPECT_EQ(d.MojiCode, c.kept);
    EXPECT_EQ(d.ZumenFile, c.kept ? u"D:\\a b.drw" : u"");
    EXPECT_EQ(d.ZumenXsize, c.kept ? 420.0 : 1189.0);
    EXPECT_EQ(d.LGrpName[3], u"");  // named while group 0 was in force
    EXPECT_EQ(d.LGrpName[0], c.kept ? u"G" : u"");
    EXPECT_EQ(d.CurLGrp, c.kept ? 3 : 0);
    EXPECT_EQ(d.CurLay, c.kept ? 5 : 0);
    EXPECT_EQ(d.CurCol, c.kept ? 5 : 1);
    EXPECT_EQ(d.CurFont, c.kept ? u"Arial" : u"");
    EXPECT_EQ(d.EntN, 0);
    EXPECT_EQ(d.EntCircN, 0);
    EXPECT_EQ(d.EntTextN, 0);
    EXPECT_TRUE(d.EntCirc.empty());
    EXPECT_TRUE(d.EntNo.empty());

    // the same file with memory enough
    d.OpenTempFile(path);
    EXPECT_TRUE(d.MojiCode);
    EXPECT_EQ(d.CurCol, 5);
    EXPECT_GE(d.EntCircN, 1);
  }
}

TEST_F(ReaderMemory, ALongFontNameIsNotCopiedIntoEveryText) {
  // A 0.4 MB file: a font name of 100,000 characters, then 20,000 one-letter texts, each of
  // which stores the font in force. It loads with far less memory than 200 MB in use.
  const std::string font(100000, 'f');
  const std::string file = "cn\"$" + font + "\r\n" + Repeat("ch 0 0 1 1 \"x\r\n", 20000);
  const std::u16string path = File(file);
  TJGdata d;
  LoadWithin(d, path, kUnlimited, std::size_t{64} * 1024 * 1024);
  ASSERT_EQ(d.EntTextN, 20000);
  // The name is cut where Windows ends a face name, and every text has it.
  EXPECT_EQ(d.CurFont, std::u16string(31, u'f'));
  EXPECT_EQ(d.EntText[19999].fo, d.CurFont);

  // A cut never leaves half of a surrogate pair; a pair that fits stays.
  const std::string smiley = "\xF0\x9F\x98\x80";
  const struct {
    std::string name;
    std::u16string read;
  } cuts[] = {
      {std::string(30, 'f') + smiley + "z", std::u16string(30, u'f')},
      {std::string(29, 'f') + smiley + "z", std::u16string(29, u'f') + u"\U0001F600"},
  };
  for (const auto& cut : cuts) {
    TJGdata e;
    e.OpenTempFile(File("\xEF\xBB\xBF" "cn\"$" + cut.name));
    EXPECT_EQ(e.CurFont, cut.read);
  }
}

// The file of n copies of line, after head.
std::string Copies(const std::string& head, const std::string& line, std::size_t n) {
  return head + Repeat(line, n);
}

TEST_F(ReaderMemory, ALoadTakesAtMost24TimesTheFileSize) {
  // Files of the shortest records of the largest entities, each about a megabyte or two, so
  // that their structs outweigh their bytes most. The counts stand just past a doubling of a
  // list's storage (2^k thousand and one), where a list that grows as the records come holds
  // its old storage and its new one at once. The bound is 24 times the file's size; the
  // fixed part (the object's tables, the thousand spare entries of the growth rule) stays
  // within 2 MB here.
  const std::string font = "cn\"$" + std::string(40, 'F') + "\r\n";
  struct Case {
    const char* name;
    std::string file;
  };
  auto utf16 = [](const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) out += {c, '\0'};
    return out;
  };
  const Case cases[] = {
      {"texts", Copies(font, "ch 0 0 0 0 \"\n", 128001)},
      {"dimensions", Copies(font, "msg\ncs 0 0 0 0 \"\n", 64001)},
      {"dimensions, lone CR", Copies(font, "msg\rcs 0 0 0 0 \"\r", 64001)},
      {"dimensions, UTF-16", utf16(Copies(font, "msg\rcs 0 0 0 0 \"\r", 32001))},
      {"points", Copies("", "pt 0 0\n", 256001)},
      {"circles", Copies("", "ci 0 0 0\n", 128001)},
      {"marks", Copies("", "pt 0 0 0 0 0\n", 128001)},
      {"blocks", Copies("", "BL 0 0 b\n", 128001)},
      {"solids of four points", Copies("", "sl 0 0 1 0 1 1 0 1\n", 64001)},
      {"lines", Copies("", "0 0 1 1\n", 256001)},
      {"lines that are not records", Copies("", "0 0 1 1 1\n", 256001)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GE(c.file.size(), std::size_t{1} << 20);
    const std::u16string path = File(c.file);
    TJGdata d;
    g_peak = g_inUse;
    const std::size_t before = g_inUse;
    d.OpenTempFile(path);
    EXPECT_LE(g_peak - before, 24 * c.file.size() + (std::size_t{2} << 20))
        << (g_peak - before) / c.file.size() << " times the file";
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
