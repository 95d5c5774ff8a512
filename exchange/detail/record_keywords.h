// The keyword of every record, written once: the reader's rules (reader.cpp) match them and
// the output commands write them. Not installed.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace exchange_detail::keyword {

// Header values.
inline constexpr std::u16string_view kComment = u"h#";       // and any text after it
inline constexpr std::u16string_view kZumenFile = u"file=";  // found anywhere in field 0
inline constexpr std::u16string_view kJikukaku = u"hk";
inline constexpr std::u16string_view kLGrpScale = u"hs";
inline constexpr std::u16string_view kZumenSize = u"hzs";
inline constexpr std::u16string_view kMojisyuW = u"hcw";
inline constexpr std::u16string_view kMojisyuH = u"hch";
inline constexpr std::u16string_view kMojisyuD = u"hcd";
inline constexpr std::u16string_view kMojisyuC = u"hcc";
inline constexpr std::u16string_view kZusun = u"bz";
inline constexpr std::u16string_view kArea = u"hn";
inline constexpr std::u16string_view kRGB = u"hrgb";
inline constexpr std::u16string_view kEmptyOutput = u"hq";  // the whole of an empty output

// Layer tables: the name follows the keyword.
inline constexpr std::u16string_view kLGrpName = u"lgn";
inline constexpr std::u16string_view kLayName = u"lyn";

// Attributes in force: the value follows the keyword ("lgA", "lc5", "cn0 2 2 0 1").
inline constexpr std::u16string_view kLGrp = u"lg";
inline constexpr std::u16string_view kLay = u"ly";
inline constexpr std::u16string_view kCol = u"lc";
inline constexpr std::u16string_view kLtp = u"lt";
inline constexpr std::u16string_view kWid = u"lw";
inline constexpr std::u16string_view kMjs = u"cn";
inline constexpr std::u16string_view kMbs = u"cc";
inline constexpr std::u16string_view kPtCol = u"pn";
/// The line colour whose "lc" record carries the solid colour's RGB value: "lc10 7212414".
inline constexpr int kSolidColour = 10;
/// The font: "cn$" and the name. It is written cn"$name: splitting drops the quote and
/// keeps the blanks after it, so the line reads as "cn$" and the whole name.
inline constexpr std::u16string_view kFont = u"cn$";
inline std::u16string FontRecord(std::u16string_view name) {
  std::u16string line(kFont.substr(0, 2));
  line += u'"';
  line += kFont.substr(2);
  line += name;
  return line;
}
/// The attribute bits for the next entity: entry i is bit 1 << i ("z3" is 4).
inline constexpr std::array<std::u16string_view, 5> kAttrBits = {u"z1", u"z2", u"z3", u"z4", u"z5"};

// Groups: a polyline from "pl" to "#"; "msg" opens a dimension, taken by the bare line
// record and the "cs" text after it.
inline constexpr std::u16string_view kPLine = u"pl";
inline constexpr std::u16string_view kGroupEnd = u"#";
inline constexpr std::u16string_view kMsg = u"msg";

// Index points: the number, then a suffix (TJwwIndPoint::kSuffixes).
inline constexpr std::u16string_view kIPoint = u"hp";
inline constexpr std::u16string_view kIPNo = u"hhp";  // the number for the next entity

// Entities. One keyword serves several kinds, told apart by the number of fields.
inline constexpr std::u16string_view kCircle = u"ci";  // and the arc
inline constexpr std::u16string_view kPoint = u"pt";   // and the mark
inline constexpr std::u16string_view kBlock = u"BL";
inline constexpr std::u16string_view kSolid = u"sl";  // two, three or four points
inline constexpr std::u16string_view kSolidC = u"sc";
inline constexpr std::u16string_view kSolidE = u"se";
inline constexpr std::u16string_view kSolidO = u"so";
inline constexpr std::u16string_view kSolidG = u"sg";

/// The ten text keywords, indexed by text kind: the reader searches this table, the
/// writer indexes it. A dimension's text is kind 2, "cs".
inline constexpr std::array<std::u16string_view, 10> kTextKinds = {
    u"ch", u"cv", u"cs", u"cr", u"co", u"cp", u"ct", u"ck", u"cz", u"c2"};
inline constexpr int kDimensionTextKind = 2;

}  // namespace exchange_detail::keyword

namespace exchange_detail {

/// Kind of a text keyword, or -1 when field is none of the ten.
constexpr int TextKindOf(std::u16string_view field) {
  for (int i = 0; i < static_cast<int>(keyword::kTextKinds.size()); ++i) {
    if (keyword::kTextKinds[i] == field) return i;
  }
  return -1;
}

/// Keyword written for a text kind: "ch" for any kind outside 1..9.
constexpr std::u16string_view TextKeyword(int kind) {
  return (kind >= 1 && kind <= 9) ? keyword::kTextKinds[kind] : keyword::kTextKinds[0];
}

}  // namespace exchange_detail
