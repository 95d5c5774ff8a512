// The settings file beside the executable: window position, both texts and the placement,
// five lines of UTF-8 with the mark, each ended by CR LF. The restored window position is then
// corrected when it would leave the window where nobody can see it (keep_on_screen.cpp).
#include <cstddef>
#include <string>
#include <string_view>

#include "MyFunc.h"
#include "Unit1.h"
#include "number_syntax.h"
#include "platform.h"
#include "textfile.h"

namespace {
constexpr int kDefaultLeft = 50;
constexpr int kDefaultTop = 50;

// A text longer than this is not restored: no size anyone types is that long, and an edit
// control given a text of a million characters takes long enough to keep the window from
// appearing.
constexpr std::size_t kLongestText = 256;

void RestoreText(controls::Edit& edit, std::u16string_view text) {
  if (text.size() <= kLongestText) edit.SetText(std::u16string(text));
}
}  // namespace

void TForm1::OpenDatFile() {
  try {
    Window.SetLeft(kDefaultLeft);
    Window.SetTop(kDefaultTop);
    Edit1.SetText(u"");
    Edit2.SetText(u"");
    RadioGroup1.SetItemIndex(kDefaultPlacement);
    ReadDatFile();
  } catch (...) {
    // Nothing is reported; what was applied stands.
  }
  try {
    KeepOnScreen();
  } catch (...) {
    // The position stays as read.
  }
}

void TForm1::ReadDatFile() {
  if (!platform::FileExists(DatFile)) return;
  // Shared with other readers only: a file being written by another process is not read.
  const auto bytes = platform::ReadFileBytes(DatFile, true);
  if (!bytes) return;
  // Each line takes effect as it is read; values are not checked (the radio group clamps),
  // but an overlong text is left out.
  int number = 0;
  textfile::DecodeLines(*bytes, [this, &number](std::u16string_view line) {
    switch (++number) {
      case 1:
        Window.SetLeft(support_detail::StrToIntView(line));
        break;
      case 2:
        Window.SetTop(support_detail::StrToIntView(line));
        break;
      case 3:
        RestoreText(Edit1, line);
        break;
      case 4:
        RestoreText(Edit2, line);
        break;
      case 5:
        RadioGroup1.SetItemIndex(support_detail::StrToIntView(line));
        break;
      default:
        break;  // lines after the fifth are ignored
    }
  });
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
    // A failed save keeps the older file: it is never left half written, and its values are
    // a better start than the defaults.
    platform::WriteFileBytes(DatFile, out.Bytes(), platform::OnFailure::kKeepTarget);
  } catch (...) {
    // Nothing is reported; the program goes on ending.
  }
}
