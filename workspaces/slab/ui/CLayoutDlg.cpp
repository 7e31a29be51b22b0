/*
 * Puts the grid and a close button in a popup and reports the picked column and row counts.
 * SetAnchor must come before the dialog is initialised, because OnInitDialog moves the window
 * there and derives its right and bottom edges. After DoModal, GetChoice combines the result code
 * with the cell the grid still holds.
 */
#include "workspaces/slab/ui/CLayoutDlg.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "basics/ui/DialogControls.h"
#include "platform/ui/ControlId.h"
#include "workspaces/slab/ui/CLayoutBtn.h"

CLayoutDlg::CLayoutDlg(plat::WindowBase* parent) : plat::Dialog(IDD, parent) {
  setWindowFlags(Qt::Popup);
  grid_ = new CLayoutBtn(this);
  plat::SetControlId(grid_, kGridButton);
  grid_->setFixedSize(DialogUnitsToPixels(this, 106, 90));
  QPushButton* close = AddButton(this, IDOK, QStringLiteral("X"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_, 0, Qt::AlignHCenter);
  layout->addWidget(close, 0, Qt::AlignHCenter);
  setFixedSize(DialogUnitsToPixels(this, 120, 129));
}

void CLayoutDlg::SetAnchor(int x, int y) {
  anchorX_ = x;
  anchorY_ = y;
}

void CLayoutDlg::OnInitDialog() {
  right_ = anchorX_ + width();
  bottom_ = anchorY_ + height();
  move(anchorX_, anchorY_);
}

bool CLayoutDlg::GetChoice(int result, int& columns, int& rows) const {
  // Both outputs are overwritten even when the result is false, and may then be -1, so use them
  // only on true.
  columns = grid_->GetChosenColumns();
  rows = grid_->GetChosenRows();
  return result == 0 && columns > 0 && rows > 0;
}
