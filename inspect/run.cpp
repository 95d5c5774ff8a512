// run --input FILE COMMAND [ARG...]: the host's side of the exchange. The command is copied
// into a fresh folder beside a copy of FILE named JWC_TEMP.TXT and started there, as the host
// starts an external command; what it leaves in the file is then checked and compared with
// FILE (and with an expected file), and reported.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <type_traits>

#include "commands.h"
#include "compare.h"
#include "detail/platform.h"
#include "keys.h"
#include "process.h"
#include "read_check.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr char kExchangeName[] = "JWC_TEMP.TXT";

fs::path PathOf(const std::string& utf8) { return fs::path(Utf16(utf8)); }
// A path as the system spells it: on a system whose names are bytes, the bytes (a name that
// is not UTF-8, as an unpacked archive leaves, stays as it is); else its UTF-16 as UTF-8.
template <class Path>
std::string NameOf(const Path& p) {
  if constexpr (std::is_same_v<typename Path::value_type, char>) {
    return p.native();
  } else {
    return Utf8(p.u16string());
  }
}
// A name as the report lists it: UTF-8 as it is, a name that is not UTF-8 with each byte
// outside UTF-8 as "\xHH" (TerminalText).
std::string ListedName(const fs::path& p) {
  const std::string name = NameOf(p);
  return text_coding::IsValidUtf8(name) ? name : TerminalText(name);
}

// What the command left under the exchange file's name, against the bytes it was given: at
// most one byte more than those is read to tell, so that the result is held whole only by
// the load that follows.
enum class Left { kNothing, kSame, kChanged };
Left Compare(const fs::path& path, std::string_view given) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return Left::kNothing;
  const std::optional<std::string> left =
      platform::ReadFileBytes(path.u16string(), false, given.size() + 1);
  if (!left) return Left::kNothing;
  return *left == given ? Left::kSame : Left::kChanged;
}

// Number options: a value that is not a number ("nan") passes every range, and infinity
// means no number of seconds.
const CLI::Validator kFinite(
    [](std::string& text) {
      double x = 0;
      return CLI::detail::lexical_cast(text, x) && !std::isfinite(x)
                 ? std::string("not a finite number")
                 : std::string();
    },
    "FINITE");

// The run's folder: the one --keep names (made when missing, and it must be empty), or a
// new one among the temporary files.
bool MakeFolder(const std::string& keep, fs::path& folder, std::string& error) {
  std::error_code ec;
  if (!keep.empty()) {
    folder = fs::absolute(PathOf(keep), ec);
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec) || !fs::is_empty(folder, ec)) {
      error = "--keep " + keep + ": not an empty folder, nor one that can be made";
      return false;
    }
    return true;
  }
  const fs::path temp = fs::temp_directory_path(ec);
  std::random_device random;
  for (int attempt = 0; attempt < 100 && !ec; ++attempt) {
    folder = temp / ("exchange-inspect-run-" + std::to_string(random() % 1000000000u));
    if (fs::create_directory(folder, ec)) return true;
  }
  error = "no folder could be made for the run among the temporary files";
  return false;
}

// The findings of a file listed in the report: at most this many, with their lines.
constexpr std::size_t kListed = 5;

struct Finding {
  int line;  ///< from 1; 0 for the file as a whole
  std::string reason;
};

// What the run found, whichever way it is reported.
struct RunReport {
  unsigned codePage = 0;     ///< in which the input and the result were read
  std::string codePageFrom;  ///< where it comes from
  std::int64_t inputFindings = 0;
  std::string inputAdvice;  ///< the code page that reads the input cleanly, when another does
  CommandEnd end;
  bool changed = false;
  bool readable = false;   ///< the result could be read (findings and the comparison are set)
  std::string unreadable;  ///< why it could not be read, when it is there
  std::int64_t findings = 0;
  std::vector<Finding> firstFindings;  ///< the first kListed of them
  std::string kept;                    ///< the run's folder, when it is kept
  EntityComparison comparison;         ///< input → result
  bool expectGiven = false, expected = false;
  EntityComparison fromExpected;  ///< expected → result
  std::vector<std::string> newFiles;
  std::vector<std::string> typedBeyondAscii;  ///< texts --keys typed with such characters
  std::string hint;
};

void AddFinding(RunReport& r, int line, std::string reason) {
  ++r.findings;
  if (r.firstFindings.size() < kListed) r.firstFindings.push_back({line, std::move(reason)});
}

// What the result shows of damaged text, beyond what its checking load finds: a U+FFFD (a
// character lost in a conversion) that the input did not hold as a character of its own,
// and a text typed with characters beyond ASCII that is in no text of the result.
void FindDamage(const TJGdata& input, bool inputReadsCleanly, const TJGdata& result, RunReport& r) {
  const auto replacements = [](const TJGdata& jg) {
    std::int64_t n = 0;
    ForEachText(jg, [&](std::u16string_view t) { n += std::count(t.begin(), t.end(), u'\xFFFD'); });
    return n;
  };
  const std::int64_t lost = replacements(result);
  if (lost > 0 && !(inputReadsCleanly && replacements(input) > 0)) {
    AddFinding(r, 0,
               std::to_string(lost) + " U+FFFD in the result's texts, where the input has none: " +
                   "text was read or written in a code page that does not hold it");
  }
  for (const std::string& typed : r.typedBeyondAscii) {
    const std::u16string wanted = Utf16(typed);
    bool found = false;
    ForEachText(result, [&](std::u16string_view t) {
      found = found || t.find(wanted) != std::u16string_view::npos;
    });
    if (!found)
      AddFinding(r, 0,
                 "the text typed \"" + typed +
                     "\" is in no text of the result: characters beyond " +
                     "ASCII typed by --keys may have been lost");
  }
}

Json CountsJson(const std::map<std::string, std::int64_t>& counts) {
  Json o = Json::object();
  for (const auto& [kind, n] : counts) o[kind] = n;
  return o;
}

Json FindingsJson(const std::vector<Finding>& findings) {
  Json a = Json::array();
  for (const Finding& f : findings) a.push_back({{"line", f.line}, {"reason", f.reason}});
  return a;
}

void WriteJson(const RunReport& r, std::ostream& out) {
  Json j;
  j["exitCode"] = r.end.timedOut ? Json(nullptr) : Json(r.end.exitCode);
  j["timedOut"] = r.end.timedOut;
  j["changed"] = r.changed;
  j["findings"] = r.readable ? Json(r.findings) : Json(nullptr);
  j["added"] = r.readable ? CountsJson(r.comparison.added) : Json(nullptr);
  j["removed"] = r.readable ? CountsJson(r.comparison.removed) : Json(nullptr);
  j["newFiles"] = r.newFiles;
  j["seconds"] = std::round(r.end.seconds * 1000) / 1000;
  if (r.expectGiven) j["expected"] = r.readable && r.expected;
  // Added later than the keys above, which stay first and in their order.
  j["codePage"] = r.codePage;
  j["codePageFrom"] = r.codePageFrom;
  j["inputFindings"] = r.inputFindings;
  if (!r.inputAdvice.empty()) j["inputAdvice"] = r.inputAdvice;
  j["firstFindings"] = r.readable ? FindingsJson(r.firstFindings) : Json(nullptr);
  if (!r.kept.empty()) j["kept"] = r.kept;
  if (r.expectGiven && r.readable && !r.expected)
    j["fromExpected"] = DifferencesJson(r.fromExpected);
  if (!r.typedBeyondAscii.empty()) j["typedBeyondAscii"] = r.typedBeyondAscii;
  if (!r.hint.empty()) j["hint"] = r.hint;
  out << j.dump(2) << '\n';
}

// A run that ends before its report, as --json gives it: the reason, and nothing found;
// never written over one of the inputs.
void WriteJsonError(const std::string& error, const std::vector<std::string>& inputs) {
  Json j;
  j["error"] = error;
  WriteOutput("-", inputs, [&](Output& out) {
    out << j.dump(2) << '\n';
    return 0;
  });
}

std::string Counts(const std::map<std::string, std::int64_t>& counts) {
  if (counts.empty()) return "none";
  std::string s;
  for (const auto& [kind, n] : counts) {
    s += (s.empty() ? "" : ", ") + std::to_string(n) + ' ' + kind;
  }
  return s;
}

void WriteText(const RunReport& r, std::ostream& out) {
  out << "code page: " << r.codePage << " (" << r.codePageFrom << ")\n";
  out << "input: ";
  if (r.inputFindings == 0) {
    out << "nothing to report\n";
  } else {
    out << r.inputFindings << (r.inputFindings == 1 ? " finding" : " findings")
        << " (exchange-inspect check --code-page " << r.codePage << " lists them)\n";
  }
  if (!r.inputAdvice.empty()) out << "input: " << r.inputAdvice << '\n';
  if (!r.typedBeyondAscii.empty())
    out << "keys: characters beyond ASCII were typed, and nothing can read back what the window "
           "received: each such text must be in a text of the result\n";
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", r.end.seconds);
  if (r.end.timedOut) {
    out << "ended at the time-out after " << seconds << " s\n";
  } else {
    out << "exit code: " << r.end.exitCode << " after " << seconds << " s\n";
  }
  out << kExchangeName << ": " << (r.changed ? "changed" : "as it was given") << '\n';
  if (!r.readable) {
    out << kExchangeName << ": cannot be read";
    if (!r.unreadable.empty()) out << " (" << TerminalText(r.unreadable) << ')';
    out << '\n';
  } else {
    out << "findings: " << r.findings;
    if (r.findings > 0 && !r.kept.empty())
      out << " (exchange-inspect check --code-page " << r.codePage << ' ' << TerminalText(r.kept)
          << " lists them)";
    out << '\n';
    for (const Finding& f : r.firstFindings) {
      out << "  ";
      if (f.line > 0) out << "line " << f.line << ": ";
      out << TerminalText(f.reason) << '\n';
    }
    if (r.findings > static_cast<std::int64_t>(r.firstFindings.size()))
      out << "  ... and " << r.findings - static_cast<std::int64_t>(r.firstFindings.size())
          << " more\n";
    out << "added: " << Counts(r.comparison.added) << '\n';
    out << "removed: " << Counts(r.comparison.removed) << '\n';
  }
  out << "new files:";
  for (const std::string& f : r.newFiles) out << ' ' << TerminalText(f);
  out << (r.newFiles.empty() ? " none\n" : "\n");
  if (r.expectGiven) {
    out << "as expected: " << (r.readable && r.expected ? "yes" : "no") << '\n';
    if (r.readable && !r.expected) {
      // What the result has that the expected file has not, and the reverse, as diff lists it.
      Output differences;
      WriteDifferences(r.fromExpected, differences);
      std::istringstream lines(differences.Text());
      for (std::string line; std::getline(lines, line);) out << "  " << line << '\n';
    }
  }
  if (!r.hint.empty()) out << "hint: " << r.hint << '\n';
}

struct RunArgs {
  bool codePageGiven = false;  ///< --code-page was given
  std::string input, expect, keys, keep, picture;
  double timeout = 60;
  std::vector<std::string> with;
  std::vector<std::string> command;
  bool json = false;
};

// The run's folder goes at the end of the run, unless --keep names it.
struct Removal {
  fs::path folder;
  ~Removal() {
    std::error_code ec;
    if (!folder.empty()) fs::remove_all(folder, ec);
  }
};

// What one step of the run hands to the next.
struct RunState {
  RunState(const RunArgs& args, const std::vector<std::string>& line)
      : a(args), commandLine(line) {}
  const RunArgs& a;
  const std::vector<std::string>& commandLine;
  std::vector<std::string> inputs;  ///< every file run reads: no output takes their place
  CommandStart start;
  std::optional<std::string> inputBytes;
  std::string program;
  RunReport report;
  LoadedFile input, expect, result;
  std::int64_t inputNotInCodePage = 0;
  /// The files placed in the folder, by name: the command, --with, the exchange file.
  std::vector<std::pair<fs::path, fs::path>> copies;
  std::set<fs::path> placed;
  fs::path folder;
  Removal removal;

  // With --json every end is an object on standard output, a failure too.
  int Failed(const std::string& error) const {
    if (a.json) WriteJsonError(error, inputs);
    return Fail(error);
  }
  int Ended(int signal) const {
    const std::string message = "ended by signal " + std::to_string(signal) +
                                ": everything the run started was ended" +
                                (a.keep.empty() ? ", and its folder removed" : "");
    if (a.json) WriteJsonError(message, inputs);
    Warn(message);
    return 128 + signal;
  }
};

// The steps below return the run's exit status when it ends there, else nothing.
using Step = std::optional<int>;

// The folder made, and the command, the --with files and the input placed in it.
Step Place(RunState& s) {
  const RunArgs& a = s.a;
  std::string error;
  s.copies = {{PathOf(s.program), PathOf(s.program).filename()}};
  for (const std::string& w : a.with) s.copies.emplace_back(PathOf(w), PathOf(w).filename());
  s.placed = {fs::path(kExchangeName)};
  for (const auto& [from, name] : s.copies) {
    if (!NamesAFile(NameOf(from), error)) return s.Failed(error);
    if (!s.placed.insert(name).second)
      return s.Failed(NameOf(name) + ": two files of this name would be placed beside the command");
  }
  // Neither the report nor the picture may take the place of anything run reads.
  if (const int refused = RefuseOverInput("-", s.inputs)) return refused;
  if (!a.picture.empty()) {
    if (const int refused = RefuseOverInput(a.picture, s.inputs)) {
      if (a.json)
        WriteJsonError("-o " + a.picture + ": refused, it is a file that run reads", s.inputs);
      return refused;
    }
  }

  if (!MakeFolder(a.keep, s.folder, error)) return s.Failed(error);
  s.removal.folder = a.keep.empty() ? s.folder : fs::path();
  std::error_code ec;
  for (const auto& [from, name] : s.copies) {
    if (!fs::copy_file(from, s.folder / name, ec))
      return s.Failed(NameOf(from) + ": cannot be copied into " + NameOf(s.folder));
  }
  std::ofstream out(s.folder / kExchangeName, std::ios::binary);
  out.write(s.inputBytes->data(), static_cast<std::streamsize>(s.inputBytes->size()));
  if (!out.flush()) return s.Failed(NameOf(s.folder / kExchangeName) + ": cannot be written");
  return std::nullopt;
}

// Everything is read before the command starts, so that nothing it does can change it; then
// the folder is made and filled.
Step Prepare(RunState& s) {
  const RunArgs& a = s.a;
  s.inputs = {a.input, a.expect};
  s.inputs.insert(s.inputs.end(), a.with.begin(), a.with.end());
  if (!s.commandLine.empty()) s.inputs.push_back(s.commandLine[0]);
  if (s.commandLine.empty()) return s.Failed("run: no COMMAND given");
  CatchEndSignals();
  s.start.timeoutSeconds = a.timeout;
  std::string error;
  if (!a.keys.empty() && !ParseKeys(a.keys, s.start.keys, error))
    return s.Failed("--keys: " + error);

  if (!NamesAFile(a.input, error)) return s.Failed(error);
  s.inputBytes = platform::ReadFileBytes(Utf16(a.input));
  if (!s.inputBytes) return s.Failed(a.input + ": no file that can be read");
  s.program = FindProgram(s.commandLine[0]);
  if (s.program.empty()) return s.Failed(s.commandLine[0] + ": no such command");
  s.inputs.push_back(s.program);

  // The files are read in the code page the command reads them in, where that is known
  // (a Windows program under Wine), unless --code-page says otherwise.
  RunReport& report = s.report;
  if (a.codePageGiven) {
    report.codePageFrom = "--code-page";
  } else if (const unsigned commands = CommandCodePage(s.program, report.codePageFrom)) {
    UseAnsiCodePage(commands);
  } else {
    report.codePageFrom = "the system's";
  }
  report.codePage = AnsiCodePageInUse();

  // The input checked as check does: a line its code page does not hold is text that the
  // command, reading it so, loses.
  s.input.name = a.input;
  if (!CheckTempFile(*s.input.jg, Utf16(a.input), [&](const ReadFinding& f) {
        if (f.kind == ReadFindingKind::Unreadable) return;
        ++report.inputFindings;
        if (f.kind == ReadFindingKind::NotInCodePage) ++s.inputNotInCodePage;
      }))
    return s.Failed(a.input + ": cannot be read");
  if (s.inputNotInCodePage > 0) report.inputAdvice = CodePageAdvice(*s.inputBytes);
  // The expected file is a result for the same input, read as the host reads one back.
  if (!a.expect.empty() && !LoadFile(a.expect, false, s.expect, error, s.input.jg.get()))
    return s.Failed(error);
  return Place(s);
}

// The command started in the folder and waited for, with what its end tells.
Step Execute(RunState& s) {
  CommandStart& start = s.start;
  RunReport& report = s.report;
  start.program = NameOf(s.folder / s.copies[0].second);
  start.arguments.assign(s.commandLine.begin() + 1, s.commandLine.end());
  start.folder = NameOf(s.folder);
  if (EndSignal() != 0) return s.Ended(EndSignal());
  report.end = RunCommand(start);
  for (const std::string& survivor : report.end.survivors)
    Warn("a process the command started could not be ended and is still running: " + survivor);
  if (report.end.endSignal != 0) return s.Ended(report.end.endSignal);
  if (!report.end.started)
    return s.Failed(s.commandLine[0] + ": cannot be started: " + report.end.error);
  if (!report.end.keysProblem.empty()) Warn("--keys: " + report.end.keysProblem);
  if (report.end.timedOut && start.keys.empty() && !HasDisplay()) {
    report.hint =
        "the command may have waited in a window that nothing could answer: there is no "
        "display ($DISPLAY is not set); --keys types into its first window on a display "
        "of the run's own";
  }
  // Text typed beyond ASCII cannot be confirmed where it is typed: the result must show it.
  if (TypingMayLoseCharacters()) {
    for (const KeyAction& k : start.keys) {
      if (k.kind == KeyAction::Text &&
          std::any_of(k.text.begin(), k.text.end(), [](char16_t c) { return c > 0x7F; }))
        report.typedBeyondAscii.push_back(Utf8(k.text));
    }
  }
  return std::nullopt;
}

// What the command left in the folder: the result read back as the host reads it, checked
// and compared, and the new files.
void ReadResult(RunState& s) {
  RunReport& report = s.report;
  const fs::path resultPath = s.folder / kExchangeName;
  if (!s.a.keep.empty()) report.kept = NameOf(resultPath);
  const Left left = Compare(resultPath, *s.inputBytes);
  report.changed = left != Left::kSame;
  s.result.name = NameOf(resultPath);
  report.expectGiven = !s.a.expect.empty();
  if (left != Left::kNothing) {
    try {
      // As the host reads it back: with the input's current attributes in force.
      report.readable = CheckResultFile(*s.result.jg, resultPath.u16string(), *s.input.jg,
                                        [&](const ReadFinding& f) {
                                          if (f.kind == ReadFindingKind::Unreadable) {
                                            report.unreadable = Utf8(f.reason);
                                          } else {
                                            AddFinding(report, f.line, Utf8(f.reason));
                                          }
                                        });
      if (report.readable) {
        FindDamage(*s.input.jg, s.inputNotInCodePage == 0, *s.result.jg, report);
        report.comparison = CompareEntities(*s.input.jg, *s.result.jg, 0);
        if (report.expectGiven) {
          report.fromExpected = CompareEntities(*s.expect.jg, *s.result.jg);
          report.expected = report.fromExpected.Same();
        }
      }
    } catch (const std::bad_alloc&) {
      report.readable = false;
      report.unreadable = "there is not memory enough to load it";
      report.comparison = {};
      report.fromExpected = {};
      s.result.jg = std::make_unique<TJGdata>();
    }
  }
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(s.folder, ec)) {
    const fs::path name = e.path().filename();
    if (s.placed.count(name) == 0)
      report.newFiles.push_back(ListedName(name) + (e.is_directory(ec) ? "/" : ""));
  }
  std::sort(report.newFiles.begin(), report.newFiles.end());
}

// The report written on standard output: 0, or the failure to write it.
int Report(const RunState& s) {
  std::ostringstream text;
  if (s.a.json) {
    WriteJson(s.report, text);
  } else {
    WriteText(s.report, text);
  }
  return WriteOutput("-", s.inputs, [&](Output& out) {
    out << text.view();
    return 0;
  });
}

// The run's exit status, from what it found.
int Status(const RunReport& report) {
  if (report.end.timedOut || report.end.exitCode != 0 || !report.readable) return kFailed;
  if (report.findings > 0 || (report.expectGiven && !report.expected)) return 1;
  return 0;
}

// The input faint, the result in its colours over it, texts at the input's scales: the
// drawing as the host shows it once it has read the result back. 0 when it is written.
int Picture(RunState& s) {
  const std::string& picture = s.a.picture;
  if (!s.report.readable)
    return Fail("-o " + picture + ": the result cannot be read, so it is not drawn");
  DrawOptions options;
  options.faintFirst = true;
  options.textScales = s.input.jg.get();
  s.input.name = s.a.input;
  return WriteOutput(picture, s.inputs, [&](Output& out) {
    WriteSvg({&s.input, &s.result}, options, out);
    return 0;
  });
}

// The whole run: returns the exit status.
int Run(const RunArgs& a, const std::vector<std::string>& commandLine) {
  RunState s(a, commandLine);
  if (const Step ended = Prepare(s)) return *ended;
  if (const Step ended = Execute(s)) return *ended;
  ReadResult(s);
  if (const int failed = Report(s)) return failed;
  if (!a.picture.empty()) {
    if (const int failed = Picture(s)) return failed;
  }
  if (EndSignal() != 0) return s.Ended(EndSignal());
  return Status(s.report);
}

}  // namespace

Command AddRunCommand(CLI::App& app) {
  auto* cmd = app.add_subcommand(
      "run",
      "The host's side of the exchange: runs a copy of COMMAND [ARG...] in a fresh folder of\n"
      "its own beside a copy of the input named JWC_TEMP.TXT, that folder being its working\n"
      "directory, as the host does; then reports what it left there. The input file and the\n"
      "command's own folder are left as they are; the run's folder is removed afterwards.\n"
      "COMMAND is a program or a script (found on PATH when it names no file), or on Linux a\n"
      "Windows program (.exe), run under Wine: with $WINEPREFIX when set, else in a prefix of\n"
      "exchange-inspect's own made once under $XDG_CACHE_HOME/exchange-inspect/wine (one run\n"
      "at a time uses it; a wait for another counts in --timeout). A prefix that does not\n"
      "exist yet is made first, outside --timeout. At the end (the time-out, or Ctrl-C,\n"
      "SIGTERM or SIGHUP to run, which then exits 128 + the signal) the command and all it\n"
      "started are ended. A native command's output goes to standard error. --code-page is\n"
      "how run reads the files; the command reads them as it always does. Neither the report\n"
      "nor -o is written over the input, --expect, COMMAND or a --with file. Without\n"
      "--code-page a Windows program under Wine has its files read in the code page Wine\n"
      "takes from the locale (the first of LC_ALL, LC_CTYPE, LANG that is set): 932 for a\n"
      "Japanese locale that is installed, else 1252.\n"
      "\n"
      "The report: the code page the files are read in and why; the input's findings, as check\n"
      "finds them, and the code page that reads it cleanly when another does; the exit code\n"
      "(or the time-out), whether JWC_TEMP.TXT differs in bytes from the input, the findings\n"
      "in it (check's, a U+FFFD where the input has none, a text typed beyond ASCII that no\n"
      "text of it holds), the first five listed unless --keep keeps it for check; the entities\n"
      "added and removed by kind (compared as diff --as-result compares: the result is read\n"
      "with the input's current attributes in force, as the host reads it back); the files\n"
      "the command left beside it besides JWC_TEMP.TXT (a folder with a / after its name; the\n"
      "copies of COMMAND and --with files are never listed), the seconds it ran and, with\n"
      "--expect, whether the result compares equal to the expected file (a result for the\n"
      "same input) as diff compares, and if not the first differences as diff lists them. A\n"
      "time-out without --keys and without a display gives a hint. With --json an object of\n"
      "the keys exitCode (null at the time-out), timedOut, changed, findings, added, removed,\n"
      "newFiles, seconds, with --expect expected, then codePage, codePageFrom, inputFindings,\n"
      "firstFindings and, when they apply, inputAdvice, kept, fromExpected, typedBeyondAscii\n"
      "and hint; findings, firstFindings, added and removed are null when the result cannot be\n"
      "read. A run that ends before its report gives an object with the one key error.\n"
      "\n"
      "Exit status: 0 the command ended by itself with status 0 in time, the result reads\n"
      "without findings and (with --expect) compares equal; 1 it ran, but the result has\n"
      "findings or differs from --expect; 2 it could not be started, timed out, ended with a\n"
      "non-zero status, or its result cannot be read.\n"
      "\n"
      "KEYS (--keys), typed into the command's first window once it is shown:\n" +
          std::string(kKeysSyntax) +
          "\nOn Linux typing needs xdotool, and without $DISPLAY an Xvfb of the run's own is\n"
          "started and ended (a Windows program under Wine can miss characters beyond ASCII\n"
          "typed so, and nothing can read back what it received: a typed text with such\n"
          "characters must be in a text of the result, or that is a finding); on Windows the\n"
          "keys are sent to the command's window.");
  auto args = std::make_shared<RunArgs>();
  cmd->add_option("--input", args->input, "the exchange file handed to the command")->required();
  cmd->add_option("--expect", args->expect, "the exchange file the result should equal");
  cmd->add_option("--keys", args->keys, "keystrokes for the command's first window (see KEYS)");
  cmd->add_option("--timeout", args->timeout, "seconds the command may run (default 60)")
      ->check(kFinite)
      ->check(CLI::Range(0.1, 86400.0));
  cmd->add_option("--with", args->with, "a further file copied beside the command, repeatable")
      ->allow_extra_args(false);
  cmd->add_option("--keep", args->keep, "leave the run's folder here (made; must be empty)");
  cmd->add_flag("--json", args->json, "the report as JSON");
  cmd->add_option("-o,--output", args->picture,
                  "an SVG picture: the input faint, the result over it in its colours");
  // COMMAND and its arguments: everything from the first word that is no option of run.
  cmd->add_option("COMMAND", args->command, "the command to run, and its arguments")->required();
  cmd->positionals_at_end();
  return {cmd, [cmd, args] {
            args->codePageGiven = cmd->count("--code-page") > 0;
            return Run(*args, args->command);
          }};
}
