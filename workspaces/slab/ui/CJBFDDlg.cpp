/*
 * Computes an enlarged picture of the cells around one image cell and shows it on a single button
 * that fills the frameless window. ShowRegion fills region_, and Redraw then lends those pixels to
 * the button and has it draw them, so a new region appears only after both calls.
 */
#include "workspaces/slab/ui/CJBFDDlg.h"

#include "platform/core/PrivateMessages.h"
#include "platform/ui/ControlId.h"
#include "workspaces/slab/ui/CImageShowButton.h"

CJBFDDlg::CJBFDDlg(plat::WindowBase* parent) : plat::Dialog(IDD, parent) {
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  picture_ = new CImageShowButton(this, GetSafeHwnd());
  plat::SetControlId(picture_, kPicture);
  resize(202, 202);
  // The pointer on the picture: get out of its way.
  MapMessage(UM_AIRWAY_SEED, [this](WPARAM, LPARAM) -> LRESULT {
    ShowWindow(SW_HIDE);
    return 0;
  });
}

CJBFDDlg::~CJBFDDlg() = default;

void CJBFDDlg::OnInitDialog() {
  region_ = MagnifierPicture{};
  picture_->setGeometry(1, 1, 200, 200);
}

int CJBFDDlg::ShowRegion(vtkImageData* image, const int ij[2], int level, int window) {
  return ComputeMagnifierRegion(image, ij, level, window, region_);
}

int CJBFDDlg::Redraw() {
  // The button borrows this pointer, so region_ must keep its pixels alive while they are drawn.
  // An empty region passes null, and DrawImage then leaves the previous picture in place.
  picture_->SetImage(region_.pixels.empty() ? nullptr : region_.pixels.data(), region_.width,
                     region_.height);
  picture_->DrawImage(0);
  return 0;
}
