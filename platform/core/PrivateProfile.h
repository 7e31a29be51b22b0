#pragma once
// INI files with the semantics of the Windows private-profile functions:
// section and key names match without regard to case and to surrounding blanks,
// the first matching section and key win, values are trimmed and lose one pair
// of enclosing quotes, a write creates the file and the section. Files are read
// as UTF-8, as UTF-16LE with a byte-order mark, or else in the legacy code page;
// a write keeps UTF-16LE files in UTF-16LE and writes UTF-8 otherwise.
// Safe to call from any thread; writes replace the file in one rename.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

/// Buffer the callers of the profile functions use: values hold at most 999 characters.
constexpr std::size_t kProfileBufferChars = 1000;

/// The value of the first matching key in the first matching section, or nullopt
/// when the file, the section or the key is missing. Not cut to any length.
std::optional<std::wstring> FindPrivateProfileValue(std::wstring_view section,
                                                    std::wstring_view key,
                                                    std::wstring_view filePath);

/// As GetPrivateProfileStringW: the value, or defaultValue (trailing blanks
/// removed) when missing; cut to capacity - 1 characters.
std::wstring GetPrivateProfileString(std::wstring_view section, std::wstring_view key,
                                     std::wstring_view defaultValue, std::wstring_view filePath,
                                     std::size_t capacity = kProfileBufferChars);

/// As GetPrivateProfileIntW: the leading decimal integer of the value (blanks and
/// a sign allowed; 0 when the text has none; clamped to the int range), or
/// defaultValue when the key is missing or its value empty.
int GetPrivateProfileInt(std::wstring_view section, std::wstring_view key, int defaultValue,
                         std::wstring_view filePath);

enum class ProfileFileAccess {
  Default,    ///< a new file gets the usual permissions (0666 less the umask)
  OwnerOnly,  ///< a new file is readable and writable by its owner only (0600)
};

/// As WritePrivateProfileStringW: replaces the value of the first matching key of
/// the first matching section, or adds the key at the end of the section, or
/// adds the section at the end of the file; creates the file (its folder must
/// exist). An existing file keeps its permissions. A value whose blanks or quotes
/// a read would strip is written in quotes; line breaks in it are written as the
/// two characters backslash and n, so a value never spills into a new line.
/// False when the file cannot be read or written, or when the section is empty or holds
/// ']' or a line break, or the key is empty, holds '=' or a line break, or starts
/// with '[' or ';'.
[[nodiscard]] bool WritePrivateProfileString(std::wstring_view section, std::wstring_view key,
                                             std::wstring_view value, std::wstring_view filePath,
                                             ProfileFileAccess access = ProfileFileAccess::Default);

}  // namespace plat
