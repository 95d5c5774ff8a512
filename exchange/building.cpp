// Entity building commands: the attribute commands set the attributes in force, the same
// values the output commands compare against; the entity commands check their arguments,
// correct what can be corrected, drop degenerate entities without a trace, and store the
// rest with those attributes, as the reader stores the same record. Nothing goes to the
// output buffer, and nothing resets the attribute bits or the index-point number after an
// entity: they stay in force until the next attribute command.
#include <array>
#include <string>

#include "JwwGaibu.h"
#include "detail/command_rules.h"
#include "detail/stored_entities.h"

namespace {

namespace rules = exchange_detail;
using exchange_detail::Given;
using Stored = exchange_detail::StoredEntities;

}  // namespace

// ---- Attributes in force -------------------------------------------------------------

void TJGdata::A_LGrp(int lgrp) { w_LGrp = lgrp; }

void TJGdata::A_Lay(int lay) { w_Lay = lay; }

void TJGdata::A_Col(int col, int mode) {
  if (mode == 1) col = MapColNo(col);
  w_Col = col;
  aCol = ColNoToRGB(col);
}

void TJGdata::A_Ltp(int ltp, int mode) {
  if (mode == 1) ltp = MapLtpNo(ltp);
  w_Ltp = ltp;
}

void TJGdata::A_Wid(int wid) { w_Wid = rules::CheckedWidth(wid, CurWid); }

void TJGdata::SetFreeMjs(const rules::TextType& t) {
  w_MjsW = t.mw;
  w_MjsH = t.mh;
  w_MjsD = t.md;
  w_MjsC = t.col;
}

void TJGdata::A_Mjs(int mjs, double mw, double mh, double md, int col, int mode) {
  if (mode == 1) col = MapColNo(col);
  const rules::TextType t = rules::CheckedTextType({mjs, mw, mh, md, col}, *this);
  // The free type's values are kept whatever the type: texts use them while the type in
  // force is outside 1..10.
  SetFreeMjs(t);
  w_Mjs = t.mjs;
  aCol = ColNoToRGB(t.col);
}

void TJGdata::A_Mbs(int mbs) { w_Mbs = rules::CheckedMbs(mbs); }

void TJGdata::A_Font(const std::u16string& fnt) { w_Font = rules::FontOrCurrent(fnt, *this); }

void TJGdata::A_PCol(int col, int mode) {
  if (mode == 1) col = MapColNo(col);
  w_PtCol = col;
  aCol = ColNoToRGB(col);
}

void TJGdata::A_SCol(int col) {
  w_SlCol = rules::CheckedRGB(col);
  aSCol = w_SlCol;
}

void TJGdata::A_SColRGB(int r, int g, int b) {
  w_SlCol = rules::RGBOfComponents(r, g, b);
  aSCol = w_SlCol;
}

void TJGdata::A_Attr(int att) {
  // "z4" and "z5" never both: 24 -> 16, 255 -> 23.
  const bool z4 = (att & 8) != 0 && (att & 16) == 0;
  w_Attr = (att & (1 | 2 | 4 | 16)) | (z4 ? 8 : 0);
}

// ---- Entities ------------------------------------------------------------------------

void TJGdata::A_Line(double ax1, double ay1, double ax2, double ay2) {
  if (rules::LineDegenerate(ax1, ay1, ax2, ay2)) return;
  Stored::AddLine(*this, 0, Given(ax1, ay1, ax2, ay2));  // a built line is in no polyline
}

void TJGdata::A_Ten(double ax, double ay) { Stored::AddPoint(*this, Given(ax, ay)); }

void TJGdata::A_Mark(double ax, double ay, double abai, double aang, int acod) {
  Stored::AddMark(*this, Given(ax, ay, rules::NonZeroRatio(abai), aang),
                  rules::CheckedMarkCode(acod));
}

void TJGdata::A_Circle(double ax, double ay, double ar) {
  if (rules::CircleDegenerate(ar)) return;
  Stored::AddCircle(*this, Given(ax, ay, ar));
}

void TJGdata::A_Arc(double ax, double ay, double ar, double asa, double aea, double ah,
                    double aka) {
  const double h = rules::NonZeroRatio(ah);
  if (rules::ArcDegenerate(ar, h)) return;
  Stored::AddArc(*this, Given(ax, ay, ar, asa, aea, h, aka));
}

void TJGdata::A_Text(int ano, double ax1, double ay1, double ax2, double ay2,
                     const std::u16string& am) {
  if (rules::TextDegenerate(ax2, ay2, am)) return;
  if (ano < 0 || ano > 9) ano = 0;
  Stored::AddText(*this, ano, Given(ax1, ay1, ax2, ay2), am);  // blanks kept
}

void TJGdata::A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, const std::u16string& m) {
  if (rules::DimensionDegenerate(lx1, ly1, lx2, ly2, tx2, ty2)) return;
  TJwwEntLine lin;
  GetCurAttr(lin.att);
  lin.x1 = lx1;
  lin.y1 = ly1;
  lin.x2 = lx2;
  lin.y2 = ly2;
  // The same text as the output command writes for a blank m: (0, 0)-(3, 4) gives "5".
  const std::u16string text =
      rules::StripsToNothing(m) ? rules::MeasuredLength(lx1, ly1, lx2, ly2) : m;
  Stored::AddDimension(*this, lin, Given(tx1, ty1, tx2, ty2), text);
}

void TJGdata::A_Solid2(double ax1, double ay1, double ax2, double ay2) {
  if (rules::Solid2Degenerate(ax1, ay1, ax2, ay2)) return;
  Stored::AddSolid2(*this, Given(ax1, ay1, ax2, ay2));
}

void TJGdata::A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3) {
  if (rules::Solid3Degenerate(ax1, ay1, ax2, ay2, ax3, ay3)) return;
  Stored::AddSolid3(*this, Given(ax1, ay1, ax2, ay2, ax3, ay3));
}

void TJGdata::A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                       double ax4, double ay4) {
  // Three corners kept make a three-point solid, kind 10.
  rules::PassSolid4(*this, &TJGdata::A_Solid3, {ax1, ax2, ax3, ax4}, {ay1, ay2, ay3, ay4}, [&] {
    Stored::AddSolid4(*this, Given(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4));
  });
}

void TJGdata::A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, int acod) {
  if (rules::SolidCDegenerate(ar, ah, acod)) return;
  Stored::AddSolidC<entity_kind::SolidC>(*this, Given(ax, ay, ar, ah, aka, asa, ada), acod);
}

void TJGdata::A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, int acod) {
  if (rules::SolidEDegenerate(ar, ah, acod)) return;
  Stored::AddSolidC<entity_kind::SolidE>(*this, Given(ax, ay, ar, ah, aka, asa, ada), acod);
}

void TJGdata::A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, double ari) {
  if (rules::RingDegenerate(ar, ah, ari)) return;
  Stored::AddSolidD<entity_kind::SolidO>(*this, Given(ax, ay, ar, ah, aka, asa, ada, ari));
}

void TJGdata::A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, double ari) {
  if (rules::RingDegenerate(ar, ah, ari)) return;
  Stored::AddSolidD<entity_kind::SolidG>(*this, Given(ax, ay, ar, ah, aka, asa, ada, ari));
}
