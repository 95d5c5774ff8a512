// The command line as the parser takes it on Windows, where a path may begin with "/".
#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

/// The arguments (the program's name first) with the "/" forms of app's own options in the
/// forms the parser takes when it is told not to read "/word" as an option: "/name" becomes
/// "--name", "/name:value" "--name=value", "/n" "-n", for an option of app or of the
/// subcommand named before it. Every other argument stays as it is, so that a path such as
/// "/home/user/plan.txt" (under Wine, or from an MSYS shell) is a file; so does everything
/// after "--", and, for a subcommand whose positionals come last (run), everything from its
/// first positional on (run's COMMAND and the command's own arguments).
std::vector<std::string> WindowsStyleOptions(const CLI::App& app, std::vector<std::string> args);
