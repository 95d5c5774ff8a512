// The subcommands of exchange-inspect. Each source file holds one: the work it does on
// loaded files (called by the tests and the fuzz target too) and its command line, which
// main.cpp registers and runs. A command returns the program's exit status: 0 done,
// 1 findings to report, kFailed when a file could not be read or written (reported by Fail,
// output.h).
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "load.h"
#include "record_json.h"

namespace CLI {
class App;
}

/// A subcommand as main.cpp registers it: its command line, added to the program's, and
/// what it does once that has been parsed, which returns the exit status.
struct Command {
  CLI::App* parser = nullptr;
  std::function<int()> run;
};

// --code-page, which every subcommand takes (code_page.cpp).
/// Adds --code-page 932|65001|1252 to a subcommand: the code page in which files without a
/// byte-order mark are read (UseAnsiCodePage), chosen before the subcommand runs.
void AddCodePageOption(CLI::App& command);
/// Whether code page 932, 65001 or 1252 holds every byte of a file without a byte-order mark
/// (up to a NUL, where the reader stops). 1252 holds all but five bytes (0x81, 0x8D, 0x8F,
/// 0x90, 0x9D), whatever they are meant to be: it counts only when 65001 and 932 do not.
bool ReadsCleanly(std::string_view bytes, unsigned codePage);
/// The first of 65001, 932 and 1252, other than inForce, that reads bytes cleanly; 0 for none.
/// 65001 comes first: text in another code page is hardly ever valid UTF-8 by chance.
unsigned CleanCodePage(std::string_view bytes, unsigned inForce);
/// "code page N reads the whole file cleanly: choose it with --code-page N" for the code
/// page CleanCodePage finds beside the one in force; empty when there is none.
std::string CodePageAdvice(std::string_view bytes);

// info: a summary of one file.
void WriteInfo(const LoadedFile& file, Output& out);
Command AddInfoCommand(CLI::App& app);

// draw: an SVG picture of one or more files drawn over one another.
struct DrawOptions {
  int size = 1000;      ///< pixels along the longer side of the drawing
  std::set<int> groups;  ///< layer groups to show; with layers empty too, everything
  std::set<int> layers;  ///< layers to show, by LayerIndex(group, layer)
  /// The first file faint and the others in their own colours (no tints, no legend).
  bool faintFirst = false;
  /// Texts at the layer-group scales of this object instead of their own file's.
  const TJGdata* textScales = nullptr;
};
/// The files to draw, handed over one at a time: source(i) gives file i (0 first), which
/// stays valid until the next call, or nullptr when it cannot be read (reported by source).
using DrawSource = std::function<const LoadedFile*(std::size_t i)>;
/// Writes the picture of count files to out; each file is asked for twice, the extents
/// being taken first. False when a file cannot be read (the picture is then unfinished).
bool WriteSvg(std::size_t count, const DrawSource& source, const DrawOptions& options,
              Output& out);
/// The same for files in memory.
void WriteSvg(const std::vector<const LoadedFile*>& files, const DrawOptions& options,
              Output& out);
Command AddDrawCommand(CLI::App& app);

// check: every line the reader passes over, reads a value of as 0, drops or changes.
/// Checks the file called name (UTF-8) with the library's checking load and writes each
/// finding and a summary to out. Returns the exit status: 0 nothing to report, 1 findings,
/// kFailed the file cannot be read (the reason in error, nothing written).
int WriteCheck(const std::string& name, Output& out, std::string& error);
Command AddCheckCommand(CLI::App& app);

// diff: the entities and current attributes of two files compared (compare.h).
struct EntityComparison;
/// Writes what c finds added and removed (the first ones in full, counts by kind) and the
/// current attributes that differ, as diff shows them.
void WriteDifferences(const EntityComparison& c, Output& out);
/// The same as the members of diff's JSON object: same, added, removed, addedEntities,
/// removedEntities, currentAttributes.
nlohmann::ordered_json DifferencesJson(const EntityComparison& c);
/// Writes the comparison of before and after as text, or with json as one JSON object.
void WriteDiff(const LoadedFile& before, const LoadedFile& after, const EntityComparison& c,
               bool json, Output& out);
Command AddDiffCommand(CLI::App& app);

// dump: everything the object holds after loading, as JSON.
void WriteDump(const LoadedFile& file, Output& out);
Command AddDumpCommand(CLI::App& app);

// run: the host's side of the exchange, a command run beside a copy of a file.
Command AddRunCommand(CLI::App& app);
