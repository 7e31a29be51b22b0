/*
 * Builds the options dialog for one modal run and hands back its result.
 */
#include "app/options/OptionsDialog.h"

#include "app/options/COptionDlg.h"

int RunOptionsDialog(plat::WindowBase* parent, AppSettings& settings,
                     const OptionsServices& services) {
  COptionDlg dialog(&settings, parent, services);
  return dialog.DoModal();
}
