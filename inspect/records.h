// The fields of each record by name, in declaration order, for code that treats them one by
// one (the JSON dump, and its reading back in the tests): Fields(r, f) calls f("name",
// r.member) for every member, r const or not. A member that is itself a record is handed
// over whole; the caller recurses with Fields.
#pragma once

#include <concepts>
#include <type_traits>

#include "JwwGaibu.h"

template <class R, class T>
concept RecordOf = std::same_as<std::remove_const_t<R>, T>;

template <RecordOf<TJwwEntAttr> R, class F>
void Fields(R& r, F&& f) {
  f("IPNo", r.IPNo);
  f("LGrp", r.LGrp);
  f("Lay", r.Lay);
  f("Col", r.Col);
  f("Ltp", r.Ltp);
  f("Wid", r.Wid);
  f("Attr", r.Attr);
}

template <RecordOf<TJwwIndPoint> R, class F>
void Fields(R& r, F&& f) {
  f("flg", r.flg);
  f("x", r.x);
  f("y", r.y);
  f("sta", r.sta);
}

template <RecordOf<TJwwMojisyu> R, class F>
void Fields(R& r, F&& f) {
  f("mw", r.mw);
  f("mh", r.mh);
  f("md", r.md);
  f("mc", r.mc);
}

template <RecordOf<TJwwEntLine> R, class F>
void Fields(R& r, F&& f) {
  f("att", r.att);
  f("CrvNo", r.CrvNo);
  f("x1", r.x1);
  f("y1", r.y1);
  f("x2", r.x2);
  f("y2", r.y2);
}

template <RecordOf<TJwwEntCircle> R, class F>
void Fields(R& r, F&& f) {
  f("att", r.att);
  f("cx", r.cx);
  f("cy", r.cy);
  f("cr", r.cr);
}

template <RecordOf<TJwwEntArc> R, class F>
void Fields(R& r, F&& f) {
  f("att", r.att);
  f("cx", r.cx);
  f("cy", r.cy);
  f("cr", r.cr);
  f("sa", r.sa);
  f("ea", r.ea);
  f("he", r.he);
  f("ka", r.ka);
}

template <RecordOf<TJwwEntText> R, class F>
void Fields(R& r, F&& f) {
  f("att", r.att);
  f("no", r.no);
  f("cc", r.cc);
  f("cn", r.cn);
  f("mw", r.mw);
  f("mh", r.mh);
  f("md", r.md);
  f("x1", r.x1);
  f("y1", r.y1);
  f("x2", r.x2);
  f("y2", r.y2);
  f("fo", r.fo);
  f("st", r.st);
}

template <RecordOf<TJwwEntPnt> R, class F>
void Fields(R& r, F&& f) {
  f("att", r.att);
  f("px", r.px);
  f("py", r.py);
}

template <RecordOf<TJwwEntMark> R, class F>
void Fields(R& r, F&& f) {
  f("att", r.att);
  f("px", r.px);
  f("py", r.py);
  f("bai", r.bai);
  f("ang", r.ang);
  f("cod", r.cod);
}

template <RecordOf<TJwwEntDim> R, class F>
void Fields(R& r, F&& f) {
  f("att", r.att);
  f("lin", r.lin);
  f("txt", r.txt);
}

template <RecordOf<TJwwEntBlk> R, class F>
void Fields(R& r, F&& f) {
  f("att", r.att);
  f("px", r.px);
  f("py", r.py);
  f("nam", r.nam);
}

template <RecordOf<TJwwEntSld2> R, class F>
void Fields(R& r, F&& f) {
  f("att", r.att);
  f("Color", r.Color);
  f("x1", r.x1);
  f("y1", r.y1);
  f("x2", r.x2);
  f("y2", r.y2);
}

template <RecordOf<TJwwEntSld3> R, class F>
void Fields(R& r, F&& f) {
  f("att", r.att);
  f("Color", r.Color);
  f("x1", r.x1);
  f("y1", r.y1);
  f("x2", r.x2);
  f("y2", r.y2);
  f("x3", r.x3);
  f("y3", r.y3);
}

template <RecordOf<TJwwEntSld4> R, class F>
void Fields(R& r, F&& f) {
  f("att", r.att);
  f("Color", r.Color);
  f("x1", r.x1);
  f("y1", r.y1);
  f("x2", r.x2);
  f("y2", r.y2);
  f("x3", r.x3);
  f("y3", r.y3);
  f("x4", r.x4);
  f("y4", r.y4);
}

template <RecordOf<TJwwEntSldC> R, class F>
void Fields(R& r, F&& f) {
  f("att", r.att);
  f("Color", r.Color);
  f("cx", r.cx);
  f("cy", r.cy);
  f("cr", r.cr);
  f("he", r.he);
  f("ka", r.ka);
  f("sa", r.sa);
  f("da", r.da);
  f("fl", r.fl);
}

template <RecordOf<TJwwEntSldD> R, class F>
void Fields(R& r, F&& f) {
  f("att", r.att);
  f("Color", r.Color);
  f("cx", r.cx);
  f("cy", r.cy);
  f("cr", r.cr);
  f("he", r.he);
  f("ka", r.ka);
  f("sa", r.sa);
  f("da", r.da);
  f("ri", r.ri);
}

/// Every field of TJGdata that a load fills or leaves, by name, except the entity lists and
/// the entity sequence (walked in arrival order instead) and the tables of index points and
/// of text types (records of their own): f("name", member).
template <RecordOf<TJGdata> R, class F>
void Fields(R& r, F&& f) {
  f("MojiCode", r.MojiCode);
  f("Jikukaku", r.Jikukaku);
  f("ZumenFile", r.ZumenFile);
  f("LGrpScale", r.LGrpScale);
  f("ZumenXsize", r.ZumenXsize);
  f("ZumenYsize", r.ZumenYsize);
  f("RGB", r.RGB);
  f("Zusun", r.Zusun);
  f("AreaX1", r.AreaX1);
  f("AreaY1", r.AreaY1);
  f("AreaX2", r.AreaX2);
  f("AreaY2", r.AreaY2);
  f("WidF", r.WidF);
  f("CurLGrp", r.CurLGrp);
  f("CurLay", r.CurLay);
  f("CurCol", r.CurCol);
  f("CurLtp", r.CurLtp);
  f("CurWid", r.CurWid);
  f("CurMjs", r.CurMjs);
  f("CurMjsW", r.CurMjsW);
  f("CurMjsH", r.CurMjsH);
  f("CurMjsD", r.CurMjsD);
  f("CurMjsC", r.CurMjsC);
  f("CurFont", r.CurFont);
  f("IPointN", r.IPointN);
  f("LGrpStat", r.LGrpStat);
  f("LGrpName", r.LGrpName);
  f("LayStat", r.LayStat);
  f("LayName", r.LayName);
  f("EntSunLine", r.EntSunLine);
  f("t_MemN", r.t_MemN);
  f("t_PLineN", r.t_PLineN);
  f("aCol", r.aCol);
  f("aSCol", r.aSCol);
}
