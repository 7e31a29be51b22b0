/*
 * Builds the implant dialogs once and passes the main window's commands on to them. The library
 * and bone density dialogs run modally within a call, while the list lives on between calls and is
 * refilled before it is shown.
 */
#include "implant/ui/ImplantDialogs.h"

#include "ports/MainWindowPort.h"
#include "implant/ui/CBoneDensityDlg.h"
#include "implant/ui/CImplantLibDlg.h"
#include "implant/ui/CImplantListDlg.h"

ImplantDialogs::ImplantDialogs(IMainWindow& main, const std::wstring& installRoot,
                               const std::wstring& configFile)
    : main_(main),
      library_(std::make_unique<CImplantLibDlg>(installRoot, configFile, main.Window())) {
  library_->MainWindow = &main;
  // The list is built on the library dialog, so the library comes first; being declared first, it
  // is also destroyed after the list.
  list_ = std::make_unique<CImplantListDlg>(*library_, main.Window());
  list_->MainWindow = &main;
  list_->Create();
  boneDensity_ = std::make_unique<CBoneDensityDlg>(main.Window());
  boneDensity_->MainWindow = &main;
}

ImplantDialogs::~ImplantDialogs() = default;

void ImplantDialogs::ShowLibrary() {
  library_->MainWindow = &main_;
  (void)library_->DoModal();
}

void ImplantDialogs::ShowList() {
  list_->RefreshList();
  list_->ShowWindow(SW_SHOW);
  list_->raise();
}

void ImplantDialogs::RefreshList() { list_->RefreshList(); }

void ImplantDialogs::ApplyLanguage() { list_->ApplyLanguage(); }

void ImplantDialogs::ShowBoneDensity() {
  boneDensity_->MainWindow = &main_;
  (void)boneDensity_->DoModal();
}
