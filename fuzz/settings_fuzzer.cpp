// Arbitrary bytes as the dialog's settings file: read when the dialog is shown, written when
// it closes, read again when it is next shown. Nothing may crash, hang, leak or reach the
// error box, no text longer than the bound is restored, and the second start must show
// exactly what the first one applied: the file written holds those values.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "checks.h"
#include "memory_controls.h"
#include "detail/platform.h"
#include "detail/platform_testing.h"
#include "temp_folder.h"

namespace {

using fuzz_checks::Expect;

std::u16string g_settings;  // the settings file beside the executable the dialog is told of

struct Shown {
  int left, top;
  std::u16string width, height;
  int index;
  bool operator==(const Shown&) const = default;
};

Shown Values(const MemoryDialog& d) {
  return {d.window.left, d.window.top, d.edit1.text, d.edit2.text, d.radio.ItemIndex()};
}

bool IsHigh(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

// A text as the UTF-8 settings file holds it: a surrogate without its partner is U+FFFD.
std::u16string AsWritten(std::u16string text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1])) {
      ++i;
    } else if (IsHigh(text[i]) || IsLow(text[i])) {
      text[i] = u'\uFFFD';
    }
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_checks::ChooseCodePage();
  static const test_common::TempFolder folder;
  platform::testing::SetExecutablePath(folder.Path(u"rectangle.exe"));
  g_settings = folder.Path(u"rectangle.dat");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Expect(platform::WriteFileBytes(g_settings,
                                  std::string_view(reinterpret_cast<const char*>(data), size)),
         "the input is written as the settings file");
  Shown first;
  {
    MemoryDialog d;
    d.Show();
    first = Values(d);
    Expect(d.window.errors.empty(), "reading the settings file shows no error");
    Expect(first.width.size() <= 256 && first.height.size() <= 256,
           "no text longer than 256 units is restored");
    d.CloseWindow();
    Expect(d.window.errors.empty(), "writing the settings file shows no error");
  }
  first.width = AsWritten(first.width);
  first.height = AsWritten(first.height);
  MemoryDialog next;
  next.Show();
  Expect(Values(next) == first, "the next start shows what the first one applied");
  return 0;
}
