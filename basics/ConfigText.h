#pragma once
// Number <-> text rules of configuration values, independent of the process locale.
#include <string>
#include <string_view>

/// The leading decimal integer of the text (blanks, optional sign, digits); 0 when there
/// is none; clamped to the int range. "12abc" gives 12.
int ParseLeadingInt(std::wstring_view text);

/// The leading floating-point number of the text; 0 when there is none.
double ParseLeadingDouble(std::wstring_view text);

/// The value with six digits after the point, as "%f" writes it: 0.5 gives "0.500000".
std::wstring FormatFixed6(double value);

/// Replaces every backslash followed by 'n' with a line feed, scanning left to right.
std::wstring ExpandLineBreaks(std::wstring_view text);
