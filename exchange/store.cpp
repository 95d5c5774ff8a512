// The exchange object's defaults and lifetime, the entity sequence and the output buffer.
#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "JwwGaibu.h"
#include "detail/default_attributes.h"
#include "detail/growth_rule.h"
#include "entity_kinds.h"

namespace {

// Swapping with an empty temporary gives the storage back at once, where clear() would keep the
// capacity.
template <class T>
void Release(std::vector<T>& v) {
  std::vector<T>().swap(v);
}
void Release(std::u16string& s) { std::u16string().swap(s); }

}  // namespace

TJGdata::TJGdata() { DataInit(); }

TJGdata::~TJGdata() { DataFree(); }

// Also works on an object already in use: the entity and output lists are released and their
// counts go to zero together, so the next append starts at the first element.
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
  const exchange_detail::Attributes& a = exchange_detail::kDefaultAttributes;
  CurLGrp = a.lgrp;
  CurLay = a.lay;
  CurCol = a.col;
  CurLtp = a.ltp;
  CurWid = a.wid;
  CurMjs = a.mjs;
  CurMjsW = a.mjsW;
  CurMjsH = a.mjsH;
  CurMjsD = a.mjsD;
  CurMjsC = a.mjsC;
  CurFont.clear();
  IPoints.assign(100, TJwwIndPoint{});
  IPointN = 0;
  WidF = false;
  LGrpStat.assign(16, 0);
  LGrpName.assign(16, std::u16string());
  // 256 entries: 16 layers in each of the 16 layer groups.
  LayStat.assign(256, 0);
  LayName.assign(256, std::u16string());

  EntN = 0;
  Release(EntNo);
  // The argument is only a tag; its type carries the member pointers that pick the kind's count
  // and list.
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

// Counts such as EntN and t_MemN keep their values, so a later walk must also be bounded by the
// vector's size.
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

// Drops the output gathered so far; the stored entities stay.
void TJGdata::StopJwwGaibu() {
  t_MemN = 0;
  Release(t_Mem);
}

void TJGdata::CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) { a1 = a2; }

void TJGdata::SendMem(const std::u16string& s) { exchange_detail::GrowAppend(t_Mem, t_MemN) = s; }

void TJGdata::SendMem(std::u16string&& s) {
  exchange_detail::GrowAppend(t_Mem, t_MemN) = std::move(s);
}

// Cuts the output back to its first count entries; a negative count, or one not below t_MemN,
// changes nothing. With t_MemN 7 and count 5, entries 5 and 6 are emptied, because GrowAppend
// hands out a slot inside the existing storage without clearing it.
void TJGdata::TakeBackMem(int count) {
  if (count < 0 || count >= t_MemN) return;
  const auto from = static_cast<std::size_t>(count);
  const std::size_t to = std::min(t_Mem.size(), static_cast<std::size_t>(t_MemN));
  for (std::size_t i = from; i < to; ++i) Release(t_Mem[i]);
  t_MemN = count;
  // The min keeps this from enlarging storage that is already shorter.
  t_Mem.resize(std::min(t_Mem.size(), exchange_detail::GrowthLength(from)));
}

// The order of these calls is the arrival order that re-emission follows.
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
