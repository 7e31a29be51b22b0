#pragma once
// Answers the next file box of a GUI test as a user does: goes to a folder, chooses a filter,
// clicks into the name box, types a name and presses Return; keeps what the box proposed and
// offered.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTest>

#include <filesystem>
#include <string>

#include "ModalAnswerer.h"

namespace plat::test {

struct FileBoxAnswerer {
  /// Types `typed` (UTF-8) into the first file box shown, in `folder`, with the name filter
  /// `nameFilter` chosen when one is given; a box shown again (it did not take the name, or the
  /// program showed it again) is cancelled. Set Qt::AA_DontUseNativeDialogs first.
  FileBoxAnswerer(const std::filesystem::path& folder, const std::string& typed,
                  const QString& nameFilter = {})
      : answerer([this, folder, typed, nameFilter](QWidget* modal) {
          auto* files = qobject_cast<QFileDialog*>(modal);
          if (!files) return false;
          auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
          if (answered || !name) {
            ++shownAgain;
            files->reject();
            return true;
          }
          answered = true;
          proposed = name->text();
          filters = files->nameFilters();
          files->setDirectory(QString::fromStdString(folder.string()));
          if (!nameFilter.isEmpty()) files->selectNameFilter(nameFilter);
          // Without the focus in the name box, this Qt's dialog takes the folder, not the name.
          QApplication::setActiveWindow(files);
          name->setFocus();
          name->clear();
          QTest::keyClicks(name, QString::fromStdString(typed));
          QTest::keyClick(name, Qt::Key_Return);
          return false;
        }) {}

  bool answered = false;
  QString proposed;     ///< the name the box showed
  QStringList filters;  ///< the box's name filters
  int shownAgain = 0;   ///< file boxes cancelled after the first
  ModalAnswerer answerer;
};

}  // namespace plat::test
