// The data grid host under real clicks: header sorting over the data rows only, the
// notifications its parent receives, the focus cell and the colours the host sets.
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "implant/ui/CZeDataGrid.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/Window.h"

namespace {

using zect::zdg::CZeDataGrid;

/// The grid's parent: records every WM_NOTIFY as (control id, code).
class Parent : public plat::Window {
 public:
  Parent() {
    resize(400, 300);
    MapMessage(WM_NOTIFY, [this](WPARAM w, LPARAM l) {
      // Just the two numbers are copied out, so nothing refers to the sender's header once the
      // message has been handled.
      notes.emplace_back(static_cast<int>(w), reinterpret_cast<const NMHDR*>(l)->code);
      return LRESULT(1);
    });
  }
  std::vector<std::pair<int, int>> notes;
};

class ZeDataGridTest : public ::testing::Test {
 protected:
  // The clicks are aimed with rectangles from the laid-out table, so each test starts only when
  // the table is really visible.
  void SetUp() override {
    parent_.show();
    ASSERT_TRUE(grid_->Create(QRect(0, 0, 380, 280), &parent_));
    // The first argument is the control id; the parent gets 5678 back with each notification
    // checked below.
    ASSERT_TRUE(grid_->CreateGrid(5678, 100, 24, 100, 2, 1, 0, 0x8825));
    ASSERT_TRUE(plat::test::WaitUntil([this] { return grid_->GetGridWidget()->isVisible(); }));
  }
  // Both ends are included: Column(0, 1, 7) returns seven texts.
  std::vector<std::wstring> Column(int column, int from, int to) {
    std::vector<std::wstring> texts;
    for (int row = from; row <= to; ++row) texts.push_back(grid_->GetItemText(row, column));
    return texts;
  }
  void ClickCell(int row, int column) {
    QTableWidget* table = grid_->GetGridWidget();
    // Host row 0 is the heading, which the table shows as its horizontal header. Host row r is
    // therefore model row r - 1: ClickCell(2, 1) aims at model row 1.
    const QRect cell = table->visualRect(table->model()->index(row - 1, column));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
  }
  void ClickHeader(int column) {
    QHeaderView* header = grid_->GetGridWidget()->horizontalHeader();
    // Aims at the middle of the section, since a press near its edge could start a column resize
    // instead of a sort.
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
  }

  Parent parent_;
  CZeDataGrid* grid_ = new CZeDataGrid(0);  // owned by its Qt parent once created
};

TEST(ZeDataGridWithoutGrid, EveryOperationIsHarmless) {
  CZeDataGrid grid(0);
  // Starts from 5 so that the -1 expected below must have been written by the call.
  int row = 5, column = 5;
  grid.GetFocusCell(row, column);
  EXPECT_EQ(row, -1);
  EXPECT_EQ(column, -1);
  EXPECT_EQ(grid.GetRowCount(), -1);
  grid.SetItemText(1, 1, L"x");
  EXPECT_EQ(grid.GetItemText(1, 1), L"");
  // There is nothing to compare here: the call passes by returning without a table to sort.
  grid.SortByColumn(0);
}

TEST_F(ZeDataGridTest, HeaderClickSortsTheDataRowsOnlyEmptiesFirstAndReversesOnTheNextClick) {
  // There are 100 rows, but just the first 5 count as data rows and take part in sorting.
  // GetRowCount still reports the 100.
  grid_->SetRows(100, 5);
  EXPECT_EQ(grid_->GetRowCount(), 100);
  grid_->SetItemText(0, 0, L"Model");
  const wchar_t* texts[] = {L"NI-4110", L"AD-5012", L"NI-3508"};
  for (int row = 1; row <= 3; ++row) {
    grid_->SetItemText(row, 0, texts[row - 1]);
    // Each filled row is tagged with its starting position, so that a later check can tell whether
    // the data travelled with the text.
    grid_->SetItemData(row, 0, row);
  }
  // Both texts would come before "AD-5012" in ascending order, so a sort that reached past row 5
  // would pull them up and be noticed.
  grid_->SetItemText(6, 0, L"A-below");  // outside the data rows
  grid_->SetItemText(7, 0, L"0-below");

  ClickHeader(0);
  // Rows 1 to 5 start as NI-4110, AD-5012, NI-3508 and two empties. Ascending order puts the
  // empties first and NI-4110 last, in row 5, which is what the wait looks for.
  ASSERT_TRUE(plat::test::WaitUntil([this] { return grid_->GetItemText(5, 0) == L"NI-4110"; }));
  EXPECT_EQ(Column(0, 1, 7), (std::vector<std::wstring>{L"", L"", L"AD-5012", L"NI-3508",
                                                         L"NI-4110", L"A-below", L"0-below"}));
  // AD-5012 was entered in row 2 and now stands in row 3, still carrying its tag of 2.
  EXPECT_EQ(grid_->GetItemData(3, 0), 2);  // the data moves with its row
  EXPECT_EQ(grid_->GetItemText(0, 0), L"Model");

  ClickHeader(0);
  // In descending order the same text moves to the top, so the wait now watches row 1; the empties
  // end up in rows 4 and 5.
  ASSERT_TRUE(plat::test::WaitUntil([this] { return grid_->GetItemText(1, 0) == L"NI-4110"; }));
  EXPECT_EQ(Column(0, 1, 7), (std::vector<std::wstring>{L"NI-4110", L"NI-3508", L"AD-5012", L"",
                                                         L"", L"A-below", L"0-below"}));
  EXPECT_TRUE(parent_.notes.empty());  // a header click is no cell click
}

TEST_F(ZeDataGridTest, ClicksReachTheParentWithTheControlIdAndMoveTheFocusCell) {
  // Starts at 0, 0, so the -1 pair for "no focus yet" has to come from the call.
  int row = 0, column = 0;
  grid_->GetFocusCell(row, column);
  EXPECT_EQ(std::make_pair(row, column), std::make_pair(-1, -1));

  grid_->SetItemText(2, 1, L"b");
  ClickCell(2, 1);
  ASSERT_TRUE(plat::test::WaitUntil([this] { return !parent_.notes.empty(); }));
  EXPECT_EQ(parent_.notes.back(), std::make_pair(5678, NM_CLICK));
  grid_->GetFocusCell(row, column);
  EXPECT_EQ(std::make_pair(row, column), std::make_pair(2, 1));
  // The whole row, and only it, is selected.
  QTableWidget* table = grid_->GetGridWidget();
  EXPECT_EQ(table->selectionModel()->selectedRows().size(), 1);
  // Model row 1 is host row 2, the one that was clicked.
  EXPECT_EQ(table->selectionModel()->selectedRows().front().row(), 1);

  parent_.notes.clear();
  // Taken straight from the model, where row 3 is host row 4; the focus cell at the end is
  // therefore expected at (4, 0).
  const QRect cell = table->visualRect(table->model()->index(3, 0));
  QTest::mousePress(table->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
  // Searches the whole list instead of looking at the last entry, because the clicks around the
  // double click may leave notes of their own.
  const auto doubleClick = [this] {
    return std::find(parent_.notes.begin(), parent_.notes.end(), std::make_pair(5678, NM_DBLCLK)) !=
           parent_.notes.end();
  };
  // The lambda after the assertion runs on failure alone and lists the codes that did arrive.
  ASSERT_TRUE(plat::test::WaitUntil(doubleClick)) << [this] {
    std::string codes;
    for (const auto& note : parent_.notes) codes += std::to_string(note.second) + " ";
    return codes;
  }();
  grid_->GetFocusCell(row, column);
  EXPECT_EQ(std::make_pair(row, column), std::make_pair(4, 0));
}

TEST_F(ZeDataGridTest, ArrowKeysMoveTheFocusCellWithTheHighlightedRowAndTellTheParent) {
  // The click puts the focus on (2, 1), the starting point for the table of moves.
  ClickCell(2, 1);
  ASSERT_TRUE(plat::test::WaitUntil([this] { return !parent_.notes.empty(); }));
  parent_.notes.clear();
  QTableWidget* table = grid_->GetGridWidget();
  // Each row and column is the position after its key, continuing from the entry before: 2 goes to
  // 3, to 4 and back to 3, and then the column goes from 1 to 0 with the row unchanged.
  const struct {
    Qt::Key key;
    int row, column;
  } moves[] = {{Qt::Key_Down, 3, 1}, {Qt::Key_Down, 4, 1}, {Qt::Key_Up, 3, 1}, {Qt::Key_Left, 3, 0}};
  for (const auto& move : moves) {
    SCOPED_TRACE(move.row);
    const size_t notes = parent_.notes.size();
    QTest::keyClick(table, move.key);
    int row = 0, column = 0;
    grid_->GetFocusCell(row, column);
    EXPECT_EQ(std::make_pair(row, column), std::make_pair(move.row, move.column));
    ASSERT_EQ(table->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table->selectionModel()->selectedRows().front().row() + 1, move.row);
    // Checked without a wait: the parent must have heard of the move, exactly once, by the time
    // the key click returns.
    ASSERT_EQ(parent_.notes.size(), notes + 1);
    EXPECT_EQ(parent_.notes.back(), std::make_pair(5678, NM_CLICK));
  }
  // Set by the host, the focus cell tells nobody.
  parent_.notes.clear();
  grid_->SetFocusCell(7, 1);
  EXPECT_TRUE(parent_.notes.empty());
}

TEST_F(ZeDataGridTest, TheHostSetsTheColoursOfSelectedAndNormalCells) {
  // The host's colours are Windows COLORREF values, with red in the lowest byte. 0xB86E03 is
  // therefore red 0x03, green 0x6E and blue 0xB8, the order QColor takes below.
  grid_->SetCellColors(0xFFFFFF, 0xB86E03);
  grid_->SetSelectionColors(0xC0C0C0, 0xB86E03);
  const QPalette palette = grid_->GetGridWidget()->palette();
  // Both groups are checked, because Qt switches to the inactive colours when the window loses
  // activation and the selection must look the same then.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    EXPECT_EQ(palette.color(group, QPalette::Highlight), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(palette.color(group, QPalette::HighlightedText), QColor(0x03, 0x6E, 0xB8));
    EXPECT_EQ(palette.color(group, QPalette::Base), QColor(0xFF, 0xFF, 0xFF));
  }
  grid_->SetItemColors(3, 1, RGB(10, 20, 30), 0);
  // Host row 3 is item row 2.
  EXPECT_EQ(grid_->GetGridWidget()->item(2, 1)->background().color(), QColor(10, 20, 30));
  // The third argument is the buffer size including the terminating null, so 4 leaves room for
  // three characters. Setting colours alone has given the cell no text.
  EXPECT_EQ(grid_->GetItemText(3, 1, 4), L"");
  grid_->SetItemText(3, 1, L"abcdef");
  EXPECT_EQ(grid_->GetItemText(3, 1, 4), L"abc");  // cut to the buffer
}

}  // namespace
