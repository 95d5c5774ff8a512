// Re-emission of the whole entity store: every stored entity written back through the
// output commands, in arrival order, each preceded by the attribute records its kind has
// (the commands suppress what the host has already been told). S_EntAllp moves the lines
// of each polyline group together between "pl" and "#".
#include <algorithm>
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "entity_kinds.h"
#include "detail/record_keywords.h"
#include "detail/reemission.h"

namespace exchange_detail {
namespace {

/// The value -1 of an override keeps the stored value.
int Keep(int override, int stored) { return override == -1 ? stored : override; }

/// Layer group and layer overrides apply only when they name a table entry.
int KeepOutsideTable(int override, int stored) {
  return override >= 0 && override <= 15 ? override : stored;
}

/// The Escape key is polled before every hundredth entity of a walk.
bool EscapeAt(int i) { return i % 100 == 0 && EscapePressed(); }

// The steps the kinds share, each with its override.

/// Layer group (a1 when 0..15) and layer (a2 when 0..15).
void SendPlacing(TJGdata& d, const TJwwEntAttr& att, const EntOverrides& o) {
  d.S_LGrp(KeepOutsideTable(o.a1, att.LGrp));
  d.S_Lay(KeepOutsideTable(o.a2, att.Lay));
}

/// Colour (a3), line type (a4) and width (a5) of a line, circle, arc or dimension line.
void SendLineLook(TJGdata& d, const TJwwEntAttr& att, const EntOverrides& o) {
  d.S_Col(Keep(o.a3, att.Col), 0);
  d.S_Ltp(Keep(o.a4, att.Ltp), 0);
  d.S_Wid(Keep(o.a5, att.Wid));
}

/// Text type, "cc" value (a7) and font of a text or dimension text; a6 other than -1 writes
/// the free text type in colour a6 with the stored sizes.
void SendTextLook(TJGdata& d, const TJwwEntText& t, const EntOverrides& o) {
  if (o.a6 == -1) {
    d.S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
  } else {
    d.S_Mjs(0, t.mw, t.mh, t.md, o.a6, 0);  // the stored sizes as a free type in colour a6
  }
  d.S_Mbs(Keep(o.a7, t.cc));
  d.S_Font(t.fo);
}

/// What precedes a point or mark: placing, point colour (a3), width (a5).
void SendPointSteps(TJGdata& d, const TJwwEntAttr& att, const EntOverrides& o) {
  SendPlacing(d, att, o);
  d.S_PCol(Keep(o.a3, att.Col), 0);
  d.S_Wid(Keep(o.a5, att.Wid));
}

/// What precedes a solid: placing; the solid colour (a3 -1 keeps the stored one, colour 10
/// meaning the RGB value color; a3 10 writes the RGB value a8; any other a3 that colour
/// number); the width (a5) for the kinds that have one.
void SendSolidSteps(TJGdata& d, const TJwwEntAttr& att, int color, bool withWidth,
                    const EntOverrides& o) {
  SendPlacing(d, att, o);
  if (o.a3 == -1 && att.Col == 10) {
    d.S_SCol(color);
  } else if (o.a3 == -1) {
    d.S_Col(att.Col, 0);
  } else if (o.a3 == 10) {
    d.S_SCol(o.a8);
  } else {
    d.S_Col(o.a3, 0);
  }
  if (withWidth) d.S_Wid(Keep(o.a5, att.Wid));
}

// What precedes each kind's attribute bits, by its stored struct (the kinds that share one
// differ by the kind code).

void SendLineSteps(TJGdata& d, const TJwwEntAttr& att, const EntOverrides& o) {
  SendPlacing(d, att, o);
  SendLineLook(d, att, o);
}
void SendSteps(TJGdata& d, entity_kind::Code, const TJwwEntLine& r, const EntOverrides& o) {
  SendLineSteps(d, r.att, o);
}
void SendSteps(TJGdata& d, entity_kind::Code, const TJwwEntCircle& r, const EntOverrides& o) {
  SendLineSteps(d, r.att, o);
}
void SendSteps(TJGdata& d, entity_kind::Code, const TJwwEntArc& r, const EntOverrides& o) {
  SendLineSteps(d, r.att, o);
}
void SendSteps(TJGdata& d, entity_kind::Code, const TJwwEntText& r, const EntOverrides& o) {
  SendPlacing(d, r.att, o);
  SendTextLook(d, r, o);
}
void SendSteps(TJGdata& d, entity_kind::Code, const TJwwEntPnt& r, const EntOverrides& o) {
  SendPointSteps(d, r.att, o);
}
void SendSteps(TJGdata& d, entity_kind::Code, const TJwwEntMark& r, const EntOverrides& o) {
  SendPointSteps(d, r.att, o);
}
/// Placing from the dimension, colour, line type and width from its line, the text steps
/// from its text.
void SendSteps(TJGdata& d, entity_kind::Code, const TJwwEntDim& r, const EntOverrides& o) {
  SendPlacing(d, r.att, o);
  SendLineLook(d, r.lin.att, o);
  SendTextLook(d, r.txt, o);
}
void SendSteps(TJGdata& d, entity_kind::Code, const TJwwEntSld2& r, const EntOverrides& o) {
  SendSolidSteps(d, r.att, r.Color, true, o);
}
void SendSteps(TJGdata& d, entity_kind::Code, const TJwwEntSld3& r, const EntOverrides& o) {
  SendSolidSteps(d, r.att, r.Color, false, o);
}
void SendSteps(TJGdata& d, entity_kind::Code, const TJwwEntSld4& r, const EntOverrides& o) {
  SendSolidSteps(d, r.att, r.Color, false, o);
}
void SendSteps(TJGdata& d, entity_kind::Code, const TJwwEntSldD& r, const EntOverrides& o) {
  SendSolidSteps(d, r.att, r.Color, false, o);
}
void SendSteps(TJGdata& d, entity_kind::Code kind, const TJwwEntSldC& r, const EntOverrides& o) {
  SendSolidSteps(d, r.att, r.Color, kind == entity_kind::SolidE, o);  // "se" has a width
}

/// The attribute bits written before an entity. A dimension built here carries them on
/// itself and on its line alike; one read from the exchange file has them on its line only
/// (the line record consumes them). Both are written, so that a read dimension keeps them
/// when it is handed back.
template <class R>
int BitsOf(const R& r) {
  return r.att.Attr;
}
int BitsOf(const TJwwEntDim& r) { return r.att.Attr | r.lin.att.Attr; }

// The entity command of each kind, with the stored values in record order.

void SendRecord(TJGdata& d, entity_kind::Code, const TJwwEntLine& r) {
  d.S_Line(r.x1, r.y1, r.x2, r.y2);
}
void SendRecord(TJGdata& d, entity_kind::Code, const TJwwEntCircle& r) {
  d.S_Circle(r.cx, r.cy, r.cr);
}
void SendRecord(TJGdata& d, entity_kind::Code, const TJwwEntArc& r) {
  d.S_Arc(r.cx, r.cy, r.cr, r.sa, r.ea, r.he, r.ka);
}
void SendRecord(TJGdata& d, entity_kind::Code, const TJwwEntText& r) {
  d.S_Text(r.no, r.x1, r.y1, r.x2, r.y2, r.st);
}
void SendRecord(TJGdata& d, entity_kind::Code, const TJwwEntPnt& r) { d.S_Ten(r.px, r.py); }
void SendRecord(TJGdata& d, entity_kind::Code, const TJwwEntMark& r) {
  d.S_Mark(r.px, r.py, r.bai, r.ang, r.cod);
}
void SendRecord(TJGdata& d, entity_kind::Code, const TJwwEntDim& r) {
  d.S_Dim(r.lin.x1, r.lin.y1, r.lin.x2, r.lin.y2, r.txt.x1, r.txt.y1, r.txt.x2, r.txt.y2, r.txt.st);
}
void SendRecord(TJGdata& d, entity_kind::Code, const TJwwEntSld2& r) {
  d.S_Solid2(r.x1, r.y1, r.x2, r.y2);
}
void SendRecord(TJGdata& d, entity_kind::Code, const TJwwEntSld3& r) {
  d.S_Solid3(r.x1, r.y1, r.x2, r.y2, r.x3, r.y3);
}
void SendRecord(TJGdata& d, entity_kind::Code, const TJwwEntSld4& r) {
  d.S_Solid4(r.x1, r.y1, r.x2, r.y2, r.x3, r.y3, r.x4, r.y4);
}
void SendRecord(TJGdata& d, entity_kind::Code kind, const TJwwEntSldC& r) {
  if (kind == entity_kind::SolidC) {
    d.S_SolidC(r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.fl);
  } else {
    d.S_SolidD(r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.fl);
  }
}
void SendRecord(TJGdata& d, entity_kind::Code kind, const TJwwEntSldD& r) {
  if (kind == entity_kind::SolidO) {
    d.S_SolidO(r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.ri);
  } else {
    d.S_SolidG(r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.ri);
  }
}

}  // namespace

/// The bits belong to that entity alone: when its command writes nothing (for values it
/// rejects, such as a degenerate line the host handed over), they are taken back, since the
/// host would give them to whatever entity record comes next. The other attribute records
/// stay: they only say what is in force, and the output state counts them as sent.
template <class Command>
void Reemission::WithBits(TJGdata& d, int attr, Command entity) {
  const int mark = d.t_MemN;
  d.S_Attr(attr);
  const int withBits = d.t_MemN;
  entity();
  if (d.t_MemN == withBits) d.TakeBackMem(mark);
}

void Reemission::SendEnt(TJGdata& d, const TJwwEntNo& entry, const EntOverrides& o) {
  VisitEntity(d, entry, [&](entity_kind::Code kind, const auto& r) {
    using Record = std::remove_cvref_t<decltype(r)>;
    if constexpr (!std::is_same_v<Record, TJwwEntBlk>) {  // block references are not written
      SendSteps(d, kind, r, o);
      WithBits(d, BitsOf(r), [&] { SendRecord(d, kind, r); });
    }
  });
}

void Reemission::SendEntLineP(TJGdata& d, const TJwwEntLine& r, const EntOverrides& o,
                              bool anotherFollows, int& group) {
  SendPlacing(d, r.att, o);
  SendLineLook(d, r.att, o);
  if (r.CrvNo > 0 && r.CrvNo != group) {  // "pl" before the attribute bits
    d.S_PLineStart();
    group = r.CrvNo;
  }
  WithBits(d, r.att.Attr, [&] { d.S_Line(r.x1, r.y1, r.x2, r.y2); });
  if (group > 0 && anotherFollows) return;
  if (group > 0) d.S_PLineEnd();
  group = 0;
}

/// A line of a polyline group, met in the first pass of S_EntAllp: its group, its place in
/// EntNo and its record.
struct GroupedLine {
  int group;
  int entry;
  const TJwwEntLine* line;
  bool operator<(const GroupedLine& other) const {
    return group != other.group ? group < other.group : entry < other.entry;
  }
};

}  // namespace exchange_detail

using exchange_detail::EntOverrides;

void TJGdata::S_EntAll(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
  const EntOverrides o{a1, a2, a3, a4, a5, a6, a7, a8};
  if (Zusun) SendMem(std::u16string(exchange_detail::keyword::kZusun));
  // Bounded by the storage too: DataFree releases it and leaves the count.
  const int n = std::min(EntN, static_cast<int>(EntNo.size()));
  for (int i = 0; i < n; ++i) {
    if (exchange_detail::EscapeAt(i)) {
      StopJwwGaibu();
      break;
    }
    exchange_detail::Reemission::SendEnt(*this, EntNo[static_cast<std::size_t>(i)], o);
  }
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
}

void TJGdata::S_EntAllp(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
  const EntOverrides o{a1, a2, a3, a4, a5, a6, a7, a8};
  if (Zusun) SendMem(std::u16string(exchange_detail::keyword::kZusun));
  int group = 0;  // the group being written, 0 for none
  bool escaped = false;

  // First pass: everything but the lines of groups, which are only gathered.
  std::vector<exchange_detail::GroupedLine> grouped;
  const int n = std::min(EntN, static_cast<int>(EntNo.size()));
  for (int i = 0; i < n; ++i) {
    if (exchange_detail::EscapeAt(i)) {
      escaped = true;
      break;
    }
    const TJwwEntNo& e = EntNo[static_cast<std::size_t>(i)];
    if (e.yn != entity_kind::Line) {
      exchange_detail::Reemission::SendEnt(*this, e, o);
    } else if (const TJwwEntLine* r = EntityAt<entity_kind::Line>(*this, e.no)) {
      if (r->CrvNo > 0) {
        grouped.push_back({r->CrvNo, i, r});
      } else {
        exchange_detail::Reemission::SendEntLineP(*this, *r, o, false, group);
      }
    }
  }

  // Second pass: the groups in ascending number, each one's lines in EntNo order. Sorting
  // the gathered lines once takes the place of a walk over the store per group number;
  // numbers no line carries write nothing and so cost nothing. Escape is polled before
  // each group.
  if (!escaped) {
    std::sort(grouped.begin(), grouped.end());
    for (std::size_t k = 0; k < grouped.size(); ++k) {
      const int g = grouped[k].group;
      if (k == 0 || grouped[k - 1].group != g) {
        if (EscapePressed()) {
          escaped = true;
          break;
        }
        group = 0;
      }
      const bool anotherFollows = k + 1 < grouped.size() && grouped[k + 1].group == g;
      exchange_detail::Reemission::SendEntLineP(*this, *grouped[k].line, o, anotherFollows, group);
    }
  }

  if (escaped) StopJwwGaibu();
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
}
