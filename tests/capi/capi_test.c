/* The C interface as a C program uses it: its failures, each with its status and message;
 * then a fixture with every kind loaded, the calls of calls.h made, every value of the object
 * read into a dump and the output buffer saved. reference.cpp does the same through the C++
 * library; compare.sh requires the two dumps and the two saved files to be the same bytes.
 * Usage: capi_test FIXTURE SAVED DUMP (file names in the working folder). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <uchar.h>

#include "exchange_c.h"

/* Takes the C interface through its error cases and then through one full working session, leaving
   an exit status and two files to compare. The error cases use an object of their own; the session
   loads the fixture into the shared handle h, changes it with the calls of calls.h, dumps it and
   saves it. Checks add to one shared counter and let the run go on, so a single run can report
   several faults. The print helpers write to the shared stream out, which must be open before dump
   runs, and their formats and order must stay equal to those of reference.cpp. */
static int failures = 0;
/* The object that dump and the CALL macros work on. It is created only after errors() has
   finished, so nothing done there can reach the dump or the saved file. */
static exchange_data* h;

/* A bad status is counted but does not stop the run, so the steps after it still execute. The
   message is fetched at once, before another call to the interface is made. */
static void check(int status, const char* what) {
  if (status != EXCHANGE_OK) {
    fprintf(stderr, "%s: status %d (%s): %s\n", what, status, exchange_status_text(status),
            exchange_last_message());
    ++failures;
  }
}

/* A failure: the status wanted and a message that holds the given words. */
static void expect(int status, int want, const char* words, const char* what) {
  /* Both parts must hold: the exact status, and the words somewhere in the message, with the same
     upper and lower case. The tested call has already run when this body starts, so the message
     read here belongs to it. The rest of a message may be reworded freely. */
  if (status != want || strstr(exchange_last_message(), words) == NULL) {
    fprintf(stderr, "%s: status %d, message \"%s\"; wanted status %d and \"%s\"\n", what, status,
            exchange_last_message(), want, words);
    ++failures;
  }
}

/* One object goes through all the failures after its creation, so each later case also shows that
   the earlier ones left it usable. EXCHANGE_NULL_HANDLE is wanted for more than a null handle: a
   null out pointer, a null name and a null string give it too. */
static void errors(void) {
  exchange_data* e = NULL;
  int32_t n = 0;
  double r = 0;
  exchange_line* lines = NULL;
  exchange_string s;
  FILE* f;
  expect(exchange_S_Line(NULL, 0, 0, 1, 1), EXCHANGE_NULL_HANDLE, "null handle", "null handle");
  expect(exchange_EntLine(NULL, &lines, &n), EXCHANGE_NULL_HANDLE, "null handle", "null handle, array");
  expect(exchange_create(NULL), EXCHANGE_NULL_HANDLE, "null", "null out pointer");
  check(exchange_create(&e), "create");
  expect(exchange_OpenTempFile(e, "missing/JWC_TEMP.TXT"), EXCHANGE_NO_FILE, "missing/JWC_TEMP.TXT",
         "missing file");
  /* The first record is good and the second holds 1e400, above the largest double of about
     1.8e308. Binary mode keeps the CR LF line ends as written on every platform. */
  f = fopen("overflow.txt", "wb");
  fputs("hn 0 0 1 1\r\nhzs 1e400 5\r\n", f);
  fclose(f);
  expect(exchange_OpenTempFile(e, "overflow.txt"), EXCHANGE_OVERFLOW, "beyond the double range",
         "overflowing number");
  /* A failing load keeps what it read before the bad record: "hn 0 0 1 1" must have set AreaX2 to
     1. As r starts at 0, a call that stored nothing would be noticed. */
  check(exchange_get_real(e, "AreaX2", &r), "AreaX2 after an overflow");
  if (r != 1) fprintf(stderr, "the records before the overflow were not stored\n"), ++failures;
  expect(exchange_SaveTempFile(e, "no-such-folder/JWC_TEMP.TXT"), EXCHANGE_SAVE_FAILED,
         "no-such-folder", "failing save");
  /* LayStat has 256 entries, so 255 is the last valid index and 256 the first one refused. */
  expect(exchange_get_int_at(e, "LayStat", 256, &n), EXCHANGE_BAD_ARGUMENT, "index 256", "index out of range");
  expect(exchange_get_int(e, "NoSuchValue", &n), EXCHANGE_BAD_ARGUMENT, "NoSuchValue", "unknown name");
  expect(exchange_get_int(e, "CurFont", &n), EXCHANGE_BAD_ARGUMENT, "not an integer", "value of another type");
  expect(exchange_get_string(e, NULL, &s), EXCHANGE_NULL_HANDLE, "null", "null name");
  expect(exchange_count(e, 16, &n), EXCHANGE_BAD_ARGUMENT, "kind 16", "kind out of range");
  expect(exchange_use_code_page(1251), EXCHANGE_BAD_ARGUMENT, "1251", "code page");
  expect(exchange_S_Text(e, 0, 0, 0, 1, 0, NULL), EXCHANGE_NULL_HANDLE, "null", "null string");
  /* No text has been stored in this object, so even index 0 lies beyond the store. */
  expect(exchange_put_text(e, 0, NULL), EXCHANGE_BAD_ARGUMENT, "no stored entity 0", "put beyond the store");
  exchange_destroy(e);
  /* Destroying a null handle has to be harmless. There is no status to test; the run merely has to
     survive it. */
  exchange_destroy(NULL);
  if (exchange_version() != 10100 || strcmp(exchange_version_text(), "1.1.0") != 0)
    fprintf(stderr, "version %d %s\n", (int)exchange_version(), exchange_version_text()), ++failures;
}

/* ---- The dump: every value, in the order of the C++ table of fields ---- */
static FILE* out;
static void pi(int32_t v) { fprintf(out, " %d", (int)v); }
/* Seventeen significant digits tell any two different doubles apart, so equal dump bytes mean
   equal values and not just similar ones. */
static void pr(double v) { fprintf(out, " %.17g", v); }
static void ps(exchange_string s) {
  int32_t i;
  /* The UTF-8 length must agree with the terminator, and the UTF-16 form must end in a zero unit
     at length16. For "縦𠮷" that is 3 + 4 = 7 bytes but 1 + 2 = 3 units, since the second character
     needs a surrogate pair. A mismatch is counted without a message of its own. */
  if ((int32_t)strlen(s.utf8) != s.length || s.utf16[s.length16] != 0) ++failures;
  for (i = 0; i < s.length16; ++i)
    if (s.utf16[i] == 0) ++failures;
  /* Only the UTF-8 form reaches the dump. Quotes inside the text are not escaped, which does no
     harm as long as reference.cpp prints them the same way. */
  fprintf(out, " \"%s\"", s.utf8);
}
/* These come first in every entity row, and again for the line and the text nested in a dimension.
   The order has to be that of the record fields which reference.cpp walks. */
static void pa(const exchange_attr* a) {
  pi(a->IPNo), pi(a->LGrp), pi(a->Lay), pi(a->Col), pi(a->Ltp), pi(a->Wid), pi(a->Attr);
}
static void pline(const exchange_line* e) { pa(&e->att), pi(e->CrvNo), pr(e->x1), pr(e->y1), pr(e->x2), pr(e->y2); }
static void ptext(const exchange_text* e) {
  pa(&e->att), pi(e->no), pi(e->cc), pi(e->cn), pr(e->mw), pr(e->mh), pr(e->md);
  pr(e->x1), pr(e->y1), pr(e->x2), pr(e->y2), ps(e->fo), ps(e->st);
}

enum { INT, REAL, STRING };
/* Each row gives the name looked up, the getter to use and the number of entries. A wrong type
   fails at run time, as the getters refuse a name of another type. A field added or moved in the
   C++ table needs the same change here, or the dumps differ. */
static const struct {
  const char* name;
  int type;
  int table; /* 0: one value */
} values[] = {
    {"MojiCode", INT, 0},    {"Jikukaku", REAL, 0},  {"ZumenFile", STRING, 0}, {"LGrpScale", REAL, 16},
    {"ZumenXsize", REAL, 0}, {"ZumenYsize", REAL, 0}, {"RGB", INT, 356},       {"Zusun", INT, 0},
    {"AreaX1", REAL, 0},     {"AreaY1", REAL, 0},    {"AreaX2", REAL, 0},      {"AreaY2", REAL, 0},
    {"WidF", INT, 0},        {"CurLGrp", INT, 0},    {"CurLay", INT, 0},       {"CurCol", INT, 0},
    {"CurLtp", INT, 0},      {"CurWid", INT, 0},     {"CurMjs", INT, 0},       {"CurMjsW", REAL, 0},
    {"CurMjsH", REAL, 0},    {"CurMjsD", REAL, 0},   {"CurMjsC", INT, 0},      {"CurFont", STRING, 0},
    {"IPointN", INT, 0},     {"LGrpStat", INT, 16},  {"LGrpName", STRING, 16}, {"LayStat", INT, 256},
    {"LayName", STRING, 256}, {"t_MemN", INT, 0},    {"t_PLineN", INT, 0},     {"aCol", INT, 0},
    {"aSCol", INT, 0},
};

static void dump(void) {
  size_t v;
  int32_t i, n, t;
  for (v = 0; v < sizeof values / sizeof values[0]; ++v) {
    fprintf(out, "%s", values[v].name);
    /* A table size of 0 still gives one pass, for the single value; LGrpScale with 16 gives
       sixteen values on the same line. */
    for (i = 0; i < (values[v].table ? values[v].table : 1); ++i) {
      int32_t k = 0;
      double r = 0;
      exchange_string s;
      if (values[v].type == INT) {
        check(values[v].table ? exchange_get_int_at(h, values[v].name, i, &k) : exchange_get_int(h, values[v].name, &k),
              values[v].name);
        pi(k);
      } else if (values[v].type == REAL) {
        check(values[v].table ? exchange_get_real_at(h, values[v].name, i, &r) : exchange_get_real(h, values[v].name, &r),
              values[v].name);
        pr(r);
      } else {
        check(values[v].table ? exchange_get_string_at(h, values[v].name, i, &s)
                              : exchange_get_string(h, values[v].name, &s),
              values[v].name);
        ps(s);
      }
    }
    fprintf(out, "\n");
  }
  {
    /* Each list call hands back a pointer and a count, and nothing here frees the array. The
       heading with the count is printed even for an empty list, and the blocks must keep the order
       in which reference.cpp visits the kinds. */
    exchange_line* e; check(exchange_EntLine(h, &e, &n), "EntLine");
    fprintf(out, "line %d\n", (int)n);
    for (i = 0; i < n; ++i) pline(&e[i]), fprintf(out, "\n");
  }
  {
    exchange_circle* e; check(exchange_EntCirc(h, &e, &n), "EntCirc");
    fprintf(out, "circle %d\n", (int)n);
    for (i = 0; i < n; ++i) pa(&e[i].att), pr(e[i].cx), pr(e[i].cy), pr(e[i].cr), fprintf(out, "\n");
  }
  {
    exchange_arc* e; check(exchange_EntArc(h, &e, &n), "EntArc");
    fprintf(out, "arc %d\n", (int)n);
    for (i = 0; i < n; ++i)
      pa(&e[i].att), pr(e[i].cx), pr(e[i].cy), pr(e[i].cr), pr(e[i].sa), pr(e[i].ea), pr(e[i].he), pr(e[i].ka),
          fprintf(out, "\n");
  }
  {
    const exchange_text* e; check(exchange_EntText(h, &e, &n), "EntText");
    fprintf(out, "text %d\n", (int)n);
    for (i = 0; i < n; ++i) ptext(&e[i]), fprintf(out, "\n");
  }
  {
    exchange_point* e; check(exchange_EntPnt(h, &e, &n), "EntPnt");
    fprintf(out, "point %d\n", (int)n);
    for (i = 0; i < n; ++i) pa(&e[i].att), pr(e[i].px), pr(e[i].py), fprintf(out, "\n");
  }
  {
    exchange_mark* e; check(exchange_EntMark(h, &e, &n), "EntMark");
    fprintf(out, "mark %d\n", (int)n);
    for (i = 0; i < n; ++i)
      pa(&e[i].att), pr(e[i].px), pr(e[i].py), pr(e[i].bai), pr(e[i].ang), pi(e[i].cod), fprintf(out, "\n");
  }
  {
    const exchange_dimension* e; check(exchange_EntDim(h, &e, &n), "EntDim");
    fprintf(out, "dimension %d\n", (int)n);
    /* A dimension carries three sets of attributes: its own, then those of its line and of its
       text, which pline and ptext print themselves. */
    for (i = 0; i < n; ++i) pa(&e[i].att), pline(&e[i].lin), ptext(&e[i].txt), fprintf(out, "\n");
  }
  {
    const exchange_block* e; check(exchange_EntBlk(h, &e, &n), "EntBlk");
    fprintf(out, "block %d\n", (int)n);
    for (i = 0; i < n; ++i) pa(&e[i].att), pr(e[i].px), pr(e[i].py), ps(e[i].nam), fprintf(out, "\n");
  }
  {
    exchange_solid2* e; check(exchange_EntSld2(h, &e, &n), "EntSld2");
    fprintf(out, "solid2 %d\n", (int)n);
    for (i = 0; i < n; ++i)
      pa(&e[i].att), pi(e[i].Color), pr(e[i].x1), pr(e[i].y1), pr(e[i].x2), pr(e[i].y2), fprintf(out, "\n");
  }
  {
    exchange_solid3* e; check(exchange_EntSld3(h, &e, &n), "EntSld3");
    fprintf(out, "solid3 %d\n", (int)n);
    for (i = 0; i < n; ++i)
      pa(&e[i].att), pi(e[i].Color), pr(e[i].x1), pr(e[i].y1), pr(e[i].x2), pr(e[i].y2), pr(e[i].x3), pr(e[i].y3),
          fprintf(out, "\n");
  }
  {
    exchange_solid4* e; check(exchange_EntSld4(h, &e, &n), "EntSld4");
    fprintf(out, "solid4 %d\n", (int)n);
    for (i = 0; i < n; ++i)
      pa(&e[i].att), pi(e[i].Color), pr(e[i].x1), pr(e[i].y1), pr(e[i].x2), pr(e[i].y2), pr(e[i].x3), pr(e[i].y3),
          pr(e[i].x4), pr(e[i].y4), fprintf(out, "\n");
  }
  /* Two lists share one record type, so the loop runs twice with t choosing both the call and the
     heading. */
  for (t = 0; t < 2; ++t) {
    exchange_solidc* e;
    check(t == 0 ? exchange_EntSldC(h, &e, &n) : exchange_EntSldE(h, &e, &n), "EntSldC, EntSldE");
    fprintf(out, "%s %d\n", t == 0 ? "solidC" : "solidE", (int)n);
    for (i = 0; i < n; ++i)
      pa(&e[i].att), pi(e[i].Color), pr(e[i].cx), pr(e[i].cy), pr(e[i].cr), pr(e[i].he), pr(e[i].ka), pr(e[i].sa),
          pr(e[i].da), pi(e[i].fl), fprintf(out, "\n");
  }
  for (t = 0; t < 2; ++t) {
    exchange_solidd* e;
    check(t == 0 ? exchange_EntSldO(h, &e, &n) : exchange_EntSldG(h, &e, &n), "EntSldO, EntSldG");
    fprintf(out, "%s %d\n", t == 0 ? "solidO" : "solidG", (int)n);
    for (i = 0; i < n; ++i)
      pa(&e[i].att), pi(e[i].Color), pr(e[i].cx), pr(e[i].cy), pr(e[i].cr), pr(e[i].he), pr(e[i].ka), pr(e[i].sa),
          pr(e[i].da), pr(e[i].ri), fprintf(out, "\n");
  }
  {
    exchange_entno* e; check(exchange_EntNo(h, &e, &n), "EntNo");
    fprintf(out, "EntNo %d\n", (int)n);
    /* All the pairs go on a single line, unlike the entity lists, and the line end follows even
       when there are none. */
    for (i = 0; i < n; ++i) pi(e[i].yn), pi(e[i].no);
    fprintf(out, "\n");
  }
  {
    exchange_mojisyu* e; check(exchange_Mojisyu(h, &e, &n), "Mojisyu");
    fprintf(out, "Mojisyu %d\n", (int)n);
    for (i = 0; i < n; ++i) pr(e[i].mw), pr(e[i].mh), pr(e[i].md), pi(e[i].mc), fprintf(out, "\n");
  }
  {
    exchange_indpoint* e; check(exchange_IPoints(h, &e, &n), "IPoints");
    fprintf(out, "IPoints %d\n", (int)n);
    for (i = 0; i < n; ++i) pi(e[i].flg), pr(e[i].x), pr(e[i].y), pi(e[i].sta), fprintf(out, "\n");
  }
  {
    exchange_pline* e; check(exchange_t_PLine(h, &e, &n), "t_PLine");
    fprintf(out, "t_PLine %d\n", (int)n);
    for (i = 0; i < n; ++i) pr(e[i].x1), pr(e[i].y1), pr(e[i].x2), pr(e[i].y2), fprintf(out, "\n");
  }
  /* These strings have no array call here: the count is read by name and each string fetched by
     index, from 0 to n - 1. */
  check(exchange_get_int(h, "t_MemN", &n), "t_MemN");
  fprintf(out, "t_Mem %d\n", (int)n);
  for (i = 0; i < n; ++i) {
    exchange_string s;
    check(exchange_get_string_at(h, "t_Mem", i, &s), "t_Mem");
    ps(s), fprintf(out, "\n");
  }
}

/* The name is both pasted into the function name and turned into the label: CALL(S_Lay, 10)
   becomes check(exchange_S_Lay(h, 10), "S_Lay"). */
#define CALL(name, ...) check(exchange_##name(h, __VA_ARGS__), #name)
/* Separate from CALL because an empty argument list there would leave a comma after h, which does
   not compile. */
#define CALL0(name) check(exchange_##name(h), #name)
#define CALLW(name, ...) check(exchange_##name##W(h, __VA_ARGS__), #name "W")
#define TXT(s) s
/* The empty u"" joins the plain literal after it and makes the whole of it UTF-16. The cast is
   needed because the literal has elements of type char16_t while the interface takes uint16_t. */
#define WTXT(s) ((const uint16_t*)u"" s)

int main(int argc, char** argv) {
  int32_t kind, n;
  if (argc != 4) return fprintf(stderr, "usage: capi_test FIXTURE SAVED DUMP\n"), 2;
  errors();
  check(exchange_create(&h), "create");
  check(exchange_OpenTempFile(h, argv[1]), "OpenTempFile");
  {
    double x1, y1, x2, y2;
    /* Measured before calls.h runs, while the object holds just the fixture, so the corners can be
       compared exactly. */
    check(exchange_Extents(h, &x1, &y1, &x2, &y2), "Extents");
    if (!(x1 == 0 && y1 == 0 && x2 == 100 && y2 == 100)) /* the points at 0 0 and 100 100 */
      fprintf(stderr, "Extents %g %g %g %g\n", x1, y1, x2, y2), ++failures;
  }
  /* An absent kind would leave its block of the dump without rows and its fields uncompared. This
     has to come before calls.h, whose A_ calls store entities and could hide a gap in the fixture. */
  for (kind = 1; kind <= 15; ++kind) {
    check(exchange_count(h, kind, &n), "count");
    if (n == 0) fprintf(stderr, "the fixture has no entity of kind %d\n", (int)kind), ++failures;
  }
#include "calls.h"
  out = fopen(argv[3], "wb");
  if (out == NULL) return fprintf(stderr, "cannot write %s\n", argv[3]), 2;
  /* The dump is taken before the save, as in reference.cpp, so both programs show the object at
     the same point. */
  dump();
  fclose(out);
  check(exchange_SaveTempFile(h, argv[2]), "SaveTempFile");
  exchange_destroy(h);
  if (failures) fprintf(stderr, "%d failures\n", failures);
  /* Status 1 means failed checks; 2 is kept for wrong usage or a dump file that cannot be opened. */
  return failures ? 1 : 0;
}
