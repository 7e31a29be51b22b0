/*
 * Lets the user edit the name and remark of a measurement. The caller sets the public texts before
 * the dialog opens; OnInitDialog copies them into the edits and OnOK copies them back, so after a
 * cancel they still hold what the caller put in.
 */
#include "measure/ui/CMeasureInfoDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"
#include "platform/ui/ControlId.h"

namespace {
constexpr int kNameEdit = 1365;
constexpr int kRemarkEdit = 1393;
constexpr int kNameStatic = 1394;
constexpr int kRemarkStatic = 1395;

/// Line breaks (CR LF, or a lone LF or CR as Qt gives them) become one blank each.
std::wstring OneLine(std::wstring text) {
  // "a", CR LF, "b" becomes "a b" because the pair is skipped as one break; two LFs in a row give
  // two blanks.
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    out += (text[i] == L'\r' || text[i] == L'\n') ? L' ' : text[i];
  }
  return out;
}
}  // namespace

CMeasureInfoDlg::CMeasureInfoDlg(plat::WindowBase* parent) : plat::Dialog(IDD, parent) {
  setWindowTitle(QStringLiteral("Measurement"));
  QLabel* nameLabel = AddStatic(this, kNameStatic, QStringLiteral("Name:"));
  QLabel* remarkLabel = AddStatic(this, kRemarkStatic, QStringLiteral("Remark:"));
  nameEdit_ = new QLineEdit(this);
  plat::SetControlId(nameEdit_, kNameEdit);
  remarkEdit_ = new QPlainTextEdit(this);
  plat::SetControlId(remarkEdit_, kRemarkEdit);
  QPushButton* ok = AddButton(this, IDOK, QStringLiteral("确定"), true);
  QPushButton* cancel = AddButton(this, IDCANCEL, QStringLiteral("取消"));

  auto* layout = new QGridLayout(this);
  layout->addWidget(nameLabel, 0, 0);
  layout->addWidget(nameEdit_, 0, 1, 1, 2);
  layout->addWidget(remarkLabel, 1, 0, Qt::AlignTop);
  layout->addWidget(remarkEdit_, 1, 1, 1, 2);
  layout->addWidget(ok, 2, 1);
  layout->addWidget(cancel, 2, 2);
  setFixedSize(DialogUnitsToPixels(this, 220, 110));
}

void CMeasureInfoDlg::OnInitDialog() {
  ApplyDialogLanguage(this, IDD);
  nameEdit_->setText(QString::fromStdWString(name));
  remarkEdit_->setPlainText(QString::fromStdWString(remark));
  nameEdit_->setFocus();
  // With the whole name selected, typing replaces it at once.
  nameEdit_->selectAll();
}

// Only the remark needs flattening, as its edit takes several lines. An empty name is accepted.
void CMeasureInfoDlg::OnOK() {
  name = nameEdit_->text().toStdWString();
  remark = OneLine(remarkEdit_->toPlainText().toStdWString());
  EndDialog(IDOK);
}
