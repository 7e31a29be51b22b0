// The CT page's click tools (implant placement, nerve points), the nerve handles the reslice
// threads make, measurement visibility per view and the jump to a measurement with its blink.
#include <vtkMatrix4x4.h>
#include <vtkRenderWindowInteractor.h>

#include "app/mainwindow/PostedRecordCopy.h"
#include "platform/core/MessageBus.h"
#include "platform/core/PrivateMessages.h"
#include "views/ViewIds.h"
#include "views/ViewPickInfo.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/vtkZeCrossRepresentation.h"
#include "widgets/vtkZeMeasurementFields.h"
#include "workspaces/ct/CtToolGeometry.h"
#include "workspaces/ct/ui/C3DDialog.h"

void C3DDialog::InstallToolMessages() {
  MapMessage(UM_IMPLANT_PLACE_AT, [this](WPARAM w, LPARAM) { return OnImplantPlaceAt(w); });
  MapMessage(UM_NERVE_POINT_ADD, [this](WPARAM w, LPARAM) { return OnNervePointAdd(w); });
  MapMessage(UM_NERVE_HANDLES_CHANGED,
             [this](WPARAM w, LPARAM l) { return OnNerveHandlesChanged(w, l); });
}

void C3DDialog::SetToolPorts(MeasurementListSource* measurements, ImplantPlacer* implants,
                             NervePointSink* nerves) {
  measurements_ = measurements;
  implants_ = implants;
  nerves_ = nerves;
}

bool C3DDialog::PickToWorld(const ViewPickInfo& pick, double world[3]) const {
  const double p[3] = {pick.worldX, pick.worldY, pick.worldZ};
  const int slice = ctslices::SliceOfViewId(pick.viewId);
  if (slice >= 0) {
    if (!slices_.Built() || !slices_.ShownImage(slice)) return false;
    double centre[3];
    crossReps_[slice]->GetHandleCenter(centre);
    ctslices::SlicePickToWorld(slices_.ShownAxes(slice), centre, p, world);
    return true;
  }
  // The pan slice view, the panoramic view and the cross-section cells map through the
  // current panoramic curve, which this page does not hold yet.
  return false;
}

LRESULT C3DDialog::OnImplantPlaceAt(WPARAM wParam) {
  std::unique_ptr<ViewPickInfo> pick = TakeRecordCopy<ViewPickInfo>(wParam);
  double world[3];
  if (!pick || !implants_ || !PickToWorld(*pick, world)) return 1;
  implants_->AddImplant(world);
  return 1;
}

LRESULT C3DDialog::OnNervePointAdd(WPARAM wParam) {
  std::unique_ptr<ViewPickInfo> pick = TakeRecordCopy<ViewPickInfo>(wParam);
  double world[3];
  if (!pick || !nerves_ || !PickToWorld(*pick, world)) return 1;
  nerves_->AddDrawingPoint(world);
  const int count = nerves_->GetDrawingPointCount();
  const double p[3] = {pick->worldX, pick->worldY, pick->worldZ};
  nerves_->AddPointHandle(p, pick->viewId, pick->window, nerves_->NerveCount(), count - 1,
                          pick->viewId != IDC_VIEW_CROSS_CELL);
  SetCrossPoint({world[0], world[1], world[2]});
  // The three slice views re-slice through the new point.
  for (int slice = 0; slice < 3; ++slice) slices_.PostRefresh(slice);
  for (int slice = 0; slice < 3; ++slice)
    if (ThreadId thread = workers_.ThreadId(slice))
      plat::PostThreadMessage(thread, UM_NERVES_CHANGED, 0, 0);
  if (plat::WindowBase* main = GetMainWindow())
    plat::PostMessage(main->GetSafeHwnd(), UM_IMPLANTS_CHANGED, 0, 0);
  return 1;
}

LRESULT C3DDialog::OnNerveHandlesChanged(WPARAM viewId, LPARAM flag) {
  const int slice = ctslices::SliceOfViewId(viewId);
  vtkMFCWindowZE* view = SliceView(slice);
  if (slice < 0 || !view) return 1;
  if (flag == 0)
    view->ClearWidgets();
  else
    view->EnableWidgets();
  view->Render();
  return 1;
}

void C3DDialog::UpdateViewMeasurements(int viewId) {
  if (!measurements_) return;
  UpdateViewMeasurements(measurements_->Measurements(), viewId);
}

void C3DDialog::UpdateViewMeasurements(const std::vector<MeasurementNode>& list, int viewId) {
  const int slice = ctslices::SliceOfViewId(viewId);
  if (slice < 0 || !slices_.Built()) return;
  const double* shown = slices_.ShownAxes(slice);
  for (const MeasurementNode& node : list) {
    vtkZeMeasurementFields* fields = MeasurementFieldsOf(node.widget);
    // A node without its matrix copy has no plane to compare: it is left as it is.
    if (!fields || fields->ViewId != viewId || !node.matrix) continue;
    if (!node.widget->GetInteractor()) continue;
    node.widget->SetEnabled(ctslices::SamePlane(node.matrix->GetData(), shown) ? 1 : 0);
  }
}

void C3DDialog::SetViewAxesFromMatrix(vtkMatrix4x4* matrix, int viewId) {
  if (!matrix) return;
  ctslices::SliceState state = slices_.State();
  ctslices::SetViewAxesFromMatrix(matrix->GetData(), viewId, state);
  slices_.Publish(state);
}

int C3DDialog::ShowMeasurement(const MeasurementNode* node) {
  if (!node) return 1;
  // A running blink ends here; the new one starts from its first phase.
  KillTimer(ctslices::MeasurementBlink::kOffTimer);
  blink_.Start(*node);
  SetTimer(ctslices::MeasurementBlink::kOnTimer, ctslices::MeasurementBlink::kPeriodMs);
  const vtkZeMeasurementFields* fields = MeasurementFieldsOf(node->widget);
  if (!fields) return 0;
  if (IsSliceView(fields->ViewId) && node->matrix && slices_.Built()) {
    SetViewAxesFromMatrix(node->matrix, fields->ViewId);
    std::vector<MeasurementNode> list;
    if (measurements_) list = measurements_->Measurements();
    for (int slice = 0; slice < 3; ++slice) {
      slices_.ResliceNow(slice);
      PlaceCross(slice);
      UpdateViewMeasurements(list, ctslices::ViewIdOfSlice(slice));
    }
    const double* cross = slices_.State().cross;
    cursorActor_->SetPosition(cross[0], cross[1], cross[2]);
  }
  return 0;
}

void C3DDialog::OnBlinkTimer(UINT timerId) {
  if (timerId != ctslices::MeasurementBlink::kOnTimer &&
      timerId != ctslices::MeasurementBlink::kOffTimer)
    return;
  const ctslices::MeasurementBlink::Step step = blink_.Tick(timerId);
  if (step.kill) KillTimer(timerId);
  if (step.start) SetTimer(step.start, ctslices::MeasurementBlink::kPeriodMs);
}
