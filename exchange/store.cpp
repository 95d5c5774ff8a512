// The exchange object's defaults and lifetime, the entity sequence, the output buffer and
// the colour and line-type numbering.
#include <array>
#include <utility>

#include "JwwGaibu.h"
#include "entity_kinds.h"
#include "store.h"

namespace {

template <class T>
void Release(std::vector<T>& v) {
  std::vector<T>().swap(v);
}

struct RgbEntry {
  int number;
  int r, g, b;
};

// Colour numbers with a fixed RGB value; every other number has none.
constexpr std::array<RgbEntry, 25> kColours = {{
    {1, 0, 192, 192},     {2, 0, 0, 0},       {3, 0, 192, 0},      {4, 192, 192, 0},
    {5, 192, 0, 192},     {6, 0, 0, 255},     {7, 0, 128, 128},    {8, 255, 0, 128},
    {9, 255, 128, 255},   {101, 0, 0, 0},     {102, 255, 0, 0},    {103, 0, 255, 0},
    {104, 0, 0, 255},     {105, 255, 255, 0}, {106, 255, 0, 255},  {107, 0, 255, 255},
    {108, 0, 0, 0},       {109, 192, 0, 128}, {110, 192, 128, 64}, {111, 255, 128, 0},
    {112, 128, 192, 128}, {113, 0, 128, 255}, {114, 128, 64, 255}, {115, 192, 192, 192},
    {116, 128, 128, 128},
}};

// number + offset with the wrap-around of 32-bit arithmetic (no overflow fault).
int AddWrapping(int number, int offset) {
  return static_cast<int>(static_cast<unsigned>(number) + static_cast<unsigned>(offset));
}

}  // namespace

TJGdata::TJGdata() { DataInit(); }

TJGdata::~TJGdata() { DataFree(); }

void TJGdata::DataInit() {
  // The output state's defaults (flags armed, attributes, text type, font, point and
  // solid colour) are the ones S_Init sets; the reading state follows.
  S_Init();
  w_IPNo = 0;
  w_Attr = 0;
  w_CrvNo = 0;
  w_CrvFl = false;
  w_DimFl = false;

  MojiCode = false;
  Jikukaku = 0.0;
  ZumenFile.clear();
  LGrpScale.fill(1.0);
  ZumenXsize = 1189.0;
  ZumenYsize = 841.0;
  Mojisyu[0] = TJwwMojisyu{};
  for (int k = 1; k <= 10; ++k) Mojisyu[k] = TJwwMojisyu{3.0, 3.0, 0.0, 2};
  // RGB keeps its values.
  Zusun = false;
  AreaX1 = AreaY1 = AreaX2 = AreaY2 = 0.0;
  CurLGrp = 0;
  CurLay = 0;
  CurCol = 1;
  CurLtp = 1;
  CurWid = 0;
  CurMjs = 1;
  CurMjsW = 2.0;
  CurMjsH = 2.0;
  CurMjsD = 0.0;
  CurMjsC = 1;
  CurFont.clear();
  IPoints.assign(100, TJwwIndPoint{});
  IPointN = 0;
  WidF = false;
  LGrpStat.assign(16, 0);
  LGrpName.assign(16, std::u16string());
  LayStat.assign(256, 0);
  LayName.assign(256, std::u16string());

  EntN = 0;
  Release(EntNo);
  ForEachKind([this](auto kind) {
    this->*decltype(kind)::count = 0;
    Release(this->*decltype(kind)::list);
  });
  EntSunLine = TJwwEntLine{};
  EntSunLine.att.Col = 1;
  EntSunLine.att.Ltp = 1;
  EntSunLine.x2 = 1.0;
  t_MemN = 0;
  Release(t_Mem);
  t_PLineN = 0;
  Release(t_PLine);
  aCol = 0;
  aSCol = 0;
}

void TJGdata::DataFree() {
  Release(LGrpStat);
  Release(LGrpName);
  Release(LayStat);
  Release(LayName);
  Release(IPoints);
  Release(EntNo);
  ForEachKind([this](auto kind) { Release(this->*decltype(kind)::list); });
  Release(t_Mem);
  Release(t_PLine);
}

void TJGdata::StopJwwGaibu() {
  t_MemN = 0;
  Release(t_Mem);
}

void TJGdata::CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) { a1 = a2; }

void TJGdata::SendMem(const std::u16string& s) { exchange_detail::GrowAppend(t_Mem, t_MemN) = s; }

void TJGdata::SendMem(std::u16string&& s) {
  exchange_detail::GrowAppend(t_Mem, t_MemN) = std::move(s);
}

void TJGdata::AddEntNo(int kind, int position) {
  exchange_detail::GrowAppend(EntNo, EntN) = TJwwEntNo{kind, position};
}

void TJGdata::GetCurAttr(TJwwEntAttr& att) {
  att.IPNo = w_IPNo;
  att.LGrp = w_LGrp;
  att.Lay = w_Lay;
  att.Col = w_Col;
  att.Ltp = w_Ltp;
  att.Wid = w_Wid;
  att.Attr = w_Attr;
}

int TJGdata::MapColNo(int number) {
  if (number <= 0) return CurCol;
  if (number <= 9) return number;
  return AddWrapping(number, 91);  // 10 -> 101, 25 -> 116
}

int TJGdata::MapLtpNo(int number) {
  if (number <= 0) return CurLtp;
  if (number <= 9) return number;
  if (number <= 18) return number + 1;  // 10 -> 11, 18 -> 19
  return AddWrapping(number, 12);       // 19 -> 31
}

int TJGdata::ColNoToRGB(int number) {
  for (const RgbEntry& c : kColours) {
    if (c.number == number) return MakeRGB(c.r, c.g, c.b);
  }
  return 0;
}
