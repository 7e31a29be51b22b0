#include "platform/ui/QtTranslation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QString>
#include <QTranslator>

#include <memory>

namespace plat {

namespace {

// The translation in use, one for the process as Qt's texts are. The application owns it, so
// it ends with the application (and this pointer with it).
QPointer<QTranslator>& InstalledTranslation() {
  static QPointer<QTranslator> installed;
  return installed;
}

}  // namespace

bool UseQtTranslation(const QString& locale) {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return false;
  QPointer<QTranslator>& installed = InstalledTranslation();
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed.data();
  }
  if (locale.isEmpty()) return false;
  // The exact file: QTranslator's own search would take "qtbase_zh" or "qtbase" for a missing
  // "qtbase_zh_TW".
  const QString file = QLibraryInfo::location(QLibraryInfo::TranslationsPath) +
                       QStringLiteral("/qtbase_") + locale + QStringLiteral(".qm");
  auto translation = std::make_unique<QTranslator>();
  if (!QFileInfo(file).isFile() || !translation->load(file) ||
      !QCoreApplication::installTranslator(translation.get()))
    return false;
  translation->setParent(application);
  installed = translation.release();
  return true;
}

}  // namespace plat
