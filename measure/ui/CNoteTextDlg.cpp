/*
 * Prompts for one line of text; the typed text reaches the public member text only when OnOK runs,
 * so a caller must check the result of DoModal before using it.
 */
#include "measure/ui/CNoteTextDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"
#include "platform/ui/ControlId.h"

namespace {
constexpr int kLabelStatic = 1421;
constexpr int kTextEdit = 1365;
}  // namespace

CNoteTextDlg::CNoteTextDlg(plat::WindowBase* parent) : plat::Dialog(IDD, parent) {
  setWindowTitle(QStringLiteral("Text"));
  QLabel* label = AddStatic(this, kLabelStatic, QStringLiteral("Text Annotation"));
  edit_ = new QLineEdit(this);
  plat::SetControlId(edit_, kTextEdit);
  QPushButton* ok = AddButton(this, IDOK, QStringLiteral("确定"), true);
  QPushButton* cancel = AddButton(this, IDCANCEL, QStringLiteral("取消"));
  auto* layout = new QGridLayout(this);
  layout->addWidget(label, 0, 0, 1, 3);
  layout->addWidget(edit_, 1, 0, 1, 3);
  layout->addWidget(ok, 2, 1);
  layout->addWidget(cancel, 2, 2);
  // The size is given in dialog units, so it follows the dialog's font instead of being a fixed
  // pixel count.
  setFixedSize(DialogUnitsToPixels(this, 200, 70));
}

void CNoteTextDlg::OnInitDialog() {
  ApplyDialogLanguage(this, IDD);
  edit_->setFocus();
}

void CNoteTextDlg::OnOK() {
  // Copied before EndDialog, because the caller reads text as soon as the modal run returns.
  text = edit_->text().toStdWString();
  EndDialog(IDOK);
}
