/*
 * Asks for a password in a masked field and keeps what was typed when OK is pressed. The caller
 * runs the dialog and then reads TypedText.
 */
#include "app/ui/CCPasswordDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "basics/ui/DialogLanguage.h"
#include "basics/ui/DialogControls.h"
#include "platform/ui/ControlId.h"

namespace {
constexpr int kPromptStatic = 1373;
constexpr int kPasswordEdit = 1354;
}  // namespace

CCPasswordDlg::CCPasswordDlg(plat::WindowBase* parent) : plat::Dialog(IDD, parent) {
  setWindowTitle(QStringLiteral("密码"));
  QLabel* prompt = AddStatic(this, kPromptStatic, QStringLiteral("请输入密码:"));
  prompt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edit_ = new QLineEdit(this);
  plat::SetControlId(edit_, kPasswordEdit);
  edit_->setEchoMode(QLineEdit::Password);
  QPushButton* ok = AddButton(this, IDOK, QStringLiteral("确定"), true);
  QPushButton* cancel = AddButton(this, IDCANCEL, QStringLiteral("取消"));

  auto* layout = new QGridLayout(this);
  layout->addWidget(prompt, 0, 0);
  layout->addWidget(edit_, 0, 1, 1, 2);
  layout->addWidget(ok, 1, 1);
  layout->addWidget(cancel, 1, 2);
  setFixedSize(DialogUnitsToPixels(this, 223, 62));
}

void CCPasswordDlg::OnInitDialog() {
  ApplyDialogLanguage(this, IDD);
  // Typing can start at once, without a click into the field.
  edit_->setFocus();
}

void CCPasswordDlg::OnOK() {
  // This is the only place that sets typedText_, so after Cancel it is still empty on a first run.
  typedText_ = edit_->text().toStdWString();
  EndDialog(IDOK);
}
