#pragma once
// Where the program lives, and path text helpers. Paths are wide text in memory
// with '/' separators and UTF-8 on the file system; names that are not UTF-8 keep
// their bytes.
#include <string>
#include <string_view>

namespace plat {

/// Full path of the running executable (from /proc/self/exe); empty when unknown.
std::wstring ExecutablePath();
/// The executable's folder with a trailing '/'; empty when unknown.
std::wstring ExecutableFolder();
/// The install root: the parent of the executable's folder ("/opt/t" for
/// "/opt/t/Bin/tolvane"), without a trailing '/'; empty when there is none.
std::wstring InstallRoot();
/// InstallRoot for a given executable path.
std::wstring InstallRootOf(std::wstring_view executablePath);

/// Joins two parts with exactly one '/' between them; an empty part adds nothing.
std::wstring JoinPath(std::wstring_view first, std::wstring_view second);
/// The path text the file system takes (UTF-8), and back. Bytes of a name that are not
/// valid UTF-8 survive the round trip (as the code points U+DC80 to U+DCFF).
std::string NativePath(std::wstring_view path);
std::wstring WidePath(std::string_view nativePath);

}  // namespace plat
