#include "app/options/COptionChildDlg.h"

COptionChildDlg::COptionChildDlg(UINT idd, AppSettings* settings, plat::WindowBase* parent)
    : plat::Dialog(idd, parent), settings_(settings) {
  // A page is drawn inside the options dialog, not as a window of its own.
  setWindowFlags(Qt::Widget);
  setFixedSize(kWidth, kHeight);
}
