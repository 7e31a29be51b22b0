#pragma once
// The trace sink standing in for OutputDebugStringW: each text goes to stderr
// and, once a log file is set, to the end of that file. Safe from any thread;
// lines of different threads never interleave.
#include <string_view>

namespace plat {

/// The environment variable that turns the start-up trace on: a file to which every trace line
/// is appended after the milliseconds since the process started and a tab.
inline constexpr const char* kStartupTraceVariable = "TOLVANE_STARTUP_TRACE";

/// Writes the text as one line (a line feed is added when it lacks one).
void OutputDebugStringW(std::wstring_view text);
/// The same for UTF-8 text.
void TraceUtf8(std::string_view text);

/// Appends later traces also to this file (UTF-8), created owner-readable
/// only when missing; an empty path stops that. False when it cannot be opened.
[[nodiscard]] bool SetTraceLogFile(std::wstring_view path);
/// Turns the copy to stderr on or off (on at start).
void SetTraceToStderr(bool enabled);

}  // namespace plat
