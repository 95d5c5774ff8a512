// The dialog's handlers: validation of OK, the error box, closing, paths.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "MyFunc.h"
#include "Unit1.h"
#include "memory_controls.h"
#include "tool_folder.h"

namespace {

// The tests compare these with the whole list of messages the form collected, so a changed
// character, or a second message from the same press, fails them.
const std::u16string kWidthMessage = u"横サイズがゼロ以下の数値になっています。再入力して下さい。";
const std::u16string kHeightMessage = u"縦サイズがゼロ以下の数値になっています。再入力して下さい。";
// Ends in an ASCII full stop, the one ErrorBoxText puts after an error text that lacks it.
const std::u16string kOverflowBox = u"浮動小数点数のオーバーフロー.";

using DialogTest = ToolFolderTest;

// What one press of OK leads to: the dialog closes, one of the two size messages appears with a
// beep, or the error box opens without a beep. Only Accepted closes the dialog.
enum class Outcome { Accepted, Width, Height, Overflow };

TEST_F(DialogTest, OkValidation) {
  struct Case {
    std::u16string_view width, height;
    Outcome want;
  };
  const Case cases[] = {
      // the width is checked first, so one press shows at most one message
      {u"", u"", Outcome::Width},
      {u"0", u"0", Outcome::Width},
      {u"-3", u"5", Outcome::Width},
      {u"abc", u"5", Outcome::Width},
      {u"1,5", u"5", Outcome::Width},  // a comma is no decimal separator
      // the bound: 1e-10 passes, anything below it is refused
      {u"1e-11", u"5", Outcome::Width},
      {u"1e-10", u"1e-10", Outcome::Accepted},
      {u"5", u"9.9e-11", Outcome::Height},
      // trailing characters make the text no number; leading blanks are fine
      {u"5", u"12 ", Outcome::Height},
      {u"5", u" 12", Outcome::Accepted},
      {u"5", u"", Outcome::Height},
      {u"100", u"50", Outcome::Accepted},
      // both texts are converted before either is checked
      {u"1E400", u"5", Outcome::Overflow},
      {u"0", u"1E400", Outcome::Overflow},
      {u"-1E400", u"5", Outcome::Overflow},
  };
  for (const Case& c : cases) {
    // Narrowing each UTF-16 unit to a char is enough here because the sizes in the table are all
    // ASCII.
    SCOPED_TRACE(std::string(c.width.begin(), c.width.end()) + " / " +
                 std::string(c.height.begin(), c.height.end()));
    // A new dialog for each case starts the beep count and both message lists empty, so the checks
    // below can be exact.
    MemoryDialog d;
    d.Show();
    // Set after Show, so that these texts replace whatever showing the form left in the edits.
    d.edit1.SetText(std::u16string(c.width));
    d.edit2.SetText(std::u16string(c.height));
    d.ClickOk();
    const bool message = c.want == Outcome::Width || c.want == Outcome::Height;
    EXPECT_EQ(d.window.closed, c.want == Outcome::Accepted);
    EXPECT_EQ(d.window.beeps, message ? 1 : 0);
    if (message) {
      EXPECT_EQ(d.window.messages, std::vector<std::u16string>{
                                       c.want == Outcome::Width ? kWidthMessage : kHeightMessage});
    } else {
      EXPECT_TRUE(d.window.messages.empty());
    }
    // The overflow leaves the click handler as an exception, which RunHandler turns into the error
    // box; that is why it shows up here and not among the messages.
    EXPECT_EQ(d.window.errors, c.want == Outcome::Overflow
                                   ? std::vector<std::u16string>{kOverflowBox}
                                   : std::vector<std::u16string>{});
  }
}

// Three presses on one dialog: an overflow, a width of 0, then 7 x 5, which is accepted. The final
// counts of one show that neither refusal is repeated by a later press.
TEST_F(DialogTest, RejectedOkLeavesDialogUsable) {
  MemoryDialog d;
  d.Show();
  d.edit1.SetText(u"1E400");
  d.edit2.SetText(u"5");
  d.ClickOk();
  d.edit1.SetText(u"0");
  d.ClickOk();
  EXPECT_FALSE(d.window.closed);
  d.edit1.SetText(u"7");
  d.ClickOk();
  EXPECT_TRUE(d.window.closed);
  EXPECT_EQ(d.window.errors.size(), 1u);
  EXPECT_EQ(d.window.messages.size(), 1u);
}

// The dialog is never shown here. The memory controls start with no limit and no selection (0 and
// -1), so the 8 and the 2 must come from constructing the form.
TEST_F(DialogTest, DesignTimeState) {
  MemoryDialog d;
  EXPECT_EQ(d.edit1.maxLength, 8);
  EXPECT_EQ(d.edit2.maxLength, 8);
  EXPECT_EQ(d.radio.ItemIndex(), 2);
  // typing stops at 8 characters: "1E400" and every other size fits, longer input does not
  d.edit1.Type(u"3456789012");
  // Ten characters were typed; the last two, "12", met a full edit and were dropped.
  EXPECT_EQ(d.edit1.Text(), u"34567890");
}

// Indices run from -1, nothing selected, to 8, the last of nine placements. MemoryRadioGroup
// stores what it is given, so the clamping happens in the base class before Select.
TEST_F(DialogTest, ItemIndexClamps) {
  const std::pair<int, int> cases[] = {{-5, -1}, {-1, -1}, {0, 0}, {8, 8}, {9, 8}, {12, 8}};
  MemoryDialog d;
  for (const auto& [set, want] : cases) {
    d.radio.SetItemIndex(set);
    EXPECT_EQ(d.radio.ItemIndex(), want) << set;
  }
}

// A full stop is added only where the text does not already end in one, and the exception's bytes
// are read as UTF-8.
TEST_F(DialogTest, ErrorBoxText) {
  EXPECT_EQ(ErrorBoxText(FloatOverflowError()), kOverflowBox);
  EXPECT_EQ(ErrorBoxText(std::runtime_error("Disk full")), u"Disk full.");
  EXPECT_EQ(ErrorBoxText(std::runtime_error("Disk full.")), u"Disk full.");
  EXPECT_EQ(ErrorBoxText(std::runtime_error("\xE5\xA4\xB1\xE6\x95\x97")), u"失敗.");  // UTF-8
}

// RunHandler returns false when the handler threw and true when it finished; the single entry at
// the end shows that the second, clean run added no error.
TEST_F(DialogTest, OtherErrorsGoToTheErrorBox) {
  MemoryForm window;
  EXPECT_FALSE(RunHandler(window, [] { throw std::length_error("too long"); }));
  EXPECT_TRUE(RunHandler(window, [] {}));
  EXPECT_EQ(window.errors, std::vector<std::u16string>{u"too long."});
}

TEST(ToolPaths, FolderAndSettingsName) {
  struct Case {
    std::u16string_view exe, folder, dat;
  };
  // The extension starts at the last dot of the file name: rect.v2.exe keeps its ".v2", while the
  // dot in tools.d belongs to the folder, so .dat is appended to rectangle. A backslash, a slash
  // or a drive's colon ends the folder, which keeps that character; with none of them it is empty.
  const Case cases[] = {
      {u"C:\\tools\\rectangle.exe", u"C:\\tools\\", u"C:\\tools\\rectangle.dat"},
      {u"C:\\tools\\rect.v2.exe", u"C:\\tools\\", u"C:\\tools\\rect.v2.dat"},
      {u"C:\\tools.d\\rectangle", u"C:\\tools.d\\", u"C:\\tools.d\\rectangle.dat"},
      {u"/opt/tool/rectangle.exe", u"/opt/tool/", u"/opt/tool/rectangle.dat"},
      {u"C:rectangle.exe", u"C:", u"C:rectangle.dat"},
      {u"rectangle.exe", u"", u"rectangle.dat"},
  };
  for (const Case& c : cases) {
    const std::u16string exe(c.exe);
    EXPECT_EQ(FolderOf(exe), c.folder);
    EXPECT_EQ(ReplaceExtension(exe, u".dat"), c.dat);
  }
}

}  // namespace
