#include "app/MeasureToolsPort.h"

#include <vtkMatrix4x4.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <memory>

#include "app/core/AppGlobals.h"
#include "app/mainwindow/CTolvaneDlg.h"
#include "app/ports/PostedRecordCopy.h"
#include "platform/core/PrivateMessages.h"
#include "views/ViewIds.h"
#include "views/ViewPickInfo.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "workspaces/ct/ui/C3DDialog.h"
#include "workspaces/ct/ui/View3DWindow.h"

MeasureToolsPort::MeasureToolsPort(CTolvaneDlg& window)
    : window_(window), dialogs_(&window), manager_(*this, dialogs_) {
  window.MapMessage(UM_MEASURE_CLICK, [this](WPARAM w, LPARAM l) { return OnMeasureClick(w, l); });
}

void MeasureToolsPort::ResetMeasureButtons() {
  if (IToolPanel* panel = window_.GetToolPanel()) panel->ResetMeasureButtons();
}

void MeasureToolsPort::RenderAllViews() {
  plat::PostMessage(window_.GetSafeHwnd(), UM_RENDER_ALL_VIEWS, 0, 0);
}

vtkRenderWindowInteractor* MeasureToolsPort::View3DInteractor() {
  vtkMFCWindowZE* view = View3DWindow.data();
  return view ? view->GetInteractor() : nullptr;
}

void MeasureToolsPort::ReprojectView(int viewId) {
  if (ICtPage* page = window_.CtPage()) page->UpdateViewMeasurements(viewId);
}

LRESULT MeasureToolsPort::OnMeasureClick(WPARAM wParam, LPARAM lParam) {
  std::unique_ptr<ViewPickInfo> pick = TakeRecordCopy<ViewPickInfo>(wParam);
  if (!pick || pick->viewId == IDC_VIEW_3D) return 0;
  auto* page = dynamic_cast<C3DDialog*>(window_.GetCtPage());
  // A matrix of this click's own: every copy of the view's record shares the view's matrix,
  // and a measurement still being drawn refers to the one of its click.
  vtkSmartPointer<vtkMatrix4x4> axes;
  switch (pick->viewId) {
    case IDC_VIEW_AXIAL:
    case IDC_VIEW_SAGITTAL:
    case IDC_VIEW_CORONAL:
    case IDC_VIEW_PAN_SLICE:
      axes = vtkSmartPointer<vtkMatrix4x4>::New();
      if (!page || !page->GetViewResliceAxes(pick->viewId, axes)) axes = nullptr;
      break;
    default: break;
  }
  if (pick->viewId == IDC_VIEW_PAN_SLICE || pick->viewId == IDC_VIEW_PANORAMA)
    pick->sectionValue = page ? page->CurrentPanCurveIndex() : -1;
  pick->viewMatrix = axes;

  MeasureClick click;
  click.renderer = pick->renderer;
  vtkRenderWindow* renderWindow = click.renderer ? click.renderer->GetRenderWindow() : nullptr;
  click.interactor = renderWindow ? renderWindow->GetInteractor() : nullptr;
  if (renderWindow) {
    click.clientWidth = renderWindow->GetSize()[0];
    click.clientHeight = renderWindow->GetSize()[1];
  }
  click.display[0] = pick->displayX;
  click.display[1] = pick->displayY;
  click.viewWindow = lParam != 0;
  click.viewId = click.viewWindow ? pick->viewId : pick->sectionViewId;
  click.sectionIndex = pick->sectionIndex;
  click.sectionValue = pick->sectionValue;
  click.viewMatrix = pick->viewMatrix;
  manager_.CreateForTool(CurrentTool.load(), click);
  return 1;
}
