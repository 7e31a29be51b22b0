#pragma once
// A host control that owns one read-only grid and gives the implant dialogs a small, fixed way
// to use it: creation with size and look, texts, colours, sizes, the focus cell, and the grid's
// clicks passed on to the dialog as WM_NOTIFY. Row 0 is the fixed header row; a header click
// sorts the data rows (1 to the data row count of SetRows) by that column's texts.
#include <memory>
#include <vector>

#include "platform/ui/Window.h"

class QRect;
class QTableWidget;
class QTableWidgetItem;

constexpr UINT WM_NOTIFY = 0x004E;
constexpr int NM_CLICK = -2;
constexpr int NM_DBLCLK = -3;

/// What WM_NOTIFY's lParam points to, valid for the call.
struct NMHDR {
  HWND hwndFrom = 0;
  UINT idFrom = 0;
  int code = 0;
};

namespace zect::zdg {

class DataGridTable;

class CZeDataGrid : public plat::Window {
 public:
  static constexpr int kHostControlId = 0xFFFF;

  COLORREF GridBkColor = 0xF1F1F1;
  COLORREF FixedBkColor = 0xA0A0A0;
  COLORREF FixedTextColor = 0x404040;
  COLORREF CellBkColor = 0xFFFFFF;
  COLORREF CellTextColor = 0x808080;
  COLORREF SelBkColor = 0xF1F1F1;
  COLORREF SelTextColor = 0x808080;
  COLORREF TipBkColor = 0x808080;
  COLORREF TipTextColor = 0xE0E0E0;

  /// frameBitmapId: 0 for no frame (the only kind the dialogs use).
  explicit CZeDataGrid(int frameBitmapId = 0);
  ~CZeDataGrid() override;

  /// The host window inside parent at rect (parent's client coordinates), control id 0xFFFF.
  bool Create(const QRect& rect, plat::WindowBase* parent);
  /// The grid filling the host; the format's horizontal part (0 left, 1 centre, 2 right) and
  /// ellipsis are honoured. False without a host or when a grid exists.
  bool CreateGrid(int controlId, int cellWidth, int cellHeight, int rows, int columns,
                  int fixedRows, int fixedColumns, UINT format);

  /// dataRows becomes the last row a header click sorts; then the grid gets `rows` rows.
  void SetRows(int rows, int dataRows);
  int GetRowCount() const;  ///< -1 without a grid
  void SetRowHeight(int row, int height);
  void SetColumnWidth(int column, int width);
  void SetItemText(int row, int column, const std::wstring& text);
  /// The cell's text cut to bufferLength - 1 characters; empty without a grid.
  std::wstring GetItemText(int row, int column, int bufferLength = 260) const;
  /// A number kept with the cell; it moves with its row when rows are sorted. 0 by default.
  void SetItemData(int row, int column, LPARAM data);
  LPARAM GetItemData(int row, int column) const;
  void SetItemColors(int row, int column, COLORREF background, COLORREF text);
  void SetCellColors(COLORREF background, COLORREF text);
  void SetSelectionColors(COLORREF background, COLORREF text);
  void SelectRow(int row);
  void SetFocusCell(int row, int column);
  /// (-1, -1) without a grid or before any focus.
  void GetFocusCell(int& row, int& column) const;
  void Refresh();

  /// The grid widget (tests click it); null before CreateGrid.
  QTableWidget* GetGridWidget() const;
  /// The data row count of the last SetRows.
  int SortLastRow() const { return sortLastRow_; }

  /// Header click on column: sorts rows 1..SortLastRow() by text, ascending first, reversed
  /// on the next click of the same column; empty texts first.
  void SortByColumn(int column);

 private:
  friend class DataGridTable;
  QTableWidgetItem* Cell(int row, int column) const;
  void Notify(int code);
  void ApplyPalette();

  int frameBitmapId_;
  int gridControlId_ = 0;
  int sortLastRow_ = 0;
  int sortColumn_ = -1;
  bool sortAscending_ = true;
  int focusRow_ = -1, focusColumn_ = -1;
  int alignment_ = 0;
  DataGridTable* grid_ = nullptr;  // owned by its Qt parent, this host
};

}  // namespace zect::zdg
