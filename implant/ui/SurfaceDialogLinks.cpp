#include "implant/ui/SurfaceDialogLinks.h"

#include <QFileDialog>
#include <QPointer>

#include "implant/ui/CSTLRenameDlg.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowBase.h"

namespace {
const QString kStlFilter = QStringLiteral("STL Files (*.stl)");
}

SurfaceDialogLinks SurfaceDialogLinks::WithDefaults(SurfaceDialogLinks links,
                                                    plat::WindowBase* owner) {
  QPointer<QWidget> parent = owner ? owner->GetWidget() : nullptr;
  if (!links.chooseFile)
    links.chooseFile = [parent](bool save, const std::wstring& proposed) {
      const QString path =
          save ? QFileDialog::getSaveFileName(parent, QString(), QString::fromStdWString(proposed) +
                                                                     QStringLiteral(".stl"),
                                              kStlFilter)
               : QFileDialog::getOpenFileName(parent, QString(), QString(), kStlFilter);
      return path.toStdString();
    };
  if (!links.message)
    links.message = [owner](const std::wstring& text) {
      plat::MessageBox(owner ? owner->GetSafeHwnd() : 0, text, L"Tolvane", MB_OK);
    };
  if (!links.askName)
    links.askName = [owner]() -> std::optional<std::wstring> {
      CSTLRenameDlg dialog(owner);
      if (dialog.DoModal() != IDOK) return std::nullopt;
      return dialog.Name();
    };
  return links;
}
