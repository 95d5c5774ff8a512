// Loads an exchange file, appends two lines with the host's current attributes, saves it and
// walks what the saved file holds, through the installed headers and libraries only. Usage: consumer <folder>; exit code 0
// when the saved file reads as expected.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

#include "JwwGaibu.h"
#include "entity_kinds.h"
#include "record_fields.h"
#include "text_coding.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: consumer <folder>\n");
    return 2;
  }
  const std::string file = std::string(argv[1]) + "/JWC_TEMP.TXT";
  std::ofstream(file, std::ios::binary) << "lg2\r\nly3\r\nlc5\r\nlt1\r\n";
  const std::u16string name(file.begin(), file.end());  // the folder name is ASCII here

  TJGdata data;
  data.OpenTempFile(name);
  data.S_Init();
  data.S_LGrp(data.CurLGrp);
  data.S_Lay(data.CurLay);
  data.S_Col(data.CurCol, 0);
  data.S_Line(0, 0, 100, 0);
  data.S_Line(100, 0, 100, StrToFloatVal(u"5E1"));
  data.SaveTempFile(name);

  std::ifstream in(file, std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::printf("%s", saved.c_str());

  // The saved file read back: its two lines, met by the walk over the store, their ends
  // found by field name.
  TJGdata again;
  again.OpenTempFile(name);
  int lines = 0;
  double y2 = 0;
  ForEachEntity(again, [&](entity_kind::Code kind, const auto& e) {
    if (EntityKindName(kind) == "line") ++lines;
    ForEachField(e, [&](std::string_view field, const auto& value) {
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, double>) {
        if (field == "y2") y2 += value;
      }
    });
  });
  // How the saved file reads: the ANSI code page in force (C.UTF-8: 65001 with the mark; the
  // Japanese locale: 932 without), one line for each line break written.
  const text_coding::TextFileReading reading = text_coding::HowTextFileReads(saved);
  const bool readsBack = reading.codePage == AnsiCodePageInUse() &&
                         reading.lines == std::count(saved.begin(), saved.end(), '\n');
  return saved.find("\n100 0 100 50\r\n") != std::string::npos &&
                 saved.find("lc5\r\n") != std::string::npos && lines == 2 && y2 == 50 &&
                 readsBack
             ? 0
             : 1;
}
