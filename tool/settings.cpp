// The settings file beside the executable: window position, both texts and the placement,
// five lines of UTF-8 with the mark, each ended by CR LF. The restored window position is then
// corrected when it would leave the window where nobody can see it (keep_on_screen.cpp).
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "MyFunc.h"
#include "Unit1.h"
#include "number_syntax.h"
#include "platform.h"
#include "text_coding.h"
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

// One line of the file: what is saved in it, and how it is restored. Values are not checked
// when read (the radio group clamps), but an overlong text is left out.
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
     [](TForm1& f, std::u16string_view line) { RestoreText(f.Edit1, line); }},
    {[](const TForm1& f) { return f.Edit2.Text(); },
     [](TForm1& f, std::u16string_view line) { RestoreText(f.Edit2, line); }},
    // the placement's index, -1 for none
    {[](const TForm1& f) { return IntToText(f.RadioGroup1.ItemIndex()); },
     [](TForm1& f, std::u16string_view line) {
       f.RadioGroup1.SetItemIndex(support_detail::StrToIntView(line));
     }},
};

// How far into the file a settings file that is restored in full can reach: the mark, two
// numbers, the two texts at their longest (three bytes a code unit in UTF-8), the placement,
// each line with its CR LF, is under 1,600 bytes. A file is read up to here and no further,
// so that a huge file named like ours is no reason to wait or to run out of memory.
constexpr std::size_t kFarthestReach = 4096;

// The part of bytes that ends with its last line break, so that a line the reach cut off is
// not taken for a shorter one: in UTF-16 a break is a whole code unit, in the byte-wide
// encodings (UTF-8, the ANSI code pages) a CR or LF byte is never part of a character.
std::string_view WholeLines(std::string_view bytes) {
  const text_coding::Encoding encoding = text_coding::EncodingOf(bytes);
  const bool le = encoding == text_coding::Encoding::Utf16LE;
  if (le || encoding == text_coding::Encoding::Utf16BE) {
    const std::size_t mark = text_coding::MarkLength(encoding);
    for (std::size_t end = bytes.size() - bytes.size() % 2; end > mark; end -= 2) {
      const char low = bytes[end - (le ? 2 : 1)], high = bytes[end - (le ? 1 : 2)];
      if (high == '\0' && (low == '\r' || low == '\n')) return bytes.substr(0, end);
    }
    return bytes.substr(0, mark);
  }
  const std::size_t last = bytes.find_last_of("\r\n");
  return last == std::string_view::npos ? std::string_view() : bytes.substr(0, last + 1);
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
  const std::string_view bytes =
      read->size() > kFarthestReach ? WholeLines(std::string_view(*read).substr(0, kFarthestReach))
                                    : std::string_view(*read);
  // Each line takes effect as it is read.
  std::size_t number = 0;
  textfile::DecodeLines(bytes, [this, &number](std::u16string_view line) {
    if (number < std::size(kSettingsLines)) kSettingsLines[number].restore(*this, line);
    ++number;
  });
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
