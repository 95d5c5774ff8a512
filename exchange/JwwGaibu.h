// The exchange object: everything read from the exchange file JWC_TEMP.TXT (header values,
// layer tables, the host's current attributes, the entity store), the output state of the
// output commands, and the output buffer that SaveTempFile writes back over the file.
//
// Failures are absorbed: invalid numbers read as 0, out-of-range arguments fall back to
// documented values, degenerate geometry is dropped. Two exceptions leave this library:
// FloatOverflowError (from MyFunc.h), raised by the reader for a real beyond the double range,
// and std::bad_alloc, when the output buffer or the entity store cannot grow.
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
  bool operator==(const TJwwEntAttr&) const = default;
};

/// The kind codes of the entity sequence: which list an entry's position points into.
/// The numbers are fixed; callers and stored entries rely on them.
namespace entity_kind {
enum Code : int {
  Line = 1,       ///< EntLine
  Circle = 2,     ///< EntCirc
  Arc = 3,        ///< EntArc
  Text = 4,       ///< EntText
  Point = 5,      ///< EntPnt
  Mark = 6,       ///< EntMark
  Dimension = 7,  ///< EntDim
  Block = 8,      ///< EntBlk: read, never written back
  Solid2 = 9,     ///< EntSld2, the two-point "sl"
  Solid3 = 10,    ///< EntSld3, the three-point "sl"
  Solid4 = 11,    ///< EntSld4, the four-point "sl"
  SolidC = 12,    ///< EntSldC, "sc"
  SolidE = 13,    ///< EntSldE, "se"
  SolidO = 14,    ///< EntSldO, "so"
  SolidG = 15,    ///< EntSldG, "sg"
};
inline constexpr int kFirst = Line;
inline constexpr int kLast = SolidG;
}  // namespace entity_kind

/// One entry of the entity sequence: kind code (entity_kind) and 0-based position in that
/// kind's list.
struct TJwwEntNo {
  int yn = 0;
  int no = 0;
  bool operator==(const TJwwEntNo&) const = default;
};

/// One index point.
struct TJwwIndPoint {
  bool flg = false;  ///< the point was given
  double x = 0.0;
  double y = 0.0;
  int sta = 0;  ///< suffix kind 0..4: the index in kSuffixes
  bool operator==(const TJwwIndPoint&) const = default;

  /// The suffix after an "hp" record's number, by suffix kind ("hp7ci" is kind 3); kind 0
  /// has none.
  static constexpr std::array<std::u16string_view, 5> kSuffixes = {u"", u"-", u"ln", u"ci", u"ch"};
};

/// The index of layer lay of layer group lgrp in LayStat and LayName: lgrp * 16 + lay
/// (0..255 for the groups and layers 0..15).
constexpr int LayerIndex(int lgrp, int lay) { return lgrp * 16 + lay; }

struct TJwwEntLine {
  TJwwEntAttr att;
  int CrvNo = 0;  ///< polyline group number, 0 = none
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  bool operator==(const TJwwEntLine&) const = default;
};

struct TJwwEntCircle {
  TJwwEntAttr att;
  double cx = 0.0, cy = 0.0, cr = 0.0;
  bool operator==(const TJwwEntCircle&) const = default;
};

struct TJwwEntArc {
  TJwwEntAttr att;
  double cx = 0.0, cy = 0.0, cr = 0.0, sa = 0.0, ea = 0.0, he = 0.0, ka = 0.0;
  bool operator==(const TJwwEntArc&) const = default;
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
  bool operator==(const TJwwEntText&) const = default;
};

struct TJwwEntPnt {
  TJwwEntAttr att;
  double px = 0.0, py = 0.0;
  bool operator==(const TJwwEntPnt&) const = default;
};

struct TJwwEntMark {
  TJwwEntAttr att;
  double px = 0.0, py = 0.0, bai = 0.0, ang = 0.0;
  int cod = 0;
  bool operator==(const TJwwEntMark&) const = default;
};

struct TJwwEntDim {
  TJwwEntAttr att;
  TJwwEntLine lin;
  TJwwEntText txt;
  bool operator==(const TJwwEntDim&) const = default;
};

struct TJwwEntBlk {
  TJwwEntAttr att;
  double px = 0.0, py = 0.0;
  std::u16string nam;
  bool operator==(const TJwwEntBlk&) const = default;
};

struct TJwwEntSld2 {
  TJwwEntAttr att;
  int Color = 0;  ///< RGB value, used when att.Col is 10
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  bool operator==(const TJwwEntSld2&) const = default;
};

struct TJwwEntSld3 {
  TJwwEntAttr att;
  int Color = 0;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0;
  bool operator==(const TJwwEntSld3&) const = default;
};

struct TJwwEntSld4 {
  TJwwEntAttr att;
  int Color = 0;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0, x4 = 0.0, y4 = 0.0;
  bool operator==(const TJwwEntSld4&) const = default;
};

/// Circular solid of the "sc" and "se" records.
struct TJwwEntSldC {
  TJwwEntAttr att;
  int Color = 0;
  double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0;
  int fl = 0;
  bool operator==(const TJwwEntSldC&) const = default;
};

/// Ring solid of the "so" and "sg" records.
struct TJwwEntSldD {
  TJwwEntAttr att;
  int Color = 0;
  double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0, ri = 0.0;
  bool operator==(const TJwwEntSldD&) const = default;
};

/// One segment of the polyline buffer.
struct TJwwPLine {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  bool operator==(const TJwwPLine&) const = default;
};

/// One of the host's ten text types.
struct TJwwMojisyu {
  double mw = 0.0, mh = 0.0, md = 0.0;
  int mc = 0;
  bool operator==(const TJwwMojisyu&) const = default;
};

/// RGB value (as MakeRGB packs it) of a colour number that has a colour of its own: 1..9 and
/// 101..116; 0 for every other number. The table the output and building commands use.
int ColourNumberRGB(int number);

namespace exchange_detail {
struct RecordReader;   // the record reader's effects (reader.cpp)
struct StoredEntities;  // how the reader and the building commands store an entity
struct Reemission;      // the per-entity steps of S_EntAll and S_EntAllp
class ReadWatch;        // the observer of a checking load (read_check.h)
struct TextType;        // a text type with the free type's values (command_rules.h)
}  // namespace exchange_detail

class TJGdata {
  friend struct TJGdataTestAccess;
  friend struct exchange_detail::RecordReader;
  friend struct exchange_detail::StoredEntities;
  friend struct exchange_detail::Reemission;
  friend class exchange_detail::ReadWatch;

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
  std::vector<int> LayStat;             ///< index LayerIndex(LGrp, Lay)
  std::vector<std::u16string> LayName;  ///< index LayerIndex(LGrp, Lay)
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
  /// The same, taking over the storage of a string the caller no longer needs.
  void SendMem(std::u16string&& s);

  /// Loads the exchange file fn (full path): detects the encoding, sets MojiCode, reads
  /// every line. A missing or unreadable file leaves every value as it is. Throws
  /// FloatOverflowError for a real beyond the double range, after storing what came
  /// before it. Returns false (the result carries no information).
  bool OpenTempFile(const std::u16string& fn);

  // Attribute and line output commands. Each appends finished lines to the output buffer
  // (t_Mem, through SendMem); nothing reaches the file before SaveTempFile. The attribute
  // commands write their record only when forced (the emit-next flag S_Init sets) or when the
  // value differs from the one last sent, and then remember it and clear the flag; when they
  // write nothing, nothing changes. A mode of 1 maps a colour or line-type number given in
  // the compact numbering (MapColNo, MapLtpNo) first; any other mode takes it as given.
  // Nothing is reported: arguments out of range are replaced as each command says.

  /// Arms the output: all ten emit-next flags set, the values last sent at their defaults
  /// (layer group 0, layer 0, colour 1, line type 1, width 0, text type 1 with the free type
  /// 2, 2, 0, colour 1, "cc" 0, the default font, point colour 1, solid colour 0). Call it
  /// after OpenTempFile, whose reading leaves these values at the file's last attributes.
  /// Writes nothing; the output and polyline buffers stay as they are.
  void S_Init();
  /// Writes "h#" directly followed by s (CR, LF and NUL left out), every time. The reader
  /// passes such a line over.
  void S_Comment(const std::u16string& s);
  /// Writes "hn" with AreaX1, AreaY1, AreaX2, AreaY2, every time.
  void S_Area();
  /// Writes "lg" and lgrp in upper-case hexadecimal ("lg3", "lgA") when forced or changed;
  /// when it writes, the next S_Lay is forced too. Not range-checked: 16 is written "lg10",
  /// a negative number as eight hexadecimal digits.
  void S_LGrp(int lgrp);
  /// Writes "ly" and lay in upper-case hexadecimal when forced or changed; unchecked as
  /// S_LGrp.
  void S_Lay(int lay);
  /// Writes the line colour "lc" col ("lc5") when forced or changed; mode 1: compact
  /// numbering (0 or less is CurCol, 10 and above add 91). Not range-checked. When it writes,
  /// the next S_SColRGB is no longer forced.
  void S_Col(int col, int mode);
  /// Writes the line type "lt" ltp when forced or changed; mode 1: compact numbering (0 or
  /// less is CurLtp, 10..18 add 1, 19 and above add 12). Not range-checked.
  void S_Ltp(int ltp, int mode);
  /// Writes the line width "lw" wid when forced or changed, and only when the file read held
  /// an "lw" record (WidF); otherwise does nothing at all. -1 is CurWid; then anything
  /// outside 0..30000 is 0.
  void S_Wid(int wid);
  /// Writes the text type: "cn" mjs for the host's types 1..10, or for the free type 0
  /// "cn0 mw mh md col" (width, height, spacing, colour number). Forced or changed compares
  /// the number, and for type 0 also the four values (the reals exactly). mode 1: col in the
  /// compact numbering. mjs outside 0..10 is CurMjs; when that is 0, the host's free type
  /// (CurMjsW, CurMjsH, CurMjsD, CurMjsC) replaces mw, mh, md and col.
  void S_Mjs(int mjs, double mw, double mh, double md, int col, int mode);
  /// Writes the "cc" value "cc" mbs when forced or changed; outside 0..8 is 0.
  void S_Mbs(int mbs);
  /// Writes the font as cn"$ and the name (the quote keeps its blanks) when forced or
  /// changed (exact comparison); empty or "<>" is CurFont. CR, LF and NUL are left out of
  /// the name.
  void S_Font(const std::u16string& fnt);
  /// Writes the point colour "pn" col, which points and marks take, when forced or changed;
  /// mode 1: compact numbering. Not range-checked.
  void S_PCol(int col, int mode);
  /// Writes the solid colour "lc10 " and col, an RGB value (red + green * 256 + blue *
  /// 65536), when forced, when the line colour last sent is not 10, or when col differs from
  /// the solid colour last sent. Outside 0..16777215 is 0. Afterwards the line colour counts
  /// as 10 sent.
  void S_SCol(int col);
  /// Writes the solid colour "lc10 " and MakeRGB(r, g, b) when forced or changed; each
  /// component outside 0..255 is 0. Unlike S_SCol it neither tests nor changes the line
  /// colour last sent.
  void S_SColRGB(int r, int g, int b);
  /// Writes the attribute bits of the next entity, one record each, every time: "z1" for
  /// bit 1, "z2" 2, "z3" 4, "z4" 8, "z5" 16, in that order; other bits are ignored, and "z4"
  /// is left out when bit 16 is set.
  void S_Attr(int att);
  /// The same with five flags: atN gives "zN"; at4 is left out when at5 is set.
  void S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5);
  /// The same with five integers: a non-zero atN gives "zN"; at4 is left out when at5 is set.
  void S_Attr(int at1, int at2, int at3, int at4, int at5);
  /// Writes the bare line record "x1 y1 x2 y2", which takes the attributes last sent;
  /// nothing when both differences are below 1e-10.
  void S_Line(double x1, double y1, double x2, double y2);
  /// Writes "pl", which opens a polyline group; pair it with S_PLineEnd.
  void S_PLineStart();
  /// Writes "#", which closes a polyline group.
  void S_PLineEnd();
  /// Writes the polyline buffer: nothing when empty, one S_Line for a single segment, and
  /// otherwise "pl", S_Line for each segment in order (degenerate ones drop out), "#". The
  /// buffer stays as it is, so a second call writes it again.
  void S_PLine();
  /// Empties the polyline buffer. Writes nothing.
  void S_PLineReset();
  /// Adds a segment to the polyline buffer, unchecked. Writes nothing.
  void S_PLineSet(double px1, double py1, double px2, double py2);

  // Other entity output commands. They keep no state and write no attribute record (an
  // entity takes the attributes last sent, so send those first); degenerate input writes
  // nothing. Points coincide when both differences are below 1e-10; a radius, ratio or
  // direction counts as zero up to and including 1e-10.

  /// Writes the point "pt x y", every time.
  void S_Ten(double x, double y);
  /// Writes the mark "pt x y bai ang cod", every time: cod (the mark's code) outside -7..11
  /// is written as -3, a zero scale bai as 1.
  void S_Mark(double x, double y, double bai, double ang, int cod);
  /// Writes the circle "ci x y r"; nothing for r of at most 1e-10 (negative included).
  void S_Circle(double x, double y, double r);
  /// Writes the arc "ci x y r sa ea h ka" (h the flattening ratio, ka the tilt); nothing for
  /// r of at most 1e-10 or a zero h. The angles are not checked.
  void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);
  /// Writes a text at (x1, y1) running in the direction (x2, y2): the keyword of text kind
  /// no (1 "cv", 2 "cs", 3 "cr", 4 "co", 5 "cp", 6 "ct", 7 "ck", 8 "cz", 9 "c2", any other
  /// "ch"), the four values, a blank, a double quote and m as given, minus CR, LF and NUL.
  /// Nothing when x2 and y2 are both zero or m holds only blanks and control characters.
  void S_Text(int no, double x1, double y1, double x2, double y2, const std::u16string& m);
  /// Writes a dimension as "msg", the bare line record of its line (lx1, ly1)-(lx2, ly2),
  /// and a "cs" text m at (tx1, ty1) in the direction (tx2, ty2). A blank m becomes the
  /// line's length rounded to a multiple of 1e-10. Nothing when the line's points coincide
  /// or the direction is zero.
  void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
             double ty2, const std::u16string& m);
  /// Writes the two-point solid "sl x1 y1 x2 y2"; nothing when the points coincide.
  void S_Solid2(double x1, double y1, double x2, double y2);
  /// Writes the three-point solid "sl" with six values; nothing when any two points coincide.
  void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
  /// Writes the four-point solid "sl" with eight values. A repeated corner, tested in this
  /// order, leaves a three-point solid (through S_Solid3) or nothing: P1 = P2 writes P1 P3 P4;
  /// P3 = P1 nothing; P4 = P1 P1 P2 P3; P3 = P2 P1 P2 P4; P4 = P2 nothing; P4 = P3 P1 P2 P3.
  void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                double y4);
  /// Writes the round solid "sc x y r h ka sa da cod"; nothing for a missing radius, a zero
  /// h, or cod not -1, 0, 5 or 100.
  void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int cod);
  /// Writes the round solid "se x y r h ka sa da cod"; nothing for a missing radius, a zero
  /// h, or cod not 0 or 100.
  void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int cod);
  /// Writes the ring solid "so x y r h ka sa da ri"; nothing for a missing radius or inner
  /// radius ri, ri not below r - 1e-10, or a zero h.
  void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri);
  /// Writes the ring solid "sg x y r h ka sa da ri"; nothing as S_SolidO.
  void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri);

  // Entity building commands: the attribute commands set the attributes in force (the same
  // values the output commands compare against, so an output command that repeats one of
  // them writes nothing once its emit-next flag is clear); the entity commands add an
  // entity with those attributes to the store, written out only by S_EntAll or S_EntAllp.
  // Nothing goes to the output buffer. Out-of-range attributes fall back as each says; a
  // degenerate entity is dropped without a trace (no list entry, no EntNo entry). The
  // tolerance is 1e-10: points coincide when both differences are below it, a radius,
  // ratio or direction counts as zero up to and including it. When memory runs out an
  // entity command throws std::bad_alloc, every EntNo entry still naming a stored entity.

  /// Layer group in force, unchecked.
  void A_LGrp(int lgrp);
  /// Layer in force, unchecked.
  void A_Lay(int lay);
  /// Colour number in force (mode 1: the compact numbering); aCol := its RGB value.
  void A_Col(int col, int mode);
  /// Line type in force (mode 1: the compact numbering).
  void A_Ltp(int ltp, int mode);
  /// Line width in force: -1 takes CurWid; then anything outside 0..30000 becomes 0.
  void A_Wid(int wid);
  /// Text type in force: mjs outside 0..10 takes CurMjs (and, when that is 0, the host's
  /// free text type replaces mw, mh, md, col); aCol := the colour's RGB value.
  void A_Mjs(int mjs, double mw, double mh, double md, int col, int mode);
  /// The "cc" value in force; outside 0..8 becomes 0.
  void A_Mbs(int mbs);
  /// Font in force; empty or "<>" takes CurFont.
  void A_Font(const std::u16string& fnt);
  /// Point colour in force (mode 1: the compact numbering); aCol := its RGB value.
  void A_PCol(int col, int mode);
  /// Solid colour in force as an RGB value; outside 0..16777215 becomes 0; aSCol := it.
  void A_SCol(int col);
  /// Solid colour in force from its components; each outside 0..255 becomes 0.
  void A_SColRGB(int r, int g, int b);
  /// Attribute bits in force: 1, 2, 4, 8, 16 of att; 8 is dropped when 16 is set. Unlike
  /// the bits a file gives, they stay in force for every entity built after them.
  void A_Attr(int att);

  /// Adds a line; dropped when the points coincide.
  void A_Line(double ax1, double ay1, double ax2, double ay2);
  /// Adds a point.
  void A_Ten(double ax, double ay);
  /// Adds a mark; acod outside -7..11 becomes -3, a zero abai becomes 1.
  void A_Mark(double ax, double ay, double abai, double aang, int acod);
  /// Adds a circle; dropped for a radius of at most 1e-10.
  void A_Circle(double ax, double ay, double ar);
  /// Adds an arc; dropped for a radius of at most 1e-10; a zero ah becomes 1.
  void A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka);
  /// Adds a text in the text type in force, am as given; ano outside 0..9 becomes 0;
  /// dropped for a zero direction (ax2, ay2) or a text of blanks only.
  void A_Text(int ano, double ax1, double ay1, double ax2, double ay2, const std::u16string& am);
  /// Adds a dimension: its line, and its text at (tx1, ty1) in direction (tx2, ty2); a blank
  /// m becomes the measured length. Dropped when the line's points coincide or the
  /// direction is zero.
  void A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
             double ty2, const std::u16string& m);
  /// Adds a two-point solid; dropped when the points coincide.
  void A_Solid2(double ax1, double ay1, double ax2, double ay2);
  /// Adds a three-point solid; dropped when any two points coincide.
  void A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
  /// Adds a four-point solid; a repeated corner leaves a three-point solid of the corners
  /// that remain (added by A_Solid3, so dropped when two of them coincide); coinciding
  /// opposite corners leave nothing.
  void A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4,
                double ay4);
  /// Adds an "sc" solid; dropped for a missing radius, a zero ah, or acod not -1, 0, 5, 100.
  void A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                int acod);
  /// Adds an "se" solid; dropped for a missing radius, a zero ah, or acod not 0 or 100.
  void A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                int acod);
  /// Adds an "so" solid; dropped for a missing radius or inner radius, an inner radius not
  /// below ar - 1e-10, or a zero ah.
  void A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                double ari);
  /// Adds an "sg" solid; dropped as A_SolidO.
  void A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                double ari);

  // Re-emission of the whole store, in EntNo order, through the output commands above.
  // Each entity is preceded by its layer group, layer, colour, line type, width, text type
  // and attribute-bit records as its kind has them (change suppression applies).
  // Overrides: a1 layer group and a2 layer (kept when outside 0..15); a3 colour (line
  // colour, point colour, or for solids: 10 writes the solid colour a8); a4 line type, a5
  // width, a6 text colour (any value but -1 also writes texts in the free text type with
  // their stored sizes), a7 the "cc" value (each kept when -1). "bz" comes first when
  // Zusun. An entity whose output command rejects its values is not written, and neither
  // are its attribute bits (the host would give them to the next entity); the records of
  // what is in force before them stay. Block references and entries of unknown kind are
  // not written. Escape held down abandons the output (StopJwwGaibu); it is polled every
  // 100 entities. Both end with S_LGrp(CurLGrp) and S_Lay(CurLay), after an Escape too.
  // The store is not changed.

  /// Writes every stored entity; lines as plain lines, whatever their group.
  void S_EntAll(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8);
  /// Writes every stored entity except the lines of polyline groups (CrvNo > 0), then each
  /// group in ascending number: its lines in EntNo order between "pl" and "#". Takes time
  /// in proportion to the store (n log n), whatever the group numbers.
  void S_EntAllp(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8);

private:
  /// Takes the output buffer back to its first count entries (nothing when count is not
  /// below t_MemN): the entries taken back are released and the storage shrinks to the
  /// growth rule's length for count, so that nothing stale stays past the count.
  void TakeBackMem(int count);
  /// Appends (kind, position) to EntNo; callers pass the list's count before appending.
  void AddEntNo(int kind, int position);
  /// Fills att from the attribute state in force.
  void GetCurAttr(TJwwEntAttr& att);
  /// The free text type's values in force (w_MjsW, w_MjsH, w_MjsD, w_MjsC) become t's.
  void SetFreeMjs(const exchange_detail::TextType& t);
  /// OpenTempFile, telling watch (when not null) what the reader finds. Returns false when
  /// the file is missing or cannot be read, or memory ran out (the object is then reset).
  bool LoadTempFile(const std::u16string& fn, exchange_detail::ReadWatch* watch);
  /// Decodes the bytes of an exchange file, sets MojiCode and hands every line to
  /// ParseLine: what OpenTempFile does once it has the bytes. With a watch, each line
  /// goes to the checking reader instead.
  void ReadBytes(std::string_view bytes, exchange_detail::ReadWatch* watch = nullptr);
  /// The record reader: applies at most one record of one line.
  void ParseLine(std::u16string_view line);
  /// Compact colour numbering: <= 0 gives CurCol, 1..9 as is, >= 10 gives number + 91.
  int MapColNo(int number);
  /// Compact line-type numbering: <= 0 gives CurLtp, 1..9 as is, 10..18 +1, >= 19 +12.
  int MapLtpNo(int number);
  /// RGB value of a colour number; 0 for numbers without an entry.
  int ColNoToRGB(int number);
};
