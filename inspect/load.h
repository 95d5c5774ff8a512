// What every subcommand shares: an exchange file named on the command line, loaded into a
// TJGdata as a command would load it, with facts about its bytes that the object does not
// keep (the encoding found, the number of lines: the library's HowTextFileReads). How
// output is written is in output.h.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "JwwGaibu.h"
#include "output.h"
#include "text_coding.h"

/// Plain words for how a file is read ("UTF-8 with a byte-order mark", "UTF-16 LE ...",
/// "ANSI code page 932 ..." with the code page it was read in).
std::string EncodingName(const text_coding::TextFileReading& reading);

/// An exchange file loaded for inspection.
struct LoadedFile {
  std::string name;  ///< as given on the command line (UTF-8)
  std::unique_ptr<TJGdata> jg = std::make_unique<TJGdata>();
  text_coding::TextFileReading facts;  ///< filled only when asked for
  std::string stopped;   ///< the load stopped at a real beyond the double range: the reason
};

/// Whether name (UTF-8) names a regular file; false with "NAME: no such file" or "NAME: not
/// a file" (a folder, a FIFO, a device) in error.
bool NamesAFile(const std::string& name, std::string& error);

/// Loads the file called name (UTF-8) with OpenTempFile; with scan, also reads its bytes
/// for the facts. With host, the file is a command's result for host and is read as the
/// host reads it back, with host's current attributes in force (CheckResultFile). Returns
/// false, with the reason in error, when the file cannot be read.
bool LoadFile(const std::string& name, bool scan, LoadedFile& file, std::string& error,
              const TJGdata* host = nullptr);

// Names, texts and output are UTF-8, the library's strings UTF-16: the library's coding
// both ways (a lone surrogate and each invalid sequence become U+FFFD).
using text_coding::Utf16;
using text_coding::Utf8;
/// A number in the form the exchange file uses (FloatToText), as UTF-8.
std::string Number(double x);
