// Arbitrary bytes read as the exchange file, then every stored entity written back through
// the output commands, the buffer saved with SaveTempFile and the saved file loaded again.
// The second load must find exactly one entity for every entity record written (unless a
// value next to the double limit overflows on the way back). Then the same store is
// re-emitted by S_EntAll and by S_EntAllp, saved and loaded again, twice: the same entities
// come back, in the order written (solids perhaps with fewer corners the first time), lines
// in groups only with their own group's lines, and the second time exactly as written.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "checks.h"
#include "entity_kinds.h"
#include "detail/platform.h"
#include "reemission_order.h"
#include "temp_folder.h"
#include "text_coding.h"

namespace {

std::u16string g_path;  // the saved file, in a folder of its own

void Attributes(TJGdata& d, const TJwwEntAttr& a) {
  d.S_LGrp(a.LGrp);
  d.S_Lay(a.Lay);
  d.S_Col(a.Col, 0);
  d.S_Ltp(a.Ltp, 0);
  d.S_Wid(a.Wid);
  d.S_Attr(a.Attr);
}

void TextAttributes(TJGdata& d, const TJwwEntText& t) {
  d.S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
  d.S_Mbs(t.cc);
  d.S_Font(t.fo);
}

// The attribute records this check writes before an entity: the solid colour for solids,
// the point colour for points and marks, the text attributes for texts, the others' own.
template <class R>
void Before(TJGdata& d, const R& r) {
  if constexpr (requires { r.Color; }) {
    d.S_SCol(r.Color);
  } else if constexpr (std::is_same_v<R, TJwwEntPnt> || std::is_same_v<R, TJwwEntMark>) {
    d.S_PCol(r.att.Col, 0);
  } else if constexpr (std::is_same_v<R, TJwwEntText>) {
    TextAttributes(d, r);
  } else if constexpr (std::is_same_v<R, TJwwEntDim>) {
    Attributes(d, r.lin.att);
    TextAttributes(d, r.txt);
  } else {
    Attributes(d, r.att);
  }
}

// Each kind's output command with the stored values: the check's own calls, kept apart
// from the re-emission's on purpose, so that the write-back it compares with stays independent.
void Command(TJGdata& d, entity_kind::Code, const TJwwEntLine& r) {
  d.S_Line(r.x1, r.y1, r.x2, r.y2);
}
void Command(TJGdata& d, entity_kind::Code, const TJwwEntCircle& r) {
  d.S_Circle(r.cx, r.cy, r.cr);
}
void Command(TJGdata& d, entity_kind::Code, const TJwwEntArc& r) {
  d.S_Arc(r.cx, r.cy, r.cr, r.sa, r.ea, r.he, r.ka);
}
void Command(TJGdata& d, entity_kind::Code, const TJwwEntText& r) {
  d.S_Text(r.no, r.x1, r.y1, r.x2, r.y2, r.st);
}
void Command(TJGdata& d, entity_kind::Code, const TJwwEntPnt& r) { d.S_Ten(r.px, r.py); }
void Command(TJGdata& d, entity_kind::Code, const TJwwEntMark& r) {
  d.S_Mark(r.px, r.py, r.bai, r.ang, r.cod);
}
void Command(TJGdata& d, entity_kind::Code, const TJwwEntDim& r) {
  d.S_Dim(r.lin.x1, r.lin.y1, r.lin.x2, r.lin.y2, r.txt.x1, r.txt.y1, r.txt.x2, r.txt.y2,
          r.txt.st);
}
void Command(TJGdata& d, entity_kind::Code, const TJwwEntSld2& r) {
  d.S_Solid2(r.x1, r.y1, r.x2, r.y2);
}
void Command(TJGdata& d, entity_kind::Code, const TJwwEntSld3& r) {
  d.S_Solid3(r.x1, r.y1, r.x2, r.y2, r.x3, r.y3);
}
void Command(TJGdata& d, entity_kind::Code, const TJwwEntSld4& r) {
  d.S_Solid4(r.x1, r.y1, r.x2, r.y2, r.x3, r.y3, r.x4, r.y4);
}
void Command(TJGdata& d, entity_kind::Code k, const TJwwEntSldC& r) {
  if (k == entity_kind::SolidC) return d.S_SolidC(r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.fl);
  d.S_SolidD(r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.fl);
}
void Command(TJGdata& d, entity_kind::Code k, const TJwwEntSldD& r) {
  if (k == entity_kind::SolidO) return d.S_SolidO(r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.ri);
  d.S_SolidG(r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.ri);
}

// Writes the store in arrival order; returns, for every EntNo entry, whether its entity
// record was written.
std::vector<bool> WriteBack(TJGdata& d) {
  d.S_Init();
  d.S_Area();
  std::vector<bool> written(static_cast<std::size_t>(d.EntN), false);
  for (int i = 0; i < d.EntN; ++i) {
    VisitEntity(d, d.EntNo[i], [&](entity_kind::Code kind, const auto& r) {
      if constexpr (!std::is_same_v<std::remove_cvref_t<decltype(r)>, TJwwEntBlk>) {
        Before(d, r);  // blocks have no output command
        const int before = d.t_MemN;
        Command(d, kind, r);
        written[static_cast<std::size_t>(i)] = d.t_MemN > before;
      }
    });
  }
  return written;
}

// Saves the buffer and loads the saved file into again; false when a value next to the
// double limit overflowed on the way back.
bool SaveAndLoad(TJGdata& d, TJGdata& again) {
  const std::u16string& path = g_path;
  fuzz_checks::Expect(d.SaveTempFile(path), "the save writes the file");
  bool overflowed = false;
  try {
    again.OpenTempFile(path);
  } catch (const FloatOverflowError&) {
    overflowed = true;
  }
  DeleteFileSafe(path);
  // Text in the ANSI code page is written with the mark when that code page is UTF-8.
  const bool marked = d.MojiCode || platform::AnsiCodePage() == 65001;
  fuzz_checks::Expect(again.MojiCode == marked, "the save keeps the encoding");
  fuzz_checks::ExpectConsistent(again);
  return !overflowed;
}

using Access = TJGdataTestAccess;
constexpr Access::EntOverrides kKeep{-1, -1, -1, -1, -1, -1, -1, -1};

// A record as the saved file gives it back: in the ANSI code page characters it cannot
// hold become '?', in UTF-8 lone surrogates become U+FFFD.
std::u16string AsSaved(const std::u16string& record, bool utf8) {
  if (std::all_of(record.begin(), record.end(), [](char16_t c) { return c < 0x80; })) {
    return record;
  }
  if (!utf8) return platform::AnsiToUtf16(platform::Utf16ToAnsi(record));
  std::string bytes;
  text_coding::AppendUtf8FromUtf16(record, bytes);
  std::u16string back;
  text_coding::AppendUtf16FromUtf8(bytes, back);
  return back;
}

// What the re-emission writes for entry i from a fresh output state (every attribute
// record of its kind and the entity record), as saved. The buffer is left as it was.
std::vector<std::u16string> RecordsOf(TJGdata& d, int i) {
  d.S_Init();
  const int mark = d.t_MemN;
  Access::SendEnt(d, d.EntNo[i], kKeep);
  std::vector<std::u16string> records;
  for (int k = mark; k < d.t_MemN; ++k) records.push_back(AsSaved(d.t_Mem[k], d.MojiCode));
  d.t_MemN = mark;
  return records;
}

// How many corners a solid given by its corners has (2, 3 or 4); 0 for every other kind.
int CornersOf(int kind) {
  switch (kind) {
    case entity_kind::Solid2:
      return 2;
    case entity_kind::Solid3:
      return 3;
    case entity_kind::Solid4:
      return 4;
    default:
      return 0;
  }
}

// One round: the store of d re-emitted by S_EntAll (or S_EntAllp), saved and loaded into
// back. It holds the entities written, in the order written; lines in groups come back only
// with the other lines of their own group (S_EntAllp). In the first round (exact false) a
// solid may come back with fewer corners: the writer takes corners closer than its tolerance
// as one, and the file's 15 digits may bring corners closer than they were. Rounded values
// may also cross the writer's tolerances, so the first round's records are not compared.
// From the second round on the store holds only values read from text, which write as that
// same text: every entity comes back as it was and is written again exactly as before.
// False when a value next to the double limit overflowed on the way back.
bool ExpectRound(TJGdata& d, const std::vector<bool>& written, bool grouped, bool exact,
                 TJGdata& back) {
  d.StopJwwGaibu();
  d.S_Init();
  if (grouped) {
    d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
  } else {
    d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
  }
  if (!SaveAndLoad(d, back)) return false;
  // The host's values that the output commands fall back on are the first file's.
  back.WidF = d.WidF;
  back.CurWid = d.CurWid;
  back.CurMjs = d.CurMjs;
  back.CurMjsW = d.CurMjsW;
  back.CurMjsH = d.CurMjsH;
  back.CurMjsD = d.CurMjsD;
  back.CurMjsC = d.CurMjsC;
  back.CurFont = d.CurFont;
  std::vector<int> order;
  for (const test_common::Emitted& e :
       test_common::ReemissionOrder(d, grouped, [&](int i) { return written[i]; }))
    order.push_back(e.entry);
  fuzz_checks::Expect(back.EntN == static_cast<int>(order.size()),
                      "every re-emitted entity reads back");
  std::map<int, int> groupOf, readAs;  // group read back -> group written, and back
  for (int k = 0; k < back.EntN; ++k) {
    const TJwwEntNo& now = back.EntNo[k];
    const TJwwEntNo& before = d.EntNo[order[k]];
    const bool fewerCorners = !exact && CornersOf(now.yn) > 0 && CornersOf(before.yn) > 0 &&
                              CornersOf(now.yn) < CornersOf(before.yn);
    fuzz_checks::Expect(now.yn == before.yn || fewerCorners,
                        "re-emitted entities read back in the order written");
    if (exact) {
      fuzz_checks::Expect(RecordsOf(back, k) == RecordsOf(d, order[k]),
                          "a re-emitted entity reads back as it was written");
    }
    if (now.yn != entity_kind::Line || back.EntLine[now.no].CrvNo <= 0) continue;
    const int curve = back.EntLine[now.no].CrvNo, was = d.EntLine[before.no].CrvNo;
    fuzz_checks::Expect(grouped && was > 0, "only lines of groups read back in groups");
    fuzz_checks::Expect(groupOf.emplace(curve, was).first->second == was &&
                            readAs.emplace(was, curve).first->second == curve,
                        "a group reads back with the lines of one group only");
  }
  return true;
}

// Two rounds of re-emission from the store read: the first keeps the entities and their
// order, the second (from what the first saved) gives back exactly what it wrote.
void ExpectReemitted(TJGdata& d, const std::vector<bool>& written, bool grouped) {
  TJGdata once;
  if (!ExpectRound(d, written, grouped, false, once)) return;
  const std::vector<bool> writtenAgain = WriteBack(once);
  TJGdata twice;
  ExpectRound(once, writtenAgain, grouped, true, twice);
}

// Overrides from the input's first bytes: keep values, table ends, colour 10 and extremes.
Access::EntOverrides OverridesFrom(const std::uint8_t* data, std::size_t size) {
  constexpr int kValues[] = {-1, 0, 10, 15, 16, -2, INT_MIN, INT_MAX};
  int a[8];
  for (std::size_t i = 0; i < 8; ++i) a[i] = kValues[i < size ? data[i] % 8 : 0];
  return {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_checks::ChooseCodePage();
  static const test_common::TempFolder folder;
  g_path = folder.Path(u"JWC_TEMP.TXT");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TJGdata d;
  fuzz_checks::Load(d, std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz_checks::ExpectConsistent(d);
  const std::vector<bool> written = WriteBack(d);

  TJGdata again;
  if (SaveAndLoad(d, again)) {
    fuzz_checks::Expect(again.EntN == std::count(written.begin(), written.end(), true),
                        "every written entity reads back");
  }

  ExpectReemitted(d, written, false);
  ExpectReemitted(d, written, true);
  // Any overrides: nothing to compare, but nothing may go wrong either.
  const Access::EntOverrides o = OverridesFrom(data, size);
  d.S_EntAll(o.a1, o.a2, o.a3, o.a4, o.a5, o.a6, o.a7, o.a8);
  d.S_EntAllp(o.a1, o.a2, o.a3, o.a4, o.a5, o.a6, o.a7, o.a8);
  return 0;
}
