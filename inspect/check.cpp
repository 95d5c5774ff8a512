// check FILE: every line of an exchange file that does not do what it seems to say, with
// its number and the reason, as the library's checking load finds them.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "MyFunc.h"
#include "commands.h"
#include "detail/platform.h"
#include "read_check.h"
#include "text_coding.h"

namespace {

std::string_view KindLabel(ReadFindingKind kind) {
  switch (kind) {
    case ReadFindingKind::Unreadable:
      return "cannot read";
    case ReadFindingKind::NoRecord:
      return "no record";
    case ReadFindingKind::NotANumber:
      return "not a number";
    case ReadFindingKind::Dropped:
      return "dropped";
    case ReadFindingKind::Changed:
      return "changed";
    case ReadFindingKind::Overflow:
      return "load stopped";
    case ReadFindingKind::NotInCodePage:
      return "not in code page";
    case ReadFindingKind::Interrupted:
      return "save interrupted";
  }
  return "?";
}

// The line as it can be shown on one line of a terminal: at most kUnits code units (a
// surrogate pair kept whole), control characters as escapes ("\t", "\x01").
std::string TerminalLine(std::u16string_view text) {
  // The limit counts units before escaping, so a line with control characters may print longer
  // than this, but no escape is ever cut in half.
  constexpr std::size_t kUnits = 100;
  const std::u16string_view cut = text_coding::CutKeepingPairs(text, kUnits);
  return TerminalText(cut) + (cut.size() < text.size() ? " …" : "");
}

}  // namespace

// Returns 0 for no findings, 1 for some and kFailed when the file cannot be checked. Findings go
// to out while the load is still running, from the callback; the totals gathered on the way make
// the summary that follows them.
int WriteCheck(const std::string& name, Output& out, std::string& error) {
  // Kept in the order of the kinds, as the summary lists them.
  std::map<ReadFindingKind, std::int64_t> counts;
  std::int64_t total = 0;
  int stoppedAt = 0;
  const std::string shownName = TerminalText(name);
  if (!NamesAFile(name, error)) return kFailed;
  TJGdata jg;
  const bool read = CheckTempFile(jg, Utf16(name), [&](const ReadFinding& f) {
    // An unreadable file is no finding: it stays out of the counts, and its message goes to error
    // for the caller to report.
    if (f.kind == ReadFindingKind::Unreadable) {
      error = name + ": " + Utf8(f.reason);
      return;
    }
    ++total;
    ++counts[f.kind];
    // Line numbers start at 1, so 0 is left to mean that the load was not stopped.
    if (f.kind == ReadFindingKind::Overflow) stoppedAt = f.line;
    out << shownName << ':';
    // A finding without a line number belongs to no single line, so both the number and the quoted
    // text are left out.
    if (f.line > 0) out.Int(f.line) << ':';
    out << ' ' << KindLabel(f.kind) << ": " << TerminalText(f.reason) << '\n';
    if (f.line > 0) out << "    " << TerminalLine(f.text) << '\n';
  });
  if (!read) return kFailed;
  if (total == 0) {
    out << shownName << ": nothing to report\n";
    return 0;
  }
  out << shownName << ": ";
  out.Int(total) << (total == 1 ? " finding" : " findings");
  // The first kind opens the bracket and later ones follow a comma, as in "3 findings (3
  // dropped)". The total is above zero here, so counts has at least one entry and the closing
  // bracket always has its partner.
  const char* separator = " (";
  for (const auto& [kind, count] : counts) {
    out << separator;
    out.Int(count) << ' ' << KindLabel(kind);
    separator = ", ";
  }
  out << ")";
  if (stoppedAt > 0) {
    out << "; the load stopped at line ";
    out.Int(stoppedAt);
  }
  out << '\n';
  if (counts.count(ReadFindingKind::NotInCodePage) != 0) {
    // The findings carry decoded text, while the advice is worked out from the raw bytes, hence a
    // second read of the file. If that read fails, only the advice is lost; the findings and the
    // status stand.
    const std::optional<std::string> bytes = platform::ReadFileBytes(Utf16(name));
    if (const std::string advice = bytes ? CodePageAdvice(*bytes) : std::string(); !advice.empty())
      out << name << ": " << advice << '\n';
  }
  return 1;
}

Command AddCheckCommand(CLI::App& app) {
  auto* cmd = app.add_subcommand(
      "check",
      "Lists what the library's reader does not take as written: every line that is no\n"
      "record, every value read as 0 because it is not a number, every entity dropped or\n"
      "stored otherwise than its line says, a real beyond the double range (where the load\n"
      "stops), and in a file without a byte-order mark every line with bytes that the code\n"
      "page in force does not hold (read as U+FFFD); each with its line number (from 1), the\n"
      "line and the reason, then a summary. When another of 65001, 932 and 1252 (in that\n"
      "order) holds every byte of the file, the summary names it and the option that chooses\n"
      "it (1252 gives a character to all but five bytes: it is named only when neither other\n"
      "does). Fields are counted from 1, the keyword being field 1 (docs/format.md counts\n"
      "from 0). Empty lines and the library's own \"h#\" and \"hq\" records are no findings.\n"
      "Exit status: 0 nothing to report, 1 findings, 2 the file cannot be read. The records\n"
      "are described in docs/format.md (format.md in the release zip).");
  // The parser fills this string after the function has returned, so it is shared: the callback's
  // copy of the pointer keeps it alive until the command runs.
  auto name = std::make_shared<std::string>();
  cmd->add_option("FILE", *name, "the exchange file")->required();
  return {cmd, [name] {
    return WriteOutput("-", {*name}, [&](Output& out) {
      std::string error;
      const int result = WriteCheck(*name, out, error);
      // Only kFailed goes through Fail with its message; 0 and 1 pass unchanged, so a script can
      // tell a file with findings from one that could not be read.
      return result == kFailed ? Fail(error) : result;
    });
  }};
}
