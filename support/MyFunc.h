// Support routines shared by the exchange library and the rectangle tool: number
// conversion with a fixed syntax, 0-based string helpers, safe file helpers, the Escape key
// and the executable's folder. Strings are UTF-16; lengths and positions count code units.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

/// Raised by StrToFloatVal for a real whose magnitude is beyond the largest double.
/// The only other exception that leaves the support routines and the exchange library is
/// std::bad_alloc, when memory runs out.
class FloatOverflowError : public std::overflow_error {
public:
  FloatOverflowError();
};

/// Text to integer: optional blanks, one sign, decimal or "$"/"x"/"X"/"0x"/"0X" hexadecimal
/// (at most 8 significant digits, taken as 32 bits). Nothing may follow the number; a NUL
/// ends the text. Empty or invalid text gives 0, as does a decimal outside the int range.
int StrToIntVal(const std::u16string& s);

/// Integer in decimal, "-" for negatives, no grouping.
std::u16string IntToText(int n);

/// Text to real: optional blanks, one sign, digits with an optional "." and exponent; the
/// separator is always ".", and a NUL ends the text. Empty or invalid text gives 0, as do
/// "." and "E5" (no mantissa digits). The result is correctly rounded. Throws
/// FloatOverflowError when the rounded value would be infinite; an underflow gives the
/// nearest subnormal or zero.
double StrToFloatVal(const std::u16string& s);

/// Real to text with 15 significant digits, full stop as separator, fixed form for
/// 0.0001 <= |x| < 1e15 and "E" form otherwise; "NAN", "INF", "-INF"; both zeros give "0".
std::u16string FloatToText(double x);

/// Distance between (x1, y1) and (x2, y2).
double PointDistance(double x1, double y1, double x2, double y2);

/// Number of UTF-16 code units.
int TextLength(const std::u16string& s);

/// The code unit at 0-based position i as a one-unit string; empty when i is outside s.
std::u16string CharAt(const std::u16string& s, int i);

/// 0-based position of the first sub in s; -1 when absent or when either is empty.
int PosZero(const std::u16string& sub, const std::u16string& s);

/// s from position i to the end: i < 0 gives all of s, i past the end gives "".
std::u16string SubFrom(const std::u16string& s, int i);

/// At most n code units of s from position i; n <= 0 or i past the end give "";
/// i < 0 starts at 0 without shortening n.
std::u16string SubRange(const std::u16string& s, int i, int n);

/// s without U+3000 and without every code unit up to U+0020 (blanks and control characters).
std::u16string StripBlanks(const std::u16string& s);

/// True when s lies between " " and "~" or between U+FF61 and U+FF9F in whole-string
/// code-unit order; false for the empty string.
bool IsHalfWidthChar(const std::u16string& s);

/// 1 for a high surrogate first code unit, 2 for a low one, otherwise 0 (also for "").
int SurrogateKind(const std::u16string& s);

/// True when name is an existing file (not a folder); symbolic links are followed.
bool FileExistsSafe(const std::u16string& name);

/// Deletes the file name; never throws. False for an unusable name and whenever the
/// file was not deleted.
bool DeleteFileSafe(const std::u16string& name);

/// True while the Escape key is held down (asynchronous state); always false off Windows.
bool EscapePressed();

/// The folder of the running executable, ending in its delimiter ("\" on Windows, "/"
/// elsewhere): ExecutableFolder() + u"JWC_TEMP.TXT" is the exchange file that the host hands
/// an external command, whatever the working folder and however the command was started.
/// Empty when the system cannot tell.
std::u16string ExecutableFolder();

/// The command line's arguments as UTF-16, the program's name first, for main(argc, argv):
/// on Windows argv is in the ANSI code page, which may not hold a file name or text the user
/// typed (a character outside code page 932 becomes '?'), so they come from the command line
/// the system keeps in UTF-16, split as the C run time splits argv; elsewhere argv itself,
/// read as UTF-8, an invalid byte sequence becoming U+FFFD.
std::vector<std::u16string> CommandLineArguments(int argc, const char* const* argv);

/// Chooses the code page in which the library reads and writes text files without a
/// byte-order mark (the exchange file, the settings file): 932 (Shift_JIS), 65001 (UTF-8)
/// or 1252, for the whole process, from the next file on. 0 goes back to the default, the
/// system's ANSI code page: GetACP() on Windows; elsewhere the locale variables (LC_ALL,
/// LC_CTYPE, LANG), where a UTF-8 locale means 65001 and a host's file in 932 would read as
/// U+FFFD. Returns false and changes nothing for any other number.
bool UseAnsiCodePage(unsigned codePage);

/// The code page in force for files without a byte-order mark: the one chosen with
/// UseAnsiCodePage, otherwise the system's.
unsigned AnsiCodePageInUse();

/// r + g*256 + b*65536 in 32-bit arithmetic with wrap-around; nothing is masked.
int MakeRGB(int r, int g, int b);
