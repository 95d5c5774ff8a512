// Arbitrary bytes loaded through the C interface, every stored entity read from its array and
// written by the matching C output command (texts, dimensions and blocks put back from their
// copies first), the store re-emitted, the buffer saved and the saved file loaded again.
// Every call must end with a status, never a crash: the load with OK or the overflow, every
// other call with OK; a failure's message is never empty.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "checks.h"
#include "exchange_c.h"
#include "temp_folder.h"
#include "text_coding.h"

namespace {

// Expect prints only what, so the library's own message goes to stderr first. A status other than
// EXCHANGE_OK then aborts the process and nothing after the call runs.
void Ok(int status, const char* what) {
  if (status != EXCHANGE_OK) std::fprintf(stderr, "%s: %s\n", what, exchange_last_message());
  fuzz_checks::Expect(status == EXCHANGE_OK, what);
}

// An overflow stops the load but is no failure here: the caller goes on with whatever the handle
// holds by then. The message is looked at only when the status is not OK.
void Load(exchange_data* h, const std::string& path) {
  const int status = exchange_OpenTempFile(h, path.c_str());
  fuzz_checks::Expect(status == EXCHANGE_OK || status == EXCHANGE_OVERFLOW,
                      "a load ends with OK or the overflow");
  fuzz_checks::Expect(status == EXCHANGE_OK || *exchange_last_message() != 0,
                      "a failure has a message");
}

// The array is fetched once, so e and n must stay valid while write calls further commands on the
// same handle, the put calls included. C is named at each call and fixes whether the elements are
// const.
template <class C, class F>
void EachOf(exchange_data* h, int(EXCHANGE_CALL* get)(exchange_data*, C**, int32_t*), F write) {
  C* e = nullptr;
  // Starts at -1 so that a getter returning OK without setting the count fails the check below.
  int32_t n = -1;
  Ok(get(h, &e, &n), "an array is handed out");
  // An empty array must come as a null pointer with count 0; a null pointer with n = 3, or a
  // pointer with n = 0, breaks the property.
  fuzz_checks::Expect(n >= 0 && (n == 0) == (e == nullptr), "an array has its count");
  for (int32_t i = 0; i < n; ++i) write(e[i], i);
}

// Goes kind by kind, not in arrival order. Only the statuses are checked, not what the commands
// wrote.
void WriteBack(exchange_data* h) {
  EachOf<exchange_line>(h, exchange_EntLine, [&](auto& e, int) {
    Ok(exchange_S_Line(h, e.x1, e.y1, e.x2, e.y2), "S_Line");
  });
  EachOf<exchange_circle>(h, exchange_EntCirc, [&](auto& e, int) {
    Ok(exchange_S_Circle(h, e.cx, e.cy, e.cr), "S_Circle");
  });
  EachOf<exchange_arc>(h, exchange_EntArc, [&](auto& e, int) {
    Ok(exchange_S_Arc(h, e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka), "S_Arc");
  });
  // The elements are const here, so the way back into the store is exchange_put_text with the
  // index the element was read from.
  EachOf<const exchange_text>(h, exchange_EntText, [&](auto& e, int i) {
    Ok(exchange_S_Mjs(h, e.cn, e.mw, e.mh, e.md, e.att.Col, 0), "S_Mjs");
    Ok(exchange_S_Font(h, e.fo.utf8), "S_Font");
    Ok(exchange_S_Text(h, e.no, e.x1, e.y1, e.x2, e.y2, e.st.utf8), "S_Text");
    Ok(exchange_put_text(h, i, &e), "put_text");
  });
  EachOf<exchange_point>(h, exchange_EntPnt,
                         [&](auto& e, int) { Ok(exchange_S_Ten(h, e.px, e.py), "S_Ten"); });
  EachOf<exchange_mark>(h, exchange_EntMark, [&](auto& e, int) {
    Ok(exchange_S_Mark(h, e.px, e.py, e.bai, e.ang, e.cod), "S_Mark");
  });
  EachOf<const exchange_dimension>(h, exchange_EntDim, [&](auto& e, int i) {
    Ok(exchange_S_Dim(h, e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2, e.txt.x1, e.txt.y1, e.txt.x2,
                      e.txt.y2, e.txt.st.utf8),
       "S_Dim");
    Ok(exchange_put_dimension(h, i, &e), "put_dimension");
  });
  EachOf<const exchange_block>(
      h, exchange_EntBlk, [&](auto& e, int i) { Ok(exchange_put_block(h, i, &e), "put_block"); });
  EachOf<exchange_solid2>(h, exchange_EntSld2, [&](auto& e, int) {
    Ok(exchange_S_SCol(h, e.Color), "S_SCol");
    Ok(exchange_S_Solid2(h, e.x1, e.y1, e.x2, e.y2), "S_Solid2");
  });
  EachOf<exchange_solid3>(h, exchange_EntSld3, [&](auto& e, int) {
    Ok(exchange_S_Solid3(h, e.x1, e.y1, e.x2, e.y2, e.x3, e.y3), "S_Solid3");
  });
  EachOf<exchange_solid4>(h, exchange_EntSld4, [&](auto& e, int) {
    Ok(exchange_S_Solid4(h, e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4), "S_Solid4");
  });
  EachOf<exchange_solidc>(h, exchange_EntSldC, [&](auto& e, int) {
    Ok(exchange_S_SolidC(h, e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl), "S_SolidC");
  });
  // Array and command names part here: EntSldE shares its struct with EntSldC but is written by
  // S_SolidD.
  EachOf<exchange_solidc>(h, exchange_EntSldE, [&](auto& e, int) {
    Ok(exchange_S_SolidD(h, e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl), "S_SolidD");
  });
  EachOf<exchange_solidd>(h, exchange_EntSldO, [&](auto& e, int) {
    Ok(exchange_S_SolidO(h, e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri), "S_SolidO");
  });
  EachOf<exchange_solidd>(h, exchange_EntSldG, [&](auto& e, int) {
    Ok(exchange_S_SolidG(h, e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri), "S_SolidG");
  });
}

std::string g_in, g_out;  // the file loaded and the file saved, in a folder of their own

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_checks::ChooseCodePage();
  // Static, so the folder object outlives this call; both paths lie in it and serve every input of
  // the run.
  static const test_common::TempFolder folder;
  g_in = text_coding::Utf8(folder.Path(u"in.txt"));
  g_out = text_coding::Utf8(folder.Path(u"JWC_TEMP.TXT"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& in = g_in;
  const std::string& out = g_out;
  // The temporary stream is closed at the end of this statement, so the bytes are on disk before
  // Load opens the file. Opening truncates, so a shorter input keeps no tail of a longer one.
  std::ofstream(in, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  exchange_data* h = nullptr;
  Ok(exchange_create(&h), "create");
  Load(h, in);
  // Read before S_Init, so that S_Font gets the font the load left, whatever S_Init does to it.
  exchange_string font;
  Ok(exchange_get_string(h, "CurFont", &font), "CurFont");
  Ok(exchange_S_Init(h), "S_Init");
  Ok(exchange_S_Font(h, font.utf8), "S_Font");
  WriteBack(h);
  Ok(exchange_S_EntAll(h, -1, -1, -1, -1, -1, -1, -1, -1), "S_EntAll");
  Ok(exchange_S_EntAllp(h, 1, 2, 10, 3, 4, 5, 6, 255), "S_EntAllp");
  Ok(exchange_SaveTempFile(h, out.c_str()), "SaveTempFile");
  exchange_destroy(h);

  // A fresh handle, so the second load depends on the saved file alone.
  exchange_data* again = nullptr;
  Ok(exchange_create(&again), "create");
  Load(again, out);
  exchange_destroy(again);
  fuzz_checks::Expect(exchange_S_Line(nullptr, 0, 0, 1, 1) == EXCHANGE_NULL_HANDLE,
                      "a null handle is a status");
  return 0;
}
