// A checking load of the exchange file: the same load as OpenTempFile, which tells the
// caller each thing that the reader passes over, reads as 0, drops or changes.
//
// The plain load absorbs every fault without a word, as the host expects. A command's
// author, looking at why the host drew nothing, wants the opposite: every line that did
// not do what it seems to say, with the reason. OpenTempFile pays nothing for this; only
// CheckTempFile does the looking.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "JwwGaibu.h"

/// What is wrong with a line, broadly. The reason of each finding says it in words.
enum class ReadFindingKind {
  Unreadable,  ///< the file is missing or cannot be read; nothing was loaded
  NoRecord,    ///< the line is no record: no keyword, or not the fields its keyword needs
  NotANumber,  ///< a value that should be a number is not, and was read as 0
  Dropped,     ///< something the line gives is not stored (or the rest of the file)
  Changed,     ///< the line is stored otherwise than it reads
  Overflow,    ///< a real beyond the double range: the load stops at this line
  NotInCodePage,  ///< bytes of a file without a byte-order mark that the ANSI code page in
                  ///< force (UseAnsiCodePage, MyFunc.h) does not hold: read as U+FFFD
  Interrupted,    ///< a save was ended while it rewrote the file in place: the file may be
                  ///< torn (new lines over old ones), and beside it lies a recovery copy of
                  ///< the whole old content, named in the reason; one finding per copy
};

/// One finding of a checking load.
struct ReadFinding {
  ReadFindingKind kind = ReadFindingKind::NoRecord;
  /// The line, counted from 1; 0 for the file as a whole.
  int line = 0;
  /// The line's text as decoded; valid only during the call that hands the finding over.
  std::u16string_view text;
  /// The field concerned, counted from 0 as the reader counts them (the keyword is field
  /// 0, and a bare line record's x1); -1 for the line as a whole.
  int field = -1;
  /// Why, in plain words, e.g. "field 3 ("1,5") is not a number: read as 0".
  std::u16string reason;
};

/// Loads the exchange file fn into d as d.OpenTempFile(fn) does, and hands sink every
/// finding, in file order; findings for the file as a whole (line 0: a recovery copy beside
/// it) come first. Empty and blank lines, and the records the library writes
/// itself ("h#" comments, "hq"), are not findings; neither is anything the output commands
/// write from values they accept.
///
/// Unlike OpenTempFile, a real beyond the double range does not throw: it is the last
/// finding (Overflow), and d keeps what the load read before it, as after the exception.
/// Returns false when the file could not be read (missing, unreadable, or too large for
/// memory, after which d is left as OpenTempFile leaves it); that too is a finding.
bool CheckTempFile(TJGdata& d, const std::u16string& fn,
                   const std::function<void(const ReadFinding&)>& sink);

/// The checking load of a command's result as the host reads it back: as CheckTempFile, but
/// with host's current layer group, layer, colour, line type, width, text type and font in
/// force from the first line, and host's table of text types (Mojisyu), so that an entity whose attribute records the command left
/// out (they repeated what host had handed over) takes host's values, and the current
/// attributes of d are host's unless the result gives others.
bool CheckResultFile(TJGdata& d, const std::u16string& fn, const TJGdata& host,
                     const std::function<void(const ReadFinding&)>& sink);
