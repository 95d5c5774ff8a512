#include "arguments.h"

#include <CLI/CLI.hpp>

namespace {

const CLI::Option* OptionNamed(const CLI::App* app, const std::string& name) {
  if (app == nullptr) return nullptr;
  for (const CLI::Option* option : app->get_options()) {
    if (option->check_lname(name) || option->check_sname(name)) return option;
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> WindowsStyleOptions(const CLI::App& app, std::vector<std::string> args) {
  const CLI::App* command = nullptr;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string& arg = args[i];
    if (arg == "--") break;
    if (command == nullptr) {
      for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
        if (sub->check_name(arg)) command = sub;
      }
    }
    if (arg.size() < 2 || arg[0] != '/') continue;
    const std::size_t colon = arg.find(':');
    const std::string name = arg.substr(1, colon == std::string::npos ? colon : colon - 1);
    const CLI::Option* option = OptionNamed(&app, name);
    if (option == nullptr) option = OptionNamed(command, name);
    if (option == nullptr) continue;
    const bool isLong = option->check_lname(name);
    std::string value = colon == std::string::npos ? "" : arg.substr(colon + 1);
    if (colon != std::string::npos && isLong) value.insert(0, "=");
    arg = (isLong ? "--" : "-") + name + value;
  }
  return args;
}
