/*
 * Asks for a name in one line edit: OK closes the dialog only when there is text, and the caller
 * then reads it through Name.
 */
#include "implant/ui/CSTLRenameDlg.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "basics/ui/DialogControls.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/MessageBox.h"

CSTLRenameDlg::CSTLRenameDlg(plat::WindowBase* parent,
                             std::function<void(const std::wstring&)> message)
    : plat::Dialog(IDD, parent), message_(std::move(message)) {
  setWindowTitle(QStringLiteral("Rename"));
  auto* layout = new QVBoxLayout(this);
  name_ = new QLineEdit(this);
  plat::SetControlId(name_, kNameId);
  layout->addWidget(name_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(AddButton(this, IDOK, QStringLiteral("OK"), true));
  buttons->addWidget(AddButton(this, IDCANCEL, QStringLiteral("Cancel")));
  layout->addLayout(buttons);
}

std::wstring CSTLRenameDlg::Name() const { return name_->text().toStdWString(); }

// Only the length counts, so a single space passes. Returning without EndDialog keeps the dialog
// open for another try.
void CSTLRenameDlg::OnOK() {
  if (name_->text().isEmpty()) {
    const std::wstring text = L"The name cannot be empty!";
    // A callback given to the constructor takes the place of the message box.
    if (message_)
      message_(text);
    else
      plat::MessageBox(GetSafeHwnd(), text, L"Tolvane", MB_OK);
    return;
  }
  EndDialog(IDOK);
}
