/*
 * Puts the texts of the active language on a dialog and its direct children. Call it once the
 * controls exist and carry their ids; where the language file has no text, the present one stays.
 */
#include "basics/ui/DialogLanguage.h"

#include <QString>
#include <QWidget>

#include "basics/LanguageText.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/ControlText.h"

void ApplyDialogLanguage(QWidget* dialog, int resourceId) {
  if (!dialog) return;
  const std::wstring title = DialogTitleText(resourceId);
  if (!title.empty()) dialog->setWindowTitle(QString::fromStdWString(title));
  // children() keeps creation order, which is the dialog's window order.
  for (QObject* object : dialog->children()) {
    auto* child = qobject_cast<QWidget*>(object);
    // Children that are not widgets, such as layouts, are passed over too.
    if (!child || child->isWindow()) continue;
    const std::wstring text = DialogControlText(resourceId, plat::ControlId(child));
    if (!text.empty()) plat::SetControlText(child, QString::fromStdWString(text));
  }
}
