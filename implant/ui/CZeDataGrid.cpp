/*
 * Wraps a Qt table in a host window whose rows count from the header: row 0 is the header and row
 * r is Qt's row r - 1. Create must come before CreateGrid, which makes the inner table; until then
 * the setters leave the cells alone. Clicks and key moves in the table first update the host's
 * focus cell and then go through Notify to the parent dialog, which can read GetFocusCell while
 * handling the message. Texts, numbers and colours live in the table's items, so sorting moves
 * them together.
 */
#include "implant/ui/CZeDataGrid.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableWidget>
#include <QToolTip>

#include <algorithm>
#include <numeric>

#include "platform/core/MessageBus.h"
#include "platform/ui/CXColourPicker.h"
#include "platform/ui/ControlId.h"

namespace zect::zdg {

namespace {

// These bits have the values of the Win32 DrawText flags for centre, right and end ellipsis.
constexpr UINT kFormatCentre = 0x1;
constexpr UINT kFormatRight = 0x2;
constexpr UINT kFormatEndEllipsis = 0x8000;
constexpr int kOwnColours = Qt::UserRole + 1;
// Roles from Qt::UserRole upwards are free for applications, so the number does not disturb the
// cell's text or colours.
constexpr int kItemData = Qt::UserRole + 2;

}  // namespace

/// The grid control: cells that cannot be edited, whole-row single selection, title tips for
/// texts that do not fit, and clicks outside every cell reported as well.
class DataGridTable : public QTableWidget {
 public:
  DataGridTable(CZeDataGrid& host) : QTableWidget(&host), host_(host) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    // Fixed sections cannot be dragged by the user; sizes change only through the host's methods.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { host_.SortByColumn(column); });
    // The focus cell is the current cell however it moves (click, arrow keys, Page Up/Down):
    // the dialogs act on the focus cell's row, which must be the highlighted one.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
      // Qt's row 0 is the host's row 1, and Qt's -1 for no current cell stays -1 instead of
      // becoming the header row 0.
      host_.focusRow_ = row < 0 ? -1 : row + 1;
      host_.focusColumn_ = row < 0 ? -1 : column;
      // A key move tells the dialog as a click does, so that its preview and buttons follow.
      if (keyMoving_) host_.Notify(NM_CLICK);
    });
    // Sets the focus again although currentCellChanged does so too: a click on the cell that is
    // already current raises no such signal, for example after a click outside the cells has reset
    // the focus to -1.
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int column) {
      host_.focusRow_ = row + 1;
      host_.focusColumn_ = column;
      host_.Notify(NM_CLICK);
    });
    // The first click of the pair has already sent its own NM_CLICK.
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
      host_.focusRow_ = row + 1;
      host_.focusColumn_ = column;
      host_.Notify(NM_DBLCLK);
    });
  }

 protected:
  // Qt raises currentCellChanged inside the base call, so the flag marks just the moves made by
  // this key. Mouse clicks leave it false and notify once, through cellClicked. A key that does
  // not move the current cell sends nothing.
  void keyPressEvent(QKeyEvent* event) override {
    keyMoving_ = true;
    QTableWidget::keyPressEvent(event);
    keyMoving_ = false;
  }

  void mousePressEvent(QMouseEvent* event) override {
    QTableWidget::mousePressEvent(event);
    // Clicks on a cell are left to cellClicked; the rest of this method handles the empty area
    // only.
    if (indexAt(event->pos()).isValid()) return;
    clearSelection();
    // The focus is cleared before the notification, so a dialog that asks for it in its handler
    // gets (-1, -1).
    host_.focusRow_ = host_.focusColumn_ = -1;
    host_.Notify(NM_CLICK);
  }

  // Shows a tip only when the text, plus 6 pixels of margin, is wider than the cell: in a cell of
  // 100 pixels a text of 94 gets no tip and one of 95 does. Outside the cells the text is empty,
  // which hides a tip still showing.
  bool viewportEvent(QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return QTableWidget::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = index.isValid() ? index.data().toString() : QString();
    const QRect cell = visualRect(index);
    if (text.isEmpty() || fontMetrics().horizontalAdvance(text) + 6 <= cell.width()) {
      QToolTip::hideText();
      event->ignore();
      return true;
    }
    // The tip label takes the tip palette when it is made for this text.
    const QPalette previous = QToolTip::palette();
    QPalette tips = previous;
    tips.setColor(QPalette::ToolTipBase, plat::ColorFromColorref(host_.TipBkColor));
    tips.setColor(QPalette::ToolTipText, plat::ColorFromColorref(host_.TipTextColor));
    QToolTip::setPalette(tips);
    QToolTip::showText(help->globalPos(), text, viewport(), cell);
    QToolTip::setPalette(previous);
    return true;
  }

 private:
  CZeDataGrid& host_;
  bool keyMoving_ = false;
};

CZeDataGrid::CZeDataGrid(int frameBitmapId)
    : plat::Window(nullptr, kHostControlId), frameBitmapId_(frameBitmapId) {}

CZeDataGrid::~CZeDataGrid() = default;

// Two parents are set: the window parent is where Notify sends its messages, the Qt parent places
// the host on screen. Setting the Qt parent hides a widget, so show comes last.
bool CZeDataGrid::Create(const QRect& rect, plat::WindowBase* parent) {
  if (!parent || !parent->GetWidget()) return false;
  SetParentWindow(parent);
  setParent(parent->GetWidget());
  setGeometry(rect);
  setFocusPolicy(Qt::TabFocus);
  show();
  return true;
}

// rows counts the header, so 11 rows make 10 data rows, all of them sortable until SetRows says
// otherwise. The table takes the host's size as it is at this call.
bool CZeDataGrid::CreateGrid(int controlId, int cellWidth, int cellHeight, int rows, int columns,
                             int fixedRows, int fixedColumns, UINT format) {
  if (grid_ || !parentWidget()) return false;
  QRect area = rect();
  // Leaves room for the frame: a host of 300 x 200 gives a grid of 280 x 174.
  if (frameBitmapId_ != 0) area.adjust(10, 10, -10, -16);
  grid_ = new DataGridTable(*this);
  gridControlId_ = controlId;
  plat::SetControlId(grid_, controlId);
  grid_->setGeometry(area);
  // Centre wins when both horizontal bits are set. Cell uses this alignment for the items it makes
  // later.
  alignment_ = Qt::AlignVCenter | ((format & kFormatCentre)  ? Qt::AlignHCenter
                                   : (format & kFormatRight) ? Qt::AlignRight
                                                             : Qt::AlignLeft);
  grid_->setTextElideMode((format & kFormatEndEllipsis) ? Qt::ElideRight : Qt::ElideNone);
  grid_->horizontalHeader()->setDefaultSectionSize(cellWidth);
  grid_->horizontalHeader()->setDefaultAlignment(static_cast<Qt::Alignment>(alignment_));
  grid_->verticalHeader()->setDefaultSectionSize(cellHeight);
  grid_->horizontalHeader()->setFixedHeight(cellHeight);
  grid_->horizontalHeader()->setVisible(fixedRows > 0);
  grid_->setColumnCount(columns);
  // Header items are made up front because Cell does not create them for row 0; without them a
  // header text would be dropped.
  for (int column = 0; column < columns; ++column)
    grid_->setHorizontalHeaderItem(column, new QTableWidgetItem());
  SetRows(rows, rows - 1);
  (void)fixedColumns;  // the dialogs have no fixed columns
  ApplyPalette();
  grid_->show();
  return true;
}

// Copies the public colour fields into Qt's palettes. Assigning a field alone does not recolour an
// existing grid; that takes this call, which CreateGrid and the two colour setters make. The tip
// colours are the exception, being read for each tip.
void CZeDataGrid::ApplyPalette() {
  if (!grid_) return;
  QPalette palette = grid_->palette();
  // Both groups get the same colours, so the selected row looks the same when the focus is in
  // another window.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Base, plat::ColorFromColorref(CellBkColor));
    palette.setColor(group, QPalette::Text, plat::ColorFromColorref(CellTextColor));
    palette.setColor(group, QPalette::Window, plat::ColorFromColorref(GridBkColor));
    palette.setColor(group, QPalette::Highlight, plat::ColorFromColorref(SelBkColor));
    palette.setColor(group, QPalette::HighlightedText, plat::ColorFromColorref(SelTextColor));
  }
  grid_->setPalette(palette);
  QPalette header = grid_->horizontalHeader()->palette();
  header.setColor(QPalette::Button, plat::ColorFromColorref(FixedBkColor));
  header.setColor(QPalette::Window, plat::ColorFromColorref(FixedBkColor));
  header.setColor(QPalette::ButtonText, plat::ColorFromColorref(FixedTextColor));
  grid_->horizontalHeader()->setPalette(header);
}

// dataRows may be smaller than the grid: with rows 11 and dataRows 3, rows 4 to 10 stay in place
// when a header is clicked. A row count of 0 is held at no data rows.
void CZeDataGrid::SetRows(int rows, int dataRows) {
  sortLastRow_ = dataRows;
  if (grid_) grid_->setRowCount(std::max(0, rows - 1));
}

int CZeDataGrid::GetRowCount() const { return grid_ ? grid_->rowCount() + 1 : -1; }

void CZeDataGrid::SetRowHeight(int row, int height) {
  if (!grid_) return;
  if (row == 0)
    grid_->horizontalHeader()->setFixedHeight(height);
  else if (row <= grid_->rowCount())
    grid_->setRowHeight(row - 1, height);
}

void CZeDataGrid::SetColumnWidth(int column, int width) {
  if (grid_ && column >= 0 && column < grid_->columnCount()) grid_->setColumnWidth(column, width);
}

// Translates host rows to Qt rows (3 becomes 2) and makes a missing data item on demand, so even a
// read through GetItemText leaves an empty item behind. Callers must test for null, which stands
// for no grid or a position outside it. The table owns the items.
QTableWidgetItem* CZeDataGrid::Cell(int row, int column) const {
  if (!grid_ || row < 0 || column < 0 || column >= grid_->columnCount()) return nullptr;
  if (row == 0) return grid_->horizontalHeaderItem(column);
  if (row > grid_->rowCount()) return nullptr;
  QTableWidgetItem* item = grid_->item(row - 1, column);
  if (!item) {
    item = new QTableWidgetItem();
    item->setTextAlignment(alignment_);
    grid_->setItem(row - 1, column, item);
  }
  return item;
}

void CZeDataGrid::SetItemText(int row, int column, const std::wstring& text) {
  if (QTableWidgetItem* item = Cell(row, column)) item->setText(QString::fromStdWString(text));
}

std::wstring CZeDataGrid::GetItemText(int row, int column, int bufferLength) const {
  const QTableWidgetItem* item = Cell(row, column);
  if (!item || bufferLength <= 0) return {};
  std::wstring text = item->text().toStdWString();
  // bufferLength counts a terminating character as in a C buffer: "Surface" with length 5 comes
  // back as "Surf".
  if (static_cast<int>(text.size()) > bufferLength - 1) text.resize(bufferLength - 1);
  return text;
}

void CZeDataGrid::SetItemData(int row, int column, LPARAM data) {
  if (QTableWidgetItem* item = Cell(row, column)) item->setData(kItemData, qlonglong(data));
}

LPARAM CZeDataGrid::GetItemData(int row, int column) const {
  const QTableWidgetItem* item = Cell(row, column);
  // A cell without a stored number holds an invalid QVariant, which converts to 0.
  return item ? item->data(kItemData).toLongLong() : 0;
}

// Colours set on an item win over the palette, so a later SetCellColors does not change this cell.
void CZeDataGrid::SetItemColors(int row, int column, COLORREF background, COLORREF text) {
  QTableWidgetItem* item = Cell(row, column);
  if (!item) return;
  item->setBackground(plat::ColorFromColorref(background));
  item->setForeground(plat::ColorFromColorref(text));
  item->setData(kOwnColours, true);
}

void CZeDataGrid::SetCellColors(COLORREF background, COLORREF text) {
  CellBkColor = background;
  CellTextColor = text;
  ApplyPalette();
}

void CZeDataGrid::SetSelectionColors(COLORREF background, COLORREF text) {
  SelBkColor = background;
  SelTextColor = text;
  ApplyPalette();
}

// Qt moves the current cell along with the selection, so the focus row follows through
// currentCellChanged.
void CZeDataGrid::SelectRow(int row) {
  if (grid_ && row >= 1 && row <= grid_->rowCount()) grid_->selectRow(row - 1);
}

// The position is stored as given, even when it is no data cell. For a real one Qt's current cell
// moves too, without changing the selection, and its signal writes back the same numbers: row 2 is
// Qt's 1, reported as 1 + 1.
void CZeDataGrid::SetFocusCell(int row, int column) {
  if (!grid_) return;
  focusRow_ = row;
  focusColumn_ = column;
  if (row >= 1 && row <= grid_->rowCount() && column >= 0 && column < grid_->columnCount())
    grid_->setCurrentCell(row - 1, column, QItemSelectionModel::NoUpdate);
}

void CZeDataGrid::GetFocusCell(int& row, int& column) const {
  row = grid_ ? focusRow_ : -1;
  column = grid_ ? focusColumn_ : -1;
}

void CZeDataGrid::Refresh() {
  if (grid_) grid_->viewport()->update();
}

QTableWidget* CZeDataGrid::GetGridWidget() const { return grid_; }

void CZeDataGrid::SortByColumn(int column) {
  if (!grid_ || column < 0 || column >= grid_->columnCount()) return;
  // A new column starts ascending. The direction flips even when there are too few rows to sort.
  sortAscending_ = column == sortColumn_ ? !sortAscending_ : true;
  sortColumn_ = column;
  // The data row count may be larger than the table, so the smaller of the two bounds the loops.
  const int last = std::min(sortLastRow_, grid_->rowCount());
  if (last < 2) return;
  const int columns = grid_->columnCount();
  std::vector<std::vector<QTableWidgetItem*>> rows(last);
  // takeItem hands the items over without deleting them, which empties the rows for the refill
  // below.
  for (int row = 0; row < last; ++row)
    for (int c = 0; c < columns; ++c) rows[row].push_back(grid_->takeItem(row, c));
  const auto textOf = [column](const std::vector<QTableWidgetItem*>& cells) {
    return cells[column] ? cells[column]->text() : QString();
  };
  // Equal texts keep their order. Texts are compared as characters, not numbers, so "10" comes
  // before "9". Descending uses order > 0 rather than a negated ascending test, because the
  // comparison must be false for equal texts.
  std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
    const int order = textOf(a).compare(textOf(b));
    return sortAscending_ ? order < 0 : order > 0;
  });
  // setItem gives each item back to the table; cells that never had one stay without.
  for (int row = 0; row < last; ++row)
    for (int c = 0; c < columns; ++c)
      if (rows[row][c]) grid_->setItem(row, c, rows[row][c]);
  Refresh();
}

// Without a parent window nothing is sent. The message carries the grid's control id, not the
// host's 0xFFFF, while hwndFrom is the host's window.
void CZeDataGrid::Notify(int code) {
  plat::WindowBase* parent = GetParentWindow();
  if (!parent) return;
  // The header lives on this stack frame, so a receiver must copy what it wants to keep.
  NMHDR header;
  header.hwndFrom = GetSafeHwnd();
  header.idFrom = static_cast<UINT>(gridControlId_);
  header.code = code;
  plat::SendMessage(parent->GetSafeHwnd(), WM_NOTIFY, static_cast<WPARAM>(gridControlId_),
                    reinterpret_cast<LPARAM>(&header));
}

}  // namespace zect::zdg
