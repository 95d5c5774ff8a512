// Attribute, comment, header, line and polyline output commands. Each command appends
// finished lines to the output buffer through SendMem; the attribute commands append only
// what the host has not been told yet (change suppression by emit-next flag and last value).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "JwwGaibu.h"
#include "detail/command_rules.h"
#include "detail/default_attributes.h"
#include "detail/growth_rule.h"
#include "detail/record_keywords.h"
#include "detail/record_text.h"
#include "text_coding.h"

namespace {

namespace keyword = exchange_detail::keyword;
using exchange_detail::LineRecord;
using exchange_detail::OnOneLine;
using exchange_detail::Record;

/// The font in force after S_Init and object creation.
const std::u16string kDefaultFont = u"<ＭＳ ゴシック>";

/// Upper-case hexadecimal without leading zeros: 0 -> "0", 10 -> "A", 16 -> "10";
/// a negative value as its 32-bit two's complement: -1 -> "FFFFFFFF".
std::u16string HexText(int value) {
  auto u = static_cast<std::uint32_t>(value);
  std::u16string out;
  do {
    out += static_cast<char16_t>(text_coding::HexDigit(u));
    u >>= 4;
  } while (u != 0);
  std::reverse(out.begin(), out.end());
  return out;
}

/// Sends one record. The save joins an entry that ends in a double quote with the entry
/// after it (a text head with its string), so a comment or font name ending in a quote
/// gets an empty entry to join: 'h#say "hi"' stays one line, the next record another.
void SendRecord(TJGdata& out, const std::u16string& line) {
  out.SendMem(line);
  if (!line.empty() && line.back() == u'"') out.SendMem(std::u16string());
}

/// Change suppression of the attribute commands: when the emit-next flag is set or the
/// value differs from the one last sent, send the record, remember the value and clear the
/// flag. Returns whether the record was sent; when not, nothing changes.
template <class T, class MakeLine>
bool SendIfForcedOrChanged(TJGdata& out, bool& flag, T& last, const T& value, MakeLine line) {
  if (!flag && value == last) return false;
  SendRecord(out, line(value));
  last = value;
  flag = false;
  return true;
}

std::u16string Keyed(std::u16string_view keyword, const std::u16string& value) {
  return std::u16string(keyword) + value;
}

/// The solid colour's record: the "lc" record of its line colour with the RGB value,
/// "lc10 7212414".
std::u16string SolidColourRecord(int rgb) {
  return Keyed(keyword::kCol, IntToText(keyword::kSolidColour) + u' ' + IntToText(rgb));
}

}  // namespace

void TJGdata::S_Init() {
  w_FlgLGrp = w_FlgLay = w_FlgCol = w_FlgLtp = w_FlgWid = true;
  w_FlgMjs = w_FlgMbs = w_FlgFont = w_FlgPCol = w_FlgSCol = true;
  const exchange_detail::Attributes& a = exchange_detail::kDefaultAttributes;
  w_LGrp = a.lgrp;
  w_Lay = a.lay;
  w_Col = a.col;
  w_Ltp = a.ltp;
  w_Wid = a.wid;
  w_Mjs = a.mjs;
  w_MjsW = a.mjsW;
  w_MjsH = a.mjsH;
  w_MjsD = a.mjsD;
  w_MjsC = a.mjsC;
  w_Mbs = 0;
  w_Font = kDefaultFont;
  w_PtCol = 1;
  w_SlCol = 0;
}

void TJGdata::S_Comment(const std::u16string& s) {
  SendRecord(*this, std::u16string(keyword::kComment) + OnOneLine(s));
}

void TJGdata::S_Area() { SendMem(Record(keyword::kArea, {AreaX1, AreaY1, AreaX2, AreaY2})); }

void TJGdata::S_LGrp(int lgrp) {
  if (SendIfForcedOrChanged(*this, w_FlgLGrp, w_LGrp, lgrp,
                            [](int v) { return Keyed(keyword::kLGrp, HexText(v)); })) {
    w_FlgLay = true;  // a new layer group: the layer must be told again
  }
}

void TJGdata::S_Lay(int lay) {
  SendIfForcedOrChanged(*this, w_FlgLay, w_Lay, lay,
                        [](int v) { return Keyed(keyword::kLay, HexText(v)); });
}

void TJGdata::S_Col(int col, int mode) {
  if (mode == 1) col = MapColNo(col);
  if (SendIfForcedOrChanged(*this, w_FlgCol, w_Col, col,
                            [](int v) { return Keyed(keyword::kCol, IntToText(v)); })) {
    w_FlgSCol = false;
  }
}

void TJGdata::S_Ltp(int ltp, int mode) {
  if (mode == 1) ltp = MapLtpNo(ltp);
  SendIfForcedOrChanged(*this, w_FlgLtp, w_Ltp, ltp,
                        [](int v) { return Keyed(keyword::kLtp, IntToText(v)); });
}

void TJGdata::S_Wid(int wid) {
  if (!WidF) return;  // the host sent no "lw": it is not told widths at all
  SendIfForcedOrChanged(*this, w_FlgWid, w_Wid, exchange_detail::CheckedWidth(wid, CurWid),
                        [](int v) { return Keyed(keyword::kWid, IntToText(v)); });
}

void TJGdata::S_Mjs(int mjs, double mw, double mh, double md, int col, int mode) {
  if (mode == 1) col = MapColNo(col);
  const exchange_detail::TextType t =
      exchange_detail::CheckedTextType({mjs, mw, mh, md, col}, *this);
  // The free type's four values count only for the free type; reals compare exactly.
  const bool freeChanged =
      t.mjs == 0 && (t.mw != w_MjsW || t.mh != w_MjsH || t.md != w_MjsD || t.col != w_MjsC);
  if (!w_FlgMjs && t.mjs == w_Mjs && !freeChanged) return;
  if (t.mjs != 0) {
    SendMem(Keyed(keyword::kMjs, IntToText(t.mjs)));
  } else {
    // "cn0 2.5 2.5 0 2": the colour goes through the real form too.
    SendMem(
        Record(Keyed(keyword::kMjs, IntToText(0)), {t.mw, t.mh, t.md, static_cast<double>(t.col)}));
    SetFreeMjs(t);
  }
  w_Mjs = t.mjs;
  w_FlgMjs = false;
}

void TJGdata::S_Mbs(int mbs) {
  SendIfForcedOrChanged(*this, w_FlgMbs, w_Mbs, exchange_detail::CheckedMbs(mbs),
                        [](int v) { return Keyed(keyword::kMbs, IntToText(v)); });
}

void TJGdata::S_Font(const std::u16string& fnt) {
  const std::u16string t = OnOneLine(exchange_detail::FontOrCurrent(fnt, *this));
  SendIfForcedOrChanged(*this, w_FlgFont, w_Font, t,
                        [](const std::u16string& v) { return keyword::FontRecord(v); });
}

void TJGdata::S_PCol(int col, int mode) {
  if (mode == 1) col = MapColNo(col);
  SendIfForcedOrChanged(*this, w_FlgPCol, w_PtCol, col,
                        [](int v) { return Keyed(keyword::kPtCol, IntToText(v)); });
}

void TJGdata::S_SCol(int col) {
  col = exchange_detail::CheckedRGB(col);
  // The solid colour is line colour 10: resend also when the line colour is not 10 now.
  if (!w_FlgCol && w_Col == keyword::kSolidColour && !w_FlgSCol && col == w_SlCol) return;
  SendMem(SolidColourRecord(col));
  w_SlCol = col;
  w_FlgSCol = false;
  w_Col = keyword::kSolidColour;
  w_FlgCol = false;
}

void TJGdata::S_SColRGB(int r, int g, int b) {
  // Unlike S_SCol, the line colour state is neither tested nor changed.
  SendIfForcedOrChanged(*this, w_FlgSCol, w_SlCol, exchange_detail::RGBOfComponents(r, g, b),
                        [](int v) { return SolidColourRecord(v); });
}

void TJGdata::S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5) {
  const std::array<bool, 5> bits = {at1, at2, at3, at4 && !at5, at5};  // never "z4" with "z5"
  for (std::size_t i = 0; i < bits.size(); ++i) {
    if (bits[i]) SendMem(std::u16string(keyword::kAttrBits[i]));
  }
}

void TJGdata::S_Attr(int att) {
  S_Attr((att & 1) != 0, (att & 2) != 0, (att & 4) != 0, (att & 8) != 0, (att & 16) != 0);
}

void TJGdata::S_Attr(int at1, int at2, int at3, int at4, int at5) {
  S_Attr(at1 != 0, at2 != 0, at3 != 0, at4 != 0, at5 != 0);
}

void TJGdata::S_Line(double x1, double y1, double x2, double y2) {
  if (exchange_detail::LineDegenerate(x1, y1, x2, y2)) return;
  SendMem(LineRecord(x1, y1, x2, y2));
}

void TJGdata::S_PLineStart() { SendMem(std::u16string(keyword::kPLine)); }

void TJGdata::S_PLineEnd() { SendMem(std::u16string(keyword::kGroupEnd)); }

void TJGdata::S_PLine() {
  // Bounded by the storage too, so a count left behind by DataFree cannot read past it.
  const int n = std::min(t_PLineN, static_cast<int>(t_PLine.size()));
  if (n <= 0) return;
  if (n == 1) {
    S_Line(t_PLine[0].x1, t_PLine[0].y1, t_PLine[0].x2, t_PLine[0].y2);
    return;
  }
  S_PLineStart();
  for (int i = 0; i < n; ++i) S_Line(t_PLine[i].x1, t_PLine[i].y1, t_PLine[i].x2, t_PLine[i].y2);
  S_PLineEnd();
}

void TJGdata::S_PLineReset() {
  t_PLineN = 0;
  std::vector<TJwwPLine>().swap(t_PLine);
}

void TJGdata::S_PLineSet(double px1, double py1, double px2, double py2) {
  exchange_detail::CheckCountCanGrow(t_PLineN);
  t_PLine.resize(static_cast<std::size_t>(t_PLineN) + 1);
  ++t_PLineN;
  t_PLine.back() = TJwwPLine{px1, py1, px2, py2};
}
