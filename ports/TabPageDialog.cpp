#include "ports/TabPageDialog.h"

TabPageDialog::TabPageDialog(UINT idd, plat::WindowBase* tabControl)
    : plat::Dialog(idd, tabControl) {
  // A child widget, not a window of its own.
  setWindowFlags(Qt::Widget);
  SetRole(plat::WindowRole::Page);
}
