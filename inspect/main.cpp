// exchange-inspect: see inside an exchange file. One subcommand per source file, each
// registered below with one line; the one given on the command line is run, and what it
// returns is the exit status.
#include <CLI/CLI.hpp>

#include <exception>
#include <string>
#include <utility>

#include "arguments.h"
#include "commands.h"
#include "console.h"
#include "output.h"

namespace {

int Run(int argc, char** argv) {
  SetUpConsole();
  CLI::App app(
      "See inside an exchange file as the exchange library loads it.\n"
      "Coordinates and lengths are shown in the host's own units; angles are taken as degrees,\n"
      "counter-clockwise (the format itself names no unit). The format is described in\n"
      "docs/format.md of the library's sources; the release zip holds it as format.md, beside\n"
      "exchange-inspect.exe.",
      "exchange-inspect");
  app.set_version_flag("--version", EXCHANGE_INSPECT_VERSION, "the version of exchange-inspect");
  app.require_subcommand(1);
  // On Windows the parser would take every "/word" as an option, a path such as
  // "/home/user/plan.txt" among them: it is told not to (before the subcommands are added,
  // which inherit it), and the "/" forms of our own options are rewritten for it.
  const bool windowsStyle = app.get_allow_windows_style_options();
  app.allow_windows_style_options(false);

  const Command commands[] = {
      AddInfoCommand(app), AddCheckCommand(app), AddDrawCommand(app),
      AddDumpCommand(app), AddDiffCommand(app),  AddRunCommand(app),
  };
  for (const Command& command : commands) AddCodePageOption(*command.parser);

  std::vector<std::string> args = Utf8Arguments(argc, argv);
  if (windowsStyle) args = WindowsStyleOptions(app, std::move(args));
  std::vector<const char*> pointers;
  pointers.reserve(args.size());
  for (const std::string& a : args) pointers.push_back(a.c_str());
  try {
    app.parse(static_cast<int>(pointers.size()), pointers.data());
    for (const Command& command : commands) {
      if (command.parser->parsed()) return command.run();
    }
  } catch (const CLI::ParseError& e) {
    // Help is printed as it is; a mistake may echo an argument, a file name perhaps.
    if (e.get_exit_code() == 0) return app.exit(e);
    return Fail(std::string(e.what()) + " (see --help)");
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  return 0;  // not reached: the parser asks for a subcommand
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (...) {
    return kFailed;  // Run reports what it can; nothing may leave main
  }
}
