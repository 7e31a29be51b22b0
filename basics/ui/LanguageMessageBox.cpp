/*
 * Looks up the Yes and No texts on each call and hands them, with the caller's text, caption and
 * type, to the platform's box.
 */
#include "basics/ui/LanguageMessageBox.h"

#include <QString>

#include <vector>

#include "basics/LanguageText.h"
#include "platform/ui/MessageBox.h"

namespace {

/// The language file's text of key; empty when the file lacks it.
std::wstring ButtonText(const wchar_t* key) {
  std::wstring text = LoadLangString(key);
  // Without this, a missing key would label the button "Not found"; empty leaves the platform's
  // own text.
  return text == L"Not found" ? std::wstring() : text;
}

}  // namespace

int LanguageMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption,
                       UINT type) {
  const std::vector<plat::MessageBoxButtonText> buttons = {
      {IDYES, ButtonText(L"ID_BUTTON_YES")}, {IDNO, ButtonText(L"ID_BUTTON_NO")}};
  return plat::MessageBox(owner, QString::fromStdWString(text), QString::fromStdWString(caption),
                          type, buttons);
}
