// Loads an exchange file with TJGdata::OpenTempFile, the way the rectangle tool does, and
// prints how long the load took (wall and process CPU time, measured inside the process),
// the count of every entity list and a checksum over the loaded values, so that nothing
// can be optimised away.
//
//   reader_load FILE
//
// The ANSI code page comes from LC_ALL as usual: run it under LC_ALL=ja_JP.SJIS for a
// file without a byte-order mark written in code page 932.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "JwwGaibu.h"

namespace {

// File names reach the library as UTF-16; on POSIX it turns them back into UTF-8.
std::u16string FromUtf8(const std::string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    i += 1 + extra;
    if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

double Sum(const TJwwEntAttr& a) {
  return a.IPNo + a.LGrp + a.Lay + a.Col + a.Ltp + a.Wid + a.Attr;
}

double Checksum(const TJGdata& d) {
  double s = 0.0;
  for (int i = 0; i < d.EntN; ++i) s += d.EntNo[i].yn * 3.0 + d.EntNo[i].no;
  for (int i = 0; i < d.EntLineN; ++i) {
    const auto& r = d.EntLine[i];
    s += Sum(r.att) + r.CrvNo + r.x1 + r.y1 + r.x2 + r.y2;
  }
  for (int i = 0; i < d.EntCircN; ++i) s += d.EntCirc[i].cx + d.EntCirc[i].cr;
  for (int i = 0; i < d.EntArcN; ++i) s += d.EntArc[i].cx + d.EntArc[i].ea + d.EntArc[i].ka;
  for (int i = 0; i < d.EntTextN; ++i) {
    const auto& t = d.EntText[i];
    s += Sum(t.att) + t.no + t.cc + t.cn + t.mw + t.x1 + t.y2;
    s += static_cast<double>(t.st.size() + t.fo.size());
    if (!t.st.empty()) s += t.st.back();
  }
  for (int i = 0; i < d.EntPntN; ++i) s += d.EntPnt[i].px;
  for (int i = 0; i < d.EntMarkN; ++i) s += d.EntMark[i].bai + d.EntMark[i].cod;
  for (int i = 0; i < d.EntDimN; ++i) s += d.EntDim[i].lin.x2 + d.EntDim[i].txt.st.size();
  for (int i = 0; i < d.EntBlkN; ++i) s += d.EntBlk[i].px + d.EntBlk[i].nam.size();
  for (int i = 0; i < d.EntSld2N; ++i) s += d.EntSld2[i].Color + d.EntSld2[i].y2;
  for (int i = 0; i < d.EntSld3N; ++i) s += d.EntSld3[i].y3;
  for (int i = 0; i < d.EntSld4N; ++i) s += d.EntSld4[i].y4;
  for (int i = 0; i < d.EntSldCN; ++i) s += d.EntSldC[i].da + d.EntSldC[i].fl;
  for (int i = 0; i < d.EntSldEN; ++i) s += d.EntSldE[i].da + d.EntSldE[i].fl;
  for (int i = 0; i < d.EntSldON; ++i) s += d.EntSldO[i].ri;
  for (int i = 0; i < d.EntSldGN; ++i) s += d.EntSldG[i].ri;
  for (int i = 1; i <= 99 && i < static_cast<int>(d.IPoints.size()); ++i) s += d.IPoints[i].x;
  s += d.CurLGrp + d.CurLay + d.CurCol + d.CurLtp + d.CurWid + d.CurMjs + d.ZumenFile.size();
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  std::u16string path = FromUtf8(argv[1]);
  TJGdata d;
  const char* outcome = "read";
  const std::clock_t c0 = std::clock();
  auto t0 = std::chrono::steady_clock::now();
  try {
    d.OpenTempFile(path);
  } catch (const FloatOverflowError&) {
    outcome = "overflow";
  }
  auto t1 = std::chrono::steady_clock::now();
  const std::clock_t c1 = std::clock();

  std::printf("seconds=%.6f\ncpu_seconds=%.6f\noutcome=%s\nmojicode=%d\n",
              std::chrono::duration<double>(t1 - t0).count(),
              static_cast<double>(c1 - c0) / CLOCKS_PER_SEC, outcome, d.MojiCode ? 1 : 0);
  const struct {
    const char* key;
    int n;
  } counts[] = {
      {"line", d.EntLineN}, {"circle", d.EntCircN}, {"arc", d.EntArcN},   {"text", d.EntTextN},
      {"point", d.EntPntN}, {"mark", d.EntMarkN},   {"dim", d.EntDimN},   {"block", d.EntBlkN},
      {"sld2", d.EntSld2N}, {"sld3", d.EntSld3N},   {"sld4", d.EntSld4N}, {"sldc", d.EntSldCN},
      {"slde", d.EntSldEN}, {"sldo", d.EntSldON},   {"sldg", d.EntSldGN}, {"entities", d.EntN}};
  for (const auto& c : counts) std::printf("%s=%d\n", c.key, c.n);
  std::printf("checksum=%.17g\n", Checksum(d));
  return 0;
}
