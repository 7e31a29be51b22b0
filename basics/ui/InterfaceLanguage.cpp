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

QString& ChosenQtLocale() {
  static QString chosen;
  return chosen;
}

}  // namespace

void UseInterfaceLanguage(int languageIndex, const std::wstring& languageFolder) {
  StudyInfo.LANGUAGE = languageIndex;
  LanguageFilePath = ChooseLanguageFile(languageFolder, languageIndex);
  // A language whose file is missing shows the English one: Qt's texts follow the file, so a
  // box never mixes English texts with translated buttons.
  const bool ownFile = LanguageFilePath == languageFolder + LanguageFileName(languageIndex);
  ChosenQtLocale() = QtLocaleOf(ownFile ? languageIndex : kLanguageEnglish);
  plat::UseQtTranslation(ChosenQtLocale());
}

std::string InterfaceQtLocale() { return ChosenQtLocale().toStdString(); }
