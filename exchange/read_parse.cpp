// The checking parse: a line read as the reader reads it, and what its record passes over,
// drops or changes told to the checking load's observer.
#include <cstddef>
#include <string>
#include <string_view>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "detail/fields.h"
#include "detail/number_syntax.h"
#include "detail/read_watch.h"
#include "detail/record_keywords.h"
#include "detail/record_rules.h"
#include "entity_kinds.h"

namespace exchange_detail {
namespace {

// Why no rule takes a line, for a checking load: "ci" with 5 fields -> the field counts
// the rows of its keyword need ("exactly 4 or at least 8").
std::u16string WhyNoRule(const Fields& f) {
  if (f.Count() == 0) return u"the line holds no field";
  const std::u16string_view field0 = f[0];
  std::u16string needs;
  for (const RecordRule& rule : AllRules()) {
    if (rule.how == Match::Contains || rule.how == Match::Any || !Matches(rule, field0)) continue;
    if (!needs.empty()) needs += u" or ";
    needs += rule.count.least == rule.count.most ? u"exactly " : u"at least ";
    needs += IntToText(rule.count.least);
  }
  if (needs.empty()) return u"no record has the keyword " + ReadWatch::Quoted(field0);
  return ReadWatch::Quoted(field0) + u" with " + IntToText(f.Count()) +
         u" fields is no record: it needs " + needs + u" fields";
}

}  // namespace

void ReadWatch::ParseLine(TJGdata& d, std::u16string_view line) {
  Fields f;
  SplitFields(line, f);
  f.watch = this;
  const RecordRule* rule = FindRule(f);
  if (rule == nullptr) {
    // Empty and blank lines are passed over as nothing.
    if (line.find_first_not_of(u" \t") != std::u16string_view::npos) NoRecord(f, WhyNoRule(f));
    return;
  }
  const bool dimensionOpen = d.w_DimFl;
  const int entities = d.EntN;
  try {
    rule->apply(d, f);
  } catch (const FloatOverflowError&) {
    Overflow(f);
    throw;
  }
  // What the effect did otherwise than the line reads.
  const int lastKind = d.EntN > entities ? d.EntNo[static_cast<std::size_t>(d.EntN - 1)].yn : 0;
  switch (rule->watch) {
    case Watch::None:
      break;
    case Watch::HexDigit:
      Digit(f, true, CutHexDigit(f[0]));
      break;
    case Watch::CcDigit:
      Digit(f, false, CutCcDigit(f[0]));
      break;
    case Watch::IndexPoint: {
      const std::u16string_view number = CutHp(f[0]).number;
      IndexNumber(number, support_detail::StrToIntView(number), true);
      break;
    }
    case Watch::IndexNumber:
      IndexNumber(CutHhp(f[0]), d.w_IPNo, false);
      break;
    case Watch::RGBValues:
      RGBValues(f, d.RGB.size());
      break;
    case Watch::FontCut:
      if (f[0].size() - keyword::kFont.size() > kLongestFontName)
        FontCut(f[0].size() - keyword::kFont.size(),
                      FontName(f[0].substr(keyword::kFont.size())).size());
      break;
    case Watch::SolidReduced:
      if (lastKind != rule->stores.Highest()) SolidReduced(f, lastKind);
      break;
    case Watch::DimensionLine:
      if (dimensionOpen) HoldDimensionLine();
      break;
    case Watch::Dimension:
      if (lastKind == entity_kind::Dimension) MadeDimension(d.EntSunLine);
      break;
  }
}

}  // namespace exchange_detail
