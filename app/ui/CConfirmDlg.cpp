/*
 * Shows a caller's question with OK and Cancel. The constructor stores the question and builds the
 * controls with a placeholder; OnInitDialog puts the stored question in.
 */
#include "app/ui/CConfirmDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "basics/ui/DialogLanguage.h"
#include "basics/ui/DialogControls.h"

namespace {
constexpr int kQuestionStatic = 1402;
}

// Takes the question by value and moves it, so the dialog keeps its own copy while it runs.
CConfirmDlg::CConfirmDlg(std::wstring question, plat::WindowBase* parent)
    : plat::Dialog(IDD, parent), question_(std::move(question)) {
  setWindowTitle(QStringLiteral("Dialog"));
  QLabel* text = AddStatic(this, kQuestionStatic, QStringLiteral("Question?"));
  text->setWordWrap(true);
  text->setMinimumSize(DialogUnitsToPixels(this, 151, 27));
  QPushButton* ok = AddButton(this, IDOK, QStringLiteral("确定"), true);
  QPushButton* cancel = AddButton(this, IDCANCEL, QStringLiteral("取消"));

  auto* layout = new QGridLayout(this);
  layout->addWidget(text, 0, 0, 1, 3);
  layout->addWidget(ok, 1, 1);
  layout->addWidget(cancel, 1, 2);
  // The empty first column takes the spare width and pushes both buttons to the right.
  layout->setColumnStretch(0, 1);
  setFixedSize(DialogUnitsToPixels(this, 200, 82));
}

void CConfirmDlg::OnInitDialog() {
  ApplyDialogLanguage(this, IDD);
  SetDlgItemText(kQuestionStatic, QString::fromStdWString(question_));
}
