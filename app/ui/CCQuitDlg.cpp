/*
 * Asks how to quit and holds the choice in answer_. Three handlers, one for each button, set
 * answer_ and then close with IDOK, so the result of the dialog cannot tell the choices apart and
 * GetAnswer must be read.
 */
#include "app/ui/CCQuitDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "basics/LanguageText.h"
#include "basics/ui/DialogControls.h"

namespace {

constexpr int kConfirmStatic = 1469;

QString Lang(const wchar_t* id) { return QString::fromStdWString(LoadLangString(id)); }

}  // namespace

CCQuitDlg::CCQuitDlg(plat::WindowBase* parent) : plat::Dialog(IDD, parent) {
  setWindowTitle(QStringLiteral("Quit?"));
  QLabel* text = AddStatic(this, kConfirmStatic, QStringLiteral("Static"));
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  QPushButton* save = AddButton(this, IDOK, QStringLiteral("确定"), true);
  QPushButton* discard = AddButton(this, kDiscardButton, QStringLiteral("取消"));
  QPushButton* stay = AddButton(this, IDCANCEL, QStringLiteral("取消"));
  const QSize buttonSize = DialogUnitsToPixels(this, 73, 30);
  for (QPushButton* button : {save, discard, stay}) button->setFixedSize(buttonSize);
  // OK and Cancel have virtual handlers; this button has none, so its click is mapped here.
  MapCommand(kDiscardButton, [this] {
    answer_ = kQuitDiscard;
    EndDialog(IDOK);
  });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(save);
  buttons->addWidget(discard);
  buttons->addWidget(stay);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text, 1);
  layout->addLayout(buttons);
  setFixedSize(DialogUnitsToPixels(this, 316, 107));
}

void CCQuitDlg::OnInitDialog() {
  // A dialog shown a second time must not start with the answer of the first.
  answer_ = kQuitStay;
  SetWindowText(Lang(L"ID_QUIT"));
  SetDlgItemText(kConfirmStatic, Lang(L"ID_QUIT_CONFIRM"));
  SetDlgItemText(IDOK, Lang(L"ID_QUIT_YES"));
  // Until here the discard and stay buttons carry the same text; this line and the next tell them
  // apart.
  SetDlgItemText(kDiscardButton, Lang(L"ID_QUIT_NO"));
  SetDlgItemText(IDCANCEL, Lang(L"ID_QUIT_CANCEL"));
}

void CCQuitDlg::OnOK() {
  answer_ = kQuitSave;
  EndDialog(IDOK);
}

// Every way out closes as with OK; the caller reads the answer, not the result.
void CCQuitDlg::OnCancel() {
  answer_ = kQuitStay;
  EndDialog(IDOK);
}
