// Entry point of rectangle.exe: the dialog is the main window; the program ends when it
// has closed.
#include <windows.h>

#include <commctrl.h>

#include "Unit1.h"
#include "dialog_win32.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);

  MainWindow window;
  if (!window.Create(instance)) return 1;
  TForm1 form(window, window.Edit1, window.Edit2, window.RadioGroup1);
  Form1 = &form;
  const int result = window.Run(form, showCommand);
  Form1 = nullptr;
  return result;
}
