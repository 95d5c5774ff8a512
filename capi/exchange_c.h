/* The exchange library for C and for every language that calls a C function: the exchange
 * object behind an opaque handle, every output and building command under its C++ name with
 * the prefix exchange_, and the stored entities as arrays of plain structs.
 *
 * C99 and C++. Every function returns a status (EXCHANGE_OK or one of the failures below);
 * a failure also leaves a readable message for the calling thread (exchange_last_message).
 * No exception leaves the library, and running out of memory is the status EXCHANGE_NO_MEMORY.
 *
 * Strings go in as UTF-8, NUL-terminated (the functions ending in W take UTF-16 instead, as
 * Windows callers hold their strings), and come out as exchange_string: UTF-8 and UTF-16,
 * each NUL-terminated and with its length in code units.
 *
 * On 32-bit Windows every function is __stdcall (EXCHANGE_CALL), as VBA and VB6 Declare,
 * Delphi's stdcall and .NET's DllImport expect; exported names are undecorated everywhere.
 */
#ifndef EXCHANGE_C_H
#define EXCHANGE_C_H

#include <stdbool.h>
#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define EXCHANGE_CALL __stdcall
#else
#define EXCHANGE_CALL
#endif

/* EXCHANGE_C_STATIC: the functions are compiled into the program itself, not taken from the DLL. */
#if defined(EXCHANGE_C_BUILD)
#if defined(_WIN32)
#define EXCHANGE_API __declspec(dllexport)
#else
#define EXCHANGE_API __attribute__((visibility("default")))
#endif
#elif defined(_WIN32) && !defined(EXCHANGE_C_STATIC)
#define EXCHANGE_API __declspec(dllimport)
#else
#define EXCHANGE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Status ------------------------------------------------------------------------- */

enum {
  EXCHANGE_OK = 0,
  EXCHANGE_NULL_HANDLE = 1,   /* the handle (or an output pointer) was null */
  EXCHANGE_BAD_ARGUMENT = 2,  /* an unknown name, a kind, index or code page out of range */
  EXCHANGE_NO_FILE = 3,       /* the file to load is missing or cannot be read */
  EXCHANGE_OVERFLOW = 4,      /* a real beyond the double range; what came before it is stored */
  EXCHANGE_SAVE_FAILED = 5,   /* the file could not be written; nothing is left under its name */
  EXCHANGE_NO_MEMORY = 6,     /* memory ran out; the object stays usable */
  EXCHANGE_FAILED = 7         /* anything else the library reported */
};

/** The message of the last failure on this thread, UTF-8 ("" before any); it stays until the
 *  next failure, a success leaves it. */
EXCHANGE_API const char* EXCHANGE_CALL exchange_last_message(void);
/** A short fixed text for a status ("null handle", ...); "unknown status" for others. */
EXCHANGE_API const char* EXCHANGE_CALL exchange_status_text(int status);
/** The library's version as major * 10000 + minor * 100 + patch (10100 for 1.1.0). */
EXCHANGE_API int32_t EXCHANGE_CALL exchange_version(void);
/** The same as text, "1.1.0". */
EXCHANGE_API const char* EXCHANGE_CALL exchange_version_text(void);

/* ---- The object --------------------------------------------------------------------- */

typedef struct exchange_data exchange_data; /* a TJGdata */

/** A new object with every field at its default (*out; null on failure). */
EXCHANGE_API int EXCHANGE_CALL exchange_create(exchange_data** out);
/** Destroys the object; a null handle does nothing. */
EXCHANGE_API void EXCHANGE_CALL exchange_destroy(exchange_data* h);
/** UseAnsiCodePage: 932, 65001 or 1252 for files without a byte-order mark, for the whole
 *  process; 0 goes back to the system's. Any other number: EXCHANGE_BAD_ARGUMENT. */
EXCHANGE_API int EXCHANGE_CALL exchange_use_code_page(uint32_t code_page);

/** OpenTempFile. EXCHANGE_NO_FILE for a missing file (nothing changes), EXCHANGE_OVERFLOW
 *  for a real beyond the double range (what came before it is stored). */
EXCHANGE_API int EXCHANGE_CALL exchange_OpenTempFile(exchange_data* h, const char* path);
EXCHANGE_API int EXCHANGE_CALL exchange_OpenTempFileW(exchange_data* h, const uint16_t* path);
/** SaveTempFile. EXCHANGE_SAVE_FAILED when the file could not be written. */
EXCHANGE_API int EXCHANGE_CALL exchange_SaveTempFile(exchange_data* h, const char* path);
EXCHANGE_API int EXCHANGE_CALL exchange_SaveTempFileW(exchange_data* h, const uint16_t* path);
/** DataInit, StopJwwGaibu, SendMem: as in C++. */
EXCHANGE_API int EXCHANGE_CALL exchange_DataInit(exchange_data* h);
EXCHANGE_API int EXCHANGE_CALL exchange_StopJwwGaibu(exchange_data* h);
EXCHANGE_API int EXCHANGE_CALL exchange_SendMem(exchange_data* h, const char* s);
EXCHANGE_API int EXCHANGE_CALL exchange_SendMemW(exchange_data* h, const uint16_t* s);

/* ---- Values by name ------------------------------------------------------------------
 * The object's values under their C++ names: the header values ("Jikukaku", "ZumenXsize",
 * "AreaX1", "Zusun", "MojiCode", "WidF", ...), the current attributes ("CurLGrp", "CurCol",
 * "CurMjsW", "CurFont", ...), the counts "EntN", "IPointN", "t_MemN" and "t_PLineN" (those
 * of each kind through exchange_count), and "aCol", "aSCol". Integers and flags (0/1) through _int, reals through
 * _real, strings through _string; the tables with an index: "LGrpScale" (real, 0..15),
 * "RGB" (0..355), "LGrpStat" (0..15), "LayStat" (0..255, LGrp * 16 + Lay), "LGrpName",
 * "LayName" and "t_Mem" (strings). Every one is settable, as the C++ members are.
 * An unknown name, a name of another type or an index out of range: EXCHANGE_BAD_ARGUMENT. */

typedef struct exchange_string {
  const char* utf8;      /* NUL-terminated */
  int32_t length;        /* bytes, without the NUL */
  const uint16_t* utf16; /* NUL-terminated */
  int32_t length16;      /* code units, without the NUL */
} exchange_string;

EXCHANGE_API int EXCHANGE_CALL exchange_get_int(exchange_data* h, const char* name, int32_t* out);
EXCHANGE_API int EXCHANGE_CALL exchange_set_int(exchange_data* h, const char* name, int32_t value);
EXCHANGE_API int EXCHANGE_CALL exchange_get_real(exchange_data* h, const char* name, double* out);
EXCHANGE_API int EXCHANGE_CALL exchange_set_real(exchange_data* h, const char* name, double value);
/** The string stays valid until the next exchange_get_string(_at) on the handle, or until the
 *  value changes. */
EXCHANGE_API int EXCHANGE_CALL exchange_get_string(exchange_data* h, const char* name,
                                                   exchange_string* out);
EXCHANGE_API int EXCHANGE_CALL exchange_set_string(exchange_data* h, const char* name,
                                                   const char* value);
EXCHANGE_API int EXCHANGE_CALL exchange_set_stringW(exchange_data* h, const char* name,
                                                    const uint16_t* value);
EXCHANGE_API int EXCHANGE_CALL exchange_get_int_at(exchange_data* h, const char* name,
                                                   int32_t index, int32_t* out);
EXCHANGE_API int EXCHANGE_CALL exchange_set_int_at(exchange_data* h, const char* name,
                                                   int32_t index, int32_t value);
EXCHANGE_API int EXCHANGE_CALL exchange_get_real_at(exchange_data* h, const char* name,
                                                    int32_t index, double* out);
EXCHANGE_API int EXCHANGE_CALL exchange_set_real_at(exchange_data* h, const char* name,
                                                    int32_t index, double value);
EXCHANGE_API int EXCHANGE_CALL exchange_get_string_at(exchange_data* h, const char* name,
                                                      int32_t index, exchange_string* out);
EXCHANGE_API int EXCHANGE_CALL exchange_set_string_at(exchange_data* h, const char* name,
                                                      int32_t index, const char* value);

/* ---- Stored entities -----------------------------------------------------------------
 * Each struct has the fields of its C++ record (TJwwEnt...), in the same order under the
 * same names. The kinds without strings are the library's own arrays: the pointer is valid,
 * and writable in place (as ForEachEntity on a mutable object), until the store changes
 * (a load, an A_ command, DataInit). Texts, dimensions and blocks are copies, valid until
 * the next call of the same function or until the store changes; change one with its
 * exchange_put_ function. *count is the kind's count (EntLineN, ...); an empty kind gives
 * a null pointer. */

typedef struct exchange_attr { /* TJwwEntAttr */
  int32_t IPNo, LGrp, Lay, Col, Ltp, Wid, Attr;
} exchange_attr;
typedef struct exchange_entno { /* TJwwEntNo: kind code 1..15, 0-based position */
  int32_t yn, no;
} exchange_entno;
typedef struct exchange_line { /* TJwwEntLine */
  exchange_attr att;
  int32_t CrvNo;
  double x1, y1, x2, y2;
} exchange_line;
typedef struct exchange_circle { /* TJwwEntCircle */
  exchange_attr att;
  double cx, cy, cr;
} exchange_circle;
typedef struct exchange_arc { /* TJwwEntArc */
  exchange_attr att;
  double cx, cy, cr, sa, ea, he, ka;
} exchange_arc;
typedef struct exchange_text { /* TJwwEntText */
  exchange_attr att;
  int32_t no, cc, cn;
  double mw, mh, md, x1, y1, x2, y2;
  exchange_string fo, st;
} exchange_text;
typedef struct exchange_point { /* TJwwEntPnt */
  exchange_attr att;
  double px, py;
} exchange_point;
typedef struct exchange_mark { /* TJwwEntMark */
  exchange_attr att;
  double px, py, bai, ang;
  int32_t cod;
} exchange_mark;
typedef struct exchange_dimension { /* TJwwEntDim */
  exchange_attr att;
  exchange_line lin;
  exchange_text txt;
} exchange_dimension;
typedef struct exchange_block { /* TJwwEntBlk */
  exchange_attr att;
  double px, py;
  exchange_string nam;
} exchange_block;
typedef struct exchange_solid2 { /* TJwwEntSld2 */
  exchange_attr att;
  int32_t Color;
  double x1, y1, x2, y2;
} exchange_solid2;
typedef struct exchange_solid3 { /* TJwwEntSld3 */
  exchange_attr att;
  int32_t Color;
  double x1, y1, x2, y2, x3, y3;
} exchange_solid3;
typedef struct exchange_solid4 { /* TJwwEntSld4 */
  exchange_attr att;
  int32_t Color;
  double x1, y1, x2, y2, x3, y3, x4, y4;
} exchange_solid4;
typedef struct exchange_solidc { /* TJwwEntSldC: the "sc" and "se" solids */
  exchange_attr att;
  int32_t Color;
  double cx, cy, cr, he, ka, sa, da;
  int32_t fl;
} exchange_solidc;
typedef struct exchange_solidd { /* TJwwEntSldD: the "so" and "sg" solids */
  exchange_attr att;
  int32_t Color;
  double cx, cy, cr, he, ka, sa, da, ri;
} exchange_solidd;
typedef struct exchange_mojisyu { /* TJwwMojisyu */
  double mw, mh, md;
  int32_t mc;
} exchange_mojisyu;
typedef struct exchange_indpoint { /* TJwwIndPoint */
  bool flg;
  double x, y;
  int32_t sta;
} exchange_indpoint;
typedef struct exchange_pline { /* TJwwPLine */
  double x1, y1, x2, y2;
} exchange_pline;

/** The count of kind code 1..15 (EXCHANGE_BAD_ARGUMENT for another). */
EXCHANGE_API int EXCHANGE_CALL exchange_count(exchange_data* h, int32_t kind, int32_t* count);
/** The entity sequence, EntNo: EntN entries in file order. */
EXCHANGE_API int EXCHANGE_CALL exchange_EntNo(exchange_data* h, exchange_entno** out, int32_t* count);
EXCHANGE_API int EXCHANGE_CALL exchange_EntLine(exchange_data* h, exchange_line** out, int32_t* count);
EXCHANGE_API int EXCHANGE_CALL exchange_EntCirc(exchange_data* h, exchange_circle** out, int32_t* count);
EXCHANGE_API int EXCHANGE_CALL exchange_EntArc(exchange_data* h, exchange_arc** out, int32_t* count);
EXCHANGE_API int EXCHANGE_CALL exchange_EntText(exchange_data* h, const exchange_text** out, int32_t* count);
EXCHANGE_API int EXCHANGE_CALL exchange_EntPnt(exchange_data* h, exchange_point** out, int32_t* count);
EXCHANGE_API int EXCHANGE_CALL exchange_EntMark(exchange_data* h, exchange_mark** out, int32_t* count);
EXCHANGE_API int EXCHANGE_CALL exchange_EntDim(exchange_data* h, const exchange_dimension** out, int32_t* count);
EXCHANGE_API int EXCHANGE_CALL exchange_EntBlk(exchange_data* h, const exchange_block** out, int32_t* count);
EXCHANGE_API int EXCHANGE_CALL exchange_EntSld2(exchange_data* h, exchange_solid2** out, int32_t* count);
EXCHANGE_API int EXCHANGE_CALL exchange_EntSld3(exchange_data* h, exchange_solid3** out, int32_t* count);
EXCHANGE_API int EXCHANGE_CALL exchange_EntSld4(exchange_data* h, exchange_solid4** out, int32_t* count);
EXCHANGE_API int EXCHANGE_CALL exchange_EntSldC(exchange_data* h, exchange_solidc** out, int32_t* count);
EXCHANGE_API int EXCHANGE_CALL exchange_EntSldE(exchange_data* h, exchange_solidc** out, int32_t* count);
EXCHANGE_API int EXCHANGE_CALL exchange_EntSldO(exchange_data* h, exchange_solidd** out, int32_t* count);
EXCHANGE_API int EXCHANGE_CALL exchange_EntSldG(exchange_data* h, exchange_solidd** out, int32_t* count);
/** The text types Mojisyu (11 entries, 1..10 used), the index points IPoints (100, 1..99
 *  used) and the polyline buffer t_PLine (t_PLineN): the library's arrays, writable. */
EXCHANGE_API int EXCHANGE_CALL exchange_Mojisyu(exchange_data* h, exchange_mojisyu** out, int32_t* count);
EXCHANGE_API int EXCHANGE_CALL exchange_IPoints(exchange_data* h, exchange_indpoint** out, int32_t* count);
EXCHANGE_API int EXCHANGE_CALL exchange_t_PLine(exchange_data* h, exchange_pline** out, int32_t* count);
/** Replace stored text, dimension or block number index (0-based) with *e; its strings are
 *  read as UTF-8 (utf16 is ignored). EXCHANGE_BAD_ARGUMENT for an index out of range. */
EXCHANGE_API int EXCHANGE_CALL exchange_put_text(exchange_data* h, int32_t index, const exchange_text* e);
EXCHANGE_API int EXCHANGE_CALL exchange_put_dimension(exchange_data* h, int32_t index,
                                                      const exchange_dimension* e);
EXCHANGE_API int EXCHANGE_CALL exchange_put_block(exchange_data* h, int32_t index, const exchange_block* e);

/** Extents (extents.h): the bounding box of every stored entity as it is drawn (arcs and
 *  curved solids by the part of the ellipse they cover, texts by their frame). Empty when the
 *  store holds nothing with finite coordinates: then *x1 > *x2 (infinities). */
EXCHANGE_API int EXCHANGE_CALL exchange_Extents(exchange_data* h, double* x1, double* y1, double* x2, double* y2);

/* ---- Output commands: TJGdata::S_..., one for one, the same arguments -------------------
 * Each appends its lines to the output buffer as the C++ command does; see its comment in
 * JwwGaibu.h. S_Attr has two C forms: exchange_S_Attr(bits) and exchange_S_Attr5(five
 * flags), which serves both five-argument C++ overloads. */

EXCHANGE_API int EXCHANGE_CALL exchange_S_Init(exchange_data* h);
EXCHANGE_API int EXCHANGE_CALL exchange_S_Comment(exchange_data* h, const char* s);
EXCHANGE_API int EXCHANGE_CALL exchange_S_CommentW(exchange_data* h, const uint16_t* s);
EXCHANGE_API int EXCHANGE_CALL exchange_S_Area(exchange_data* h);
EXCHANGE_API int EXCHANGE_CALL exchange_S_LGrp(exchange_data* h, int32_t lgrp);
EXCHANGE_API int EXCHANGE_CALL exchange_S_Lay(exchange_data* h, int32_t lay);
EXCHANGE_API int EXCHANGE_CALL exchange_S_Col(exchange_data* h, int32_t col, int32_t mode);
EXCHANGE_API int EXCHANGE_CALL exchange_S_Ltp(exchange_data* h, int32_t ltp, int32_t mode);
EXCHANGE_API int EXCHANGE_CALL exchange_S_Wid(exchange_data* h, int32_t wid);
EXCHANGE_API int EXCHANGE_CALL exchange_S_Mjs(exchange_data* h, int32_t mjs, double mw, double mh,
                                              double md, int32_t col, int32_t mode);
EXCHANGE_API int EXCHANGE_CALL exchange_S_Mbs(exchange_data* h, int32_t mbs);
EXCHANGE_API int EXCHANGE_CALL exchange_S_Font(exchange_data* h, const char* fnt);
EXCHANGE_API int EXCHANGE_CALL exchange_S_FontW(exchange_data* h, const uint16_t* fnt);
EXCHANGE_API int EXCHANGE_CALL exchange_S_PCol(exchange_data* h, int32_t col, int32_t mode);
EXCHANGE_API int EXCHANGE_CALL exchange_S_SCol(exchange_data* h, int32_t col);
EXCHANGE_API int EXCHANGE_CALL exchange_S_SColRGB(exchange_data* h, int32_t r, int32_t g, int32_t b);
EXCHANGE_API int EXCHANGE_CALL exchange_S_Attr(exchange_data* h, int32_t att);
EXCHANGE_API int EXCHANGE_CALL exchange_S_Attr5(exchange_data* h, int32_t at1, int32_t at2, int32_t at3,
                                                int32_t at4, int32_t at5);
EXCHANGE_API int EXCHANGE_CALL exchange_S_Line(exchange_data* h, double x1, double y1, double x2, double y2);
EXCHANGE_API int EXCHANGE_CALL exchange_S_PLineStart(exchange_data* h);
EXCHANGE_API int EXCHANGE_CALL exchange_S_PLineEnd(exchange_data* h);
EXCHANGE_API int EXCHANGE_CALL exchange_S_PLine(exchange_data* h);
EXCHANGE_API int EXCHANGE_CALL exchange_S_PLineReset(exchange_data* h);
EXCHANGE_API int EXCHANGE_CALL exchange_S_PLineSet(exchange_data* h, double px1, double py1, double px2,
                                                   double py2);
EXCHANGE_API int EXCHANGE_CALL exchange_S_Ten(exchange_data* h, double x, double y);
EXCHANGE_API int EXCHANGE_CALL exchange_S_Mark(exchange_data* h, double x, double y, double bai, double ang,
                                               int32_t cod);
EXCHANGE_API int EXCHANGE_CALL exchange_S_Circle(exchange_data* h, double x, double y, double r);
EXCHANGE_API int EXCHANGE_CALL exchange_S_Arc(exchange_data* h, double x, double y, double r, double sa,
                                              double ea, double he, double ka);
EXCHANGE_API int EXCHANGE_CALL exchange_S_Text(exchange_data* h, int32_t no, double x1, double y1, double x2,
                                               double y2, const char* m);
EXCHANGE_API int EXCHANGE_CALL exchange_S_TextW(exchange_data* h, int32_t no, double x1, double y1,
                                                double x2, double y2, const uint16_t* m);
EXCHANGE_API int EXCHANGE_CALL exchange_S_Dim(exchange_data* h, double lx1, double ly1, double lx2,
                                              double ly2, double tx1, double ty1, double tx2, double ty2,
                                              const char* m);
EXCHANGE_API int EXCHANGE_CALL exchange_S_DimW(exchange_data* h, double lx1, double ly1, double lx2,
                                               double ly2, double tx1, double ty1, double tx2, double ty2,
                                               const uint16_t* m);
EXCHANGE_API int EXCHANGE_CALL exchange_S_Solid2(exchange_data* h, double x1, double y1, double x2, double y2);
EXCHANGE_API int EXCHANGE_CALL exchange_S_Solid3(exchange_data* h, double x1, double y1, double x2, double y2,
                                                 double x3, double y3);
EXCHANGE_API int EXCHANGE_CALL exchange_S_Solid4(exchange_data* h, double x1, double y1, double x2, double y2,
                                                 double x3, double y3, double x4, double y4);
EXCHANGE_API int EXCHANGE_CALL exchange_S_SolidC(exchange_data* h, double x, double y, double r, double he,
                                                 double ka, double sa, double da, int32_t cod);
EXCHANGE_API int EXCHANGE_CALL exchange_S_SolidD(exchange_data* h, double x, double y, double r, double he,
                                                 double ka, double sa, double da, int32_t cod);
EXCHANGE_API int EXCHANGE_CALL exchange_S_SolidO(exchange_data* h, double x, double y, double r, double he,
                                                 double ka, double sa, double da, double ri);
EXCHANGE_API int EXCHANGE_CALL exchange_S_SolidG(exchange_data* h, double x, double y, double r, double he,
                                                 double ka, double sa, double da, double ri);
/** S_EntAll, S_EntAllp: the whole store written back, with the eight overrides (-1 keeps). */
EXCHANGE_API int EXCHANGE_CALL exchange_S_EntAll(exchange_data* h, int32_t a1, int32_t a2, int32_t a3,
                                                 int32_t a4, int32_t a5, int32_t a6, int32_t a7, int32_t a8);
EXCHANGE_API int EXCHANGE_CALL exchange_S_EntAllp(exchange_data* h, int32_t a1, int32_t a2, int32_t a3,
                                                  int32_t a4, int32_t a5, int32_t a6, int32_t a7, int32_t a8);

/* ---- Building commands: TJGdata::A_..., one for one ----------------------------------- */

EXCHANGE_API int EXCHANGE_CALL exchange_A_LGrp(exchange_data* h, int32_t lgrp);
EXCHANGE_API int EXCHANGE_CALL exchange_A_Lay(exchange_data* h, int32_t lay);
EXCHANGE_API int EXCHANGE_CALL exchange_A_Col(exchange_data* h, int32_t col, int32_t mode);
EXCHANGE_API int EXCHANGE_CALL exchange_A_Ltp(exchange_data* h, int32_t ltp, int32_t mode);
EXCHANGE_API int EXCHANGE_CALL exchange_A_Wid(exchange_data* h, int32_t wid);
EXCHANGE_API int EXCHANGE_CALL exchange_A_Mjs(exchange_data* h, int32_t mjs, double mw, double mh,
                                              double md, int32_t col, int32_t mode);
EXCHANGE_API int EXCHANGE_CALL exchange_A_Mbs(exchange_data* h, int32_t mbs);
EXCHANGE_API int EXCHANGE_CALL exchange_A_Font(exchange_data* h, const char* fnt);
EXCHANGE_API int EXCHANGE_CALL exchange_A_FontW(exchange_data* h, const uint16_t* fnt);
EXCHANGE_API int EXCHANGE_CALL exchange_A_PCol(exchange_data* h, int32_t col, int32_t mode);
EXCHANGE_API int EXCHANGE_CALL exchange_A_SCol(exchange_data* h, int32_t col);
EXCHANGE_API int EXCHANGE_CALL exchange_A_SColRGB(exchange_data* h, int32_t r, int32_t g, int32_t b);
EXCHANGE_API int EXCHANGE_CALL exchange_A_Attr(exchange_data* h, int32_t att);
EXCHANGE_API int EXCHANGE_CALL exchange_A_Line(exchange_data* h, double x1, double y1, double x2, double y2);
EXCHANGE_API int EXCHANGE_CALL exchange_A_Ten(exchange_data* h, double x, double y);
EXCHANGE_API int EXCHANGE_CALL exchange_A_Mark(exchange_data* h, double x, double y, double bai, double ang,
                                               int32_t cod);
EXCHANGE_API int EXCHANGE_CALL exchange_A_Circle(exchange_data* h, double x, double y, double r);
EXCHANGE_API int EXCHANGE_CALL exchange_A_Arc(exchange_data* h, double x, double y, double r, double sa,
                                              double ea, double he, double ka);
EXCHANGE_API int EXCHANGE_CALL exchange_A_Text(exchange_data* h, int32_t no, double x1, double y1, double x2,
                                               double y2, const char* m);
EXCHANGE_API int EXCHANGE_CALL exchange_A_TextW(exchange_data* h, int32_t no, double x1, double y1,
                                                double x2, double y2, const uint16_t* m);
EXCHANGE_API int EXCHANGE_CALL exchange_A_Dim(exchange_data* h, double lx1, double ly1, double lx2,
                                              double ly2, double tx1, double ty1, double tx2, double ty2,
                                              const char* m);
EXCHANGE_API int EXCHANGE_CALL exchange_A_DimW(exchange_data* h, double lx1, double ly1, double lx2,
                                               double ly2, double tx1, double ty1, double tx2, double ty2,
                                               const uint16_t* m);
EXCHANGE_API int EXCHANGE_CALL exchange_A_Solid2(exchange_data* h, double x1, double y1, double x2, double y2);
EXCHANGE_API int EXCHANGE_CALL exchange_A_Solid3(exchange_data* h, double x1, double y1, double x2, double y2,
                                                 double x3, double y3);
EXCHANGE_API int EXCHANGE_CALL exchange_A_Solid4(exchange_data* h, double x1, double y1, double x2, double y2,
                                                 double x3, double y3, double x4, double y4);
EXCHANGE_API int EXCHANGE_CALL exchange_A_SolidC(exchange_data* h, double x, double y, double r, double he,
                                                 double ka, double sa, double da, int32_t cod);
EXCHANGE_API int EXCHANGE_CALL exchange_A_SolidD(exchange_data* h, double x, double y, double r, double he,
                                                 double ka, double sa, double da, int32_t cod);
EXCHANGE_API int EXCHANGE_CALL exchange_A_SolidO(exchange_data* h, double x, double y, double r, double he,
                                                 double ka, double sa, double da, double ri);
EXCHANGE_API int EXCHANGE_CALL exchange_A_SolidG(exchange_data* h, double x, double y, double r, double he,
                                                 double ka, double sa, double da, double ri);

#ifdef __cplusplus
}
#endif

#endif /* EXCHANGE_C_H */
