#include "basics/ui/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "basics/LanguageText.h"
#include "basics/SaveFileName.h"
#include "basics/ui/LanguageMessageBox.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowBase.h"

namespace {

/// A file dialog in `mode` for files of `fileMode`, showing proposedName.
void SetUp(QFileDialog& dialog, QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode,
           const std::wstring& filter, const std::wstring& proposedName) {
  dialog.setAcceptMode(mode);
  dialog.setFileMode(fileMode);
  dialog.setNameFilter(QtFileFilter(filter));
  if (!proposedName.empty()) dialog.selectFile(QString::fromStdWString(proposedName));
}

/// Runs the dialog: the chosen path, nullopt when cancelled.
std::optional<std::wstring> Run(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdWString();
}

/// "jaw.stl already exists. Do you want to replace it?" over parent, in the interface's language.
bool AskToReplace(QWidget* parent, const std::wstring& path) {
  const auto* window = dynamic_cast<const plat::WindowBase*>(parent);
  const QString text = QString::fromStdWString(LoadLangString(L"ID_MSG_FILE_REPLACE"))
                           .arg(QFileInfo(QString::fromStdWString(path)).fileName());
  return LanguageMessageBox(window ? window->GetSafeHwnd() : 0, text.toStdWString(), {},
                            MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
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
  SetUp(dialog, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, filter, proposedName);
  QString suffix = QString::fromStdWString(defaultExtension);
  if (suffix.startsWith('.')) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  return Run(dialog);
}

std::optional<std::wstring> AskSaveFile(QWidget* parent, const std::wstring& filter,
                                        const std::wstring& defaultExtension,
                                        const std::wstring& proposedName) {
  // No default suffix for the box: it would confirm a name it then changes (a desktop's box) or
  // miss one in a folder named with a dot (Qt's). The extension is added here.
  std::wstring proposed = proposedName;
  QString nameFilter;
  for (;;) {
    QFileDialog dialog(parent);
    SetUp(dialog, QFileDialog::AcceptSave, QFileDialog::AnyFile, filter, proposed);
    if (!nameFilter.isEmpty()) dialog.selectNameFilter(nameFilter);
    const std::optional<std::wstring> confirmed = Run(dialog);
    if (!confirmed) return std::nullopt;
    nameFilter = dialog.selectedNameFilter();
    const std::optional<std::wstring> path = SavedFilePath(
        *confirmed, nameFilter.toStdWString(), defaultExtension,
        [parent](const std::wstring& existing) { return AskToReplace(parent, existing); });
    if (path) return path;
    // Not replaced: back to the box with the name as typed, as Windows' box does.
    proposed = *confirmed;
  }
}
