#include "basics/ui/InterfaceLanguage.h"

#include <QString>

#include "basics/AppGlobals.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "platform/ui/QtTranslation.h"

namespace {

/// Qt's name of the translation of a LANGUAGE index; empty for English and unknown indexes.
QString QtLocaleOf(int languageIndex) {
  switch (languageIndex) {
    case kLanguageChineseSimplified: return QStringLiteral("zh_CN");
    case kLanguageJapanese: return QStringLiteral("ja");
    case kLanguageChineseTraditional: return QStringLiteral("zh_TW");
    default: return QString();
  }
}

/// The translation of the language in use: a language whose file is missing shows the English
/// one, and Qt's texts follow the file, so a box never mixes English texts with translated
/// buttons.
QString QtLocaleInUse() {
  const bool ownFile = LanguageFilePath.ends_with(LanguageFileName(StudyInfo.LANGUAGE));
  return QtLocaleOf(ownFile ? StudyInfo.LANGUAGE : kLanguageEnglish);
}

}  // namespace

void UseInterfaceLanguage(int languageIndex, const std::wstring& languageFolder) {
  StudyInfo.LANGUAGE = languageIndex;
  LanguageFilePath = ChooseLanguageFile(languageFolder, languageIndex);
  plat::UseQtTranslation(QtLocaleInUse());
}

std::string InterfaceQtLocale() { return QtLocaleInUse().toStdString(); }
