#pragma once
// The report-style list of the list dialogs: full-row single selection, grid lines, left
// headers from language keys with fixed widths, cells the user cannot edit.
#include <initializer_list>

class QString;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

struct ReportColumn {
  const wchar_t* key;  ///< language key of the header
  int width;           ///< pixels
};

QTableWidget* MakeReportList(QWidget* parent, int controlId, int columnCount);
/// Header texts and widths (when the dialog opens: the language may have changed).
void SetReportColumns(QTableWidget* list, std::initializer_list<ReportColumn> columns);
QTableWidgetItem* ReportCell(const QString& text);
/// The text of a cell, made when missing (an unchanged text changes nothing).
void SetReportCell(QTableWidget* list, int row, int column, const QString& text);
/// The first selected row; -1 when none.
int SelectedReportRow(const QTableWidget* list);
