// diff A B: what differs between two exchange files as the host would take them: the
// entities as records, whatever their order, and the current attributes.
#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <set>

#include "commands.h"
#include "compare.h"
#include "detail/platform.h"
#include "read_check.h"
#include "record_json.h"

namespace {

// The lines of a file without UTF-16 that hold nothing but blanks and tabs: CR LF, a lone CR
// and a lone LF each end a line, a NUL ends the text (as HowTextFileReads counts lines).
std::int64_t BlankLines(std::string_view bytes) {
  const text_coding::Encoding encoding = text_coding::EncodingOf(bytes);
  // The scan below takes one byte as one character, which does not hold for UTF-16, so no blank
  // line is counted there.
  if (encoding == text_coding::Encoding::Utf16LE || encoding == text_coding::Encoding::Utf16BE) return 0;
  // The bytes of a mark are neither blank nor tab: left in place, they would make an empty first
  // line look filled.
  bytes.remove_prefix(text_coding::MarkLength(encoding));
  bytes = bytes.substr(0, bytes.find('\0'));
  std::int64_t blank = 0;
  // True while the current line has shown only blanks and tabs, hence also at the start of each
  // line.
  bool empty = true;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      if (empty) ++blank;
      empty = true;
      // CR LF is one line end; without the skip, the LF of "a\r\n" would count as a blank line of
      // its own.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else if (c != ' ' && c != '\t') {
      empty = false;
    }
  }
  // A last line without a line end is counted here. "a\n  " gives 1: the LF ends a filled line,
  // and the two blanks after it are a line still open. After "a\n" nothing is open, so the result
  // is 0.
  return blank + (empty && !bytes.empty() && bytes.back() != '\r' && bytes.back() != '\n' ? 1 : 0);
}

// A file that is no exchange file at all (random bytes, a picture) loads as an empty one,
// and two of them would compare "the same". Such a file has lines, and the checking load
// finds each one that is not blank to be no record. Only a file without entities is
// looked at again.
bool NoLineIsARecord(const LoadedFile& file) {
  // Any entity proves that a record was read, and a file without lines is simply empty; both are
  // settled without loading the file again.
  if (file.jg->EntN != 0 || file.facts.lines == 0) return false;
  // A set of line numbers, so that several findings on one line count once and the sum below is
  // not inflated.
  std::set<int> noRecord;
  TJGdata scratch;
  CheckTempFile(scratch, Utf16(file.name), [&](const ReadFinding& f) {
    if (f.kind == ReadFindingKind::NoRecord && f.line > 0) noRecord.insert(f.line);
  });
  // Without such a finding the file is accepted, and its bytes need not be read.
  if (noRecord.empty()) return false;
  const std::optional<std::string> bytes = platform::ReadFileBytes(Utf16(file.name));
  // Each line must be accounted for: of 5 lines, 3 found to be no record and 2 blank give 5 >= 5,
  // so true; with 1 blank, 4 falls short and the file is compared. If the bytes cannot be read,
  // the answer is false too.
  return bytes && static_cast<std::int64_t>(noRecord.size()) + BlankLines(*bytes) >= file.facts.lines;
}

void WriteSide(const char* sign, const char* what,
               const std::map<std::string, std::int64_t>& counts,
               const std::vector<DifferingEntity>& first, Output& out) {
  std::int64_t total = 0;
  for (const auto& [kind, n] : counts) total += n;
  out << what << "  ";
  out.Int(total);
  const char* separator = " (";
  for (const auto& [kind, n] : counts) {
    out << separator << kind << ' ';
    out.Int(n);
    separator = ", ";
  }
  // With a total of 0 the loop wrote no opening bracket, so none is closed.
  out << (total == 0 ? "\n" : ")\n");
  for (const DifferingEntity& e : first) {
    out << "  " << sign << ' ' << e.kind << " #";
    // arrival counts from 0, the "#N" shown from 1.
    out.Int(e.arrival + 1) << "  " << TerminalText(e.record) << '\n';
  }
  // The counts cover all entities of the side, first only those kept: 12 counted and 10 kept give
  // "... and 2 more".
  if (total > static_cast<std::int64_t>(first.size())) {
    out << "  ... and ";
    out.Int(total - static_cast<std::int64_t>(first.size())) << " more\n";
  }
}

Json Counts(const std::map<std::string, std::int64_t>& counts) {
  // Made an object explicitly, so that a side without entities gives {} and not null.
  Json j = Json::object();
  for (const auto& [kind, n] : counts) j[kind] = n;
  return j;
}

// The entities shown in full, as the text lists them: kind, "#N" as "number", the record.
Json Entities(const std::vector<DifferingEntity>& first) {
  // Stays [] when nothing is listed. Each record is already JSON text; it is parsed so that it
  // nests as an object instead of a quoted string.
  Json a = Json::array();
  for (const DifferingEntity& e : first)
    a.push_back({{"kind", e.kind}, {"number", e.arrival + 1}, {"record", Json::parse(e.record)}});
  return a;
}

}  // namespace

void WriteDifferences(const EntityComparison& c, Output& out) {
  WriteSide("+", "added", c.added, c.firstAdded, out);
  WriteSide("-", "removed", c.removed, c.firstRemoved, out);
  out << "current attributes";
  if (c.currentAttributes.empty()) out << "  the same";
  out << '\n';
  for (const AttributeChange& a : c.currentAttributes) {
    out << "  " << a.label << ' ';
    out.Int(a.before) << " -> ";
    out.Int(a.after) << '\n';
  }
}

Json DifferencesJson(const EntityComparison& c) {
  // Keyed by the library's field name, such as "CurCol", where the text output uses the plain
  // label. Attributes that are equal are absent, so {} means that none differ.
  Json current = Json::object();
  for (const AttributeChange& a : c.currentAttributes)
    current[a.field] = {{"before", a.before}, {"after", a.after}};
  return {{"same", c.Same()},
          {"added", Counts(c.added)},
          {"removed", Counts(c.removed)},
          {"addedEntities", Entities(c.firstAdded)},
          {"removedEntities", Entities(c.firstRemoved)},
          {"currentAttributes", current}};
}

void WriteDiff(const LoadedFile& before, const LoadedFile& after, const EntityComparison& c,
               bool json, Output& out) {
  if (json) {
    out << JsonText(DifferencesJson(c)) << '\n';
    return;
  }
  // EntN is the object's own count. Entries that name no stored record are left out of the
  // comparison, so the counts below need not add up to it.
  out << "before  " << TerminalText(before.name) << "  ";
  out.Int(before.jg->EntN) << " entities\nafter   " << TerminalText(after.name) << "  ";
  out.Int(after.jg->EntN) << " entities\n";
  WriteDifferences(c, out);
  // Same() covers the current attributes as well: "different" can follow two totals of 0.
  out << (c.Same() ? "the same\n" : "different\n");
}

Command AddDiffCommand(CLI::App& app) {
  auto* cmd = app.add_subcommand(
      "diff",
      "The entities of two exchange files compared as records (kind, attributes and every\n"
      "value as loaded; the order they arrive in does not matter, a record given twice counts\n"
      "twice), and the host's current attributes (layer group, layer, colour, line type,\n"
      "width). Of each kind only what its record carries counts: a text has no line type or\n"
      "width, a point or mark no line type, a solid no line type and a width only as \"sl\"\n"
      "and \"se\" (those fields are whatever was in force when it was read). Lists what B\n"
      "adds to A and what it removes: the first ones in full (\"#N\" is the entity's place in\n"
      "its file, from 1), then counts per kind. \"Added\" is an entity that B has and A has\n"
      "not; \"removed\" one that A has and B has not. When B is what a command leaves for the\n"
      "host, the host adds B's entities to its drawing and deletes nothing: a \"removed\"\n"
      "entity stays in the drawing as it was (a command that moves an entity leaves the old\n"
      "one in place and adds a new one). With --as-result B is read as the host reads a\n"
      "command's result for A: with A's current attributes and text types in force, so that\n"
      "records the command left out because they repeated A's are A's. With --json:\n"
      "\"same\", \"added\" and \"removed\" (kind -> number of entities), \"addedEntities\" and\n"
      "\"removedEntities\" (the ones shown in full: kind, number as #N, record),\n"
      "\"currentAttributes\" (each one that differs, with its value before and after). Exit\n"
      "status: 0 the same, 1 different, 2 a file cannot be read or is no exchange file (it has\n"
      "lines, and none of them is a record).");
  // The parser writes through references to these values, and the returned function reads them
  // after this one has ended, so they are shared and captured by value. The vector gets its two
  // elements at once, because growing it later would move the strings the options refer to.
  auto names = std::make_shared<std::vector<std::string>>(2);
  auto json = std::make_shared<bool>(false);
  auto asResult = std::make_shared<bool>(false);
  cmd->add_option("A", (*names)[0], "the exchange file before")->required();
  cmd->add_option("B", (*names)[1], "the exchange file after")->required();
  cmd->add_flag("--json", *json, "the result as one JSON object");
  cmd->add_flag("--as-result", *asResult,
                "B is a command's result for A: read it with A's current attributes in force");
  return {cmd, [names, json, asResult] {
    return WriteOutput("-", *names, [&](Output& out) {
      // Both stay alive until the comparison is written, and A must be loaded first: with
      // --as-result its object is passed to the load of B.
      LoadedFile files[2];
      for (int k = 0; k < 2; ++k) {
        std::string error;
        const TJGdata* host = k == 1 && *asResult ? files[0].jg.get() : nullptr;
        if (!LoadFile((*names)[static_cast<std::size_t>(k)], true, files[k], error, host))
          return Fail(error);
        // A load that stopped early is only warned about; what was read up to there is still
        // compared.
        if (!files[k].stopped.empty()) Warn(files[k].name + ": " + files[k].stopped);
        // Tested for each file before comparing, so a bad A ends the command before B is loaded.
        if (NoLineIsARecord(files[k])) {
          const std::int64_t lines = files[k].facts.lines;
          return Fail(files[k].name + ": not an exchange file: " +
                      (lines == 1 ? std::string("its one line is no record")
                                  : "none of its " + std::to_string(lines) + " lines is a record") +
                      " (check lists them)");
        }
      }
      // Leaves shown at its default, so at most 10 added and 10 removed entities appear in full,
      // in text and JSON alike; the counts are not limited.
      const EntityComparison c = CompareEntities(*files[0].jg, *files[1].jg);
      WriteDiff(files[0], files[1], c, *json, out);
      return c.Same() ? 0 : 1;
    });
  }};
}
