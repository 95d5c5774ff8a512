// The rectangle dialog: its fields and event handlers, the settings file and the rectangle
// output. Written against the control layer of controls.h only, so it builds and is tested on
// every platform; the executable connects it to real windows.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "JwwGaibu.h"
#include "controls.h"
#include "placement.h"

static_assert(kPlacements.size() == controls::RadioGroup::kCount, "one radio button per placement");

/// The exchange file's name: the host writes it beside the tool, which reads it at start and
/// rewrites it after an accepted OK.
inline constexpr char16_t kExchangeFile[] = u"JWC_TEMP.TXT";

/// The rectangle's edges for width w, height h and a placement index: the chosen reference
/// point (a corner, an edge's middle, the centre) lies on the origin. Index -1 (nothing
/// selected) places it as the default, the bottom-left corner; other indexes outside the
/// table too.
struct RectangleEdges {
  double left, bottom, right, top;
};
RectangleEdges PlaceRectangle(double w, double h, int placement);

/// Folder part of a path, with its trailing delimiter ("\" or "/"); "" when there is none.
std::u16string FolderOf(const std::u16string& path);
/// The path with the extension of its file name replaced by ext (appended when it has none).
std::u16string ReplaceExtension(const std::u16string& path, const std::u16string& ext);

/// The text of the error box for an error that escaped a handler: its message followed by
/// a full stop (none added when it ends with one).
std::u16string ErrorBoxText(const std::exception& e);

class TForm1 {
public:
  /// Binds the logic to its controls and gives them their design-time state: both edits
  /// limited to 8 typed characters, the placement "左下" selected.
  TForm1(controls::Form& form, controls::Edit& edit1, controls::Edit& edit2,
         controls::RadioGroup& radioGroup1);
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  controls::Form& Window;             ///< the dialog window: position, closing, beep, boxes
  controls::Edit& Edit1;              ///< width in millimetres, as text
  controls::Edit& Edit2;              ///< height in millimetres, as text
  controls::RadioGroup& RadioGroup1;  ///< placement mode

  /// The exchange object, from FormShow to FormClose.
  std::unique_ptr<TJGdata> JG;

  /// Restores position, texts and placement from the settings file; defaults where it is
  /// missing, unreadable or short, and for a text of more than 256 characters. A position at
  /// which the window's title bar would lie outside the work area of every monitor is
  /// replaced by the nearest one that puts the whole window into the nearest monitor's work
  /// area. Never throws.
  void OpenDatFile();
  /// Writes the settings file; when that fails, the older file stays as it was. Never throws.
  void SaveDatFile();

  /// Before the window first appears: settings, then the exchange file. Lets the overflow
  /// error of a real beyond the double range in the exchange file through (the dialog stays
  /// usable; the output state is then the one the reader left).
  void FormShow();
  /// OK: validates both sizes (beep and message when one is below 1e-10) and closes.
  /// Lets the overflow error of a size beyond the double range through.
  void Button1Click();
  /// Cancel: closes without output.
  void Button2Click();
  /// The window is closing, whatever the cause: after an accepted OK the rectangle is
  /// written into the exchange file (the error box says so when that fails); then the
  /// exchange object is freed and the settings file written.
  void FormClose();

private:
  void ReadDatFile();
  void KeepOnScreen();
  void WriteRectangle(TJGdata& jg);

  std::u16string AppPath;   // executable's folder, with its trailing delimiter
  std::u16string DatFile;   // the settings file
  std::u16string TempFile;  // the exchange file, beside the executable
  bool OKflag = false;     // true only after OK passed validation
};

/// The single dialog of the program (set by the executable's entry point).
extern TForm1* Form1;

/// Runs one event handler as the application's general error handler would: an error
/// that escapes it is shown in the error box and the program goes on. Returns false then.
template <class Handler>
bool RunHandler(controls::Form& form, Handler&& handler) noexcept {
  try {
    handler();
    return true;
  } catch (const std::exception& e) {
    try {
      form.ShowError(ErrorBoxText(e));
    } catch (...) {
    }
  } catch (...) {
    try {
      form.ShowError(u"Unknown error.");
    } catch (...) {
    }
  }
  return false;
}
