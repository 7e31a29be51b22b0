#pragma once
// Message boxes whose buttons speak the program's language, as its dialogs do.
#include <string>

#include "platform/core/WinTypes.h"

/// plat::MessageBox with the Yes and No buttons named by the language file ("ID_BUTTON_YES",
/// "ID_BUTTON_NO"); a key the file lacks keeps the platform's text.
int LanguageMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption,
                       UINT type);
