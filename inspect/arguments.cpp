/*
 * Rewrites the "/" options among a command line's arguments as dash options, in one pass from left
 * to right. Two things carry over from one argument to the next: the subcommand met so far, whose
 * options are looked up after the app's own, and whether the last option still waits for its
 * value. The lookups ask the parser's own option list, so the options have to be registered before
 * the call.
 */
#include "arguments.h"

#include <CLI/CLI.hpp>

namespace {

// A null app has no options, so callers may pass the subcommand before one has been met.
const CLI::Option* OptionNamed(const CLI::App* app, const std::string& name) {
  if (app == nullptr) return nullptr;
  for (const CLI::Option* option : app->get_options()) {
    if (option->check_lname(name) || option->check_sname(name)) return option;
  }
  return nullptr;
}

// The option an argument such as "--input", "-o" or "--size=200" names, and whether the next
// argument is its value.
const CLI::Option* OptionOf(const CLI::App& app, const CLI::App* command, const std::string& arg,
                            bool& valueNext) {
  valueNext = false;
  if (arg.size() < 2 || arg[0] != '-') return nullptr;
  const std::size_t dashes = arg[1] == '-' ? 2 : 1;
  const std::size_t equals = arg.find('=');
  const std::string name = arg.substr(dashes, equals == std::string::npos ? equals : equals - dashes);
  const CLI::Option* option = OptionNamed(&app, name);
  if (option == nullptr) option = OptionNamed(command, name);
  valueNext = option != nullptr && option->get_items_expected_min() > 0 && equals == std::string::npos;
  return option;
}

// The name in "/name" or "/name:value".
std::string SlashName(const std::string& arg) {
  const std::size_t colon = arg.find(':');
  return arg.substr(1, colon == std::string::npos ? colon : colon - 1);
}

// An option of ours in any form: "--name", "-n", "--name=value", "/name", "/name:value".
bool IsOption(const CLI::App& app, const CLI::App* command, const std::string& arg) {
  bool valueNext = false;
  if (arg.size() >= 2 && arg[0] == '/') {
    const std::string name = SlashName(arg);
    return OptionNamed(&app, name) != nullptr || OptionNamed(command, name) != nullptr;
  }
  return OptionOf(app, command, arg, valueNext) != nullptr;
}

}  // namespace

std::vector<std::string> WindowsStyleOptions(const CLI::App& app, std::vector<std::string> args) {
  const CLI::App* command = nullptr;
  bool valueNext = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string& arg = args[i];
    if (arg == "--") break;
    if (command == nullptr) {
      // Without a filter CLI11 lists only the subcommands a parse has found; this one lets every
      // registered one through.
      for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
        if (sub->check_name(arg)) command = sub;
      }
    } else if (command->get_positionals_at_end() && !valueNext && !IsOption(app, command, arg)) {
      break;  // the first positional: it and what follows are run's COMMAND and its arguments
    }
    const bool isValue = valueNext;
    valueNext = false;
    // A value stays as it is even when it looks like "/name".
    if (isValue) continue;
    if (arg.size() < 2 || arg[0] != '/') {
      OptionOf(app, command, arg, valueNext);
      continue;
    }
    const std::size_t colon = arg.find(':');
    const std::string name = SlashName(arg);
    const CLI::Option* option = OptionNamed(&app, name);
    if (option == nullptr) option = OptionNamed(command, name);
    if (option == nullptr) continue;
    const bool isLong = option->check_lname(name);
    std::string value = colon == std::string::npos ? "" : arg.substr(colon + 1);
    // "/size:200" becomes "--size=200", but a short option takes its value attached: "/o:a"
    // becomes "-oa". Only the first colon separates, so a value such as "C:\a" keeps its own.
    if (colon != std::string::npos && isLong) value.insert(0, "=");
    arg = std::string(isLong ? "--" : "-").append(name).append(value);
    // Once rewritten, an option without a value claims the next argument just as its dash form
    // does.
    OptionOf(app, command, arg, valueNext);
  }
  return args;
}
