#pragma once
// Trace lines of the data layer (the debugger-output texts of the reader).
#include <string>

namespace zect::zd {

/// Writes one trace line to standard error (UTF-8).
void TraceDataText(const std::wstring& text);

}  // namespace zect::zd
