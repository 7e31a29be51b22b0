/*
 * Chooses the page class by dialog number and passes ownership to the caller.
 */
#include "workspaces/ui/WorkspacePages.h"

#include "workspaces/ui/C2DDialog.h"

std::unique_ptr<TabPageDialog> MakeWorkspacePage(UINT idd, plat::WindowBase* tabControl) {
  if (idd == TabPageDialog::IDD_2D_PAGE) return std::make_unique<C2DDialog>(tabControl);
  return nullptr;
}
