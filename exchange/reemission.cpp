// Re-emission of the whole entity store: every stored entity written back through the
// output commands, in arrival order, each preceded by the attribute records its kind has
// (the commands suppress what the host has already been told). S_EntAllp moves the lines
// of each polyline group together between "pl" and "#".
#include <algorithm>
#include <cstddef>
#include <vector>

#include "JwwGaibu.h"
#include "MyFunc.h"

namespace {

/// The value -1 of an override keeps the stored value.
int Keep(int override, int stored) { return override == -1 ? stored : override; }

/// Layer group and layer overrides apply only when they name a table entry.
int KeepOutsideTable(int override, int stored) {
  return override >= 0 && override <= 15 ? override : stored;
}

/// The record an entry points at, or nothing when the position lies outside the list (a
/// store filled by hand may hold such entries).
template <class T>
const T* Stored(const std::vector<T>& list, int count, int no) {
  if (no < 0 || no >= count || static_cast<std::size_t>(no) >= list.size()) return nullptr;
  return &list[static_cast<std::size_t>(no)];
}

/// The attribute bits of one entity, then the entity record. The bits belong to that entity
/// alone: when its command writes nothing (for values it rejects, such as a degenerate line
/// the host handed over), they are taken back, since the host would give them to whatever
/// entity record comes next. The other attribute records stay: they only say what is in
/// force, and the output state counts them as sent.
template <class Command>
void WithBits(TJGdata& d, int attr, Command entity) {
  const int mark = d.t_MemN;
  const std::size_t storage = d.t_Mem.size();
  d.S_Attr(attr);
  const int withBits = d.t_MemN;
  entity();
  if (d.t_MemN == withBits && withBits > mark) {
    d.t_MemN = mark;
    d.t_Mem.resize(storage);
  }
}

/// The Escape key is polled before every hundredth entity of a walk.
bool EscapeAt(int i) { return i % 100 == 0 && EscapePressed(); }

}  // namespace

void TJGdata::SendPlacing(const TJwwEntAttr& att, const EntOverrides& o) {
  S_LGrp(KeepOutsideTable(o.a1, att.LGrp));
  S_Lay(KeepOutsideTable(o.a2, att.Lay));
}

void TJGdata::SendLineLook(const TJwwEntAttr& att, const EntOverrides& o) {
  S_Col(Keep(o.a3, att.Col), 0);
  S_Ltp(Keep(o.a4, att.Ltp), 0);
  S_Wid(Keep(o.a5, att.Wid));
}

void TJGdata::SendTextLook(const TJwwEntText& t, const EntOverrides& o) {
  if (o.a6 == -1) {
    S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
  } else {
    S_Mjs(0, t.mw, t.mh, t.md, o.a6, 0);  // the stored sizes as a free type in colour a6
  }
  S_Mbs(Keep(o.a7, t.cc));
  S_Font(t.fo);
}

void TJGdata::SendLineSteps(const TJwwEntAttr& att, const EntOverrides& o) {
  SendPlacing(att, o);
  SendLineLook(att, o);
}

void TJGdata::SendPointSteps(const TJwwEntAttr& att, const EntOverrides& o) {
  SendPlacing(att, o);
  S_PCol(Keep(o.a3, att.Col), 0);
  S_Wid(Keep(o.a5, att.Wid));
}

void TJGdata::SendSolidSteps(const TJwwEntAttr& att, int color, bool withWidth,
                             const EntOverrides& o) {
  SendPlacing(att, o);
  if (o.a3 == -1 && att.Col == 10) {
    S_SCol(color);
  } else if (o.a3 == -1) {
    S_Col(att.Col, 0);
  } else if (o.a3 == 10) {
    S_SCol(o.a8);
  } else {
    S_Col(o.a3, 0);
  }
  if (withWidth) S_Wid(Keep(o.a5, att.Wid));
}

// One routine per kind: the steps its kind has, then its entity command with the record's
// values in record order.

void TJGdata::SendEntLine(const TJwwEntLine& r, const EntOverrides& o) {
  SendLineSteps(r.att, o);
  WithBits(*this, r.att.Attr, [&] { S_Line(r.x1, r.y1, r.x2, r.y2); });
}

void TJGdata::SendEntLineP(const TJwwEntLine& r, const EntOverrides& o, bool anotherFollows,
                           int& group) {
  SendPlacing(r.att, o);
  SendLineLook(r.att, o);
  if (r.CrvNo > 0 && r.CrvNo != group) {  // "pl" before the attribute bits
    S_PLineStart();
    group = r.CrvNo;
  }
  WithBits(*this, r.att.Attr, [&] { S_Line(r.x1, r.y1, r.x2, r.y2); });
  if (group > 0 && anotherFollows) return;
  if (group > 0) S_PLineEnd();
  group = 0;
}

void TJGdata::SendEntCircle(const TJwwEntCircle& r, const EntOverrides& o) {
  SendLineSteps(r.att, o);
  WithBits(*this, r.att.Attr, [&] { S_Circle(r.cx, r.cy, r.cr); });
}

void TJGdata::SendEntArc(const TJwwEntArc& r, const EntOverrides& o) {
  SendLineSteps(r.att, o);
  WithBits(*this, r.att.Attr, [&] { S_Arc(r.cx, r.cy, r.cr, r.sa, r.ea, r.he, r.ka); });
}

void TJGdata::SendEntText(const TJwwEntText& r, const EntOverrides& o) {
  SendPlacing(r.att, o);
  SendTextLook(r, o);
  WithBits(*this, r.att.Attr, [&] { S_Text(r.no, r.x1, r.y1, r.x2, r.y2, r.st); });
}

void TJGdata::SendEntPnt(const TJwwEntPnt& r, const EntOverrides& o) {
  SendPointSteps(r.att, o);
  WithBits(*this, r.att.Attr, [&] { S_Ten(r.px, r.py); });
}

void TJGdata::SendEntMark(const TJwwEntMark& r, const EntOverrides& o) {
  SendPointSteps(r.att, o);
  WithBits(*this, r.att.Attr, [&] { S_Mark(r.px, r.py, r.bai, r.ang, r.cod); });
}

void TJGdata::SendEntDim(const TJwwEntDim& r, const EntOverrides& o) {
  // Placing from the dimension, colour, line type and width from its line, the text
  // steps from its text.
  SendPlacing(r.att, o);
  SendLineLook(r.lin.att, o);
  SendTextLook(r.txt, o);
  // A dimension built here carries its attribute bits on itself and on its line alike; one
  // read from the exchange file has them on its line only (the line record consumes them).
  // Both are written, so that a read dimension keeps them when it is handed back.
  WithBits(*this, r.att.Attr | r.lin.att.Attr, [&] {
    S_Dim(r.lin.x1, r.lin.y1, r.lin.x2, r.lin.y2, r.txt.x1, r.txt.y1, r.txt.x2, r.txt.y2, r.txt.st);
  });
}

void TJGdata::SendEntSld2(const TJwwEntSld2& r, const EntOverrides& o) {
  SendSolidSteps(r.att, r.Color, true, o);
  WithBits(*this, r.att.Attr, [&] { S_Solid2(r.x1, r.y1, r.x2, r.y2); });
}

void TJGdata::SendEntSld3(const TJwwEntSld3& r, const EntOverrides& o) {
  SendSolidSteps(r.att, r.Color, false, o);
  WithBits(*this, r.att.Attr, [&] { S_Solid3(r.x1, r.y1, r.x2, r.y2, r.x3, r.y3); });
}

void TJGdata::SendEntSld4(const TJwwEntSld4& r, const EntOverrides& o) {
  SendSolidSteps(r.att, r.Color, false, o);
  WithBits(*this, r.att.Attr, [&] { S_Solid4(r.x1, r.y1, r.x2, r.y2, r.x3, r.y3, r.x4, r.y4); });
}

void TJGdata::SendEntSldC(const TJwwEntSldC& r, const EntOverrides& o) {
  SendSolidSteps(r.att, r.Color, false, o);
  WithBits(*this, r.att.Attr, [&] { S_SolidC(r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.fl); });
}

void TJGdata::SendEntSldE(const TJwwEntSldC& r, const EntOverrides& o) {
  SendSolidSteps(r.att, r.Color, true, o);
  WithBits(*this, r.att.Attr, [&] { S_SolidD(r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.fl); });
}

void TJGdata::SendEntSldO(const TJwwEntSldD& r, const EntOverrides& o) {
  SendSolidSteps(r.att, r.Color, false, o);
  WithBits(*this, r.att.Attr, [&] { S_SolidO(r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.ri); });
}

void TJGdata::SendEntSldG(const TJwwEntSldD& r, const EntOverrides& o) {
  SendSolidSteps(r.att, r.Color, false, o);
  WithBits(*this, r.att.Attr, [&] { S_SolidG(r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.ri); });
}

void TJGdata::SendEnt(const TJwwEntNo& entry, const EntOverrides& o) {
  // The record, when the position lies inside its list, to its kind's routine.
  const auto send = [&](const auto& list, int count, auto routine) {
    if (const auto* r = Stored(list, count, entry.no)) (this->*routine)(*r, o);
  };
  namespace k = entity_kind;
  switch (entry.yn) {
    case k::Line:
      return send(EntLine, EntLineN, &TJGdata::SendEntLine);
    case k::Circle:
      return send(EntCirc, EntCircN, &TJGdata::SendEntCircle);
    case k::Arc:
      return send(EntArc, EntArcN, &TJGdata::SendEntArc);
    case k::Text:
      return send(EntText, EntTextN, &TJGdata::SendEntText);
    case k::Point:
      return send(EntPnt, EntPntN, &TJGdata::SendEntPnt);
    case k::Mark:
      return send(EntMark, EntMarkN, &TJGdata::SendEntMark);
    case k::Dimension:
      return send(EntDim, EntDimN, &TJGdata::SendEntDim);
    case k::Solid2:
      return send(EntSld2, EntSld2N, &TJGdata::SendEntSld2);
    case k::Solid3:
      return send(EntSld3, EntSld3N, &TJGdata::SendEntSld3);
    case k::Solid4:
      return send(EntSld4, EntSld4N, &TJGdata::SendEntSld4);
    case k::SolidC:
      return send(EntSldC, EntSldCN, &TJGdata::SendEntSldC);
    case k::SolidE:
      return send(EntSldE, EntSldEN, &TJGdata::SendEntSldE);
    case k::SolidO:
      return send(EntSldO, EntSldON, &TJGdata::SendEntSldO);
    case k::SolidG:
      return send(EntSldG, EntSldGN, &TJGdata::SendEntSldG);
    default:  // block references are not written back; unknown codes are skipped
      return;
  }
}

namespace {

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

}  // namespace

void TJGdata::S_EntAll(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
  const EntOverrides o{a1, a2, a3, a4, a5, a6, a7, a8};
  if (Zusun) SendMem(u"bz");
  // Bounded by the storage too: DataFree releases it and leaves the count.
  const int n = std::min(EntN, static_cast<int>(EntNo.size()));
  for (int i = 0; i < n; ++i) {
    if (EscapeAt(i)) {
      StopJwwGaibu();
      break;
    }
    SendEnt(EntNo[static_cast<std::size_t>(i)], o);
  }
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
}

void TJGdata::S_EntAllp(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
  const EntOverrides o{a1, a2, a3, a4, a5, a6, a7, a8};
  if (Zusun) SendMem(u"bz");
  int group = 0;  // the group being written, 0 for none
  bool escaped = false;

  // First pass: everything but the lines of groups, which are only gathered.
  std::vector<GroupedLine> grouped;
  const int n = std::min(EntN, static_cast<int>(EntNo.size()));
  for (int i = 0; i < n; ++i) {
    if (EscapeAt(i)) {
      escaped = true;
      break;
    }
    const TJwwEntNo& e = EntNo[static_cast<std::size_t>(i)];
    if (e.yn != entity_kind::Line) {
      SendEnt(e, o);
    } else if (const TJwwEntLine* r = Stored(EntLine, EntLineN, e.no)) {
      if (r->CrvNo > 0) {
        grouped.push_back({r->CrvNo, i, r});
      } else {
        SendEntLineP(*r, o, false, group);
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
      SendEntLineP(*grouped[k].line, o, anotherFollows, group);
    }
  }

  if (escaped) StopJwwGaibu();
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
}
