// The observer of a checking load (read_check.h): the reader hands it what it passes over,
// reads as 0, drops or changes, and it turns that into findings. A plain load has none,
// and the reader tests for it only where a finding can arise. Not installed.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "JwwGaibu.h"
#include "read_check.h"
#include "detail/textfile.h"
#include "text_coding.h"

namespace exchange_detail {

class Fields;

class ReadWatch {
public:
  explicit ReadWatch(const std::function<void(const ReadFinding&)>& sink) : sink_(sink) {}

  /// The checking load: OpenTempFile's steps, each finding handed to the sink.
  static bool Check(TJGdata& d, const std::u16string& fn,
                    const std::function<void(const ReadFinding&)>& sink);
  /// Puts host's current attributes in force in d, as the reader's state before a first
  /// line, and makes them d's current attributes (CheckResultFile).
  static void TakeHostState(TJGdata& d, const TJGdata& host);

  // Before the first line: the file's bytes, for the lines of a file without a byte-order
  // mark whose bytes the code page in force does not hold.
  void StartFile(std::string_view bytes);
  // The line being read, counted from 1: its text and its bytes in the file.
  void StartLine(std::u16string_view text, std::string_view bytes);
  // The line's record read as the reader reads it, with what it passes over, reads as 0,
  // drops or changes (read_parse.cpp).
  void ParseLine(TJGdata& d, std::u16string_view line);
  // After the line's record: what a later line decides about earlier ones (the pending
  // dimension line, attribute bits waiting for an entity).
  void EndLine(const TJGdata& d);
  // After the last line: what the text held that was never read, and what still waits.
  void EndFile(const TJGdata& d, std::string_view bytes, const textfile::Decoded& decoded);

  // The reader's hooks, each on the line being read.
  /// Field k read as a real (or an integer), as the reader reads it; a value read as 0 is
  /// looked at again, and an overflow knows its field.
  double Real(const Fields& f, int k);
  int Int(const Fields& f, int k);
  /// The integer after the two-letter keyword of field 0 ("lc", "lt", "lw", "cn", "pn").
  int RestInt(const Fields& f);
  void NoRecord(const Fields& f, std::u16string reason);
  /// The digit that "lg", "ly" (hexadecimal) or "cc" (0 to 8) read from field 0.
  void Digit(const Fields& f, bool hex, int value);
  /// "hp" (point) or "hhp" (number for the next entity) with its number text.
  void IndexNumber(std::u16string_view number, int value, bool point);
  void RGBValues(const Fields& f, std::size_t stored);
  /// A "cn$" font name of length units cut to kept.
  void FontCut(std::size_t length, std::size_t kept);
  /// A three- or four-point solid stored with fewer points (kind Solid2 or Solid3).
  void SolidReduced(const Fields& f, int kind);
  /// A bare line record after "msg": held for the dimension.
  void HoldDimensionLine();
  /// A dimension made from a "cs" text; line is the dimension line it took.
  void MadeDimension(const TJwwEntLine& line);
  /// A real beyond the double range in the field last announced: the load stops.
  void Overflow(const Fields& f);

  int Findings() const { return findings_; }

  /// text in double quotes, cut short when long: for the reasons.
  static std::u16string Quoted(std::u16string_view text);

private:
  void Report(ReadFindingKind kind, int field, std::u16string reason);
  void ReportAt(int line, std::u16string_view text, ReadFindingKind kind, int field,
                std::u16string reason);
  // Each field of a line is reported once, whichever effect reads it how often.
  bool FirstForField(int k);

  const std::function<void(const ReadFinding&)>& sink_;
  int findings_ = 0;
  int line_ = 0;
  std::u16string_view text_;
  std::u16string lastText_;  // a copy of the last line, for what EndFile reports
  std::vector<int> reported_;  // fields of this line already reported
  int lastField_ = -1;         // the field last about to be read as a real

  // The code page the lines are read in: 0 for a file with a byte-order mark.
  unsigned codePage_ = 0;

  // A bare line record held for a dimension since the last "msg", or 0.
  int heldLine_ = 0;
  std::u16string heldText_;
  // Attribute bits ("z1".."z5") or an "hhp" number waiting for an entity: the first line.
  int pendingLine_ = 0;
  std::u16string pendingText_;
};

}  // namespace exchange_detail
