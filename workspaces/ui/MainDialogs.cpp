/*
 * Opens dialogs on request: surface dialogs are passed on to a helper made in the constructor,
 * while the others live on the stack and run modally, so they are gone when the call returns.
 */
#include "workspaces/ui/MainDialogs.h"

#include "implant/ui/SurfaceDialogs.h"
#include "panorama/ui/CNerveListDlg.h"
#include "panorama/ui/CPanListDlg.h"
#include "ports/CtPagePort.h"
#include "workspaces/slab/ui/CLightBoxDlg.h"

MainDialogs::MainDialogs(IMainWindow& main)
    : main_(main), surfaces_(std::make_unique<SurfaceDialogs>(main)) {}

// Defined here because deleting the helper needs its complete type, which the header only
// forward-declares.
MainDialogs::~MainDialogs() = default;

void MainDialogs::ShowStlDialog(plat::WindowBase* owner) { surfaces_->ShowStlDialog(owner); }

void MainDialogs::ShowRegistration(plat::WindowBase* owner) {
  surfaces_->ShowRegistration(owner);
}

void MainDialogs::ShowLightBox(plat::WindowBase* owner) {
  CLightBoxDlg dialog(owner);
  dialog.DoModal();
}

void MainDialogs::ShowPanCurveList(plat::WindowBase* owner) {
  ICtPage* page = main_.CtPage();
  PanCurveModel* model = page ? page->GetPanCurveModel() : nullptr;
  if (!model) return;
  PanListLinks links;
  // The links hold the bare page pointer, so the page must outlive the modal run.
  links.showCurrentCurve = [page] { page->ShowCurrentPanCurve(); };
  links.enhancePanorama = [page] { page->EnhanceCurrentPanorama(); };
  CPanListDlg dialog(owner, *model, std::move(links));
  dialog.DoModal();
}

void MainDialogs::ShowNerveList(plat::WindowBase* owner) {
  NerveManager* nerves = main_.GetNerveManager();
  if (!nerves) return;
  CNerveListDlg dialog(owner, *nerves);
  dialog.DoModal();
}
