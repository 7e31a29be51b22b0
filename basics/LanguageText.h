#pragma once
// Texts of the active language file (LanguageFilePath), section "String".
// Nothing is cached: every lookup reads the file.
#include <string>
#include <string_view>

/// The language file of a LANGUAGE index: "Tolvane_cn.ini", "Tolvane_en.ini",
/// "Tolvane_jp.ini", "Tolvane_tw.ini"; the English file for any other index.
std::wstring LanguageFileName(int languageIndex);

/// Full path of the language file to use: languageFolder (ending with a separator) plus
/// the file of the index, or plus "Tolvane_en.ini" when that file does not exist.
std::wstring ChooseLanguageFile(const std::wstring& languageFolder, int languageIndex);

/// The text of id: "Not found" when the file, the section or the key is missing, empty
/// for an empty value; each backslash-n pair becomes a line feed. At most 999 characters.
std::wstring LoadLangString(std::wstring_view id);

/// The raw value of "IDD<resourceId>_Title" (empty when missing or empty).
std::wstring DialogTitleText(int resourceId);
/// The raw value of "IDD<resourceId>_<controlId>" (empty when missing or empty); the
/// control id is written as a signed decimal number; backslash-n is kept as it is.
std::wstring DialogControlText(int resourceId, int controlId);
