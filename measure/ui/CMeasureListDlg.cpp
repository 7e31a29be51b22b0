#include "measure/ui/CMeasureListDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"
#include "measure/MeasureToolManager.h"
#include "measure/ui/ReportList.h"
#include "platform/core/TextCodec.h"
#include "widgets/vtkZeMeasurementFields.h"

namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

/// "%.2f" without the locale machinery of QString::number (a refill formats every row);
/// empty when the value does not fit.
std::string_view FixedTwo(double value, char (&text)[64]) {
  const std::to_chars_result end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  if (end.ec != std::errc()) return {};
  return std::string_view(text, static_cast<std::size_t>(end.ptr - text));
}

/// A cell's narrow text (legacy code page). Plain ASCII reads the same in every code page: it
/// is compared with the cell as it stands and made into a QString only when it differs (after
/// an undo every row shows another measurement, at the next refill the same one again).
void SetNarrowCell(QTableWidget* list, int row, int column, std::string_view text) {
  if (!IsAscii(text)) {
    SetReportCell(list, row, column,
                  QString::fromStdWString(plat::AnsiToWide(std::string(text))));
    return;
  }
  const QLatin1String latin(text.data(), static_cast<int>(text.size()));
  QTableWidgetItem* item = list->item(row, column);
  if (item && item->text() == latin) return;
  SetReportCell(list, row, column, QString(latin));
}

}  // namespace

CMeasureListDlg::CMeasureListDlg(plat::WindowBase* parent, const MeasureToolManager& manager,
                                 MeasureListHost& host)
    : plat::Dialog(IDD, parent), manager_(manager), host_(host) {
  setWindowTitle(QStringLiteral("Measurement list"));
  list_ = MakeReportList(this, kListId, 5);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(AddButton(this, IDOK, QStringLiteral("确定"), true));
  buttons->addWidget(AddButton(this, IDCANCEL, QStringLiteral("取消")));
  buttons->addWidget(AddButton(this, kDeleteId, QStringLiteral("清除")));
  buttons->addWidget(AddButton(this, kDeleteAllId, QStringLiteral("全部清除")));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(buttons);

  connect(list_, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int) { host_.ShowMeasurement(NodeOfRow(row)); });
  MapCommand(kDeleteId, [this] { OnDeleteSelected(); });
  MapCommand(kDeleteAllId, [this] { OnDeleteAll(); });
}

void CMeasureListDlg::OnInitDialog() {
  ApplyDialogLanguage(this, IDD);
  SetReportColumns(list_, {{L"ID_TEXT_IN_MEA_LIST_SN", 40},
                           {L"ID_TEXT_IN_MEA_LIST_NAME", 60},
                           {L"ID_TEXT_IN_MEA_LIST_VALUE", 80},
                           {L"ID_TEXT_IN_MEA_LIST_TYPE", 80},
                           {L"ID_TEXT_IN_MEA_LIST_REMARK", 140}});
  RefreshList();
}

void CMeasureListDlg::RefreshList() {
  const std::deque<MeasurementNode>& nodes = manager_.Active();
  list_->setUpdatesEnabled(false);
  // The rows keep their cells and take the new texts: a refill after every change of the list
  // makes no new cells. The selection goes, as with a new list.
  list_->clearSelection();
  list_->setCurrentItem(nullptr);
  list_->setRowCount(static_cast<int>(nodes.size()));
  // The view hears of the new texts once, not cell by cell.
  QAbstractItemModel* model = list_->model();
  const bool blocked = model->blockSignals(true);
  int row = 0;
  for (const MeasurementNode& node : nodes) {
    const vtkZeMeasurementFields* fields = node.widget ? MeasurementFieldsOf(node.widget) : nullptr;
    // A row keeps its number ("%d") for good.
    if (!list_->item(row, 0)) SetReportCell(list_, row, 0, QString::number(row + 1));
    if (fields) {
      const double value = MeasureToolManager::GetValue(node.widget, *fields);
      char digits[64];
      const std::string_view fixed = FixedTwo(value, digits);
      SetNarrowCell(list_, row, 1, fields->GetName());
      if (fixed.empty())
        SetReportCell(list_, row, 2, QString::asprintf("%.2f", value));
      else
        SetNarrowCell(list_, row, 2, fixed);
      SetNarrowCell(list_, row, 3, fields->GetType());
      SetNarrowCell(list_, row, 4, fields->GetRemark());
    } else {
      for (int column = 1; column < 5; ++column) delete list_->takeItem(row, column);
    }
    ++row;
  }
  model->blockSignals(blocked);
  if (row > 0) emit model->dataChanged(model->index(0, 0), model->index(row - 1, 4));
  list_->setUpdatesEnabled(true);
}

int CMeasureListDlg::SelectedRow() const { return SelectedReportRow(list_); }

const MeasurementNode* CMeasureListDlg::NodeOfRow(int row) const {
  const std::deque<MeasurementNode>& nodes = manager_.Active();
  const size_t at = row < 0 ? 0 : static_cast<size_t>(row);
  return at < nodes.size() ? &nodes[at] : nullptr;
}

void CMeasureListDlg::OnOK() {
  host_.ShowMeasurement(NodeOfRow(SelectedRow()));
  Close();
}

void CMeasureListDlg::OnCancel() { Close(); }

void CMeasureListDlg::OnDeleteSelected() {
  const int row = SelectedRow();
  if (row < 0) return;
  host_.DeleteMeasurementAt(row);
  // The manager reports the deletion, which refills the list; this one covers a host that
  // does not.
  RefreshList();
}

void CMeasureListDlg::OnDeleteAll() {
  host_.InitializeMeasurements();
  RefreshList();
}

void CMeasureListDlg::Close() {
  host_.MeasureListClosed();
  EndDialog(IDCANCEL);
  deleteLater();
}
