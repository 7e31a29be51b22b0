#pragma once
// Narrow <-> wide text for DICOM values through a Windows code page number, on
// top of the platform's codecs. Code page 0 means the program's ANSI code page.
#include <string>
#include <string_view>

namespace zect::zd {

/// Bytes in the code page to wide text; undecodable bytes become U+FFFD.
std::wstring NarrowToWide(std::string_view text, int codePage);
/// Wide text to bytes in the code page; characters it lacks become '?'.
std::string WideToNarrow(std::wstring_view text, int codePage);

}  // namespace zect::zd
