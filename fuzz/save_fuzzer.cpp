// Arbitrary bytes read as the exchange file, then every stored entity written back through
// the output commands, the buffer saved with SaveTempFile and the saved file loaded again.
// The second load must find exactly one entity for every entity record written (unless a
// value next to the double limit overflows on the way back).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "checks.h"

namespace {

std::string g_path;

// One entity command; counts it when it appended anything to the buffer.
template <class Emit>
void Entity(TJGdata& d, int& written, Emit emit) {
  const int before = d.t_MemN;
  emit();
  if (d.t_MemN > before) ++written;
}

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

// Writes the store in arrival order; returns the number of entity records written.
int WriteBack(TJGdata& d) {
  d.S_Init();
  d.S_Area();
  int n = 0;
  for (int i = 0; i < d.EntN; ++i) {
    const int k = d.EntNo[i].no;
    switch (d.EntNo[i].yn) {
      case entity_kind::Line: {
        const auto& r = d.EntLine[k];
        Attributes(d, r.att);
        Entity(d, n, [&] { d.S_Line(r.x1, r.y1, r.x2, r.y2); });
        break;
      }
      case entity_kind::Circle: {
        const auto& r = d.EntCirc[k];
        Attributes(d, r.att);
        Entity(d, n, [&] { d.S_Circle(r.cx, r.cy, r.cr); });
        break;
      }
      case entity_kind::Arc: {
        const auto& r = d.EntArc[k];
        Attributes(d, r.att);
        Entity(d, n, [&] { d.S_Arc(r.cx, r.cy, r.cr, r.sa, r.ea, r.he, r.ka); });
        break;
      }
      case entity_kind::Text: {
        const auto& r = d.EntText[k];
        TextAttributes(d, r);
        Entity(d, n, [&] { d.S_Text(r.no, r.x1, r.y1, r.x2, r.y2, r.st); });
        break;
      }
      case entity_kind::Point: {
        const auto& r = d.EntPnt[k];
        d.S_PCol(r.att.Col, 0);
        Entity(d, n, [&] { d.S_Ten(r.px, r.py); });
        break;
      }
      case entity_kind::Mark: {
        const auto& r = d.EntMark[k];
        d.S_PCol(r.att.Col, 0);
        Entity(d, n, [&] { d.S_Mark(r.px, r.py, r.bai, r.ang, r.cod); });
        break;
      }
      case entity_kind::Dimension: {
        const auto& r = d.EntDim[k];
        Attributes(d, r.lin.att);
        TextAttributes(d, r.txt);
        Entity(d, n, [&] {
          d.S_Dim(r.lin.x1, r.lin.y1, r.lin.x2, r.lin.y2, r.txt.x1, r.txt.y1, r.txt.x2, r.txt.y2,
                  r.txt.st);
        });
        break;
      }
      case entity_kind::Solid2: {
        const auto& r = d.EntSld2[k];
        d.S_SCol(r.Color);
        Entity(d, n, [&] { d.S_Solid2(r.x1, r.y1, r.x2, r.y2); });
        break;
      }
      case entity_kind::Solid3: {
        const auto& r = d.EntSld3[k];
        d.S_SCol(r.Color);
        Entity(d, n, [&] { d.S_Solid3(r.x1, r.y1, r.x2, r.y2, r.x3, r.y3); });
        break;
      }
      case entity_kind::Solid4: {
        const auto& r = d.EntSld4[k];
        d.S_SCol(r.Color);
        Entity(d, n, [&] { d.S_Solid4(r.x1, r.y1, r.x2, r.y2, r.x3, r.y3, r.x4, r.y4); });
        break;
      }
      case entity_kind::SolidC: {
        const auto& r = d.EntSldC[k];
        d.S_SCol(r.Color);
        Entity(d, n, [&] { d.S_SolidC(r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.fl); });
        break;
      }
      case entity_kind::SolidE: {
        const auto& r = d.EntSldE[k];
        d.S_SCol(r.Color);
        Entity(d, n, [&] { d.S_SolidD(r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.fl); });
        break;
      }
      case entity_kind::SolidO: {
        const auto& r = d.EntSldO[k];
        d.S_SCol(r.Color);
        Entity(d, n, [&] { d.S_SolidO(r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.ri); });
        break;
      }
      case entity_kind::SolidG: {
        const auto& r = d.EntSldG[k];
        d.S_SCol(r.Color);
        Entity(d, n, [&] { d.S_SolidG(r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.ri); });
        break;
      }
      default:  // blocks have no output command
        break;
    }
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_checks::ChooseCodePage();
  const char* tmp = std::getenv("TMPDIR");
  g_path = std::string(tmp && *tmp ? tmp : "/tmp") + "/exchange-save-fuzzer-" +
           std::to_string(getpid()) + ".txt";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TJGdata d;
  fuzz_checks::Load(d, std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz_checks::ExpectConsistent(d);
  const int written = WriteBack(d);

  const std::u16string path(g_path.begin(), g_path.end());
  fuzz_checks::Expect(d.SaveTempFile(path), "the save writes the file");
  TJGdata again;
  bool overflowed = false;
  try {
    again.OpenTempFile(path);
  } catch (const FloatOverflowError&) {
    overflowed = true;
  }
  std::remove(g_path.c_str());
  fuzz_checks::Expect(again.MojiCode == d.MojiCode, "the save keeps the encoding");
  fuzz_checks::ExpectConsistent(again);
  if (!overflowed) fuzz_checks::Expect(again.EntN == written, "every written entity reads back");
  return 0;
}
