#include "basics/ui/FileDialogs.h"

#include <QFileDialog>
#include <QStringList>

namespace {

std::optional<std::wstring> Run(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdWString();
}

void Prepare(QFileDialog& dialog, const std::wstring& filter, const std::wstring& extension,
             const std::wstring& proposedName) {
  dialog.setNameFilter(QtFileFilter(filter));
  QString suffix = QString::fromStdWString(extension);
  if (suffix.startsWith('.')) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  if (!proposedName.empty()) dialog.selectFile(QString::fromStdWString(proposedName));
}

}  // namespace

QString QtFileFilter(const std::wstring& filter) {
  const QStringList parts = QString::fromStdWString(filter).split('|', Qt::SkipEmptyParts);
  QStringList names;
  // Name and pattern alternate; the name already shows the pattern.
  for (int i = 0; i < parts.size(); i += 2) names << parts[i];
  return names.join(QStringLiteral(";;"));
}

std::optional<std::wstring> AskOpenFile(QWidget* parent, const std::wstring& filter,
                                        const std::wstring& defaultExtension,
                                        const std::wstring& proposedName) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  Prepare(dialog, filter, defaultExtension, proposedName);
  return Run(dialog);
}

std::optional<std::wstring> AskSaveFile(QWidget* parent, const std::wstring& filter,
                                        const std::wstring& defaultExtension,
                                        const std::wstring& proposedName) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  Prepare(dialog, filter, defaultExtension, proposedName);
  return Run(dialog);
}
