// The settings file beside the executable: window position, both texts and the placement,
// five lines of UTF-8 with the mark, each ended by CR LF. The restored window position is then
// corrected when it would leave the window where nobody can see it (keep_on_screen.cpp).
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "MyFunc.h"
#include "Unit1.h"
#include "detail/number_syntax.h"
#include "detail/platform.h"
#include "text_coding.h"
#include "detail/textfile.h"

namespace {
constexpr int kDefaultLeft = 50;
constexpr int kDefaultTop = 50;

// A text longer than this is not restored: no size anyone types is that long, and an edit
// control given a text of a million characters takes long enough to keep the window from
// appearing.
constexpr std::size_t kLongestText = 256;

// One line of the file: what is saved in it, and how it is restored. Values are not checked
// when read (the radio group clamps); a line longer than kLongestText is never restored.
struct SettingsLine {
  std::u16string (*save)(const TForm1& form);
  void (*restore)(TForm1& form, std::u16string_view line);
};

// The lines in file order; lines after the last are ignored.
constexpr SettingsLine kSettingsLines[] = {
    // the window's position: its left, then its top edge
    {[](const TForm1& f) { return IntToText(f.Window.Left()); },
     [](TForm1& f, std::u16string_view line) {
       f.Window.SetLeft(support_detail::StrToIntView(line));
     }},
    {[](const TForm1& f) { return IntToText(f.Window.Top()); },
     [](TForm1& f, std::u16string_view line) {
       f.Window.SetTop(support_detail::StrToIntView(line));
     }},
    // the width's text, then the height's
    {[](const TForm1& f) { return f.Edit1.Text(); },
     [](TForm1& f, std::u16string_view line) { f.Edit1.SetText(std::u16string(line)); }},
    {[](const TForm1& f) { return f.Edit2.Text(); },
     [](TForm1& f, std::u16string_view line) { f.Edit2.SetText(std::u16string(line)); }},
    // the placement's index, -1 for none
    {[](const TForm1& f) { return IntToText(f.RadioGroup1.ItemIndex()); },
     [](TForm1& f, std::u16string_view line) {
       f.RadioGroup1.SetItemIndex(support_detail::StrToIntView(line));
     }},
};

// How far into a file it is read. Each line is bounded on its own (a line longer than the
// longest text is left out, and reading goes on with the next), so that one damaged line, a
// million characters long, say, costs none of the others; this bound keeps a huge file named
// like ours from being a reason to wait or to run out of memory. A sound file is under 1,600
// bytes: the mark, two numbers, the two texts at their longest (three bytes a code unit in
// UTF-8), the placement, each line with its CR LF.
constexpr std::size_t kFarthestReach = std::size_t{8} << 20;

// The file's first lines; one longer than any line we write is left out (has no value).
struct ReadLines {
  std::optional<std::u16string> line[std::size(kSettingsLines)];
  std::size_t count = 0;  ///< how many lines the bytes held, the last of them perhaps cut
};

ReadLines FirstLines(std::string_view bytes) {
  ReadLines read;
  textfile::DecodeLines(bytes, [&read](std::u16string_view line) {
    if (read.count < std::size(read.line) && line.size() <= kLongestText) {
      read.line[read.count] = std::u16string(line);
    }
    ++read.count;
  });
  return read;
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
  const auto read = platform::ReadFileBytes(DatFile, true, kFarthestReach + 1);
  if (!read) return;
  const bool cut = read->size() > kFarthestReach;
  ReadLines lines = FirstLines(std::string_view(*read).substr(0, kFarthestReach));
  // The last line of a file read no farther than the bound may be a piece of a longer one.
  if (cut && lines.count > 0 && lines.count <= std::size(lines.line)) lines.line[lines.count - 1].reset();
  for (std::size_t i = 0; i < std::size(kSettingsLines); ++i) {
    if (lines.line[i]) kSettingsLines[i].restore(*this, *lines.line[i]);
  }
}

void TForm1::SaveDatFile() {
  try {
    textfile::LineEncoder out(true);
    for (const SettingsLine& line : kSettingsLines) {
      out.Append(line.save(*this));
      out.EndLine();
    }
    // A failed save keeps the older file: it is never left half written, and its values are
    // a better start than the defaults.
    platform::WriteFileBytes(DatFile, out.Bytes(), platform::OnFailure::kKeepTarget);
  } catch (...) {
    // Nothing is reported; the program goes on ending.
  }
}
