// TForm1: start-up of the dialog, validation of OK, Cancel and closing.
#include "Unit1.h"

#include <string_view>

#include "MyFunc.h"
#include "detail/platform.h"
#include "text_coding.h"

TForm1* Form1 = nullptr;

namespace {

constexpr double kMinSize = 1e-10;
constexpr int kMaxTyped = 8;

constexpr char16_t kWidthMessage[] = u"横サイズがゼロ以下の数値になっています。再入力して下さい。";
constexpr char16_t kHeightMessage[] = u"縦サイズがゼロ以下の数値になっています。再入力して下さい。";
constexpr char16_t kOverflowMessage[] = u"浮動小数点数のオーバーフロー";

bool IsDelimiter(char16_t c) { return c == u'\\' || c == u'/'; }

// what() of a standard error is narrow text; ours is UTF-8. Invalid UTF-8 gives "".
std::u16string Widen(std::string_view narrow) {
  return text_coding::IsValidUtf8(narrow) ? text_coding::Utf16(narrow) : std::u16string();
}

}  // namespace

std::u16string FolderOf(const std::u16string& path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsDelimiter(path[i - 1])) return path.substr(0, i);
  }
  // "C:rectangle.exe": the drive alone
  if (path.size() >= 2 && path[1] == u':') return path.substr(0, 2);
  return {};
}

std::u16string ReplaceExtension(const std::u16string& path, const std::u16string& ext) {
  for (std::size_t i = path.size(); i > 0; --i) {
    const char16_t c = path[i - 1];
    if (c == u'.') return path.substr(0, i - 1) + ext;
    if (IsDelimiter(c) || c == u':') break;
  }
  return path + ext;
}

std::u16string ErrorBoxText(const std::exception& e) {
  // The support routines' overflow reads in the user's language whatever its what() says.
  std::u16string text = dynamic_cast<const FloatOverflowError*>(&e) != nullptr
                            ? std::u16string(kOverflowMessage)
                            : Widen(e.what());
  if (text.empty() || text.back() != u'.') text += u'.';
  return text;
}

TForm1::TForm1(controls::Form& form, controls::Edit& edit1, controls::Edit& edit2,
               controls::RadioGroup& radioGroup1)
    : Window(form), Edit1(edit1), Edit2(edit2), RadioGroup1(radioGroup1) {
  Edit1.SetMaxLength(kMaxTyped);
  Edit2.SetMaxLength(kMaxTyped);
  RadioGroup1.SetItemIndex(kDefaultPlacement);
}

void TForm1::FormShow() {
  const std::u16string exe = platform::ExecutablePath();
  AppPath = FolderOf(exe);
  DatFile = ReplaceExtension(exe, u".dat");
  TempFile = AppPath + kExchangeFile;
  OpenDatFile();
  OKflag = false;
  JG = std::make_unique<TJGdata>();
  // A real beyond the double range stops here: S_Init is skipped, the dialog still works.
  JG->OpenTempFile(TempFile);
  JG->S_Init();
}

void TForm1::Button1Click() {
  // Both texts are converted before either is checked: an overflow in either wins.
  const double w = StrToFloatVal(Edit1.Text());
  const double h = StrToFloatVal(Edit2.Text());
  if (w < kMinSize) {
    Window.Beep();
    Window.ShowMessage(kWidthMessage);
    return;
  }
  if (h < kMinSize) {
    Window.Beep();
    Window.ShowMessage(kHeightMessage);
    return;
  }
  OKflag = true;
  Window.Close();
}

void TForm1::Button2Click() {
  OKflag = false;
  Window.Close();
}

void TForm1::FormClose() {
  try {
    // The exchange object is freed at the end of this block, also when the output fails.
    const std::unique_ptr<TJGdata> jg = std::move(JG);
    if (OKflag && jg) WriteRectangle(*jg);
  } catch (...) {
    SaveDatFile();
    throw;
  }
  SaveDatFile();
}
