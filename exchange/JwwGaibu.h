// The exchange object: everything read from the exchange file JWC_TEMP.TXT (header values,
// layer tables, the host's current attributes, the entity store), the output state of the
// output commands, and the output buffer that SaveTempFile writes back over the file.
//
// Failures are absorbed: invalid numbers read as 0, out-of-range arguments fall back to
// documented values, degenerate geometry is dropped. The one exception that leaves this
// library is FloatOverflowError (from MyFunc.h), raised by the reader for a real beyond the
// double range.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "MyFunc.h"

/// The attributes carried by every entity.
struct TJwwEntAttr {
  int IPNo = 0;  ///< index-point number in force ("hhp"); 0 = none
  int LGrp = 0;  ///< layer group 0..15
  int Lay = 0;   ///< layer 0..15
  int Col = 0;   ///< colour number
  int Ltp = 0;   ///< line type
  int Wid = 0;   ///< line width
  int Attr = 0;  ///< bits 1, 2, 4, 8, 16 for "z1".."z5"
};

/// One entry of the entity sequence: kind code and 0-based position in that kind's list.
struct TJwwEntNo {
  int yn = 0;
  int no = 0;
};

/// One index point.
struct TJwwIndPoint {
  bool flg = false;  ///< the point was given
  double x = 0.0;
  double y = 0.0;
  int sta = 0;  ///< suffix kind 0..4
};

struct TJwwEntLine {
  TJwwEntAttr att;
  int CrvNo = 0;  ///< polyline group number, 0 = none
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct TJwwEntCircle {
  TJwwEntAttr att;
  double cx = 0.0, cy = 0.0, cr = 0.0;
};

struct TJwwEntArc {
  TJwwEntAttr att;
  double cx = 0.0, cy = 0.0, cr = 0.0, sa = 0.0, ea = 0.0, he = 0.0, ka = 0.0;
};

struct TJwwEntText {
  TJwwEntAttr att;
  int no = 0;  ///< text kind: 0 "ch", 1 "cv", 2 "cs", ... 9 "c2"
  int cc = 0;  ///< the "cc" value in force
  int cn = 0;  ///< the text type in force
  double mw = 0.0, mh = 0.0, md = 0.0;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  std::u16string fo;  ///< font
  std::u16string st;  ///< the text
};

struct TJwwEntPnt {
  TJwwEntAttr att;
  double px = 0.0, py = 0.0;
};

struct TJwwEntMark {
  TJwwEntAttr att;
  double px = 0.0, py = 0.0, bai = 0.0, ang = 0.0;
  int cod = 0;
};

struct TJwwEntDim {
  TJwwEntAttr att;
  TJwwEntLine lin;
  TJwwEntText txt;
};

struct TJwwEntBlk {
  TJwwEntAttr att;
  double px = 0.0, py = 0.0;
  std::u16string nam;
};

struct TJwwEntSld2 {
  TJwwEntAttr att;
  int Color = 0;  ///< RGB value, used when att.Col is 10
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct TJwwEntSld3 {
  TJwwEntAttr att;
  int Color = 0;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0;
};

struct TJwwEntSld4 {
  TJwwEntAttr att;
  int Color = 0;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0, x4 = 0.0, y4 = 0.0;
};

/// Circular solid of the "sc" and "se" records.
struct TJwwEntSldC {
  TJwwEntAttr att;
  int Color = 0;
  double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0;
  int fl = 0;
};

/// Ring solid of the "so" and "sg" records.
struct TJwwEntSldD {
  TJwwEntAttr att;
  int Color = 0;
  double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0, ri = 0.0;
};

/// One segment of the polyline buffer.
struct TJwwPLine {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

/// One of the host's ten text types.
struct TJwwMojisyu {
  double mw = 0.0, mh = 0.0, md = 0.0;
  int mc = 0;
};

namespace exchange_detail {
struct RecordReader;  // the record reader's effects (reader.cpp)
}

class TJGdata {
  friend struct TJGdataTestAccess;
  friend struct exchange_detail::RecordReader;

private:
  // Output state: emit-next flags and the values last sent (also written by the reader).
  bool w_FlgLGrp = false, w_FlgLay = false, w_FlgCol = false, w_FlgLtp = false, w_FlgWid = false,
       w_FlgMjs = false, w_FlgMbs = false, w_FlgFont = false, w_FlgPCol = false, w_FlgSCol = false;
  int w_IPNo = 0;
  int w_LGrp = 0, w_Lay = 0;
  int w_Col = 0, w_Ltp = 0, w_Wid = 0;
  int w_Mjs = 0;
  double w_MjsW = 0.0, w_MjsH = 0.0, w_MjsD = 0.0;
  int w_MjsC = 0;
  int w_Mbs = 0;
  std::u16string w_Font;
  int w_Attr = 0;
  int w_CrvNo = 0;
  bool w_CrvFl = false;
  bool w_DimFl = false;
  int w_PtCol = 0;
  int w_SlCol = 0;

public:
  bool MojiCode = false;  ///< the file was read as UTF-8 with a mark; saved the same way
  double Jikukaku = 0.0;
  std::u16string ZumenFile;
  std::array<double, 16> LGrpScale{};
  double ZumenXsize = 0.0, ZumenYsize = 0.0;
  std::array<TJwwMojisyu, 11> Mojisyu{};  ///< index 1..10 used
  std::array<int, 356> RGB{};
  bool Zusun = false;
  double AreaX1 = 0.0, AreaY1 = 0.0, AreaX2 = 0.0, AreaY2 = 0.0;
  int CurLGrp = 0, CurLay = 0;
  int CurCol = 0, CurLtp = 0, CurWid = 0;
  int CurMjs = 0;
  double CurMjsW = 0.0, CurMjsH = 0.0, CurMjsD = 0.0;
  int CurMjsC = 0;
  std::u16string CurFont;
  std::vector<TJwwIndPoint> IPoints;  ///< entries 1..99 used
  int IPointN = 0;
  bool WidF = false;  ///< the file held an "lw" record; S_Wid writes only then
  std::vector<int> LGrpStat;
  std::vector<std::u16string> LGrpName;
  std::vector<int> LayStat;             ///< index LGrp * 16 + Lay
  std::vector<std::u16string> LayName;  ///< index LGrp * 16 + Lay
  int EntN = 0;
  std::vector<TJwwEntNo> EntNo;
  int EntLineN = 0;
  std::vector<TJwwEntLine> EntLine;
  TJwwEntLine EntSunLine;  ///< the pending dimension line
  int EntCircN = 0;
  std::vector<TJwwEntCircle> EntCirc;
  int EntArcN = 0;
  std::vector<TJwwEntArc> EntArc;
  int EntTextN = 0;
  std::vector<TJwwEntText> EntText;
  int EntPntN = 0;
  std::vector<TJwwEntPnt> EntPnt;
  int EntMarkN = 0;
  std::vector<TJwwEntMark> EntMark;
  int EntDimN = 0;
  std::vector<TJwwEntDim> EntDim;
  int EntBlkN = 0;
  std::vector<TJwwEntBlk> EntBlk;
  int EntSld2N = 0;
  std::vector<TJwwEntSld2> EntSld2;
  int EntSld3N = 0;
  std::vector<TJwwEntSld3> EntSld3;
  int EntSld4N = 0;
  std::vector<TJwwEntSld4> EntSld4;
  int EntSldCN = 0;
  std::vector<TJwwEntSldC> EntSldC;
  int EntSldEN = 0;
  std::vector<TJwwEntSldC> EntSldE;
  int EntSldON = 0;
  std::vector<TJwwEntSldD> EntSldO;
  int EntSldGN = 0;
  std::vector<TJwwEntSldD> EntSldG;
  int t_MemN = 0;
  std::vector<std::u16string> t_Mem;  ///< the output buffer
  int t_PLineN = 0;
  std::vector<TJwwPLine> t_PLine;  ///< the polyline buffer; exactly t_PLineN elements
  int aCol = 0;
  int aSCol = 0;

  /// Create: every field at its default (DataInit).
  TJGdata();
  /// Destroy: DataFree.
  virtual ~TJGdata();
  TJGdata(const TJGdata&) = delete;
  TJGdata& operator=(const TJGdata&) = delete;

  /// Gives every field its default; RGB is left as it is.
  void DataInit();
  /// Releases the storage of the tables, lists and buffers; counts stay as they are.
  void DataFree();
  /// Abandons the output: t_MemN becomes 0 and t_Mem is released.
  void StopJwwGaibu();
  /// Writes the output buffer to fn ("hq" when empty), a text head joined with the entry
  /// after it, CR LF after every line; UTF-8 with a mark when MojiCode, otherwise the ANSI
  /// code page. On failure a file left under that name is deleted. Never throws.
  /// Returns true when the file was written.
  bool SaveTempFile(const std::u16string& fn);
  /// Copies all seven fields of a2 into a1.
  void CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2);
  /// Appends s as one entry of the output buffer.
  void SendMem(const std::u16string& s);

  /// Loads the exchange file fn (full path): detects the encoding, sets MojiCode, reads
  /// every line. A missing or unreadable file leaves every value as it is. Throws
  /// FloatOverflowError for a real beyond the double range, after storing what came
  /// before it. Returns false (the result carries no information).
  bool OpenTempFile(const std::u16string& fn);

  // Attribute and line output commands.
  void S_Init();
  void S_Comment(const std::u16string& s);
  void S_Area();
  void S_LGrp(int lgrp);
  void S_Lay(int lay);
  void S_Col(int col, int mode);
  void S_Ltp(int ltp, int mode);
  void S_Wid(int wid);
  void S_Mjs(int mjs, double mw, double mh, double md, int col, int mode);
  void S_Mbs(int mbs);
  void S_Font(const std::u16string& fnt);
  void S_PCol(int col, int mode);
  void S_SCol(int col);
  void S_SColRGB(int r, int g, int b);
  void S_Attr(int att);
  void S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5);
  void S_Attr(int at1, int at2, int at3, int at4, int at5);
  void S_Line(double x1, double y1, double x2, double y2);
  void S_PLineStart();
  void S_PLineEnd();
  void S_PLine();
  void S_PLineReset();
  void S_PLineSet(double px1, double py1, double px2, double py2);

  // Other entity output commands.
  void S_Ten(double x, double y);
  void S_Mark(double x, double y, double bai, double ang, int cod);
  void S_Circle(double x, double y, double r);
  void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);
  void S_Text(int no, double x1, double y1, double x2, double y2, const std::u16string& m);
  void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
             double ty2, const std::u16string& m);
  void S_Solid2(double x1, double y1, double x2, double y2);
  void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
  void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                double y4);
  void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int cod);
  void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int cod);
  void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri);
  void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri);

private:
  /// Appends (kind, position) to EntNo; callers pass the list's count before appending.
  void AddEntNo(int kind, int position);
  /// Fills att from the attribute state in force.
  void GetCurAttr(TJwwEntAttr& att);
  /// Decodes the bytes of an exchange file, sets MojiCode and hands every line to
  /// ParseLine: what OpenTempFile does once it has the bytes.
  void ReadBytes(std::string_view bytes);
  /// The record reader: applies at most one record of one line.
  void ParseLine(std::u16string_view line);
  /// Compact colour numbering: <= 0 gives CurCol, 1..9 as is, >= 10 gives number + 91.
  int MapColNo(int number);
  /// Compact line-type numbering: <= 0 gives CurLtp, 1..9 as is, 10..18 +1, >= 19 +12.
  int MapLtpNo(int number);
  /// RGB value of a colour number; 0 for numbers without an entry.
  int ColNoToRGB(int number);
};
