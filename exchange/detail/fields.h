// Splitting an exchange-file line into fields, and cutting values out of field 0.
// Not installed.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace exchange_detail {

class ReadWatch;

/// The field rules, written once for SplitFields and the pass that counts the records before
/// a load: what one code unit of a line does, the units taken in order. Every unit that can
/// separate or quote is ASCII, so code units can be judged as they stand in the file.
class FieldRule {
public:
  enum Step { Keep, Drop, Separate };
  Step Take(char16_t c) {
    if (c > u'"') {                       // the common case: letters, digits, every non-ASCII unit
      if (c == u'=') separating_ = false;  // kept, and takes the rest of the line
      return Keep;
    }
    if (separating_) {
      if (c == u' ' || c == u'\t') return Separate;
      if (c == u'"') {
        separating_ = false;
        return Drop;
      }
    }
    return c < 0x20 ? Drop : Keep;  // control characters, and tabs inside a quote
  }

private:
  bool separating_ = true;
};

/// The fields of one line. Holds its text itself, so it lives on the stack for the
/// length of one line: lines up to kInline code units need no heap memory, and nothing
/// is initialised beyond what the line fills.
class Fields {
public:
  static constexpr int kMaxFields = 400;
  static constexpr std::size_t kInline = 1024;
  /// SplitFields reads its copy of a line in blocks of this many code units, the last
  /// one reaching past the line's end.
  static constexpr std::size_t kBlock = 16;
  /// The longest line that is split, in code units: positions within it fit an int.
  static constexpr std::size_t kLongestLine = std::numeric_limits<int>::max();

  Fields() {}  // leaves the arrays uninitialised on purpose: only [0, count) is read
  Fields(const Fields&) = delete;
  Fields& operator=(const Fields&) = delete;

  /// Number of fields; 0 when the line yields no record.
  int Count() const { return count_; }
  /// The observer of a checking load (read_watch.h); null in a plain load.
  ReadWatch* watch = nullptr;

  /// Field k, empty for k outside 0..Count()-1.
  std::u16string_view operator[](int k) const {
    if (k < 0 || k >= count_) return {};
    return std::u16string_view(text_ + start_[k], static_cast<std::size_t>(length_[k]));
  }

private:
  friend void SplitFields(std::u16string_view line, Fields& fields, std::size_t longest);

  int count_ = 0;
  const char16_t* text_ = nullptr;
  int start_[kMaxFields];
  int length_[kMaxFields];
  char16_t inline_[kInline + kBlock];
  std::u16string heap_;  // for longer lines
};

/// Cuts line into fields (at most 400):
/// - outside quotes a blank or tab ends a non-empty field, so runs of blanks are one
///   separator, leading blanks are skipped and trailing blanks add one empty field
///   ("ci 1 2 3 " has five fields);
/// - the first double quote is dropped and takes the rest of the line, blanks included,
///   into the current field ("ch 1 2 3 4 \"a b" gives field 5 "a b");
/// - an equals sign is kept and does the same ("file=C:\\a b.drw" is one field);
/// - control characters (and tabs inside a quote) are dropped; everything else, U+3000 and
///   the half-width katakana included, is kept as it is, surrogate pairs together;
/// - once 400 fields are filled the rest of the line is dropped.
/// An empty line, or one whose only field is empty, gives Count() 0; so does a line longer
/// than Fields::kLongestLine, which no record can use.
void SplitFields(std::u16string_view line, Fields& fields);
/// SplitFields with a lower bound than Fields::kLongestLine (for tests of the bound).
void SplitFields(std::u16string_view line, Fields& fields, std::size_t longest);

/// Index number and suffix kind of an "hp" field 0: the suffixes "-" 1, "ln" 2, "ci" 3,
/// "ch" 4 are looked for in that order and the last found wins; the number is the text
/// from the third character up to it ("hp7ci" -> 7, kind 3; "hp12" -> 12, kind 0).
struct IndexRef {
  std::u16string_view number;
  int kind = 0;
};
IndexRef CutHp(std::u16string_view field0);

/// Index number text of an "hhp" field 0: from the fourth character up to the suffix
/// "ln", "ci" or "ch" found last in that order ("hhp12ln" -> "12").
std::u16string_view CutHhp(std::u16string_view field0);

/// Layer group or layer of "lg"/"ly": the third character as a hexadecimal digit, 0 for
/// any other character or none ("lgA" and "lga" -> 10, "lgZ" -> 0, "lg" -> 0).
int CutHexDigit(std::u16string_view field0);

/// "cc" value: the third character as a decimal digit 0..8, otherwise 0 ("cc12" -> 1).
int CutCcDigit(std::u16string_view field0);

/// Name of "lgn"/"lyn": the rest of field 0 after the keyword, then one blank and each
/// further field ("lyn壁 芯" -> "壁 芯").
std::u16string CutName(const Fields& fields);

}  // namespace exchange_detail
