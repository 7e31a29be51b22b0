// What the view windows reach on the main window directly: the slice-marker menu ticks that a
// maximised pane sets, and the occlusion wizard's picks in the 3D view.
#include "app/mainwindow/CTolvaneDlg.h"

#include "platform/ui/CButtonST.h"

namespace {

constexpr int kSliceMarkerButton = 1027;
constexpr UINT kFirstSliceMarkerItem = 32791;  // axial; sagittal and coronal follow

}  // namespace

void CTolvaneDlg::SetSliceMenuCheck(int slice, bool checked) {
  if (slice < 0 || slice > 2) return;
  auto* button = dynamic_cast<plat::CButtonST*>(GetDlgItem(kSliceMarkerButton));
  if (!button) return;
  plat::Menu menu = button->GetMenu();
  if (menu.IsNull()) return;
  // A ticked item means a hidden marker, as the menu's own command leaves it.
  menu.CheckMenuItem(kFirstSliceMarkerItem + static_cast<UINT>(slice),
                     MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

int CTolvaneDlg::GetOcclusionPickIndex() const {
  return plugins_->occlusion ? plugins_->occlusion->PickIndex() : -1;
}

vtkProp* CTolvaneDlg::GetOcclusionSurfaceActor() const {
  return plugins_->occlusion ? plugins_->occlusion->PickSurface() : nullptr;
}

void CTolvaneDlg::SetOcclusionPickedPoint(int index, const Point3& point) {
  const double p[3] = {point[0], point[1], point[2]};
  if (plugins_->occlusion) plugins_->occlusion->SetPickedPoint(index, p);
}
