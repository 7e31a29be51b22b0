/*
 * Carries the nerve manager's drawing requests to the main window's 3D view and CT page, and its
 * messages to the main window's queue. View and page are fetched at each call, and a drawing
 * request whose target is missing is dropped without a report. Adding or removing a prop doesn't
 * render here, so the change shows at the view's next render.
 */
#include "app/mainwindow/MainWindowNerveViews.h"

#include <vtkRenderer.h>

#include "app/mainwindow/CTolvaneDlg.h"
#include "basics/AppGlobals.h"
#include "ports/CtPagePort.h"
#include "ports/View3DPort.h"
#include "platform/core/MessageBus.h"

void MainWindowNerveViews::AddTo3DView(vtkProp* prop) {
  I3DViewControl* view = window_.Get3DViewControl();
  vtkRenderer* renderer = view ? view->Renderer() : nullptr;
  // A prop already in the renderer is skipped, so repeated calls keep a single entry.
  if (!prop || !renderer || renderer->HasViewProp(prop)) return;
  renderer->AddViewProp(prop);
}

void MainWindowNerveViews::RemoveFrom3DView(vtkProp* prop) {
  I3DViewControl* view = window_.Get3DViewControl();
  vtkRenderer* renderer = view ? view->Renderer() : nullptr;
  if (prop && renderer) renderer->RemoveViewProp(prop);
}

void MainWindowNerveViews::ClearWidgets(int viewId) {
  if (ICtPage* page = window_.CtPage()) page->ClearViewWidgets(viewId);
}

void MainWindowNerveViews::ClearCrossSectionNerves() {
  if (ICtPage* page = window_.CtPage()) page->ClearCrossSectionNerves();
}

OverlayViewSource* MainWindowNerveViews::OverlayViews() {
  ICtPage* page = window_.CtPage();
  return page ? page->GetOverlayViews() : nullptr;
}

void MainWindowNerveViews::PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) {
  plat::PostMessage(window_.GetSafeHwnd(), message, wParam, lParam);
}

int MainWindowNerveViews::CurrentToolValue() const { return CurrentTool.load(); }
