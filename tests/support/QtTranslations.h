#pragma once
// Whether Qt's own translations of the interface languages are installed (Debian's
// qttranslations5-l10n): tests of Qt's translated texts skip without them.
#include <QFile>
#include <QLibraryInfo>
#include <QString>

namespace testsupport {

inline bool QtTranslationsInstalled() {
  const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
  for (const char* name : {"qtbase_zh_CN.qm", "qtbase_ja.qm", "qtbase_zh_TW.qm"})
    if (!QFile::exists(folder + QLatin1Char('/') + QLatin1String(name))) return false;
  return true;
}

constexpr char kNoQtTranslations[] =
    "Qt's translations (qtbase_zh_CN.qm, qtbase_ja.qm, qtbase_zh_TW.qm) are not installed";

}  // namespace testsupport
