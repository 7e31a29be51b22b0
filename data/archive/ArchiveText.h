#pragma once
// Text conversions the archive needs: UTF-8 for file names, GBK for record texts and SQL keys.
#include <string>

/// Wide text as UTF-8 (file names).
std::string WideToUtf8(const std::wstring& text);
/// Wide text in the legacy code page GBK; characters GBK lacks become '?'.
std::string WideToGbk(const std::wstring& text);
/// UTF-8 back to wide text; invalid sequences become U+FFFD.
std::wstring Utf8ToWide(const std::string& text);
