/*
 * Shows the saved view positions and passes saving, viewing and deleting on to the host, which
 * holds the records. Table row i stands for the host's record i, so the remembered row selection_
 * serves directly as the host index. Refilling or emptying the table sets selection_ back to -1,
 * which makes viewing and deleting do nothing until the next click. A new position gets its remark
 * from COperInfoDlg, and saving it closes the list.
 */
#include "measure/ui/COperListDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "basics/LanguageText.h"
#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"
#include "measure/ui/ReportList.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/ControlId.h"

COperInfoDlg::COperInfoDlg(plat::WindowBase* parent) : plat::Dialog(IDD, parent) {
  setWindowTitle(QStringLiteral("Remark"));
  edit_ = new QLineEdit(this);
  plat::SetControlId(edit_, kRemarkId);
  auto* layout = new QGridLayout(this);
  layout->addWidget(AddStatic(this, kRemarkLabelId, QStringLiteral("Remark:")), 0, 0);
  layout->addWidget(edit_, 0, 1, 1, 2);
  layout->addWidget(AddButton(this, IDOK, QStringLiteral("确定"), true), 1, 1);
  layout->addWidget(AddButton(this, IDCANCEL, QStringLiteral("取消")), 1, 2);
}

void COperInfoDlg::OnInitDialog() {
  ApplyDialogLanguage(this, IDD);
  // The default remark is preset and selected, so typing replaces it and a plain OK accepts it.
  edit_->setText(QString::fromStdWString(LoadLangString(L"ID_TEXT_IN_OPER_LIST_DEFAULT_REMARK")));
  edit_->setFocus();
  edit_->selectAll();
}

void COperInfoDlg::OnOK() {
  remark = edit_->text().toStdWString();
  EndDialog(IDOK);
}

COperListDlg::COperListDlg(plat::WindowBase* parent, ViewPositionHost& host)
    : plat::Dialog(IDD, parent), host_(host) {
  setWindowTitle(QStringLiteral("Saved view positions"));
  list_ = MakeReportList(this, kListId, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(AddButton(this, kSaveId, QStringLiteral("保存当前"), true));
  buttons->addWidget(AddButton(this, kViewId, QStringLiteral("查看")));
  buttons->addWidget(AddButton(this, kDeleteId, QStringLiteral("清除选项")));
  buttons->addWidget(AddButton(this, kDeleteAllId, QStringLiteral("全部清除")));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(buttons);
  resize(460, 300);

  connect(list_, &QTableWidget::cellClicked, this, [this] { OnClick(); });
  connect(list_, &QTableWidget::cellDoubleClicked, this, [this] {
    // The row has to be remembered first, since OnView restores whatever selection_ holds.
    OnClick();
    OnView();
  });
  MapCommand(kSaveId, [this] { OnSave(); });
  MapCommand(kViewId, [this] { OnView(); });
  MapCommand(kDeleteId, [this] { OnDelete(); });
  MapCommand(kDeleteAllId, [this] { OnDeleteAll(); });
}

void COperListDlg::OnInitDialog() {
  ApplyDialogLanguage(this, IDD);
  SetReportColumns(list_, {{L"ID_TEXT_IN_OPER_LIST_SN", 40}, {L"ID_TEXT_IN_OPER_LIST_REMARK", 360}});
  if (host_.HasCtPage()) RefreshList(host_.GetPositions());
}

void COperListDlg::RefreshList(const std::vector<SPosData>& positions) {
  list_->clearContents();
  list_->setRowCount(static_cast<int>(positions.size()));
  for (int i = 0; i < static_cast<int>(positions.size()); ++i) {
    // Shown numbers start at 1 while host indexes start at 0: record 0 reads "1".
    list_->setItem(i, 0, ReportCell(QString::asprintf("%d", i + 1)));
    list_->setItem(i, 1, ReportCell(QString::fromStdWString(plat::AnsiToWide(positions[i].Remark))));
  }
  // An index remembered from the old rows could now stand for another record.
  selection_ = -1;
}

void COperListDlg::OnClick() {
  // A click that leaves no row selected keeps the row clicked before.
  const int row = SelectedReportRow(list_);
  if (row >= 0) selection_ = row;
}

void COperListDlg::OnSave() {
  COperInfoDlg info(this);
  if (info.DoModal() != IDOK) return;
  SaveCurrentPosition(info.remark);
}

void COperListDlg::SaveCurrentPosition(const std::wstring& remark) {
  if (!host_.HasCtPage()) return;
  // The limit counts narrow bytes, so the remark is converted before it is cut, to at most
  // kRemarkBytes - 1 of them.
  const std::string narrow =
      plat::CutAnsiText(plat::WideToAnsi(remark), SPosData::kRemarkBytes - 1);
  host_.AppendPosition(host_.CurrentPosition(narrow));
  // Saving ends the list with IDCANCEL, so the dialog result does not tell that a position was
  // added.
  EndDialog(IDCANCEL);
}

void COperListDlg::OnView() {
  if (selection_ != -1 && host_.HasCtPage()) host_.RestorePosition(selection_);
}

void COperListDlg::OnDelete() {
  if (selection_ == -1 || !host_.HasCtPage()) return;
  host_.DeletePosition(selection_);
  // Read again from the host so that rows and record indexes match once more after the removal.
  RefreshList(host_.GetPositions());
}

void COperListDlg::OnDeleteAll() {
  if (!host_.HasCtPage()) return;
  host_.ClearPositions();
  list_->clearContents();
  list_->setRowCount(0);
  selection_ = -1;
}
