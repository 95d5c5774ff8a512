// Shared pieces of the exchange object tests: reaching the reader and the private state,
// and feeding text from memory.
#pragma once

#include <string>
#include <string_view>

#include "JwwGaibu.h"

struct TJGdataTestAccess {
  static void ReadBytes(TJGdata& d, std::string_view bytes) { d.ReadBytes(bytes); }
  static void ParseLine(TJGdata& d, std::u16string_view line) { d.ParseLine(line); }
  /// Hands every '\n'-separated line of text to ParseLine.
  static void Read(TJGdata& d, std::u16string_view text) {
    while (!text.empty()) {
      const std::size_t end = text.find(u'\n');
      d.ParseLine(text.substr(0, end));
      if (end == std::u16string_view::npos) break;
      text.remove_prefix(end + 1);
    }
  }
  static void AddEntNo(TJGdata& d, int kind, int position) { d.AddEntNo(kind, position); }
  static int MapColNo(TJGdata& d, int n) { return d.MapColNo(n); }
  static int MapLtpNo(TJGdata& d, int n) { return d.MapLtpNo(n); }
  static int ColNoToRGB(TJGdata& d, int n) { return d.ColNoToRGB(n); }

  static bool& FlgLGrp(TJGdata& d) { return d.w_FlgLGrp; }
  static bool& FlgMjs(TJGdata& d) { return d.w_FlgMjs; }
  static int& LGrp(TJGdata& d) { return d.w_LGrp; }
  static int& Lay(TJGdata& d) { return d.w_Lay; }
  static int& Col(TJGdata& d) { return d.w_Col; }
  static int& Mjs(TJGdata& d) { return d.w_Mjs; }
  static double& MjsW(TJGdata& d) { return d.w_MjsW; }
  static int& MjsC(TJGdata& d) { return d.w_MjsC; }
  static int& Mbs(TJGdata& d) { return d.w_Mbs; }
  static int& Attr(TJGdata& d) { return d.w_Attr; }
  static int& IPNo(TJGdata& d) { return d.w_IPNo; }
  static int& PtCol(TJGdata& d) { return d.w_PtCol; }
  static int& SlCol(TJGdata& d) { return d.w_SlCol; }
  static int& CrvNo(TJGdata& d) { return d.w_CrvNo; }
  static bool& CrvFl(TJGdata& d) { return d.w_CrvFl; }
  static bool& DimFl(TJGdata& d) { return d.w_DimFl; }
  static std::u16string& Font(TJGdata& d) { return d.w_Font; }
};

namespace exchange_test {

using Access = TJGdataTestAccess;

/// A fresh folder under the system's temporary folder, removed by the destructor.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  /// Full path of name inside the folder, as UTF-16.
  std::u16string Path(std::u16string_view name) const;

private:
  std::string dir_;
};

/// Whole file as bytes; empty when it cannot be read.
std::string FileBytes(const std::u16string& path);
/// Writes bytes to path.
void WriteBytes(const std::u16string& path, std::string_view bytes);

}  // namespace exchange_test
