// The checking load: each fault a file can hold is reported at its line with its kind, a
// clean file gives nothing, and the object is loaded as OpenTempFile loads it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "detail/platform.h"
#include "detail/platform_testing.h"
#include "read_check.h"
#include "temp_folder.h"
#include "whole_files.h"

namespace {

using exchange_test::WriteBytes;
using namespace std::string_view_literals;
using Kind = ReadFindingKind;

struct Found {
  int line;
  Kind kind;
  int field;
  bool operator==(const Found&) const = default;
};

void PrintTo(const Found& f, std::ostream* os) {
  *os << "{line " << f.line << ", kind " << static_cast<int>(f.kind) << ", field " << f.field
      << "}";
}

struct Checked {
  bool read = false;
  std::vector<Found> found;
  std::vector<ReadFinding> findings;  // text views cleared: they live only during the call
  std::vector<std::u16string> texts;
};

Checked CheckBytes(std::string_view bytes, TJGdata& d) {
  const test_common::TempFolder folder;
  const std::u16string path = folder.Path(u"JWC_TEMP.TXT");
  WriteBytes(path, bytes);
  Checked c;
  c.read = CheckTempFile(d, path, [&c](const ReadFinding& f) {
    c.found.push_back({f.line, f.kind, f.field});
    c.texts.emplace_back(f.text);
    c.findings.push_back(f);
    c.findings.back().text = {};
  });
  return c;
}

Checked CheckBytes(std::string_view bytes) {
  TJGdata d;
  return CheckBytes(bytes, d);
}

struct Case {
  const char* name;
  std::string_view bytes;
  std::vector<Found> want;
};

const std::string kLongFont = "cn\"$" + std::string(300, 'x') + "\n";

// The faults, each planted at a known line among good ones.
const Case kCases[] = {
    // nothing to report
    {"clean",
     "lg2\nly3\nlc5\nlt1\nlw2\ncn\"$MS 明朝\ncn0 2.5 2.5 0 2\ncc1\npn3\nhp1ln 10 20\nhhp1ln\n"
     "z1\n0 0 100 0\npl\n0 0 1 1\n1 1 2 2\n#\nci 0 0 5\nci 0 0 5 0 90 1 0\nch 0 0 1 0 \"壁 芯\n"
     "pt 1 2\npt 1 2 3 0 1\nBL 5 5 部品\nmsg\n0 0 10 0\ncs 5 1 1 0 \"10\nlc10 255\nsl 0 0 1 1\n"
     "sl 0 0 1 0 0 1\nsl 0 0 1 0 1 1 0 1\nsc 0 0 1 1 0 0 6.28 0\nse 0 0 1 1 0 0 6.28 100\n"
     "so 0 0 2 1 0 0 6.28 1\nsg 0 0 2 1 0 0 6.28 1\nhrgb 1 2 3 4 5 6 7 8\nlgn壁 芯\nlynA\n"
     "file=C:\\a b.jww\nhk 0\nhs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\nhzs 420 297\nbz\nhn 0 0 1 1\n",
     {}},
    {"empty and blank lines, the library's own records", "\n  \n\t\nh#a b c\nh#file=x\nhq\n", {}},

    // lines that are no record
    {"unknown keyword", "lc1\nxyz 1 2\nLC1\n", {{2, Kind::NoRecord, -1}, {3, Kind::NoRecord, -1}}},
    {"field count", "ci 1 2 3 \nch 1 2 3 4\"no blank\npt 1 2 3 4\n",
     {{1, Kind::NoRecord, -1}, {2, Kind::NoRecord, -1}, {3, Kind::NoRecord, -1}}},
    {"no field", "lc1\n\"\n", {{2, Kind::NoRecord, -1}}},

    // values that are no numbers
    {"real field", "ci 1 x 3\nci 1 2 3\n0 0 1,5 1\n", {{1, Kind::NotANumber, 2},
                                                       {3, Kind::NotANumber, 2}}},
    {"empty field", "ci 1 2 \"\n", {{1, Kind::NotANumber, 3}}},
    {"integer field", "pt 1 2 3 4 5.5\nlc10 red\nhcc 1 2 3 4 5 6 7 8 9 x\n",
     {{1, Kind::NotANumber, 5}, {2, Kind::NotANumber, 1}, {3, Kind::NotANumber, 10}}},
    {"keyword read as a line", "pt 1 2 3\n", {{1, Kind::NotANumber, 0}}},
    {"value in field 0", "lcred\nlt\nlgZ\nly\nccx\nhhpx\nhpx 1 2\n",
     {{1, Kind::NotANumber, 0},
      {2, Kind::NotANumber, 0},
      {3, Kind::NotANumber, 0},
      {4, Kind::NotANumber, 0},
      {5, Kind::NotANumber, 0},
      {6, Kind::NotANumber, 0},
      {7, Kind::NotANumber, 0}}},
    // the first "cn" reads its values twice (host's and in force): one finding
    {"reported once", "cn0 2 x 0 1\n", {{1, Kind::NotANumber, 2}}},

    // what is dropped
    {"index point out of range", "hp0 1 2\nhp99- 1 2\nhp100 1 2\n",
     {{1, Kind::Dropped, 0}, {3, Kind::Dropped, 0}}},
    {"dimension line closed without text", "msg\n0 0 1 0\nch 0 0 1 0 \"a\n",
     {{2, Kind::Dropped, -1}}},
    {"dimension line replaced", "msg\n0 0 1 0\n0 0 2 0\ncs 0 0 1 0 \"a\n",
     {{2, Kind::Dropped, -1}}},
    {"dimension line at the end", "msg\n0 0 1 0\n", {{2, Kind::Dropped, -1}}},
    {"attribute bits at the end", "z1\n0 0 1 1\nz2\nlc3\nhhp4\n", {{3, Kind::Dropped, -1}}},
    {"NUL on a line", "ci 1 2 3\nci 4 5 6\0ci 7 8 9\n"sv, {{2, Kind::Dropped, -1}}},
    {"NUL at a line's start", "ci 1 2 3\n\0ci 7 8 9\n"sv, {{2, Kind::Dropped, -1}}},
    {"NUL in UTF-16", "\xFF\xFE" "c\0i\0 \0" "1\0\n\0\0\0x\0"sv,
     {{1, Kind::NoRecord, -1}, {2, Kind::Dropped, -1}}},
    {"UTF-8 mark, not UTF-8", "\xEF\xBB\xBF" "ci 1 2 3\n\xFF\n", {{0, Kind::Dropped, -1}}},

    // what is stored otherwise than it reads
    {"three-point solid", "sl 0 0 0 0 1 1\nsl 0 0 1 0 1 0\n",
     {{1, Kind::Changed, -1}, {2, Kind::Changed, -1}}},
    {"four-point solid", "sl 0 0 1 0 1 0 0 1\nsl 0 0 0 0 0 0 0 0\nsl 0 0 1 0 1 1 0 1\n",
     {{1, Kind::Changed, -1}, {2, Kind::Changed, -1}}},
    {"digits", "cc9\ncc12\nlg12\nly1F\ncc8\nlgf\n",
     {{1, Kind::Changed, 0}, {2, Kind::Changed, 0}, {3, Kind::Changed, 0}, {4, Kind::Changed, 0}}},
    {"long font name", kLongFont, {{1, Kind::Changed, 0}}},
    {"dimension without its line", "msg\n0 0 1 0\ncs 0 0 1 0 \"a\nmsg\ncs 0 0 1 0 \"b\n",
     {{5, Kind::Changed, -1}}},
    {"colour values beyond the table",
     "hrgb 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 "
     "32 33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 49 50 51 52 53 54 55 56 57 58 59 60 61 "
     "62 63 64 65 66 67 68 69 70 71 72 73 74 75 76 77 78 79 80 81 82 83 84 85 86 87 88 89 90 91 "
     "92 93 94 95 96 97 98 99 100 101 102 103 104 105 106 107 108 109 110 111 112 113 114 115 "
     "116 117 118 119 120 121 122 123 124 125 126 127 128 129 130 131 132 133 134 135 136 137 "
     "138 139 140 141 142 143 144 145 146 147 148 149 150 151 152 153 154 155 156 157 158 159 "
     "160 161 162 163 164 165 166 167 168 169 170 171 172 173 174 175 176 177 178 179 180 181 "
     "182 183 184 185 186 187 188 189 190 191 192 193 194 195 196 197 198 199 200 201 202 203 "
     "204 205 206 207 208 209 210 211 212 213 214 215 216 217 218 219 220 221 222 223 224 225 "
     "226 227 228 229 230 231 232 233 234 235 236 237 238 239 240 241 242 243 244 245 246 247 "
     "248 249 250 251 252 253 254 255 256 257 258 259 260 261 262 263 264 265 266 267 268 269 "
     "270 271 272 273 274 275 276 277 278 279 280 281 282 283 284 285 286 287 288 289 290 291 "
     "292 293 294 295 296 297 298 299 300 301 302 303 304 305 306 307 308 309 310 311 312 313 "
     "314 315 316 317 318 319 320 321 322 323 324 325 326 327 328 329 330 331 332 333 334 335 "
     "336 337 338 339 340 341 342 343 344 345 346 347 348 349 350 351 352 353 354 355 356 x\n",
     {{1, Kind::Dropped, 357}}},

    // a real beyond the double range ends the load at its line
    {"overflow", "ci 1 2 3\nci 1 1E400 3\nxyz\n", {{2, Kind::Overflow, 2}}},
};

TEST(ReadCheck, ReportsEachFaultAtItsLine) {
  UseAnsiCodePage(65001);  // the cases' texts are UTF-8, whatever the locale
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Checked got = CheckBytes(c.bytes);
    EXPECT_TRUE(got.read);
    EXPECT_EQ(got.found, c.want);
    for (const ReadFinding& f : got.findings) EXPECT_FALSE(f.reason.empty());
  }
  UseAnsiCodePage(0);
}

TEST(ReadCheck, FindingCarriesTheLineAndReason) {
  const Checked got = CheckBytes("lc1\r\nci 1 2 3 \r\nci 1 x 3\r\nmsg\r\n0 0 1 0\r\n#\r\n");
  ASSERT_EQ(got.found.size(), 3u);
  EXPECT_EQ(got.texts[0], u"ci 1 2 3 ");
  EXPECT_EQ(got.findings[0].reason,
            u"\"ci\" with 5 fields is no record: it needs exactly 4 or at least 8 fields");
  EXPECT_EQ(got.texts[1], u"ci 1 x 3");
  EXPECT_EQ(got.findings[1].reason, u"field 3 (\"x\") is not a number: read as 0");
  // decided at line 6, reported with the text of line 5
  EXPECT_EQ((got.found[2]), (Found{5, Kind::Dropped, -1}));
  EXPECT_EQ(got.texts[2], u"0 0 1 0");
}

TEST(ReadCheck, LoadsAsOpenTempFile) {
  // Faults of every kind, an overflow last: both loads keep the same entities.
  const std::string_view bytes =
      "lc3\nci 1 x 3\nsl 0 0 0 0 1 1\nmsg\n0 0 1 0\nch 0 0 1 0 \"a\nz1\nhp0 1 2\npl\n0 0 1 1\n"
      "xyz\ncc9\nch 1 2 3 4 \"b\nci 1 1E400 3\nci 4 5 6\n";
  const test_common::TempFolder folder;
  const std::u16string path = folder.Path(u"JWC_TEMP.TXT");
  WriteBytes(path, bytes);
  TJGdata plain;
  EXPECT_THROW(plain.OpenTempFile(path), FloatOverflowError);
  TJGdata checked;
  const Checked got = CheckBytes(bytes, checked);
  EXPECT_EQ(got.found.back(), (Found{14, Kind::Overflow, 2}));
  ASSERT_EQ(checked.EntN, plain.EntN);
  EXPECT_EQ(checked.EntCircN, 2);  // the overflowing circle is stored with its x only
  for (TJGdata* d : {&plain, &checked}) {
    d->S_Init();
    d->S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
  }
  EXPECT_EQ(checked.t_Mem, plain.t_Mem);
}

TEST(ReadCheck, BytesOutsideTheCodePage) {
  // "\x95\xC7" is 壁 in 932 and not UTF-8; "\xEF\xBF\xBD" is U+FFFD written in UTF-8, text
  // like any other. Lines end in CR, CR LF and LF: each finding is at its own line.
  const std::string_view kMixed =
      "lc1\r\r\nch 0 0 1 0 \"\xEF\xBF\xBD\nch 0 0 1 0 \"\x95\xC7\rci 1 2 3\nch 0 0 1 0 \"\x95\n";
  struct CodePageCase {
    unsigned codePage;
    std::string_view bytes;
    std::vector<Found> want;
  };
  const CodePageCase cases[] = {
      {65001, kMixed, {{4, Kind::NotInCodePage, -1}, {6, Kind::NotInCodePage, -1}}},
      // 932 reads 壁, but neither U+FFFD's UTF-8 (EF BF is no character of it) nor a first
      // byte without its second.
      {932, kMixed, {{3, Kind::NotInCodePage, -1}, {6, Kind::NotInCodePage, -1}}},
      // A marked file is read by its mark, whatever the code page.
      {932, "\xEF\xBB\xBF" "ch 0 0 1 0 \"\xE5\xA3\x81\n", {}},
      // Past a NUL nothing is read, so nothing there is a finding.
      {65001, "lc1\n\0\x95\n"sv, {{2, Kind::Dropped, -1}}},
  };
  for (const CodePageCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)) + " in " +
                 std::to_string(c.codePage));
    ASSERT_TRUE(UseAnsiCodePage(c.codePage));
    const Checked got = CheckBytes(c.bytes);
    EXPECT_EQ(got.found, c.want);
  }
  UseAnsiCodePage(0);
  UseAnsiCodePage(65001);
  const Checked got = CheckBytes("ch 0 0 1 0 \"\x95\xC7\n");
  UseAnsiCodePage(0);
  ASSERT_EQ(got.findings.size(), 1u);
  EXPECT_EQ(got.texts[0], u"ch 0 0 1 0 \"\xFFFD\xFFFD");
  EXPECT_EQ(got.findings[0].reason,
            u"bytes that code page 65001 does not hold are read as U+FFFD (\xFFFD)");
}

TEST(ReadCheck, FileThatCannotBeRead) {
  const test_common::TempFolder folder;
  std::vector<Found> found;
  TJGdata d;
  EXPECT_FALSE(CheckTempFile(d, folder.Path(u"none.txt"),
                             [&](const ReadFinding& f) { found.push_back({f.line, f.kind, f.field}); }));
  EXPECT_EQ(found, (std::vector<Found>{{0, Kind::Unreadable, -1}}));
  found.clear();
  EXPECT_FALSE(CheckTempFile(d, folder.Path(u""),  // the folder itself
                             [&](const ReadFinding& f) { found.push_back({f.line, f.kind, f.field}); }));
  EXPECT_EQ(found, (std::vector<Found>{{0, Kind::Unreadable, -1}}));
}

// The start of the names a save of target gives its files beside it (".~save-T-"), seen on a
// save opened and dropped.
std::string SavePrefix(const std::u16string& target, const std::filesystem::path& folder) {
  platform::FileWriter file;
  EXPECT_TRUE(file.Open(target, platform::OnFailure::kKeepTarget));
  static const std::regex kTemp(R"((\.~save-[0-9a-f]{8}-)[0-9]+-[0-9]+\.tmp)");
  std::smatch parts;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (std::regex_match(name, parts, kTemp)) return parts[1].str();
  }
  ADD_FAILURE() << "no new file of the expected name";
  return "none";
}

TEST(ReadCheck, TornFileIsReportedWithItsRecoveryCopy) {
  // A save ended (killed) in the middle of its rewrite in place leaves the file torn and the
  // whole old content in a recovery copy beside it. The checking load names each such copy,
  // first, for the file as a whole; a running save's copy, another file's and a new file's
  // are none. The file itself is loaded as ever, and a missing one is still unreadable.
  struct Case {
    const char* name;
    std::vector<std::string> files;  // beside the target; "P" stands for the save prefix
    bool running = false;            // a save of the target is stalled in its rewrite
    bool target = true;
    std::vector<std::string> reported;
  };
  const Case cases[] = {
      {"no copy", {}, false, true, {}},
      {"a killed save's copy", {"P77-0.old"}, false, true, {"P77-0.old"}},
      {"two killed saves", {"P32-0.old", "P32-1.old"}, false, true, {"P32-0.old", "P32-1.old"}},
      {"the name deleted, the copy kept", {"P32-4.old"}, false, false, {"P32-4.old"}},
      {"a new file, another file's copy, a stray name",
       {"P77-0.tmp", ".~save-00000000-77-0.old", "P77-x.old", "P.old"}, false, true, {}},
      {"a save still running", {}, true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test_common::TempFolder folder;
    const std::u16string path = folder.Path(u"JWC_TEMP.TXT");
    const std::u16string other = folder.Path(u"other.txt");
    WriteBytes(path, "lc3\r\n");
    const std::string prefix = SavePrefix(path, folder.Folder());
    std::vector<std::u16string> copies;
    for (const std::string& file : c.files) {
      const std::string name = file[0] == 'P' ? prefix + file.substr(1) : file;
      WriteBytes((folder.Folder() / name).u16string(), "lc2\r\n");
    }
    for (const std::string& file : c.reported) {
      copies.push_back((folder.Folder() / (prefix + file.substr(1))).make_preferred().u16string());
    }
    std::promise<void> stalled, resume;
    std::shared_future<void> resumed = resume.get_future().share();
    std::future<bool> running;
    if (c.running) {
      std::error_code error;
      std::filesystem::create_hard_link(std::filesystem::path(path), std::filesystem::path(other), error);
      if (error) GTEST_SKIP() << "no hard links here";
      platform::testing::StallNextRewrite([&stalled, resumed] {
        stalled.set_value();
        resumed.wait();
      });
      running = std::async(std::launch::async, [&path] { return platform::WriteFileBytes(path, "lc4\r\n"); });
      ASSERT_EQ(stalled.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    }
    if (!c.target) std::filesystem::remove(std::filesystem::path(path));

    std::vector<Kind> kinds;
    std::vector<std::u16string> reasons;
    TJGdata d;
    const bool read = CheckTempFile(d, path, [&](const ReadFinding& f) {
      EXPECT_EQ(f.line, 0);
      kinds.push_back(f.kind);
      reasons.push_back(f.reason);
    });
    if (c.running) {
      resume.set_value();
      EXPECT_TRUE(running.get());
    }
    EXPECT_EQ(read, c.target);
    std::vector<Kind> want(c.reported.size(), Kind::Interrupted);
    if (!c.target) want.push_back(Kind::Unreadable);
    EXPECT_EQ(kinds, want);
    for (const std::u16string& copy : copies) {
      bool named = false;
      for (const std::u16string& reason : reasons) named = named || reason.find(copy) != std::u16string::npos;
      EXPECT_TRUE(named) << "the copy is not named";
    }
    if (c.target) {
      EXPECT_EQ(d.CurCol, 3);  // loaded as ever
    }
  }
}

}  // namespace
