#include "workspaces/ui/MainDialogs.h"

#include "workspaces/slab/ui/CLightBoxDlg.h"

void MainDialogs::ShowLightBox(plat::WindowBase* owner) {
  CLightBoxDlg dialog(owner);
  dialog.DoModal();
}
