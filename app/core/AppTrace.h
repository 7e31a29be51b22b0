#pragma once
// Trace lines of the shell (the debugger output of the original program).
#include <string_view>

/// Writes one trace line. Never pass a setting value: it may be a secret.
void AppTrace(std::wstring_view line);
