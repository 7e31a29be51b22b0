#include "basics/ui/FileDialogs.h"

#include <QFileDialog>
#include <QStringList>

namespace {

/// Runs a file dialog in `mode` for files of `fileMode`: the chosen path, nullopt when cancelled.
std::optional<std::wstring> Ask(QWidget* parent, QFileDialog::AcceptMode mode,
                                QFileDialog::FileMode fileMode, const std::wstring& filter,
                                const std::wstring& extension, const std::wstring& proposedName) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(fileMode);
  dialog.setNameFilter(QtFileFilter(filter));
  QString suffix = QString::fromStdWString(extension);
  if (suffix.startsWith('.')) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  if (!proposedName.empty()) dialog.selectFile(QString::fromStdWString(proposedName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdWString();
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
  return Ask(parent, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, filter, defaultExtension,
             proposedName);
}

std::optional<std::wstring> AskSaveFile(QWidget* parent, const std::wstring& filter,
                                        const std::wstring& defaultExtension,
                                        const std::wstring& proposedName) {
  return Ask(parent, QFileDialog::AcceptSave, QFileDialog::AnyFile, filter, defaultExtension,
             proposedName);
}
