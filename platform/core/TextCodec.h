#pragma once
// Text conversions. In memory text is std::wstring (UTF-32 on Linux); records
// hold UTF-16LE; file names are UTF-8; narrow text in records and SQL uses one
// legacy code page (default 936, GBK); DICOM files name their own character set.
// Undecodable input becomes U+FFFD; characters a target set lacks become '?'.
#include <optional>
#include <string>
#include <string_view>

namespace plat {

/// UTF-32 to UTF-16 with surrogate pairs for characters beyond U+FFFF.
std::u16string WideToUtf16(std::wstring_view text);
/// UTF-16 to UTF-32; an unpaired surrogate becomes U+FFFD.
std::wstring Utf16ToWide(std::u16string_view text);

/// UTF-16LE bytes (no byte-order mark), as records store text.
std::string EncodeUtf16LE(std::wstring_view text);
/// Text from UTF-16LE bytes; a trailing odd byte is ignored.
std::wstring DecodeUtf16LE(std::string_view bytes);

std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

/// Decodes bytes of the character set that iconv knows as iconvName ("GBK",
/// "ISO-8859-1", "ISO-2022-JP", ...); nullopt when iconv does not know it.
std::optional<std::wstring> ConvertFromCodePage(std::string_view bytes, const char* iconvName);
/// Encodes text into that character set; nullopt when iconv does not know it.
std::optional<std::string> ConvertToCodePage(std::wstring_view text, const char* iconvName);

/// iconv's name of a Windows code page number: "CP936" for 936, "UTF-8" for 65001.
std::string CodePageIconvName(unsigned codePage);
/// Chooses the legacy ("ANSI") code page; false, keeping the old one, when
/// iconv cannot convert it.
[[nodiscard]] bool SetAnsiCodePage(unsigned codePage);
unsigned AnsiCodePage();  ///< 936 unless changed
std::string WideToAnsi(std::wstring_view text);
std::wstring AnsiToWide(std::string_view bytes);
/// The longest start of legacy code-page text that fits maxBytes without splitting a
/// character; text that does not decode is cut at maxBytes.
std::string CutAnsiText(std::string_view text, size_t maxBytes);

}  // namespace plat
