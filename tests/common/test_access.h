// The one way tests, fuzz targets and benchmarks reach the private parts of the exchange
// object: the byte-level and line-level reader, the private operations and the working
// state. Each state accessor takes a const or non-const object and returns a reference of
// the same constness, so checks can read and tests can set.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "JwwGaibu.h"
#include "detail/reemission.h"

struct TJGdataTestAccess {
  // The reader.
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

  // Private operations.
  static void AddEntNo(TJGdata& d, int kind, int position) { d.AddEntNo(kind, position); }
  static void GetCurAttr(TJGdata& d, TJwwEntAttr& att) { d.GetCurAttr(att); }
  static int MapColNo(TJGdata& d, int n) { return d.MapColNo(n); }
  static int MapLtpNo(TJGdata& d, int n) { return d.MapLtpNo(n); }
  static int ColNoToRGB(TJGdata& d, int n) { return d.ColNoToRGB(n); }

  // The re-emission of one entity.
  using EntOverrides = exchange_detail::EntOverrides;
  static void SendEnt(TJGdata& d, const TJwwEntNo& entry, const EntOverrides& o) {
    exchange_detail::Reemission::SendEnt(d, entry, o);
  }

  // The emit-next flags.
  static auto& FlgLGrp(auto& d) { return d.w_FlgLGrp; }
  static auto& FlgLay(auto& d) { return d.w_FlgLay; }
  static auto& FlgCol(auto& d) { return d.w_FlgCol; }
  static auto& FlgLtp(auto& d) { return d.w_FlgLtp; }
  static auto& FlgWid(auto& d) { return d.w_FlgWid; }
  static auto& FlgMjs(auto& d) { return d.w_FlgMjs; }
  static auto& FlgMbs(auto& d) { return d.w_FlgMbs; }
  static auto& FlgFont(auto& d) { return d.w_FlgFont; }
  static auto& FlgPCol(auto& d) { return d.w_FlgPCol; }
  static auto& FlgSCol(auto& d) { return d.w_FlgSCol; }

  // The values in force.
  static auto& IPNo(auto& d) { return d.w_IPNo; }
  static auto& LGrp(auto& d) { return d.w_LGrp; }
  static auto& Lay(auto& d) { return d.w_Lay; }
  static auto& Col(auto& d) { return d.w_Col; }
  static auto& Ltp(auto& d) { return d.w_Ltp; }
  static auto& Wid(auto& d) { return d.w_Wid; }
  static auto& Mjs(auto& d) { return d.w_Mjs; }
  static auto& MjsW(auto& d) { return d.w_MjsW; }
  static auto& MjsH(auto& d) { return d.w_MjsH; }
  static auto& MjsD(auto& d) { return d.w_MjsD; }
  static auto& MjsC(auto& d) { return d.w_MjsC; }
  static auto& Mbs(auto& d) { return d.w_Mbs; }
  static auto& Font(auto& d) { return d.w_Font; }
  static auto& Attr(auto& d) { return d.w_Attr; }
  static auto& CrvNo(auto& d) { return d.w_CrvNo; }
  static auto& CrvFl(auto& d) { return d.w_CrvFl; }
  static auto& DimFl(auto& d) { return d.w_DimFl; }
  static auto& PtCol(auto& d) { return d.w_PtCol; }
  static auto& SlCol(auto& d) { return d.w_SlCol; }
};
