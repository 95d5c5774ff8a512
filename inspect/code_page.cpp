// The code page of files without a byte-order mark: the option every subcommand takes, and
// which code page reads a file's bytes cleanly.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <string>

#include "MyFunc.h"
#include "commands.h"
#include "detail/platform.h"
#include "text_coding.h"

void AddCodePageOption(CLI::App& command) {
  command
      .add_option_function<unsigned>(
          "--code-page", [](unsigned codePage) { UseAnsiCodePage(codePage); },
          "the code page of a file without a byte-order mark: 932 (Shift_JIS), 65001 (UTF-8) "
          "or 1252 (default: the system's, on Linux from the locale: LC_ALL, LC_CTYPE, LANG)")
      ->check(CLI::Validator(
          [](std::string& text) { return text.empty() ? std::string("no code page given") : std::string(); },
          "CODE_PAGE"))
      ->check(CLI::IsMember({932u, 65001u, 1252u}));
}

bool ReadsCleanly(std::string_view bytes, unsigned codePage) {
  bytes = bytes.substr(0, bytes.find('\0'));  // the reader stops at a NUL
  switch (codePage) {
    case 65001:
      return text_coding::IsValidUtf8(bytes);
    case 1252:
      // The five bytes it leaves undefined; the system may still give them a character.
      return bytes.find_first_of("\x81\x8D\x8F\x90\x9D") == std::string_view::npos;
    default:
      break;
  }
  // Line by line, so that the text is never held whole; no code page in question has a CR
  // or LF inside a character.
  platform::AnsiCodec codec(codePage);
  std::u16string text;
  while (!bytes.empty()) {
    const std::size_t end = std::min(bytes.find('\n'), bytes.size());
    const std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
    if (std::all_of(line.begin(), line.end(), [](char c) { return (c & 0x80) == 0; })) continue;
    text.clear();
    codec.Decode(line, text);
    if (text.find(u'\xFFFD') != std::u16string::npos) return false;
  }
  return true;
}

unsigned CleanCodePage(std::string_view bytes, unsigned inForce) {
  for (const unsigned codePage : {65001u, 932u, 1252u}) {
    if (codePage != inForce && ReadsCleanly(bytes, codePage)) return codePage;
  }
  return 0;
}

std::string CodePageAdvice(std::string_view bytes) {
  const unsigned other = CleanCodePage(bytes, AnsiCodePageInUse());
  if (other == 0) return {};
  const std::string n = std::to_string(other);
  return "code page " + n + " reads the whole file cleanly: choose it with --code-page " + n;
}
