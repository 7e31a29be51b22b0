/*
 * Builds and fills the tables of the list dialogs: MakeReportList fixes the column count,
 * SetReportColumns labels and sizes those columns, and ReportCell makes the cells that
 * SetReportCell puts where none exists yet.
 */
#include "measure/ui/ReportList.h"

#include <QHeaderView>
#include <QTableWidget>

#include "basics/LanguageText.h"
#include "platform/ui/ControlId.h"

QTableWidget* MakeReportList(QWidget* parent, int controlId, int columnCount) {
  auto* list = new QTableWidget(0, columnCount, parent);
  plat::SetControlId(list, controlId);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setShowGrid(true);
  list->verticalHeader()->hide();
  list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  list->horizontalHeader()->setStretchLastSection(false);
  return list;
}

void SetReportColumns(QTableWidget* list, std::initializer_list<ReportColumn> columns) {
  QStringList headers;
  int i = 0;
  // Widths and headers go by position, so the entries must come in column order and match the
  // count given to MakeReportList.
  for (const ReportColumn& column : columns) {
    headers << QString::fromStdWString(LoadLangString(column.key));
    list->setColumnWidth(i++, column.width);
  }
  list->setHorizontalHeaderLabels(headers);
}

QTableWidgetItem* ReportCell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  // Leaving out Qt::ItemIsEditable is what keeps the user from editing the cell.
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

void SetReportCell(QTableWidget* list, int row, int column, const QString& text) {
  // An existing item is reused; a new one passes into the table's ownership through setItem.
  if (QTableWidgetItem* item = list->item(row, column))
    item->setText(text);
  else
    list->setItem(row, column, ReportCell(text));
}

int SelectedReportRow(const QTableWidget* list) {
  const QList<QTableWidgetSelectionRange> ranges = list->selectedRanges();
  return ranges.isEmpty() ? -1 : ranges.first().topRow();
}
