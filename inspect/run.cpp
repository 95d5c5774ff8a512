// run --input FILE COMMAND [ARG...]: the host's side of the exchange. The command is copied
// into a fresh folder beside a copy of FILE named JWC_TEMP.TXT and started there, as the host
// starts an external command; what it leaves in the file is then checked and compared with
// FILE (and with an expected file), and reported.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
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
#include "keys.h"
#include "detail/platform.h"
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

// What the command left under the exchange file's name, against the bytes it was given:
// read a piece at a time, so that the result is held whole only by the load that follows.
enum class Left { kNothing, kSame, kChanged };
Left Compare(const fs::path& path, std::string_view given) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return Left::kNothing;
  std::ifstream in(path, std::ios::binary);
  if (!in) return Left::kNothing;
  std::vector<char> piece(1 << 16);
  std::size_t at = 0;
  for (;;) {
    in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    const auto n = static_cast<std::size_t>(in.gcount());
    if (n == 0) break;
    if (n > given.size() - at || std::memcmp(piece.data(), given.data() + at, n) != 0)
      return Left::kChanged;
    at += n;
  }
  if (in.bad()) return Left::kNothing;
  return at == given.size() ? Left::kSame : Left::kChanged;
}

// Number options: a value that is not a number ("nan") passes every range, and infinity
// means no number of seconds.
const CLI::Validator kFinite(
    [](std::string& text) {
      double x = 0;
      return CLI::detail::lexical_cast(text, x) && !std::isfinite(x) ? std::string("not a finite number")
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

// What the run found, whichever way it is reported.
struct RunReport {
  CommandEnd end;
  bool changed = false;
  bool readable = false;  ///< the result could be read (findings and the comparison are set)
  std::string unreadable;  ///< why it could not be read, when it is there
  std::int64_t findings = 0;
  EntityComparison comparison;  ///< input → result
  bool expectGiven = false, expected = false;
  std::vector<std::string> newFiles;
};

Json CountsJson(const std::map<std::string, std::int64_t>& counts) {
  Json o = Json::object();
  for (const auto& [kind, n] : counts) o[kind] = n;
  return o;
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
  out << j.dump(2) << '\n';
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
    if (r.findings > 0) out << " (exchange-inspect check lists them)";
    out << "\nadded: " << Counts(r.comparison.added) << '\n';
    out << "removed: " << Counts(r.comparison.removed) << '\n';
  }
  out << "new files:";
  for (const std::string& f : r.newFiles) out << ' ' << TerminalText(f);
  out << (r.newFiles.empty() ? " none\n" : "\n");
  if (r.expectGiven) out << "as expected: " << (r.readable && r.expected ? "yes" : "no") << '\n';
}

struct RunArgs {
  std::string input, expect, keys, keep, picture;
  double timeout = 60;
  std::vector<std::string> with;
  std::vector<std::string> command;
  bool json = false;
};

// The whole run: returns the exit status.
int Run(const RunArgs& a, const std::vector<std::string>& commandLine) {
  if (commandLine.empty()) return Fail("run: no COMMAND given");
  CatchEndSignals();
  CommandStart start;
  start.timeoutSeconds = a.timeout;
  std::string error;
  if (!a.keys.empty() && !ParseKeys(a.keys, start.keys, error)) return Fail("--keys: " + error);

  // Everything is read before the command starts, so that nothing it does can change it.
  std::error_code ec;
  if (!NamesAFile(a.input, error)) return Fail(error);
  const std::optional<std::string> inputBytes = platform::ReadFileBytes(Utf16(a.input));
  if (!inputBytes) return Fail(a.input + ": no file that can be read");
  LoadedFile input, expect;
  if (!LoadFile(a.input, false, input, error)) return Fail(error);
  if (!a.expect.empty() && !LoadFile(a.expect, false, expect, error)) return Fail(error);
  const std::string program = FindProgram(commandLine[0]);
  if (program.empty()) return Fail(commandLine[0] + ": no such command");

  // The files placed in the folder, by name: the command, --with, the exchange file.
  std::vector<std::pair<fs::path, fs::path>> copies{{PathOf(program), PathOf(program).filename()}};
  for (const std::string& w : a.with) copies.emplace_back(PathOf(w), PathOf(w).filename());
  std::set<fs::path> placed{fs::path(kExchangeName)};
  for (const auto& [from, name] : copies) {
    if (!NamesAFile(NameOf(from), error)) return Fail(error);
    if (!placed.insert(name).second)
      return Fail(NameOf(name) + ": two files of this name would be placed beside the command");
  }
  // Neither the report nor the picture may take the place of anything run reads.
  std::vector<std::string> inputs{a.input, a.expect, program};
  inputs.insert(inputs.end(), a.with.begin(), a.with.end());
  if (const int refused = RefuseOverInput("-", inputs)) return refused;
  if (!a.picture.empty()) {
    if (const int refused = RefuseOverInput(a.picture, inputs)) return refused;
  }

  fs::path folder;
  if (!MakeFolder(a.keep, folder, error)) return Fail(error);
  struct Removal {
    fs::path folder;
    ~Removal() {
      std::error_code ec;
      if (!folder.empty()) fs::remove_all(folder, ec);
    }
  } removal{a.keep.empty() ? folder : fs::path()};

  for (const auto& [from, name] : copies) {
    if (!fs::copy_file(from, folder / name, ec))
      return Fail(NameOf(from) + ": cannot be copied into " + NameOf(folder));
  }
  {
    std::ofstream out(folder / kExchangeName, std::ios::binary);
    out.write(inputBytes->data(), static_cast<std::streamsize>(inputBytes->size()));
    if (!out.flush()) return Fail(NameOf(folder / kExchangeName) + ": cannot be written");
  }

  start.program = NameOf(folder / copies[0].second);
  start.arguments.assign(commandLine.begin() + 1, commandLine.end());
  start.folder = NameOf(folder);
  RunReport report;
  const auto ended = [&](int signal) {
    Warn("ended by signal " + std::to_string(signal) + ": everything the run started was ended" +
         (a.keep.empty() ? ", and its folder removed" : ""));
    return 128 + signal;
  };
  if (EndSignal() != 0) return ended(EndSignal());
  report.end = RunCommand(start);
  for (const std::string& survivor : report.end.survivors)
    Warn("a process the command started could not be ended and is still running: " + survivor);
  if (report.end.endSignal != 0) return ended(report.end.endSignal);
  if (!report.end.started) return Fail(commandLine[0] + ": cannot be started: " + report.end.error);
  if (!report.end.keysProblem.empty()) Warn("--keys: " + report.end.keysProblem);

  const fs::path resultPath = folder / kExchangeName;
  const Left left = Compare(resultPath, *inputBytes);
  report.changed = left != Left::kSame;
  LoadedFile result;
  result.name = NameOf(resultPath);
  report.expectGiven = !a.expect.empty();
  if (left != Left::kNothing) {
    try {
      report.readable = CheckTempFile(*result.jg, resultPath.u16string(), [&](const ReadFinding& f) {
        if (f.kind == ReadFindingKind::Unreadable) {
          report.unreadable = Utf8(f.reason);
        } else {
          ++report.findings;
        }
      });
      if (report.readable) {
        report.comparison = CompareEntities(*input.jg, *result.jg, 0);
        if (report.expectGiven) report.expected = CompareEntities(*expect.jg, *result.jg, 0).Same();
      }
    } catch (const std::bad_alloc&) {
      report.readable = false;
      report.unreadable = "there is not memory enough to load it";
      report.comparison = {};
      result.jg = std::make_unique<TJGdata>();
    }
  }
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    const fs::path name = e.path().filename();
    if (placed.count(name) == 0) report.newFiles.push_back(ListedName(name) + (e.is_directory(ec) ? "/" : ""));
  }
  std::sort(report.newFiles.begin(), report.newFiles.end());

  std::ostringstream text;
  if (a.json) {
    WriteJson(report, text);
  } else {
    WriteText(report, text);
  }
  const int reported = WriteOutput("-", inputs, [&](Output& out) {
    out << text.view();
    return 0;
  });
  if (reported != 0) return reported;

  int status = 0;
  if (report.end.timedOut || report.end.exitCode != 0 || !report.readable) {
    status = kFailed;
  } else if (report.findings > 0 || (report.expectGiven && !report.expected)) {
    status = 1;
  }

  if (!a.picture.empty()) {
    if (!report.readable) return Fail("-o " + a.picture + ": the result cannot be read, so it is not drawn");
    // The input faint, the result in its colours over it, texts at the input's scales: the
    // drawing as the host shows it once it has read the result back.
    DrawOptions options;
    options.faintFirst = true;
    options.textScales = input.jg.get();
    input.name = a.input;
    const int written = WriteOutput(a.picture, inputs, [&](Output& out) {
      WriteSvg({&input, &result}, options, out);
      return 0;
    });
    if (written != 0) return written;
  }
  if (EndSignal() != 0) return ended(EndSignal());
  return status;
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
      "nor -o is written over the input, --expect, COMMAND or a --with file.\n"
      "\n"
      "The report: the exit code (or the time-out), whether JWC_TEMP.TXT differs in bytes from\n"
      "the input, how many findings check reports in it, the entities added and removed by\n"
      "kind (compared as diff compares), the files the command left beside it besides\n"
      "JWC_TEMP.TXT (a folder with a / after its name; the copies of COMMAND and --with files\n"
      "are never listed), the seconds it ran and, with --expect, whether the result compares\n"
      "equal to the expected file as diff compares. With --json an object of the keys\n"
      "exitCode (null at the time-out), timedOut, changed, findings, added, removed, newFiles,\n"
      "seconds and, with --expect, expected; findings, added and removed are null when the\n"
      "result cannot be read.\n"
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
          "typed so); on Windows the keys are sent to the command's window.");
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
  return {cmd, [args] { return Run(*args, args->command); }};
}
