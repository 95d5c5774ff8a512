// The C interface over TJGdata: every entry point runs its C++ call inside Guard, which turns
// a null handle and every exception into a status and the thread's message.
#define EXCHANGE_C_BUILD
#include "exchange_c.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <deque>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "JwwGaibu.h"
#include "entity_kinds.h"
#include "extents.h"
#include "record_fields.h"
#include "text_coding.h"

// Gives C callers a handle around one TJGdata object, with string copies kept beside it. Records
// whose layout is proved equal at compile time are handed out as pointers into the object's own
// arrays; texts, dimensions and blocks are copied into the handle's vectors, and their UTF-8 into
// its deques. Pointers therefore last until the same getter runs again, the underlying array or
// string changes, or the handle is destroyed. Single values are found by name through the
// record-field table, and the drawing commands at the end are generated by macros. Failures return
// a status and leave a message for the calling thread.
struct exchange_data {
  TJGdata jg;
  // UTF-8 copies of the strings handed out, by the function that hands them out; a deque
  // keeps the address of every element while it grows.
  std::deque<std::string> value, texts, dims, blocks;
  // Array behind exchange_EntText. Its elements point into texts, so Copies clears and refills
  // both together; clearing one alone would leave dangling string pointers.
  std::vector<exchange_text> textArray;
  // Array behind exchange_EntDim. The text nested in each element points into dims, which is why
  // dimensions have a deque apart from texts: fetching the texts does not disturb dimensions
  // fetched earlier.
  std::vector<exchange_dimension> dimArray;
  // Array behind exchange_EntBlk, whose names point into blocks.
  std::vector<exchange_block> blockArray;
};

namespace {

// ---- The C structs against the table of record fields -----------------------------------
// Each C struct has its record's fields under the same names in the same order (checked
// against record_fields.h); the ones without strings also lie exactly as the record does,
// so that the library's own arrays are handed out.

template <class R>
constexpr std::size_t kFieldCount =
    std::tuple_size_v<std::remove_cvref_t<decltype(RecordFields<R>::fields)>>;

// Whether row I of R's table is the field `name`, held by `member`.
template <class R, std::size_t I, class M>
constexpr bool RowIs(std::string_view name, M R::*member) {
  // An index past the table must be stopped at compile time, because std::get with it would not
  // compile. Returning false lets the static_assert fail with its own message instead.
  if constexpr (I >= kFieldCount<R>) {
    return false;
  } else {
    const auto& row = std::get<I>(RecordFields<R>::fields);
    // Pointers to members of different types cannot be compared, so the type test has to come
    // first, and as if constexpr so that the comparison is not compiled for a row of another type.
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(row.member)>, M R::*>)
      return row.name == name && row.member == member;
    else
      return false;
  }
}

// One token f gives both the expected name and the member. EXCHANGE_NAMED(TJwwEntText,
// exchange_text, 12, st) asks that row 12 be called "st" and point to TJwwEntText::st. C appears
// only in the message here; nothing about the C struct's layout is tested.
#define EXCHANGE_NAMED(R, C, I, f) \
  static_assert(RowIs<R, I>(#f, &R::f), #C "." #f " is not field " #I " of " #R)
// Adds the test that makes a reinterpret_cast or memcpy between the two structs workable: the
// field starts at the same byte and has the same width on both sides. A wider or shifted field in
// either struct stops the build.
#define EXCHANGE_SAME(R, C, I, f)                                                 \
  EXCHANGE_NAMED(R, C, I, f);                                                     \
  static_assert(offsetof(C, f) == offsetof(R, f) && sizeof(C::f) == sizeof(R::f), \
                #C "." #f " lies elsewhere")
// The row checks cover only the rows listed. If TJwwEntText gained a 14th field, its 13 named
// checks would still pass, and only this count would fail.
#define EXCHANGE_COUNT(R, C, n) \
  static_assert(kFieldCount<R> == (n), #C " has another number of fields than " #R)
// Equal sizes matter because callers step through arrays of C using its own size; one extra byte
// of padding would shift every element after the first. Standard layout is what offsetof needs,
// and trivial copyability is what the memcpy conversions need.
#define EXCHANGE_LAYOUT(R, C, n)                                          \
  EXCHANGE_COUNT(R, C, n);                                                \
  static_assert(sizeof(C) == sizeof(R) && std::is_standard_layout_v<R> && \
                std::is_trivially_copyable_v<R>)

// The attributes are field 0 of the entity records below, so this match has to hold for theirs to
// mean anything. CopyAttr also relies on it when it copies the struct as bytes.
EXCHANGE_LAYOUT(TJwwEntAttr, exchange_attr, 7);
EXCHANGE_SAME(TJwwEntAttr, exchange_attr, 0, IPNo);
EXCHANGE_SAME(TJwwEntAttr, exchange_attr, 1, LGrp);
EXCHANGE_SAME(TJwwEntAttr, exchange_attr, 2, Lay);
EXCHANGE_SAME(TJwwEntAttr, exchange_attr, 3, Col);
EXCHANGE_SAME(TJwwEntAttr, exchange_attr, 4, Ltp);
EXCHANGE_SAME(TJwwEntAttr, exchange_attr, 5, Wid);
EXCHANGE_SAME(TJwwEntAttr, exchange_attr, 6, Attr);

// Needed by exchange_EntNo, which casts the entry table itself.
EXCHANGE_LAYOUT(TJwwEntNo, exchange_entno, 2);
EXCHANGE_SAME(TJwwEntNo, exchange_entno, 0, yn);
EXCHANGE_SAME(TJwwEntNo, exchange_entno, 1, no);

// Used in two ways: exchange_EntLine hands out the line list directly, and the line inside a
// dimension is copied as bytes by ToC and FromC.
EXCHANGE_LAYOUT(TJwwEntLine, exchange_line, 6);
EXCHANGE_SAME(TJwwEntLine, exchange_line, 0, att);
EXCHANGE_SAME(TJwwEntLine, exchange_line, 1, CrvNo);
EXCHANGE_SAME(TJwwEntLine, exchange_line, 2, x1);
EXCHANGE_SAME(TJwwEntLine, exchange_line, 3, y1);
EXCHANGE_SAME(TJwwEntLine, exchange_line, 4, x2);
EXCHANGE_SAME(TJwwEntLine, exchange_line, 5, y2);

EXCHANGE_LAYOUT(TJwwEntCircle, exchange_circle, 4);
EXCHANGE_SAME(TJwwEntCircle, exchange_circle, 0, att);
EXCHANGE_SAME(TJwwEntCircle, exchange_circle, 1, cx);
EXCHANGE_SAME(TJwwEntCircle, exchange_circle, 2, cy);
EXCHANGE_SAME(TJwwEntCircle, exchange_circle, 3, cr);

EXCHANGE_LAYOUT(TJwwEntArc, exchange_arc, 8);
EXCHANGE_SAME(TJwwEntArc, exchange_arc, 0, att);
EXCHANGE_SAME(TJwwEntArc, exchange_arc, 1, cx);
EXCHANGE_SAME(TJwwEntArc, exchange_arc, 2, cy);
EXCHANGE_SAME(TJwwEntArc, exchange_arc, 3, cr);
EXCHANGE_SAME(TJwwEntArc, exchange_arc, 4, sa);
EXCHANGE_SAME(TJwwEntArc, exchange_arc, 5, ea);
EXCHANGE_SAME(TJwwEntArc, exchange_arc, 6, he);
EXCHANGE_SAME(TJwwEntArc, exchange_arc, 7, ka);

// Offsets are not compared, since ToC and FromC assign field by field. A field added to the record
// must be added to the C struct, to this list and to both conversions; the conversions themselves
// are not checked here.
EXCHANGE_COUNT(TJwwEntText, exchange_text, 13);  // copied: the strings differ
EXCHANGE_NAMED(TJwwEntText, exchange_text, 0, att);
EXCHANGE_NAMED(TJwwEntText, exchange_text, 1, no);
EXCHANGE_NAMED(TJwwEntText, exchange_text, 2, cc);
EXCHANGE_NAMED(TJwwEntText, exchange_text, 3, cn);
EXCHANGE_NAMED(TJwwEntText, exchange_text, 4, mw);
EXCHANGE_NAMED(TJwwEntText, exchange_text, 5, mh);
EXCHANGE_NAMED(TJwwEntText, exchange_text, 6, md);
EXCHANGE_NAMED(TJwwEntText, exchange_text, 7, x1);
EXCHANGE_NAMED(TJwwEntText, exchange_text, 8, y1);
EXCHANGE_NAMED(TJwwEntText, exchange_text, 9, x2);
EXCHANGE_NAMED(TJwwEntText, exchange_text, 10, y2);
EXCHANGE_NAMED(TJwwEntText, exchange_text, 11, fo);
EXCHANGE_NAMED(TJwwEntText, exchange_text, 12, st);

EXCHANGE_LAYOUT(TJwwEntPnt, exchange_point, 3);
EXCHANGE_SAME(TJwwEntPnt, exchange_point, 0, att);
EXCHANGE_SAME(TJwwEntPnt, exchange_point, 1, px);
EXCHANGE_SAME(TJwwEntPnt, exchange_point, 2, py);

EXCHANGE_LAYOUT(TJwwEntMark, exchange_mark, 6);
EXCHANGE_SAME(TJwwEntMark, exchange_mark, 0, att);
EXCHANGE_SAME(TJwwEntMark, exchange_mark, 1, px);
EXCHANGE_SAME(TJwwEntMark, exchange_mark, 2, py);
EXCHANGE_SAME(TJwwEntMark, exchange_mark, 3, bai);
EXCHANGE_SAME(TJwwEntMark, exchange_mark, 4, ang);
EXCHANGE_SAME(TJwwEntMark, exchange_mark, 5, cod);

// The three parts travel differently: att and lin as bytes, txt through the text conversion with
// its two strings.
EXCHANGE_COUNT(TJwwEntDim, exchange_dimension, 3);  // copied: its text has strings
EXCHANGE_NAMED(TJwwEntDim, exchange_dimension, 0, att);
EXCHANGE_NAMED(TJwwEntDim, exchange_dimension, 1, lin);
EXCHANGE_NAMED(TJwwEntDim, exchange_dimension, 2, txt);

// The getter and exchange_put_block each copy these four fields by hand, so a new field needs a
// change in both.
EXCHANGE_COUNT(TJwwEntBlk, exchange_block, 4);  // copied: the name differs
EXCHANGE_NAMED(TJwwEntBlk, exchange_block, 0, att);
EXCHANGE_NAMED(TJwwEntBlk, exchange_block, 1, px);
EXCHANGE_NAMED(TJwwEntBlk, exchange_block, 2, py);
EXCHANGE_NAMED(TJwwEntBlk, exchange_block, 3, nam);

EXCHANGE_LAYOUT(TJwwEntSld2, exchange_solid2, 6);
EXCHANGE_SAME(TJwwEntSld2, exchange_solid2, 0, att);
EXCHANGE_SAME(TJwwEntSld2, exchange_solid2, 1, Color);
EXCHANGE_SAME(TJwwEntSld2, exchange_solid2, 2, x1);
EXCHANGE_SAME(TJwwEntSld2, exchange_solid2, 3, y1);
EXCHANGE_SAME(TJwwEntSld2, exchange_solid2, 4, x2);
EXCHANGE_SAME(TJwwEntSld2, exchange_solid2, 5, y2);

EXCHANGE_LAYOUT(TJwwEntSld3, exchange_solid3, 8);
EXCHANGE_SAME(TJwwEntSld3, exchange_solid3, 0, att);
EXCHANGE_SAME(TJwwEntSld3, exchange_solid3, 1, Color);
EXCHANGE_SAME(TJwwEntSld3, exchange_solid3, 2, x1);
EXCHANGE_SAME(TJwwEntSld3, exchange_solid3, 3, y1);
EXCHANGE_SAME(TJwwEntSld3, exchange_solid3, 4, x2);
EXCHANGE_SAME(TJwwEntSld3, exchange_solid3, 5, y2);
EXCHANGE_SAME(TJwwEntSld3, exchange_solid3, 6, x3);
EXCHANGE_SAME(TJwwEntSld3, exchange_solid3, 7, y3);

EXCHANGE_LAYOUT(TJwwEntSld4, exchange_solid4, 10);
EXCHANGE_SAME(TJwwEntSld4, exchange_solid4, 0, att);
EXCHANGE_SAME(TJwwEntSld4, exchange_solid4, 1, Color);
EXCHANGE_SAME(TJwwEntSld4, exchange_solid4, 2, x1);
EXCHANGE_SAME(TJwwEntSld4, exchange_solid4, 3, y1);
EXCHANGE_SAME(TJwwEntSld4, exchange_solid4, 4, x2);
EXCHANGE_SAME(TJwwEntSld4, exchange_solid4, 5, y2);
EXCHANGE_SAME(TJwwEntSld4, exchange_solid4, 6, x3);
EXCHANGE_SAME(TJwwEntSld4, exchange_solid4, 7, y3);
EXCHANGE_SAME(TJwwEntSld4, exchange_solid4, 8, x4);
EXCHANGE_SAME(TJwwEntSld4, exchange_solid4, 9, y4);

// This C struct serves two lists: exchange_EntSldC and exchange_EntSldE both hand it out.
EXCHANGE_LAYOUT(TJwwEntSldC, exchange_solidc, 10);
EXCHANGE_SAME(TJwwEntSldC, exchange_solidc, 0, att);
EXCHANGE_SAME(TJwwEntSldC, exchange_solidc, 1, Color);
EXCHANGE_SAME(TJwwEntSldC, exchange_solidc, 2, cx);
EXCHANGE_SAME(TJwwEntSldC, exchange_solidc, 3, cy);
EXCHANGE_SAME(TJwwEntSldC, exchange_solidc, 4, cr);
EXCHANGE_SAME(TJwwEntSldC, exchange_solidc, 5, he);
EXCHANGE_SAME(TJwwEntSldC, exchange_solidc, 6, ka);
EXCHANGE_SAME(TJwwEntSldC, exchange_solidc, 7, sa);
EXCHANGE_SAME(TJwwEntSldC, exchange_solidc, 8, da);
EXCHANGE_SAME(TJwwEntSldC, exchange_solidc, 9, fl);

// Shared in the same way by exchange_EntSldO and exchange_EntSldG. It differs from exchange_solidc
// in its last field, ri in place of fl.
EXCHANGE_LAYOUT(TJwwEntSldD, exchange_solidd, 10);
EXCHANGE_SAME(TJwwEntSldD, exchange_solidd, 0, att);
EXCHANGE_SAME(TJwwEntSldD, exchange_solidd, 1, Color);
EXCHANGE_SAME(TJwwEntSldD, exchange_solidd, 2, cx);
EXCHANGE_SAME(TJwwEntSldD, exchange_solidd, 3, cy);
EXCHANGE_SAME(TJwwEntSldD, exchange_solidd, 4, cr);
EXCHANGE_SAME(TJwwEntSldD, exchange_solidd, 5, he);
EXCHANGE_SAME(TJwwEntSldD, exchange_solidd, 6, ka);
EXCHANGE_SAME(TJwwEntSldD, exchange_solidd, 7, sa);
EXCHANGE_SAME(TJwwEntSldD, exchange_solidd, 8, da);
EXCHANGE_SAME(TJwwEntSldD, exchange_solidd, 9, ri);

// This table and the next two have no counter of their own here; WholeArray hands them out at
// their full size.
EXCHANGE_LAYOUT(TJwwMojisyu, exchange_mojisyu, 4);
EXCHANGE_SAME(TJwwMojisyu, exchange_mojisyu, 0, mw);
EXCHANGE_SAME(TJwwMojisyu, exchange_mojisyu, 1, mh);
EXCHANGE_SAME(TJwwMojisyu, exchange_mojisyu, 2, md);
EXCHANGE_SAME(TJwwMojisyu, exchange_mojisyu, 3, mc);

EXCHANGE_LAYOUT(TJwwIndPoint, exchange_indpoint, 4);
EXCHANGE_SAME(TJwwIndPoint, exchange_indpoint, 0, flg);
EXCHANGE_SAME(TJwwIndPoint, exchange_indpoint, 1, x);
EXCHANGE_SAME(TJwwIndPoint, exchange_indpoint, 2, y);
EXCHANGE_SAME(TJwwIndPoint, exchange_indpoint, 3, sta);

EXCHANGE_LAYOUT(TJwwPLine, exchange_pline, 4);
EXCHANGE_SAME(TJwwPLine, exchange_pline, 0, x1);
EXCHANGE_SAME(TJwwPLine, exchange_pline, 1, y1);
EXCHANGE_SAME(TJwwPLine, exchange_pline, 2, x2);
EXCHANGE_SAME(TJwwPLine, exchange_pline, 3, y2);

// ---- Statuses and messages --------------------------------------------------------------

thread_local std::string g_message;

// Thrown inside Guard; becomes the status and message it carries.
struct Failure {
  int status;
  std::string message;
};

// Returns the status it was given, so that a caller can write return Fail(...). A later success
// does not clear the message, so it describes the last failure on this thread and means something
// only after a status other than EXCHANGE_OK.
int Fail(int status, std::string message) {
  try {
    g_message = std::move(message);
  } catch (...) {
    g_message.clear();  // no room for the message: the status still tells
  }
  return status;
}

// Runs f(jg) and gives its status (EXCHANGE_OK when it returns nothing); no exception passes.
template <class F>
int Guard(exchange_data* h, F&& f) noexcept {
  // Must come before the try block's work, because forming h->jg from a null handle is already
  // invalid. Callers that use h while building the arguments to Guard or its wrappers need a test
  // of their own before that.
  if (h == nullptr) return Fail(EXCHANGE_NULL_HANDLE, "null handle");
  try {
    // An f without a result has succeeded once it returns, and reports trouble only by throwing.
    // An f with a result must return a status, which is passed on unchanged.
    if constexpr (std::is_void_v<decltype(f(h->jg))>) {
      f(h->jg);
      return EXCHANGE_OK;
    } else {
      return f(h->jg);
    }
  } catch (const Failure& e) {
    // The place that threw chose both status and text, so helpers deep inside a call can pick a
    // precise answer without passing statuses back through each level.
    return Fail(e.status, e.message);
  } catch (const FloatOverflowError&) {
    return Fail(EXCHANGE_OVERFLOW, "a real beyond the double range");
  } catch (const std::bad_alloc&) {
    // std::bad_alloc derives from std::exception, so this handler has to stand before the general
    // one; otherwise running out of memory would be reported as EXCHANGE_FAILED.
    return Fail(EXCHANGE_NO_MEMORY, "out of memory");
  } catch (const std::exception& e) {
    return Fail(EXCHANGE_FAILED, e.what());
  } catch (...) {
    // Catches thrown values of any other type. Guard is noexcept, so an exception that got past
    // this point would end the process instead of reaching the C caller.
    return Fail(EXCHANGE_FAILED, "unknown failure");
  }
}

// Gives p back, so the test can sit inside an expression such as *Need(out, "array") = x. It
// throws, so it belongs only in code that runs under Guard. A null argument shares the status of a
// null handle; only the message tells them apart.
template <class P>
P* Need(P* p, const char* what) {
  if (p == nullptr) throw Failure{EXCHANGE_NULL_HANDLE, std::string("null pointer: ") + what};
  return p;
}

std::u16string Text(const char* s) { return text_coding::Utf16(Need(s, "string")); }
// Reads up to the first zero unit, so the caller's string must end with one, and a zero cannot be
// part of the text. Units are copied as they are, with no check of surrogate pairs.
std::u16string Text(const uint16_t* s) {
  Need(s, "string");
  std::u16string t;
  while (*s != 0) t.push_back(static_cast<char16_t>(*s++));
  return t;
}
// A negative length means that the bytes end at a zero: "abc" with -1 gives 3 bytes. A length of 0
// or more is taken as given and needs no terminator. Only the UTF-8 side is read, so changing just
// the UTF-16 pointer of a fetched string has no effect when it is put back.
std::u16string Text(const exchange_string& s) {
  Need(s.utf8, "string");
  return text_coding::Utf16(
      std::string_view(s.utf8, s.length < 0 ? std::strlen(s.utf8) : std::size_t(s.length)));
}

// s as an exchange_string: the UTF-16 is s itself, the UTF-8 a copy kept in store.
exchange_string Out(const std::u16string& s, std::deque<std::string>& store) {
  // The copy is stored first and its address taken afterwards, since c_str() must point into the
  // element that stays. Lengths count units of each encoding: 居間 gives 6 bytes and 2 UTF-16 units.
  // The UTF-16 pointer is into s, so s must be the stored string and not a temporary.
  store.push_back(text_coding::Utf8(s));
  const std::string& u = store.back();
  return {u.c_str(), static_cast<int32_t>(u.size()), reinterpret_cast<const uint16_t*>(s.c_str()),
          static_cast<int32_t>(s.size())};
}

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

// ---- Values by name ---------------------------------------------------------------------

// Calls v(member) for the value called name: a row of TJGdata's table, EntN or t_Mem.
template <class V>
void WithValue(TJGdata& jg, const char* name, V&& v) {
  // The name is compared whole and case matters. A null name throws here, before any field is
  // visited.
  const std::string_view want = Need(name, "name");
  bool found = false;
  // The visit runs through all rows even after a match; found makes sure v is called once at most.
  // Because v is compiled for the type of each row, it has to be a generic callable that sorts out
  // types with if constexpr.
  ForEachField(jg, [&](std::string_view n, auto& value) {
    if (!found && n == want) {
      found = true;
      v(value);
    }
  });
  if (found) return;
  // These two are tried only after the table had no match. The return matters: falling through
  // would end in the throw below although the value had been handled.
  if (want == "EntN") return v(jg.EntN);
  if (want == "t_Mem") return v(jg.t_Mem);
  throw Failure{EXCHANGE_BAD_ARGUMENT, "no value called " + Quoted(want)};
}

// A wrong type has to be a run-time failure. The callers' lambdas are compiled for every field
// type, including those the given name does not select, so a static_assert in that branch would
// stop the build.
[[noreturn]] void WrongType(const char* name, const char* type) {
  throw Failure{EXCHANGE_BAD_ARGUMENT, Quoted(name) + " is not " + type};
}

// Flags count as integers: a bool reads as 0 or 1, and storing any nonzero value makes it true.
template <class T>
constexpr bool kIsInt = std::is_same_v<T, int> || std::is_same_v<T, bool>;

// The element index of a table (std::array or std::vector), or a failure.
template <class Table>
auto& Element(Table& table, const char* name, int32_t index) {
  // The sign is tested before the cast, which would turn -1 into a huge unsigned number. A table
  // of 10 accepts 0 to 9, and an empty vector refuses every index.
  if (index < 0 || static_cast<std::size_t>(index) >= table.size())
    throw Failure{EXCHANGE_BAD_ARGUMENT, "index " + std::to_string(index) + " outside " +
                                             Quoted(name) + " (0.." + std::to_string(table.size()) +
                                             ")"};
  return table[static_cast<std::size_t>(index)];
}

// The default answer is "not a table". A std::u16string falls here too, so its characters cannot
// be reached by index.
template <class T>
struct TableOf : std::false_type {};
// The length N is dropped: Element checks the index against size() at run time, so fixed and
// growing tables are treated alike.
template <class E, std::size_t N>
struct TableOf<std::array<E, N>> : std::true_type {
  using Element = E;
};
template <class E>
struct TableOf<std::vector<E>> : std::true_type {
  using Element = E;
};

// Calls f(element) for element index of the table called name whose elements are of type
// wanted by Is<Element>; otherwise a failure.
template <template <class> class Is, class F>
void WithElement(TJGdata& jg, const char* name, int32_t index, const char* type, F&& f) {
  WithValue(jg, name, [&](auto& value) {
    using T = std::remove_cvref_t<decltype(value)>;
    // The two tests must stay nested. TableOf<T>::Element does not exist for a plain value, so
    // joining them with && would not compile.
    if constexpr (TableOf<T>::value) {
      if constexpr (Is<typename TableOf<T>::Element>::value) return f(Element(value, name, index));
    }
    // Reached in two cases: the name belongs to a single value, or to a table whose elements are
    // of another type. A matching table has already returned above.
    WrongType(name, type);
  });
}
// A variable template cannot be passed as the Is parameter, which takes a class template, so
// kIsInt is wrapped in a type.
template <class T>
using IsIntElement = std::bool_constant<kIsInt<T>>;
template <class T>
using IsRealElement = std::is_same<T, double>;
template <class T>
using IsStringElement = std::is_same<T, std::u16string>;

template <class K, class C>
int Array(exchange_data* h, C** out, int32_t* count) {
  // The compiler cannot otherwise tell that C belongs to K's record. Pairing a kind with a C
  // struct of another size in EXCHANGE_ARRAY fails here; a wrong struct of the same size would
  // not.
  static_assert(sizeof(C) == sizeof(typename K::Record));
  return Guard(h, [&](TJGdata& jg) {
    auto& list = jg.*K::list;
    // The counter and the list are separate members and may disagree, so the smaller one wins: a
    // counter of 5 over 3 records gives 3, and -1 gives 0. With nothing to show, the array pointer
    // is null. Otherwise it points at the live records, so what the caller writes through it
    // changes the object.
    const int n = std::max(0, std::min(jg.*K::count, static_cast<int>(list.size())));
    *Need(count, "count") = n;
    *Need(out, "array") = n > 0 ? reinterpret_cast<C*>(list.data()) : nullptr;
  });
}

template <class C, class R>
int WholeArray(exchange_data* h, C** out, int32_t* count, std::size_t n, R* data) {
  static_assert(sizeof(C) == sizeof(R));
  // Tested here and not in Guard, since nothing below can throw. Callers pass a size of 0 and null
  // data along with a null handle, so these arguments are harmless until this line rejects the
  // call.
  if (h == nullptr) return Fail(EXCHANGE_NULL_HANDLE, "null handle");
  if (out == nullptr || count == nullptr)
    return Fail(EXCHANGE_NULL_HANDLE, "null pointer: array or count");
  *count = static_cast<int32_t>(n);
  *out = n > 0 ? reinterpret_cast<C*>(data) : nullptr;
  return EXCHANGE_OK;
}

// ---- Texts, dimensions and blocks: copies both ways -------------------------------------

void CopyAttr(exchange_attr& c, const TJwwEntAttr& a) { std::memcpy(&c, &a, sizeof c); }
// A plain byte copy, valid only while the EXCHANGE_LAYOUT check for the attributes holds.
void CopyAttr(TJwwEntAttr& a, const exchange_attr& c) {
  std::memcpy(static_cast<void*>(&a), &c, sizeof c);
}

// This overload takes no string store, because a line holds no strings; the text overload below
// needs one.
exchange_line ToC(const TJwwEntLine& l) {
  exchange_line c;
  std::memcpy(&c, &l, sizeof c);
  return c;
}
TJwwEntLine FromC(const exchange_line& c) {
  TJwwEntLine l;
  std::memcpy(static_cast<void*>(&l), &c, sizeof c);
  return l;
}

// Takes t by reference to the stored record, since the UTF-16 pointers in the result lead into it.
// Each text adds two strings to store, fo and then st, so 3 texts leave 6 strings there.
exchange_text ToC(const TJwwEntText& t, std::deque<std::string>& store) {
  exchange_text c{};
  CopyAttr(c.att, t.att);
  c.no = t.no, c.cc = t.cc, c.cn = t.cn;
  c.mw = t.mw, c.mh = t.mh, c.md = t.md;
  c.x1 = t.x1, c.y1 = t.y1, c.x2 = t.x2, c.y2 = t.y2;
  c.fo = Out(t.fo, store);
  c.st = Out(t.st, store);
  return c;
}
// The reverse of ToC. Both strings need a non-null utf8 pointer even when they are empty: Text
// throws on null, and the record being built is then discarded.
TJwwEntText FromC(const exchange_text& c) {
  TJwwEntText t;
  CopyAttr(t.att, c.att);
  t.no = c.no, t.cc = c.cc, t.cn = c.cn;
  t.mw = c.mw, t.mh = c.mh, t.md = c.md;
  t.x1 = c.x1, t.y1 = c.y1, t.x2 = c.x2, t.y2 = c.y2;
  t.fo = Text(c.fo);
  t.st = Text(c.st);
  return t;
}

template <class R, class C, class Convert>
int Copies(exchange_data* h, const C** out, int32_t* count, std::vector<R> TJGdata::*list,
           int TJGdata::*n, std::vector<C>& array, std::deque<std::string>& store,
           Convert convert) {
  return Guard(h, [&](TJGdata& jg) {
    // Both pointers are tested before anything is cleared, so a call with a null argument leaves
    // the arrays from the last successful call usable.
    Need(out, "array"), Need(count, "count");
    const auto& records = jg.*list;
    // The counter is raised to 0 before the cast; cast directly, -1 would become the largest size
    // and the list's full length would win. The list's size then limits a counter that is too
    // high.
    const std::size_t size = std::min(records.size(), static_cast<std::size_t>(std::max(0, jg.*n)));
    // From here on, pointers from an earlier call of the same getter are dead, both the array and
    // the strings in it.
    array.clear();
    store.clear();
    array.reserve(size);
    // The caller's pointer and count are written only after this loop. If a conversion throws part
    // of the way, they keep their old values, but the earlier copies they may refer to are gone.
    for (std::size_t i = 0; i < size; ++i) array.push_back(convert(records[i], store));
    *count = static_cast<int32_t>(size);
    *out = size > 0 ? array.data() : nullptr;
  });
}

template <class R, class C, class Convert>
int Put(exchange_data* h, int32_t index, const C* e, std::vector<R> TJGdata::*list, int TJGdata::*n,
        Convert convert) {
  return Guard(h, [&](TJGdata& jg) {
    auto& records = jg.*list;
    // Only an entity that already exists can be replaced; this never appends. Index 3 with a
    // counter of 3 is refused even if the list has room beyond it.
    if (index < 0 || index >= jg.*n || static_cast<std::size_t>(index) >= records.size())
      throw Failure{EXCHANGE_BAD_ARGUMENT, "no stored entity " + std::to_string(index)};
    // The new record is built completely before it is assigned, so a null string leaves the stored
    // one unchanged. Copies handed out earlier do not follow the change, and their UTF-16 pointers
    // may have died with the old strings, so fetch the array again after a put.
    records[static_cast<std::size_t>(index)] = convert(*Need(e, "entity"));
  });
}

}  // namespace

// ---- Entry points -------------------------------------------------------------------------
// Declared extern "C" by the header, so defined here without it: the helpers between them are
// C++ templates.

const char* EXCHANGE_CALL exchange_last_message(void) { return g_message.c_str(); }

// Needs no handle and no earlier failure. The results are string literals, so the caller may keep
// them and must not free them; any other number gets the default text.
const char* EXCHANGE_CALL exchange_status_text(int status) {
  switch (status) {
    case EXCHANGE_OK:
      return "ok";
    case EXCHANGE_NULL_HANDLE:
      return "null handle";
    case EXCHANGE_BAD_ARGUMENT:
      return "bad argument";
    case EXCHANGE_NO_FILE:
      return "no file";
    case EXCHANGE_OVERFLOW:
      return "number overflow";
    case EXCHANGE_SAVE_FAILED:
      return "save failed";
    case EXCHANGE_NO_MEMORY:
      return "out of memory";
    case EXCHANGE_FAILED:
      return "failed";
    default:
      return "unknown status";
  }
}

// Packs the parts into decimal digits, so 1.2.3 becomes 10203. Versions compare correctly as plain
// integers as long as minor and patch stay below 100.
int32_t EXCHANGE_CALL exchange_version(void) {
  return EXCHANGE_VERSION_MAJOR * 10000 + EXCHANGE_VERSION_MINOR * 100 + EXCHANGE_VERSION_PATCH;
}
const char* EXCHANGE_CALL exchange_version_text(void) { return EXCHANGE_VERSION_TEXT; }

int EXCHANGE_CALL exchange_create(exchange_data** out) {
  // The caller's pointer is set to null before the allocation, so after a failure it holds null,
  // which exchange_destroy accepts.
  if (out == nullptr) return Fail(EXCHANGE_NULL_HANDLE, "null pointer: out");
  *out = nullptr;
  try {
    *out = new exchange_data;
    return EXCHANGE_OK;
  } catch (const std::bad_alloc&) {
    return Fail(EXCHANGE_NO_MEMORY, "out of memory");
  } catch (...) {
    return Fail(EXCHANGE_FAILED, "unknown failure");
  }
}

// Deleting null does nothing. The arrays and strings handed out belong to the handle and end with
// it, so the caller must not free them or use them afterwards.
void EXCHANGE_CALL exchange_destroy(exchange_data* h) { delete h; }

// Takes no handle, so the choice is not tied to one object. A refused number is reported as a
// status, with the accepted ones named in the message.
int EXCHANGE_CALL exchange_use_code_page(uint32_t code_page) {
  if (!UseAnsiCodePage(code_page))
    return Fail(EXCHANGE_BAD_ARGUMENT,
                "code page " + std::to_string(code_page) + " is not 0, 932, 65001 or 1252");
  return EXCHANGE_OK;
}

namespace {
int Open(exchange_data* h, const std::u16string& path) {
  return Guard(h, [&](TJGdata& jg) {
    // Asked first so that a missing file gets a status of its own; the call to OpenTempFile below
    // returns nothing that is looked at here.
    if (!FileExistsSafe(path))
      throw Failure{EXCHANGE_NO_FILE, "no file " + Quoted(text_coding::Utf8(path))};
    try {
      jg.OpenTempFile(path);
    } catch (const FloatOverflowError&) {
      // Guard would catch the overflow too, but without knowing the path. Throwing Failure from
      // this handler leaves the inner try, so it reaches Guard and not a neighbouring handler.
      throw Failure{EXCHANGE_OVERFLOW, "a real beyond the double range in " +
                                           Quoted(text_coding::Utf8(path)) +
                                           "; the records before it are stored"};
    }
  });
}
int Save(exchange_data* h, const std::u16string& path) {
  return Guard(h, [&](TJGdata& jg) {
    // A false result becomes a Failure, so a save that did not work cannot come back as
    // EXCHANGE_OK.
    if (!jg.SaveTempFile(path))
      throw Failure{EXCHANGE_SAVE_FAILED, "could not write " + Quoted(text_coding::Utf8(path))};
  });
}
// A path converted inside Guard's reach: a null path is a status, too.
template <class S>
int WithPath(exchange_data* h, const S* path, int (*f)(exchange_data*, const std::u16string&)) {
  if (h == nullptr) return Fail(EXCHANGE_NULL_HANDLE, "null handle");
  std::u16string p;
  // The conversion has its own Guard call because f takes a finished string and starts a Guard
  // itself. S is char for UTF-8 or uint16_t for UTF-16, and the matching Text overload brings both
  // to the same form.
  const int status = Guard(h, [&](TJGdata&) { p = Text(path); });
  // f runs only with a converted path; otherwise the first failure's status and message stand.
  return status != EXCHANGE_OK ? status : f(h, p);
}
}  // namespace

int EXCHANGE_CALL exchange_OpenTempFile(exchange_data* h, const char* path) {
  return WithPath(h, path, Open);
}
int EXCHANGE_CALL exchange_OpenTempFileW(exchange_data* h, const uint16_t* path) {
  return WithPath(h, path, Open);
}
int EXCHANGE_CALL exchange_SaveTempFile(exchange_data* h, const char* path) {
  return WithPath(h, path, Save);
}
int EXCHANGE_CALL exchange_SaveTempFileW(exchange_data* h, const uint16_t* path) {
  return WithPath(h, path, Save);
}

int EXCHANGE_CALL exchange_get_int(exchange_data* h, const char* name, int32_t* out) {
  return Guard(h, [&](TJGdata& jg) {
    // Tested before the name is looked up, so a null out is reported even if the name is wrong as
    // well.
    Need(out, "out");
    WithValue(jg, name, [&](auto& v) {
      if constexpr (kIsInt<std::remove_cvref_t<decltype(v)>>)
        *out = static_cast<int32_t>(v);
      else
        WrongType(name, "an integer");
    });
  });
}
int EXCHANGE_CALL exchange_set_int(exchange_data* h, const char* name, int32_t value) {
  return Guard(h, [&](TJGdata& jg) {
    WithValue(jg, name, [&](auto& v) {
      using T = std::remove_cvref_t<decltype(v)>;
      // The bool case is kept apart so that 2 stores true through a plain comparison. Nothing
      // checks the range of an int. EntN can be set here as well, so exchange_EntNo limits its
      // count to the size of the table.
      if constexpr (std::is_same_v<T, bool>)
        v = value != 0;
      else if constexpr (std::is_same_v<T, int>)
        v = value;
      else
        WrongType(name, "an integer");
    });
  });
}
int EXCHANGE_CALL exchange_get_real(exchange_data* h, const char* name, double* out) {
  return Guard(h, [&](TJGdata& jg) {
    Need(out, "out");
    WithValue(jg, name, [&](auto& v) {
      // Only double fields match. An integer field is refused, not converted, so the caller has to
      // know which of the two a name is.
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(v)>, double>)
        *out = v;
      else
        WrongType(name, "a real");
    });
  });
}
int EXCHANGE_CALL exchange_set_real(exchange_data* h, const char* name, double value) {
  return Guard(h, [&](TJGdata& jg) {
    WithValue(jg, name, [&](auto& v) {
      // The value is stored as given, NaN and infinity included.
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(v)>, double>)
        v = value;
      else
        WrongType(name, "a real");
    });
  });
}
int EXCHANGE_CALL exchange_get_string(exchange_data* h, const char* name, exchange_string* out) {
  return Guard(h, [&](TJGdata& jg) {
    Need(out, "out");
    WithValue(jg, name, [&](auto& v) {
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(v)>, std::u16string>) {
        // Done only once name and type have matched, so a failed call leaves the previous string
        // readable. A success ends the UTF-8 pointer handed out before: the deque holds one string
        // at a time.
        h->value.clear();
        *out = Out(v, h->value);
      } else {
        WrongType(name, "a string");
      }
    });
  });
}
namespace {
template <class S>
int SetString(exchange_data* h, const char* name, const S* value) {
  return Guard(h, [&](TJGdata& jg) {
    // Converted before the lookup, so a null value fails without touching the object. Moving s
    // inside the lambda is fine because WithValue calls it for one field at most.
    std::u16string s = Text(value);
    WithValue(jg, name, [&](auto& v) {
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(v)>, std::u16string>)
        v = std::move(s);
      else
        WrongType(name, "a string");
    });
  });
}
}  // namespace
int EXCHANGE_CALL exchange_set_string(exchange_data* h, const char* name, const char* value) {
  return SetString(h, name, value);
}
int EXCHANGE_CALL exchange_set_stringW(exchange_data* h, const char* name, const uint16_t* value) {
  return SetString(h, name, value);
}
int EXCHANGE_CALL exchange_get_int_at(exchange_data* h, const char* name, int32_t index,
                                      int32_t* out) {
  return Guard(h, [&](TJGdata& jg) {
    Need(out, "out");
    WithElement<IsIntElement>(jg, name, index, "a table of integers",
                              [&](auto& e) { *out = static_cast<int32_t>(e); });
  });
}
int EXCHANGE_CALL exchange_set_int_at(exchange_data* h, const char* name, int32_t index,
                                      int32_t value) {
  return Guard(h, [&](TJGdata& jg) {
    // For a table of flags the assignment itself turns any nonzero value into true.
    WithElement<IsIntElement>(jg, name, index, "a table of integers", [&](auto& e) { e = value; });
  });
}
int EXCHANGE_CALL exchange_get_real_at(exchange_data* h, const char* name, int32_t index,
                                       double* out) {
  return Guard(h, [&](TJGdata& jg) {
    Need(out, "out");
    WithElement<IsRealElement>(jg, name, index, "a table of reals", [&](auto& e) { *out = e; });
  });
}
int EXCHANGE_CALL exchange_set_real_at(exchange_data* h, const char* name, int32_t index,
                                       double value) {
  return Guard(h, [&](TJGdata& jg) {
    WithElement<IsRealElement>(jg, name, index, "a table of reals", [&](auto& e) { e = value; });
  });
}
int EXCHANGE_CALL exchange_get_string_at(exchange_data* h, const char* name, int32_t index,
                                         exchange_string* out) {
  return Guard(h, [&](TJGdata& jg) {
    Need(out, "out");
    WithElement<IsStringElement>(jg, name, index, "a table of strings", [&](auto& e) {
      // Uses the same store as exchange_get_string, so each of the two calls ends the UTF-8 string
      // the other returned. Copy the first string before asking for the second.
      h->value.clear();
      *out = Out(e, h->value);
    });
  });
}
int EXCHANGE_CALL exchange_set_string_at(exchange_data* h, const char* name, int32_t index,
                                         const char* value) {
  return Guard(h, [&](TJGdata& jg) {
    std::u16string s = Text(value);
    WithElement<IsStringElement>(jg, name, index, "a table of strings",
                                 [&](auto& e) { e = std::move(s); });
  });
}

int EXCHANGE_CALL exchange_count(exchange_data* h, int32_t kind, int32_t* count) {
  return Guard(h, [&](TJGdata& jg) {
    Need(count, "count");
    bool found = false;
    // The kinds are visited at compile time as types, so a run-time number has to be compared with
    // each code in turn. The counter is given as stored, without the limit to the list's size that
    // the array getters apply.
    ForEachKind([&](auto k) {
      if (decltype(k)::code == kind) *count = jg.*decltype(k)::count, found = true;
    });
    if (!found)
      throw Failure{EXCHANGE_BAD_ARGUMENT, "no entity kind " + std::to_string(kind) + " (1..15)"};
  });
}

int EXCHANGE_CALL exchange_EntNo(exchange_data* h, exchange_entno** out, int32_t* count) {
  return Guard(h, [&](TJGdata& jg) {
    // The table of entries is reached as a plain member and not through an entity kind, so Array
    // cannot serve it; the same limits are repeated here.
    const int n = std::max(0, std::min(jg.EntN, static_cast<int>(jg.EntNo.size())));
    *Need(count, "count") = n;
    *Need(out, "array") = n > 0 ? reinterpret_cast<exchange_entno*>(jg.EntNo.data()) : nullptr;
  });
}

// C is a type name, which takes no parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define EXCHANGE_ARRAY(Kind, Member, C)                                            \
  int EXCHANGE_CALL exchange_##Member(exchange_data* h, C** out, int32_t* count) { \
    return Array<EntityKind<entity_kind::Kind>>(h, out, count);                    \
  }
// NOLINTEND(bugprone-macro-parentheses)
EXCHANGE_ARRAY(Line, EntLine, exchange_line)
EXCHANGE_ARRAY(Circle, EntCirc, exchange_circle)
EXCHANGE_ARRAY(Arc, EntArc, exchange_arc)
EXCHANGE_ARRAY(Point, EntPnt, exchange_point)
EXCHANGE_ARRAY(Mark, EntMark, exchange_mark)
EXCHANGE_ARRAY(Solid2, EntSld2, exchange_solid2)
EXCHANGE_ARRAY(Solid3, EntSld3, exchange_solid3)
EXCHANGE_ARRAY(Solid4, EntSld4, exchange_solid4)
EXCHANGE_ARRAY(SolidC, EntSldC, exchange_solidc)
EXCHANGE_ARRAY(SolidE, EntSldE, exchange_solidc)
EXCHANGE_ARRAY(SolidO, EntSldO, exchange_solidd)
EXCHANGE_ARRAY(SolidG, EntSldG, exchange_solidd)
#undef EXCHANGE_ARRAY

int EXCHANGE_CALL exchange_EntText(exchange_data* h, const exchange_text** out, int32_t* count) {
  // h->textArray and h->texts are formed as arguments before Copies reaches its Guard, so a null
  // handle has to be stopped here.
  if (h == nullptr) return Fail(EXCHANGE_NULL_HANDLE, "null handle");
  return Copies(h, out, count, &TJGdata::EntText, &TJGdata::EntTextN, h->textArray, h->texts,
                [](const TJwwEntText& t, std::deque<std::string>& s) { return ToC(t, s); });
}
int EXCHANGE_CALL exchange_EntDim(exchange_data* h, const exchange_dimension** out,
                                  int32_t* count) {
  if (h == nullptr) return Fail(EXCHANGE_NULL_HANDLE, "null handle");
  return Copies(h, out, count, &TJGdata::EntDim, &TJGdata::EntDimN, h->dimArray, h->dims,
                [](const TJwwEntDim& d, std::deque<std::string>& s) {
                  exchange_dimension c{};
                  CopyAttr(c.att, d.att);
                  // The two ToC calls differ by their arguments: the line is copied as bytes,
                  // while the text also puts its two strings into dims.
                  c.lin = ToC(d.lin);
                  c.txt = ToC(d.txt, s);
                  return c;
                });
}
int EXCHANGE_CALL exchange_EntBlk(exchange_data* h, const exchange_block** out, int32_t* count) {
  if (h == nullptr) return Fail(EXCHANGE_NULL_HANDLE, "null handle");
  return Copies(h, out, count, &TJGdata::EntBlk, &TJGdata::EntBlkN, h->blockArray, h->blocks,
                [](const TJwwEntBlk& b, std::deque<std::string>& s) {
                  exchange_block c{};
                  CopyAttr(c.att, b.att);
                  c.px = b.px, c.py = b.py;
                  // One string per block goes into blocks; its UTF-16 side points into the stored
                  // name.
                  c.nam = Out(b.nam, s);
                  return c;
                });
}

int EXCHANGE_CALL exchange_put_text(exchange_data* h, int32_t index, const exchange_text* e) {
  return Put(h, index, e, &TJGdata::EntText, &TJGdata::EntTextN,
             [](const exchange_text& c) { return FromC(c); });
}
int EXCHANGE_CALL exchange_put_dimension(exchange_data* h, int32_t index,
                                         const exchange_dimension* e) {
  // The nested text follows the rules of exchange_put_text, so both of its strings must be
  // non-null or the whole dimension is refused and the old one stays.
  return Put(h, index, e, &TJGdata::EntDim, &TJGdata::EntDimN, [](const exchange_dimension& c) {
    TJwwEntDim d;
    CopyAttr(d.att, c.att);
    d.lin = FromC(c.lin);
    d.txt = FromC(c.txt);
    return d;
  });
}
int EXCHANGE_CALL exchange_put_block(exchange_data* h, int32_t index, const exchange_block* e) {
  return Put(h, index, e, &TJGdata::EntBlk, &TJGdata::EntBlkN, [](const exchange_block& c) {
    TJwwEntBlk b;
    CopyAttr(b.att, c.att);
    b.px = c.px, b.py = c.py;
    b.nam = Text(c.nam);
    return b;
  });
}

int EXCHANGE_CALL exchange_Mojisyu(exchange_data* h, exchange_mojisyu** out, int32_t* count) {
  // The arguments are evaluated before WholeArray can test h, so each one must avoid using a null
  // handle itself. The same holds for the next two functions.
  return WholeArray(h, out, count, h ? h->jg.Mojisyu.size() : 0,
                    h ? h->jg.Mojisyu.data() : nullptr);
}
int EXCHANGE_CALL exchange_IPoints(exchange_data* h, exchange_indpoint** out, int32_t* count) {
  return WholeArray(h, out, count, h ? h->jg.IPoints.size() : 0,
                    h ? h->jg.IPoints.data() : nullptr);
}
int EXCHANGE_CALL exchange_t_PLine(exchange_data* h, exchange_pline** out, int32_t* count) {
  return WholeArray(h, out, count, h ? h->jg.t_PLine.size() : 0,
                    h ? h->jg.t_PLine.data() : nullptr);
}

int EXCHANGE_CALL exchange_Extents(exchange_data* h, double* x1, double* y1, double* x2,
                                   double* y2) {
  return Guard(h, [&](TJGdata& jg) {
    // The box is computed first, then written value by value. A null y1 therefore gives a failure
    // after x1 has already been set, so the outputs count only with EXCHANGE_OK.
    const BoundingBox box = Extents(jg);
    *Need(x1, "x1") = box.x1, *Need(y1, "y1") = box.y1, *Need(x2, "x2") = box.x2,
              *Need(y2, "y2") = box.y2;
  });
}

// Every command: its C parameters, and the C++ call it makes.
#define EXCHANGE_COMMAND(name, params, call)        \
  int EXCHANGE_CALL exchange_##name params {        \
    return Guard(h, [&](TJGdata& jg) { jg.call; }); \
  }
// A command with a string, in its UTF-8 form and its UTF-16 one (name ## W).
#define EXCHANGE_TEXT_COMMAND(name, params, call)                                     \
  EXCHANGE_COMMAND(name, (exchange_data * h, EXCHANGE_P params, const char* s), call) \
  EXCHANGE_COMMAND(name##W, (exchange_data * h, EXCHANGE_P params, const uint16_t* s), call)
// Takes the parentheses off a parameter list so that it can stand between the handle and the
// string: (int32_t no, double x1) becomes int32_t no, double x1 inside the longer list.
#define EXCHANGE_P(...) __VA_ARGS__
// An output command and the building command of the same arguments: S_name and A_name.
#define EXCHANGE_PAIR(name, params, args)           \
  EXCHANGE_COMMAND(S_##name, params, S_##name args) \
  EXCHANGE_COMMAND(A_##name, params, A_##name args)
// FontW: the UTF-16 form of S_Font and A_Font.
#define S_FontW S_Font
// The function name is joined with ##, whose operands are not expanded, so it stays
// exchange_A_FontW; the call is expanded normally and becomes A_Font. Without these two defines
// the generated code would call members named S_FontW and A_FontW.
#define A_FontW A_Font
// Makes four functions from one line, for example exchange_S_Text, exchange_S_TextW,
// exchange_A_Text and exchange_A_TextW. The args must name the string s, as the generated
// parameter is called. At least one parameter has to come before the string, since an empty list
// would leave two commas in a row; Font therefore uses EXCHANGE_PAIR.
#define EXCHANGE_TEXT_PAIR(name, params, args)           \
  EXCHANGE_TEXT_COMMAND(S_##name, params, S_##name args) \
  EXCHANGE_TEXT_COMMAND(A_##name, params, A_##name args)

// Each line below defines entry points whose status says only that nothing was thrown; a value
// returned by the C++ call would be dropped. Strings are converted as the call's arguments, so a
// null one fails before the command starts. C has no overloading, so the five-argument S_Attr gets
// a name of its own, S_Attr5.
EXCHANGE_COMMAND(DataInit, (exchange_data * h), DataInit())
EXCHANGE_COMMAND(StopJwwGaibu, (exchange_data * h), StopJwwGaibu())
EXCHANGE_COMMAND(SendMem, (exchange_data * h, const char* s), SendMem(Text(s)))
EXCHANGE_COMMAND(SendMemW, (exchange_data * h, const uint16_t* s), SendMem(Text(s)))
EXCHANGE_COMMAND(S_Init, (exchange_data * h), S_Init())
EXCHANGE_COMMAND(S_Comment, (exchange_data * h, const char* s), S_Comment(Text(s)))
EXCHANGE_COMMAND(S_CommentW, (exchange_data * h, const uint16_t* s), S_Comment(Text(s)))
EXCHANGE_COMMAND(S_Area, (exchange_data * h), S_Area())
EXCHANGE_PAIR(LGrp, (exchange_data * h, int32_t lgrp), (lgrp))
EXCHANGE_PAIR(Lay, (exchange_data * h, int32_t lay), (lay))
EXCHANGE_PAIR(Col, (exchange_data * h, int32_t col, int32_t mode), (col, mode))
EXCHANGE_PAIR(Ltp, (exchange_data * h, int32_t ltp, int32_t mode), (ltp, mode))
EXCHANGE_PAIR(Wid, (exchange_data * h, int32_t wid), (wid))
EXCHANGE_PAIR(Mjs,
              (exchange_data * h, int32_t mjs, double mw, double mh, double md, int32_t col,
               int32_t mode),
              (mjs, mw, mh, md, col, mode))
EXCHANGE_PAIR(Mbs, (exchange_data * h, int32_t mbs), (mbs))
EXCHANGE_PAIR(Font, (exchange_data * h, const char* s), (Text(s)))
EXCHANGE_PAIR(FontW, (exchange_data * h, const uint16_t* s), (Text(s)))
EXCHANGE_PAIR(PCol, (exchange_data * h, int32_t col, int32_t mode), (col, mode))
EXCHANGE_PAIR(SCol, (exchange_data * h, int32_t col), (col))
EXCHANGE_PAIR(SColRGB, (exchange_data * h, int32_t r, int32_t g, int32_t b), (r, g, b))
EXCHANGE_PAIR(Attr, (exchange_data * h, int32_t att), (att))
EXCHANGE_COMMAND(S_Attr5,
                 (exchange_data * h, int32_t at1, int32_t at2, int32_t at3, int32_t at4,
                  int32_t at5),
                 S_Attr(int{at1}, int{at2}, int{at3}, int{at4}, int{at5}))
EXCHANGE_PAIR(Line, (exchange_data * h, double x1, double y1, double x2, double y2),
              (x1, y1, x2, y2))
EXCHANGE_COMMAND(S_PLineStart, (exchange_data * h), S_PLineStart())
EXCHANGE_COMMAND(S_PLineEnd, (exchange_data * h), S_PLineEnd())
EXCHANGE_COMMAND(S_PLine, (exchange_data * h), S_PLine())
EXCHANGE_COMMAND(S_PLineReset, (exchange_data * h), S_PLineReset())
EXCHANGE_COMMAND(S_PLineSet, (exchange_data * h, double px1, double py1, double px2, double py2),
                 S_PLineSet(px1, py1, px2, py2))
EXCHANGE_PAIR(Ten, (exchange_data * h, double x, double y), (x, y))
EXCHANGE_PAIR(Mark, (exchange_data * h, double x, double y, double bai, double ang, int32_t cod),
              (x, y, bai, ang, cod))
EXCHANGE_PAIR(Circle, (exchange_data * h, double x, double y, double r), (x, y, r))
EXCHANGE_PAIR(Arc,
              (exchange_data * h, double x, double y, double r, double sa, double ea, double he,
               double ka),
              (x, y, r, sa, ea, he, ka))
EXCHANGE_TEXT_PAIR(Text, (int32_t no, double x1, double y1, double x2, double y2),
                   (no, x1, y1, x2, y2, Text(s)))
EXCHANGE_TEXT_PAIR(Dim,
                   (double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2),
                   (lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, Text(s)))
EXCHANGE_PAIR(Solid2, (exchange_data * h, double x1, double y1, double x2, double y2),
              (x1, y1, x2, y2))
EXCHANGE_PAIR(Solid3,
              (exchange_data * h, double x1, double y1, double x2, double y2, double x3, double y3),
              (x1, y1, x2, y2, x3, y3))
EXCHANGE_PAIR(Solid4,
              (exchange_data * h, double x1, double y1, double x2, double y2, double x3, double y3,
               double x4, double y4),
              (x1, y1, x2, y2, x3, y3, x4, y4))
EXCHANGE_PAIR(SolidC,
              (exchange_data * h, double x, double y, double r, double he, double ka, double sa,
               double da, int32_t cod),
              (x, y, r, he, ka, sa, da, cod))
EXCHANGE_PAIR(SolidD,
              (exchange_data * h, double x, double y, double r, double he, double ka, double sa,
               double da, int32_t cod),
              (x, y, r, he, ka, sa, da, cod))
EXCHANGE_PAIR(SolidO,
              (exchange_data * h, double x, double y, double r, double he, double ka, double sa,
               double da, double ri),
              (x, y, r, he, ka, sa, da, ri))
EXCHANGE_PAIR(SolidG,
              (exchange_data * h, double x, double y, double r, double he, double ka, double sa,
               double da, double ri),
              (x, y, r, he, ka, sa, da, ri))
EXCHANGE_COMMAND(S_EntAll,
                 (exchange_data * h, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                  int32_t a6, int32_t a7, int32_t a8),
                 S_EntAll(a1, a2, a3, a4, a5, a6, a7, a8))
EXCHANGE_COMMAND(S_EntAllp,
                 (exchange_data * h, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                  int32_t a6, int32_t a7, int32_t a8),
                 S_EntAllp(a1, a2, a3, a4, a5, a6, a7, a8))
