/*
 * Forwards the implant manager's requests to the main window, its 3D view control, CT page and
 * implant dialogs. Those parts are looked up anew at each call and may be missing: getters then
 * return null or nullopt, and requests to the missing part do nothing. No pointer is kept, so a
 * part created or replaced later is picked up by the next call.
 */
#include "app/mainwindow/MainWindowImplantViews.h"

#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include "basics/LanguageText.h"
#include "app/mainwindow/CTolvaneDlg.h"
#include "ports/CtPagePort.h"
#include "ports/View3DPort.h"
#include "implant/ui/CImplantLibDlg.h"
#include "implant/ui/ImplantDialogs.h"
#include "ports/TabPageDialog.h"
#include "platform/core/MessageBus.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/MessageBox.h"

vtkRenderer* MainWindowImplantViews::Renderer3D() {
  I3DViewControl* view = window_.Get3DViewControl();
  return view ? view->Renderer() : nullptr;
}

vtkRenderWindowInteractor* MainWindowImplantViews::Interactor3D() {
  vtkRenderer* renderer = Renderer3D();
  // The chain stops at the first missing link: no view, no renderer, or a renderer not yet in a
  // render window gives null.
  vtkRenderWindow* window = renderer ? renderer->GetRenderWindow() : nullptr;
  return window ? window->GetInteractor() : nullptr;
}

void MainWindowImplantViews::Render3D() {
  if (I3DViewControl* view = window_.Get3DViewControl()) view->Render();
}

void MainWindowImplantViews::PostImplantsChanged() {
  // Queued, so this returns without waiting for the window to handle the message.
  plat::PostMessage(window_.GetSafeHwnd(), UM_IMPLANTS_CHANGED, 0, 0);
}

void MainWindowImplantViews::ShowCollisionWarning() {
  plat::MessageBox(window_.GetSafeHwnd(), LoadLangString(L"ID_MESSAGE_IMPLANT_COLLISION"),
                   std::wstring(), MB_OK);
}

void MainWindowImplantViews::RefreshImplantList() { window_.RefreshImplantList(); }

std::optional<zect::zil::ImplantRecord> MainWindowImplantViews::GridSelectedImplant() {
  ImplantDialogs* dialogs = window_.GetImplantDialogs();
  return dialogs ? dialogs->Library().GetGridSelectedImplant() : std::nullopt;
}

OverlayViewSource* MainWindowImplantViews::OverlayViews() {
  ICtPage* page = window_.CtPage();
  return page ? page->GetOverlayViews() : nullptr;
}

void MainWindowImplantViews::PostToCtPage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Goes to the page's own window, not the main one; without a page the message is dropped.
  if (TabPageDialog* page = window_.GetCtPage())
    plat::PostMessage(page->GetSafeHwnd(), message, wParam, lParam);
}
