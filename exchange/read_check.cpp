// The checking load: the reader's observations turned into findings with reasons.
#include "read_check.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "detail/fields.h"
#include "detail/number_syntax.h"
#include "detail/platform.h"
#include "detail/read_watch.h"
#include "detail/record_keywords.h"
#include "text_coding.h"

namespace exchange_detail {

namespace {

// People count fields from 1: the reader's field 2 is "field 3".
std::u16string FieldName(int k) { return u"field " + IntToText(k + 1); }

// "field 3 ("1,5")", or "field 4 (empty)" for the empty field a trailing blank leaves.
std::u16string FieldWithText(const Fields& f, int k) {
  return FieldName(k) + (f[k].empty() ? u" (empty)" : u" (" + ReadWatch::Quoted(f[k]) + u")");
}

std::u16string Point(double x, double y) {
  return u"(" + FloatToText(x) + u", " + FloatToText(y) + u")";
}

}  // namespace

// Runs one load with a watch attached: LoadTempFile gets the watch, and the reader calls back into
// it line by line. The result is false only when the load itself fails; findings, even an
// overflow, still give true.
bool ReadWatch::Check(TJGdata& d, const std::u16string& fn,
                      const std::function<void(const ReadFinding&)>& sink) {
  ReadWatch watch(sink);
  // First, for the file as a whole: a save that was ended in the middle of writing the file
  // in place left its old content whole beside it, and the file may be torn.
  for (const std::u16string& copy : platform::RecoveryCopies(fn)) {
    watch.ReportAt(0, {}, ReadFindingKind::Interrupted, -1,
                   u"a save of this file was ended while it wrote the file in place: the file may hold "
                   u"new lines over old ones, and the whole old content is in " +
                       copy + u" (to recover, copy it over the file and delete it; if the file is "
                       u"whole, just delete it)");
  }
  try {
    // ParseLine reports an overflow and throws it on, so the handler below must not report it
    // again. Whatever the load had stored in d by then stays there.
    if (d.LoadTempFile(fn, &watch)) return true;
  } catch (const FloatOverflowError&) {
    return true;  // reported at its line; the load stopped there, as OpenTempFile's does
  }
  // The file's existence is asked only after the load has failed, and only to choose the wording;
  // either way the caller gets one Unreadable finding and false.
  watch.ReportAt(0, {}, ReadFindingKind::Unreadable, -1,
                 FileExistsSafe(fn) ? u"the file cannot be read, or is too large for the memory there is: nothing is loaded"
                                    : u"there is no such file");
  return false;
}

// Text of up to 40 UTF-16 units is shown whole. Longer text is cut to at most 40 by
// CutKeepingPairs, so that a surrogate pair is not split, and the ellipsis inside the quotes marks
// the cut.
std::u16string ReadWatch::Quoted(std::u16string_view text) {
  constexpr std::size_t kLongest = 40;
  if (text.size() <= kLongest) return u"\"" + std::u16string(text) + u"\"";
  return u"\"" + std::u16string(text_coding::CutKeepingPairs(text, kLongest)) + u"…\"";
}

// The code page is noted only for a file taken as ANSI. StartLine looks for U+FFFD only when
// codePage_ is not 0.
void ReadWatch::StartFile(std::string_view bytes) {
  if (text_coding::EncodingOf(bytes) == text_coding::Encoding::Ansi) codePage_ = platform::AnsiCodePage();
}

// Must run before the line is parsed: Report takes the number and text from here, and the cleared
// reported_ and lastField_ keep one line's fields from silencing or mislabelling the next line's
// findings.
void ReadWatch::StartLine(std::u16string_view text, std::string_view bytes) {
  ++line_;
  text_ = text;
  lastText_.assign(text);  // text_ views the decoder's buffer, which is gone by EndFile
  reported_.clear();
  lastField_ = -1;
  // U+FFFD is what the decoder makes of bytes it cannot read; only UTF-8 can also spell it.
  if (codePage_ == 0 || text.find(u'\xFFFD') == std::u16string_view::npos) return;
  // 65001 is the code page number of UTF-8. If the line's own bytes are valid there, the file
  // really spells U+FFFD and no byte was lost in decoding.
  if (codePage_ == 65001 && text_coding::IsValidUtf8(bytes)) return;
  Report(ReadFindingKind::NotInCodePage, -1,
         u"bytes that code page " + IntToText(static_cast<int>(codePage_)) +
             u" does not hold are read as U+FFFD (\xFFFD)");
}

void ReadWatch::EndLine(const TJGdata& d) {
  if (heldLine_ != 0 && !d.w_DimFl) {
    ReportAt(heldLine_, heldText_, ReadFindingKind::Dropped, -1,
             u"this dimension line is dropped: line " + IntToText(line_) +
                 u" closes the dimension before a \"cs\" text takes it");
    heldLine_ = 0;
  }
  // "z1".."z5" and "hhp" are for the next entity record; note the first that waits.
  const bool waiting = d.w_Attr != 0 || d.w_IPNo != 0;
  if (!waiting) {
    pendingLine_ = 0;
  } else if (pendingLine_ == 0) {
    pendingLine_ = line_;
    pendingText_ = text_;
  }
}

// Reports what is still waiting when the lines run out, then what decoding left unread. An
// overflow leaves ReadBytes by exception before this call, so a held line is not reported after
// it.
void ReadWatch::EndFile(const TJGdata& d, std::string_view bytes, const textfile::Decoded& decoded) {
  if (heldLine_ != 0) {
    ReportAt(heldLine_, heldText_, ReadFindingKind::Dropped, -1,
             u"this dimension line is dropped: the file ends before a \"cs\" text takes it");
  }
  if (pendingLine_ != 0 && (d.w_Attr != 0 || d.w_IPNo != 0)) {
    ReportAt(pendingLine_, pendingText_, ReadFindingKind::Dropped, -1,
             u"no entity record follows before the end of the file: this applies to nothing");
  }

  // What the decoding left unread: all of a UTF-8 file that is not UTF-8, or what follows
  // a NUL character.
  using text_coding::Encoding;
  // The byte-order mark is cut off first, because the validity test and the count of unread bytes
  // below both work on the text alone.
  const std::string_view body = bytes.substr(text_coding::MarkLength(decoded.encoding));
  if (decoded.encoding == Encoding::Utf8WithMark && !text_coding::IsValidUtf8(body)) {
    ReportAt(0, {}, ReadFindingKind::Dropped, -1,
             u"the file begins with the UTF-8 mark but is not valid UTF-8: no line is read");
    return;
  }
  if (decoded.nulAt == std::string_view::npos) return;
  // The NUL's line: the last line read, unless the NUL begins a line of its own.
  const bool ownLine = decoded.nulBeginsLine;
  // A NUL that begins a line never reached StartLine, so its line is one past line_ and has no
  // text to show. The byte count includes the NUL itself: 100 bytes with nulAt 90 give 10. The cap
  // keeps the count within an int.
  ReportAt(ownLine ? line_ + 1 : line_, ownLine ? std::u16string_view() : lastText_,
           ReadFindingKind::Dropped, -1,
           u"a NUL character ends the text here: the rest of the file (" +
               IntToText(static_cast<int>(std::min<std::size_t>(body.size() - decoded.nulAt, 2147483647))) +
               u" bytes) is not read");
}

// Converts as the plain load does, then asks whether a 0 was really written. "0.0" passes, while
// "1,5" reads as 0 and is reported. A field beyond the line's count is not reported.
double ReadWatch::Real(const Fields& f, int k) {
  // Set before the conversion, because that may throw on a real out of range and Overflow then
  // names the field from lastField_.
  lastField_ = k;
  const double value = support_detail::StrToFloatView(f[k]);
  // The cheap tests come first, so an ordinary nonzero value costs one comparison. FirstForField
  // must stay last, since it marks the field as reported when it returns true.
  if (value != 0 || k >= f.Count() || support_detail::IsRealText(f[k]) || !FirstForField(k)) {
    return value;
  }
  if (k == 0) {
    // Only the bare line record reads field 0 as a number.
    Report(ReadFindingKind::NotANumber, k,
           u"a line of four fields that no keyword takes is a bare line record, but " +
               FieldWithText(f, k) + u" is not a number: x1 reads as 0");
  } else {
    Report(ReadFindingKind::NotANumber, k, FieldWithText(f, k) + u" is not a number: read as 0");
  }
  return value;
}

int ReadWatch::Int(const Fields& f, int k) {
  const int value = support_detail::StrToIntView(f[k]);
  if (value == 0 && k < f.Count() && !support_detail::IsIntText(f[k]) && FirstForField(k)) {
    Report(ReadFindingKind::NotANumber, k, FieldWithText(f, k) + u" is not an integer: read as 0");
  }
  return value;
}

int ReadWatch::RestInt(const Fields& f) {
  const std::u16string_view field0 = f[0];
  // substr throws when its start lies past the end, so the start is limited to the length of field
  // 0. "lc10" gives "10", and "lc" gives an empty rest.
  const std::u16string_view rest = field0.substr(std::min<std::size_t>(2, field0.size()));
  const int value = support_detail::StrToIntView(rest);
  if (value != 0 || support_detail::IsIntText(rest) || !FirstForField(0)) return value;
  const std::u16string keyword(field0.substr(0, 2));
  Report(ReadFindingKind::NotANumber, 0,
         rest.empty() ? u"no number follows \"" + keyword + u"\": read as 0"
                      : Quoted(rest) + u" after \"" + keyword + u"\" is not an integer: read as 0");
  return value;
}

void ReadWatch::NoRecord(const Fields&, std::u16string reason) {
  Report(ReadFindingKind::NoRecord, -1, std::move(reason));
}

// Explains a one-digit keyword by the character after its two letters, and gives at most one
// finding, the first that fits: no digit, a wrong character, a 9 where only 0 to 8 count, or extra
// characters. "ly12" is thus reported as layer 1.
void ReadWatch::Digit(const Fields& f, bool hex, int value) {
  const std::u16string_view field0 = f[0];
  const std::u16string key(field0.substr(0, 2));
  const std::u16string what = key == keyword::kLGrp ? u"layer group"
                              : key == keyword::kLay ? u"layer"
                                                     : u"value";
  if (!FirstForField(0)) return;
  if (field0.size() < 3) {
    Report(ReadFindingKind::NotANumber, 0, u"no digit follows \"" + key + u"\": " + what +
                                               u" 0");
    return;
  }
  const char16_t c = field0[2];
  const bool digit = (c >= u'0' && c <= u'9') ||
                     (hex && ((c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f')));
  const std::u16string shown = Quoted(field0.substr(2, 1));
  if (!digit) {
    Report(ReadFindingKind::NotANumber, 0,
           shown + u" after \"" + key + u"\" is no " + (hex ? u"hexadecimal " : u"") +
               u"digit: " + what + u" 0");
  } else if (!hex && c == u'9') {
    Report(ReadFindingKind::Changed, 0,
           u"\"" + key + u"\" takes a digit from 0 to 8: 9 reads as 0");
  } else if (field0.size() > 3) {
    Report(ReadFindingKind::Changed, 0,
           u"only one digit after \"" + key + u"\" is read: " + what + u" " +
               IntToText(value));
  }
}

// Serves two records. With point set, the number is a place in the table, and ReadIPoint stores
// nothing outside 1 to 99; without it any integer is accepted, and text that is not an integer
// counts as 0.
void ReadWatch::IndexNumber(std::u16string_view number, int value, bool point) {
  if (!FirstForField(0)) return;
  if (!support_detail::IsIntText(number)) {
    Report(ReadFindingKind::NotANumber, 0,
           (number.empty() ? u"the index number is missing"
                           : u"the index number " + Quoted(number) + u" is not an integer") +
               (point ? u": no index point is stored" : u": read as 0"));
  } else if (point && (value < 1 || value > 99)) {
    Report(ReadFindingKind::Dropped, 0,
           u"index point " + IntToText(value) + u" is outside 1 to 99: the point is not stored");
  }
}

void ReadWatch::RGBValues(const Fields& f, std::size_t stored) {
  // Field 0 is the keyword, so a line of 400 fields gives 399 values. With 356 places, the finding
  // points at field 357, the first value not stored.
  const int given = f.Count() - 1;
  if (given <= static_cast<int>(stored)) return;
  Report(ReadFindingKind::Dropped, static_cast<int>(stored) + 1,
         u"only the first " + IntToText(static_cast<int>(stored)) + u" of its " +
             IntToText(given) + u" colour values are stored");
}

void ReadWatch::FontCut(std::size_t length, std::size_t kept) {
  Report(ReadFindingKind::Changed, 0,
         u"the font name is " + IntToText(static_cast<int>(length)) +
             u" characters long: only the first " + IntToText(static_cast<int>(kept)) +
             u" are kept");
}

// Seven fields are the keyword and three corners; the other caller's row has nine or more, for
// four. kind is what was really stored, so a four-point solid may be named as either smaller one.
void ReadWatch::SolidReduced(const Fields& f, int kind) {
  const std::u16string points = f.Count() == 7 ? u"three" : u"four";
  const std::u16string stored =
      kind == entity_kind::Solid2 ? u"a two-point solid" : u"a three-point solid";
  Report(ReadFindingKind::Changed, -1,
         u"points of this " + points + u"-point solid coincide (within 1E-12): stored as " + stored);
}

// Called when a bare line record is read inside an open "msg". EntSunLine has room for one line,
// so a second one overwrites the first, which is reported here under its own number before the new
// one is noted.
void ReadWatch::HoldDimensionLine() {
  if (heldLine_ != 0) {
    ReportAt(heldLine_, heldText_, ReadFindingKind::Dropped, -1,
             u"this dimension line is dropped: the bare line record on line " + IntToText(line_) +
                 u" replaces it before a \"cs\" text takes it");
  }
  heldLine_ = line_;
  heldText_ = text_;
}

// A heldLine_ of 0 means that EntSunLine was not filled since the last dimension or drop, so the
// text takes older coordinates.
void ReadWatch::MadeDimension(const TJwwEntLine& line) {
  if (heldLine_ == 0) {
    Report(ReadFindingKind::Changed, -1,
           u"no bare line record came between \"msg\" and this \"cs\" text: the dimension takes "
           u"the line held from before, " +
               Point(line.x1, line.y1) + u" to " + Point(line.x2, line.y2));
  }
  // Cleared while the line is still being parsed: the record has also closed the dimension, and
  // EndLine would otherwise report the line just used as dropped.
  heldLine_ = 0;
}

void ReadWatch::Overflow(const Fields& f) {
  const int k = lastField_;
  Report(ReadFindingKind::Overflow, k,
         (k >= 0 ? FieldWithText(f, k) : std::u16string(u"a field")) +
             u" is beyond the range of a double: the load stops here, this record is left "
             u"incomplete and no later line is read");
}

void ReadWatch::Report(ReadFindingKind kind, int field, std::u16string reason) {
  ReportAt(line_, text_, kind, field, std::move(reason));
}

// The one way to the sink, which runs before this returns. The finding only views the line's text,
// so a sink that keeps it must copy it.
void ReadWatch::ReportAt(int line, std::u16string_view text, ReadFindingKind kind, int field,
                         std::u16string reason) {
  ++findings_;
  ReadFinding finding;
  finding.kind = kind;
  finding.line = line;
  finding.text = text;
  finding.field = field;
  finding.reason = std::move(reason);
  sink_(finding);
}

// Answers and records in one step: a second call for the same field on the same line returns
// false. Callers use it to give one finding a field, even if the field is converted twice.
bool ReadWatch::FirstForField(int k) {
  if (std::find(reported_.begin(), reported_.end(), k) != reported_.end()) return false;
  reported_.push_back(k);
  return true;
}

// Sets each value twice: the w_ member is what the next records are read under, and the Cur member
// is what d reports as current.
void ReadWatch::TakeHostState(TJGdata& d, const TJGdata& host) {
  // The values in force, as the host would go on from them. The emit-next flags stay
  // armed: the first record of each attribute that the result gives is its current one.
  d.w_LGrp = d.CurLGrp = host.CurLGrp;
  d.w_Lay = d.CurLay = host.CurLay;
  d.w_Col = d.CurCol = host.CurCol;
  d.w_Ltp = d.CurLtp = host.CurLtp;
  d.w_Wid = d.CurWid = host.CurWid;
  d.w_Mjs = d.CurMjs = host.CurMjs;
  d.w_MjsW = d.CurMjsW = host.CurMjsW;
  d.w_MjsH = d.CurMjsH = host.CurMjsH;
  d.w_MjsD = d.CurMjsD = host.CurMjsD;
  d.w_MjsC = d.CurMjsC = host.CurMjsC;
  // An empty host font is not copied, so d keeps the font it had.
  if (!host.CurFont.empty()) d.w_Font = d.CurFont = host.CurFont;
  // A text of the host's types 1..10 takes its sizes and colour from the host's table.
  d.Mojisyu = host.Mojisyu;
}

}  // namespace exchange_detail

bool CheckResultFile(TJGdata& d, const std::u16string& fn, const TJGdata& host,
                     const std::function<void(const ReadFinding&)>& sink) {
  // The host's values must be in place before the first line is read, since entities ahead of any
  // attribute record take them. They stay in d even if the load then fails.
  exchange_detail::ReadWatch::TakeHostState(d, host);
  return exchange_detail::ReadWatch::Check(d, fn, sink);
}

bool CheckTempFile(TJGdata& d, const std::u16string& fn,
                   const std::function<void(const ReadFinding&)>& sink) {
  return exchange_detail::ReadWatch::Check(d, fn, sink);
}
