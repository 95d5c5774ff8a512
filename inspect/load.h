// What every subcommand shares: an exchange file named on the command line, loaded into a
// TJGdata as a command would load it, with facts about its bytes that the object does not
// keep (the encoding found, the number of lines); UTF-8 and UTF-16 both ways. How output is
// written is in output.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "JwwGaibu.h"
#include "output.h"

/// The encoding, as the byte-order mark at the start of the file tells it.
enum class FileEncoding { Ansi, Utf8Mark, Utf16LE, Utf16BE };

/// Plain words for an encoding ("UTF-8 with a byte-order mark", "UTF-16 LE ...", "ANSI code
/// page 932 ..." with the code page in force).
std::string EncodingName(FileEncoding e);

/// What the bytes of an exchange file show before the reader sees them.
struct FileFacts {
  FileEncoding encoding = FileEncoding::Ansi;
  std::int64_t bytes = 0;
  /// Lines as the reader splits them: CR LF, a lone CR and a lone LF each end one, a line
  /// break at the very end makes no further line, a NUL ends the text.
  std::int64_t lines = 0;
  /// The file has the UTF-8 mark but is not valid UTF-8: the reader sees no text at all.
  bool invalidUtf8 = false;
};

/// Counts the lines of an exchange file fed in pieces of any size, without holding it.
class FactsScanner {
public:
  void Feed(std::string_view bytes);
  FileFacts Finish();

private:
  void Start();
  void Body(std::string_view bytes);
  void Unit(char16_t u);
  void Utf8Byte(unsigned char b);

  FileFacts facts_;
  std::string head_;  // the first bytes, until the mark is known
  bool started_ = false;
  int oddByte_ = -1;  // UTF-16: the first byte of a unit not yet complete
  bool ended_ = false, afterCr_ = false, pendingText_ = false;
  int utf8Need_ = 0;                          // continuation bytes still to come
  unsigned char utf8Low_ = 0x80, utf8High_ = 0xBF;  // the range of the next one
};

/// An exchange file loaded for inspection.
struct LoadedFile {
  std::string name;  ///< as given on the command line (UTF-8)
  std::unique_ptr<TJGdata> jg = std::make_unique<TJGdata>();
  FileFacts facts;       ///< filled only when asked for
  std::string stopped;   ///< the load stopped at a real beyond the double range: the reason
};

/// Loads the file called name (UTF-8) with OpenTempFile; with scan, also reads its bytes
/// for the facts. Returns false, with the reason in error, when the file cannot be read.
bool LoadFile(const std::string& name, bool scan, LoadedFile& file, std::string& error);

/// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8(std::u16string_view text);
/// UTF-8 to UTF-16; each invalid sequence becomes U+FFFD.
std::u16string Utf16(std::string_view text);
/// A number in the form the exchange file uses (FloatToText), as UTF-8.
std::string Number(double x);
