/*
 * Checks that a name is a regular file that can be read, then loads it into the TJGdata of a
 * LoadedFile, either with OpenTempFile or, when a host is given, through CheckResultFile. A real
 * beyond the double range does not count as a failure on either path: LoadFile returns true and
 * leaves the reason in stopped, so a caller has to look there as well.
 */
#include "load.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "MyFunc.h"
#include "detail/platform.h"
#include "read_check.h"

std::string EncodingName(const text_coding::TextFileReading& reading) {
  switch (reading.encoding) {
    case text_coding::Encoding::Utf8WithMark:
      return "UTF-8 with a byte-order mark";
    case text_coding::Encoding::Utf16LE:
      return "UTF-16 LE (little-endian) with a byte-order mark";
    case text_coding::Encoding::Utf16BE:
      return "UTF-16 BE (big-endian) with a byte-order mark";
    case text_coding::Encoding::Ansi:
      break;
  }
  return "ANSI code page " + std::to_string(reading.codePage) + " (no byte-order mark)";
}

// ---- Loading

namespace {
std::string OverflowStop(const std::string& why) {
  return "the load stopped at a real beyond the double range (" + why +
         "); what came before it was read";
}
}  // namespace

bool NamesAFile(const std::string& name, std::string& error) {
  const std::filesystem::path fsPath(Utf16(name));
  // With an error code these queries report trouble without throwing: a path that cannot be
  // examined gives false and is reported as missing.
  std::error_code ec;
  if (!std::filesystem::exists(fsPath, ec)) {
    error = name + ": no such file";
    return false;
  }
  if (!std::filesystem::is_regular_file(fsPath, ec)) {
    error = name + ": not a file";
    return false;
  }
  return true;
}

bool LoadFile(const std::string& name, bool scan, LoadedFile& file, std::string& error,
              const TJGdata* host) {
  file.name = name;
  const std::u16string path = Utf16(name);
  if (!NamesAFile(name, error)) return false;
  {
    // With scan the bytes are let go before the load reads them again, so that the memory
    // it takes is the load's alone; without, none is read: only whether the file can be.
    const std::optional<std::string> bytes =
        platform::ReadFileBytes(path, false, scan ? SIZE_MAX : 0);
    if (!bytes) {
      error = name + ": cannot be read";
      return false;
    }
    if (scan) file.facts = text_coding::HowTextFileReads(*bytes);
  }
  if (host != nullptr) {
    // Findings of other kinds are passed over here; only an overflow leaves its reason in file.
    CheckResultFile(*file.jg, path, *host, [&](const ReadFinding& f) {
      if (f.kind == ReadFindingKind::Overflow) file.stopped = OverflowStop(Utf8(f.reason));
    });
    return true;
  }
  try {
    file.jg->OpenTempFile(path);
  } catch (const std::overflow_error& e) {
    // Only the overflow is caught; another exception from the load passes on to the caller.
    file.stopped = OverflowStop(e.what());
  }
  return true;
}

// ---- Text

std::string Number(double x) { return Utf8(FloatToText(x)); }
