// The number forms of the support routines on string views and character buffers, for
// callers that convert many fields and do not want a std::u16string per number (the
// exchange-file reader and the output commands). StrToIntVal, StrToFloatVal and
// FloatToText are thin wrappers over these, so both paths give identical results.
// Not installed: internal to the libraries.
#pragma once

#include <cstddef>
#include <string_view>

namespace support_detail {

/// StrToIntVal on a view: same syntax, same result (0 for empty or invalid text).
int StrToIntView(std::u16string_view text) noexcept;

/// StrToFloatVal on a view: same syntax, same result (0 for empty or invalid text).
/// Throws FloatOverflowError (MyFunc.h) exactly when the rounded value would be infinite.
double StrToFloatView(std::u16string_view text);

/// Whether text is an integer as StrToIntVal reads it: false exactly where it gives 0
/// for invalid text ("", "1.5", "2147483648"), true for "0" and "-0".
bool IsIntText(std::u16string_view text) noexcept;

/// Whether text is a real as StrToFloatVal reads it: false exactly where it gives 0 for
/// invalid text ("", "12.5 ", "1,5"), true for "0", "." and "E5", and true for "1E400",
/// whose value is beyond the range but whose form is not.
bool IsRealText(std::u16string_view text);

/// Room for the longest text FloatToText writes ("-1.23456789012345E-308" is 22 units).
inline constexpr std::size_t kFloatTextMax = 32;

/// FloatToText into out; returns the number of code units written (no terminator).
std::size_t FloatToChars(double x, char16_t (&out)[kFloatTextMax]) noexcept;

}  // namespace support_detail
