// What the view windows reach on the main window directly: the slice-marker menu ticks that a
// maximised pane sets.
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
