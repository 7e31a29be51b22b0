/*
 * Makes a dialog usable as an embedded tab page and gives it a default answer to the data-loaded
 * message.
 */
#include "app/ports/TabPageDialog.h"

#include "data/CurrentVolume.h"
#include "platform/core/PrivateMessages.h"

TabPageDialog::TabPageDialog(UINT idd, plat::WindowBase* tabControl)
    : plat::Dialog(idd, tabControl) {
  // A child widget, not a window of its own.
  setWindowFlags(Qt::Widget);
  SetRole(plat::WindowRole::Page);
}

LRESULT TabPageDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Pages that do not handle this message themselves end up here, where the volume carried in
  // wParam is released.
  if (message == UM_DATA_LOADED) {
    zect::zd::ReleaseMessageVolume(wParam);
    return 0;
  }
  return plat::Dialog::DefWindowProc(message, wParam, lParam);
}
