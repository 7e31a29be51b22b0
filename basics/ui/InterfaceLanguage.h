#pragma once
// The one choice of the interface's language, at start and at every switch.
#include <string>

/// Makes a LANGUAGE index (0 Simplified Chinese, 1 English, 2 Japanese, 3 Traditional Chinese)
/// the interface's: StudyInfo.LANGUAGE becomes the index as given, LanguageFilePath the file
/// of ChooseLanguageFile in languageFolder (English for an index outside 0..3), and Qt's own
/// texts take the language of that file (Qt's English when its translation is not installed).
void UseInterfaceLanguage(int languageIndex, const std::wstring& languageFolder);

/// Qt's name of the translation of the language in use ("zh_CN", "ja", "zh_TW"), whether or not
/// it is installed; empty for English (also when the language's file is missing) and before any
/// choice. UI thread.
std::string InterfaceQtLocale();
