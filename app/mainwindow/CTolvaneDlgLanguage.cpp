// The main window's language switch and its mouse-move handling.
#include <QMouseEvent>

#include "basics/AppPaths.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "app/mainwindow/CTabCtrl.h"
#include "app/mainwindow/CTolvaneDlg.h"
#include "app/mainwindow/MainMenu.h"
#include "ports/CtPagePort.h"
#include "ports/FilmPort.h"
#include "ports/XrayPagePort.h"
#include "ports/TabPageDialog.h"
#include "basics/ui/DialogLanguage.h"
#include "basics/ui/InterfaceLanguage.h"
#include "implant/ui/ImplantDialogs.h"
#include "platform/core/MessageBus.h"
#include "platform/core/PrivateMessages.h"

// Reads both tab captions from the language file in force, so it must run after the language
// changes; update() then schedules a repaint.
void CTolvaneDlg::InitTabText() {
  tab_->SetItemText(0, QString::fromStdWString(LoadLangString(L"ID_TABITEM_VIEW")));
  tab_->SetItemText(1, QString::fromStdWString(LoadLangString(L"ID_TABITEM_PRINT")));
  update();
}

// Runs through the window's parts one by one and has them read their texts again. The language has
// to be in force first, since a part refreshed before it would keep the old words. Pages and
// panels that don't exist are skipped.
void CTolvaneDlg::SwitchLanguage(int index) {
  // The same choice as at start: the language file, and Qt's own texts with it.
  UseInterfaceLanguage(index, AppPaths::GetLanguagePath());

  // A removed cephalometric item is not found again, so it stays removed.
  InitMenuText(GetMenu(), CephAnalysisAvailable());
  if (toolPanel_) toolPanel_->InitMenuText();
  InitTabText();
  ApplyDialogLanguage(this, IDD);
  UpdateTitle();
  if (IFilmPage* film = FilmPage()) film->ApplyLanguage();
  if (implantDialogs_) implantDialogs_->ApplyLanguage();
  if (toolPanel_) toolPanel_->InvalidateGroups();
  InitToolTip();
  if (ICtPage* ctPage = CtPage()) ctPage->UpdateButtonTips();
  if (I2DPage* page2D = Page2D()) {
    page2D->UpdateButtonTips();
    page2D->ApplyLensLanguage();
  }
}

// Choosing the language already in use does nothing. Otherwise the menu ticks are set last, once
// SwitchLanguage has rewritten the menu's texts.
void CTolvaneDlg::OnLanguageCommand(int index) {
  if (StudyInfo.LANGUAGE == index) return;
  SwitchLanguage(index);
  ApplyMenuChecks(GetMenu(), index);
}

// Takes the keyboard focus on the first move without it, tells a 2D page whose lens mode is not 0
// that the mouse hovers, and passes the event to the base class in either case.
void CTolvaneDlg::mouseMoveEvent(QMouseEvent* event) {
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  if (StudyInfo.DataKind != kDataKindCT) {
    I2DPage* page2D = Page2D();
    if (page2D && page2D->LensMode() != 0)
      plat::PostMessage(page2D_->GetSafeHwnd(), UM_LENS_HOVER, 0, 0);
  }
  plat::Dialog::mouseMoveEvent(event);
}
