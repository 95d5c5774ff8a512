// The settings file beside the executable: window position, both texts and the placement,
// five lines of UTF-8 with the mark, each ended by CR LF.
#include "MyFunc.h"
#include "Unit1.h"
#include "platform.h"
#include "textfile.h"

namespace {
constexpr int kDefaultLeft = 50;
constexpr int kDefaultTop = 50;
}  // namespace

void TForm1::OpenDatFile() {
  try {
    Window.SetLeft(kDefaultLeft);
    Window.SetTop(kDefaultTop);
    Edit1.SetText(u"");
    Edit2.SetText(u"");
    RadioGroup1.SetItemIndex(kDefaultPlacement);
    if (!platform::FileExists(DatFile)) return;
    // Shared with other readers only: a file being written by another process is not read.
    const auto bytes = platform::ReadFileBytes(DatFile, true);
    if (!bytes) return;
    // Each line takes effect as it is read; values are not checked (the radio group clamps).
    int number = 0;
    textfile::DecodeLines(*bytes, [this, &number](std::u16string_view view) {
      const std::u16string line(view);
      switch (++number) {
        case 1:
          Window.SetLeft(StrToIntVal(line));
          break;
        case 2:
          Window.SetTop(StrToIntVal(line));
          break;
        case 3:
          Edit1.SetText(line);
          break;
        case 4:
          Edit2.SetText(line);
          break;
        case 5:
          RadioGroup1.SetItemIndex(StrToIntVal(line));
          break;
        default:
          break;  // lines after the fifth are ignored
      }
    });
  } catch (...) {
    // Nothing is reported; what was applied stands.
  }
}

void TForm1::SaveDatFile() {
  try {
    textfile::LineEncoder out(true);
    for (const std::u16string& line :
         {IntToText(Window.Left()), IntToText(Window.Top()), Edit1.Text(), Edit2.Text(),
          IntToText(RadioGroup1.ItemIndex())}) {
      out.Append(line);
      out.EndLine();
    }
    // A failed write deletes whatever file is left under the name (if it can).
    platform::WriteFileBytes(DatFile, out.Bytes());
  } catch (...) {
    // Nothing is reported; the program goes on ending.
  }
}
