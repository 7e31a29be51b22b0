/*
 * Arranges panes in a vertical splitter that holds one horizontal splitter per row, and keeps a
 * row-major table of the pane pointers beside the Qt widgets. Placing a pane fills both.
 * Maximising and restoring go through that table and change visibility alone, so the panes stay in
 * their splitters.
 */
#include "views/ui/PaneSplitter.h"

#include <QVBoxLayout>

PaneSplitter::PaneSplitter(plat::WindowBase* parent, int rows, int columns, int controlId)
    : plat::Window(parent, controlId),
      rows_(std::max(1, rows)),
      columns_(std::max(1, columns)),
      vertical_(new QSplitter(Qt::Vertical, this)),
      panes_(static_cast<size_t>(rows_ * columns_), nullptr) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(vertical_);
  for (int r = 0; r < rows_; ++r) {
    auto* row = new QSplitter(Qt::Horizontal, vertical_);
    rowSplitters_.push_back(row);
    vertical_->addWidget(row);
  }
}

PaneSplitter::~PaneSplitter() = default;

void PaneSplitter::PlacePane(int row, int column, QWidget* pane) {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_ || !pane) return;
  // Row-major slot: in a grid of 2 rows and 3 columns, row 1, column 2 is slot 5.
  panes_[static_cast<size_t>(row * columns_ + column)] = pane;
  // Qt appends when the index is past the end, so a row keeps its column order when its panes are
  // placed from left to right.
  rowSplitters_[static_cast<size_t>(row)]->insertWidget(column, pane);
}

QWidget* PaneSplitter::PaneAt(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return nullptr;
  return panes_[static_cast<size_t>(row * columns_ + column)];
}

void PaneSplitter::MaximizePane(int row, int column) {
  for (int r = 0; r < rows_; ++r) {
    // The other rows' splitters are hidden too, so that they give up their height.
    rowSplitters_[static_cast<size_t>(r)]->setVisible(r == row);
    for (int c = 0; c < columns_; ++c)
      if (QWidget* pane = PaneAt(r, c)) pane->setVisible(r == row && c == column);
  }
}

void PaneSplitter::RestorePanes() {
  for (int r = 0; r < rows_; ++r) {
    rowSplitters_[static_cast<size_t>(r)]->setVisible(true);
    for (int c = 0; c < columns_; ++c)
      if (QWidget* pane = PaneAt(r, c)) pane->setVisible(true);
  }
}

void PaneSplitter::RecalcLayout() {
  vertical_->refresh();
  for (QSplitter* row : rowSplitters_) row->refresh();
}
