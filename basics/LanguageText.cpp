/*
 * Picks the language file and reads texts from it. ChooseLanguageFile turns a LANGUAGE index into
 * a path; the lookups read whichever file LanguageFilePath names at the time of the call. A
 * missing key gives a visible "Not found" in LoadLangString but an empty text in the dialog
 * lookups, so their callers can tell that there is nothing to set.
 */
#include "basics/LanguageText.h"

#include <filesystem>

#include "basics/AppGlobals.h"
#include "basics/ConfigText.h"
#include "platform/core/Paths.h"
#include "platform/core/PrivateProfile.h"

namespace {

constexpr wchar_t kSection[] = L"String";
// Indexed by the LANGUAGE value: the order must stay that of the kLanguage... constants, and
// kEnglish must point at the English file.
constexpr const wchar_t* kFileNames[] = {L"Tolvane_cn.ini", L"Tolvane_en.ini", L"Tolvane_jp.ini",
                                         L"Tolvane_tw.ini"};
constexpr int kEnglish = 1;

/// The raw value of a key, empty when it is missing.
std::wstring DialogText(const std::wstring& key) {
  return plat::GetPrivateProfileString(kSection, key, L"", LanguageFilePath,
                                       plat::kProfileBufferChars);
}

}  // namespace

std::wstring LanguageFileName(int languageIndex) {
  const bool known = languageIndex >= 0 && languageIndex < static_cast<int>(std::size(kFileNames));
  return kFileNames[known ? languageIndex : kEnglish];
}

std::wstring ChooseLanguageFile(const std::wstring& languageFolder, int languageIndex) {
  const std::wstring chosen = languageFolder + LanguageFileName(languageIndex);
  std::error_code ec;
  if (std::filesystem::exists(plat::NativePath(chosen), ec)) return chosen;
  // Returned without a check, so the path may name a file that does not exist.
  return languageFolder + kFileNames[kEnglish];
}

std::wstring LoadLangString(std::wstring_view id) {
  return ExpandLineBreaks(plat::GetPrivateProfileString(
      kSection, id, L"Not found", LanguageFilePath, plat::kProfileBufferChars));
}

std::wstring DialogTitleText(int resourceId) {
  return DialogText(L"IDD" + std::to_wstring(resourceId) + L"_Title");
}

std::wstring DialogControlText(int resourceId, int controlId) {
  return DialogText(L"IDD" + std::to_wstring(resourceId) + L"_" + std::to_wstring(controlId));
}
