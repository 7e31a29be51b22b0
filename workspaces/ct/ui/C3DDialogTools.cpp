// The CT page's click tools (implant placement, nerve points), measurement visibility per view
// and the jump to a measurement with its blink.
#include <algorithm>

#include <vtkHandleWidget.h>
#include <vtkImageReslice.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkRenderWindowInteractor.h>

#include "ports/PostedRecordCopy.h"
#include "implant/ImplantManager.h"
#include "panorama/NerveManager.h"
#include "panorama/PanCurveModel.h"
#include "panorama/PanGeometry.h"
#include "platform/core/MessageBus.h"
#include "platform/core/PrivateMessages.h"
#include "views/ViewIds.h"
#include "views/ViewPickInfo.h"
#include "views/ui/ChildWnd.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/vtkZeSectionHandleWidget.h"
#include "widgets/vtkZeCrossRepresentation.h"
#include "widgets/vtkZeFinalPointActionContourWidget.h"
#include "widgets/vtkZeMeasurementFields.h"
#include "workspaces/ct/CtToolGeometry.h"
#include "workspaces/ct/ui/C3DDialog.h"

namespace {

/// The curve points between two cross-sections (below 1 counts as 1).
int SectionSpacingOf(const PanCurveModel& model) {
  // A spacing of 0 would put every cross-section on curve point 0, so 0 and negative values give 1
  // while a spacing of 10 stays 10.
  return model.crossSectionSpacing < 1 ? 1 : model.crossSectionSpacing;
}

}  // namespace

void C3DDialog::InstallToolMessages() {
  MapMessage(UM_IMPLANT_PLACE_AT, [this](WPARAM w, LPARAM l) { return OnImplantPlaceAt(w, l); });
  MapMessage(UM_NERVE_POINT_ADD, [this](WPARAM w, LPARAM) { return OnNervePointAdd(w); });
  // A worker's implant sections are shown: its view is drawn.
  MapMessage(UM_IMPLANT_SECTIONS_DONE, [this](WPARAM w, LPARAM) {
    if (vtkMFCWindowZE* view = SliceView(ctslices::SliceOfViewId(w))) view->Render();
    return 1;
  });
}

namespace {

/// Implant clicks of the page planted by the main window's implant manager.
class ManagerImplantPlacer final : public ImplantPlacer {
 public:
  explicit ManagerImplantPlacer(ImplantManager& implants) : implants_(implants) {}
  void AddImplant(const double world[3], ImplantAnchor anchor) override {
    implants_.AddImplant(world, anchor);
  }
  vtkZeSectionHandleWidget* SectionHandleWidget() override { return implants_.SectionWidget; }

 private:
  // A plain reference, so the manager has to outlive this object; SetImplantManager(nullptr)
  // destroys the placer before the manager goes.
  ImplantManager& implants_;
};

}  // namespace

// Wraps the manager in a placer that the page owns; null removes it, after which implant clicks
// are ignored. This also replaces an implant port given earlier through SetToolPorts.
void C3DDialog::SetImplantManager(ImplantManager* implants) {
  managerPlacer_ = implants ? std::make_unique<ManagerImplantPlacer>(*implants) : nullptr;
  // The raw pointer is refreshed at once because the assignment above has just destroyed the
  // placer it may still point to.
  implants_ = managerPlacer_.get();
  implantManager_ = implants;
  InstallOverlayHooks();
}

// The page keeps these pointers without owning them. Each may be null: the click handlers and the
// measurement updates test their port before using it.
void C3DDialog::SetToolPorts(MeasurementListSource* measurements, ImplantPlacer* implants,
                             NervePointSink* nerves) {
  measurements_ = measurements;
  implants_ = implants;
  nerves_ = nerves;
}

// Converts a click from its view's own coordinates to volume coordinates. Slice views go through
// the axes of the slice on display, the remaining views through the current curve. Callers may use
// world only when the result is true, since most failures return before writing it.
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
  // The other views map through the current panoramic curve.
  if (!panModel_ || panModel_->currentIndex < 0) return false;
  switch (pick.viewId) {
    case IDC_VIEW_PAN_SLICE: {
      if (!panSliceReslice_ || !panSliceReslice_->GetResliceAxes()) return false;
      // The fourth component 1 makes the matrix apply its translation. With unrotated axes at
      // origin (10, 20, 30), the pick (1, 2, 0) becomes (11, 22, 30).
      const double in[4] = {p[0], p[1], p[2], 1};
      double out[4];
      panSliceReslice_->GetResliceAxes()->MultiplyPoint(in, out);
      for (int i = 0; i < 3; ++i) world[i] = out[i];
      return true;
    }
    case IDC_VIEW_PANORAMA:
      return MapPanPointToWorld(p[0], p[1], panModel_->viewDirection, panModel_->WorldCurve(),
                                world) != 0;
    case IDC_VIEW_CROSS_CELL: {
      // The scroll bar holds the section shown in cell 0. At position 5, with a spacing of 10, a
      // click in cell 2 belongs to section 7 and so to curve point 70.
      const int first = panes_[2]->GetScrollBarPos();
      TransformCrossSectionPoint(p, (first + pick.cellIndex) * SectionSpacingOf(*panModel_),
                                 panModel_->viewDirection, panModel_->WorldCurve(), world);
      return true;
    }
    default: return false;
  }
}

LRESULT C3DDialog::OnImplantPlaceAt(WPARAM wParam, LPARAM anchor) {
  // The record is taken before any test, so the unique_ptr frees it on the early return too, for
  // instance when no implant port is set.
  std::unique_ptr<ViewPickInfo> pick = TakeRecordCopy<ViewPickInfo>(wParam);
  double world[3];
  if (!pick || !implants_ || !PickToWorld(*pick, world)) return 1;
  implants_->AddImplant(world, ImplantAnchorOfParam(anchor));
  return 1;
}

LRESULT C3DDialog::OnNervePointAdd(WPARAM wParam) {
  std::unique_ptr<ViewPickInfo> pick = TakeRecordCopy<ViewPickInfo>(wParam);
  double world[3];
  if (!pick || !nerves_ || !PickToWorld(*pick, world)) return 1;
  nerves_->AddDrawingPoint(world);
  // Read after the point was added, so count - 1 is the index of the new point: the third point
  // gives count 3 and index 2.
  const int count = nerves_->GetDrawingPointCount();
  // The handle is placed at the pick's own view coordinates, whereas the nerve stores the
  // converted volume point.
  const double p[3] = {pick->worldX, pick->worldY, pick->worldZ};
  nerves_->AddPointHandle(p, pick->viewId, pick->window, nerves_->NerveCount(), count - 1,
                          pick->viewId != IDC_VIEW_CROSS_CELL);
  // The cross has to move before the refreshes are posted, because the slices are cut through it.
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

void C3DDialog::UpdateViewMeasurements(int viewId) {
  if (!measurements_) return;
  UpdateViewMeasurements(measurements_->Measurements(), viewId);
}

// Shows the measurements of one view that belong to what it displays now and hides its others.
// Call it after the view's reslice or curve change, since it compares with the current state.
// Nodes of other views are not touched.
void C3DDialog::UpdateViewMeasurements(const std::vector<MeasurementNode>& list, int viewId) {
  if (viewId == IDC_VIEW_PANORAMA) {
    const int current = panModel_ ? panModel_->currentIndex : -1;
    for (const MeasurementNode& node : list) {
      vtkZeMeasurementFields* fields = MeasurementFieldsOf(node.widget);
      if (!fields || fields->ViewId != viewId || !node.widget->GetInteractor()) continue;
      // The panorama has no single plane to compare, so a measurement belongs to it by the index
      // of its curve.
      node.widget->SetEnabled(fields->PanIndex == current ? 1 : 0);
    }
    return;
  }
  const int slice = ctslices::SliceOfViewId(viewId);
  double shown[16];
  if (slice >= 0 && slices_.Built()) {
    std::copy(slices_.ShownAxes(slice), slices_.ShownAxes(slice) + 16, shown);
  } else if (viewId == IDC_VIEW_PAN_SLICE && panSliceReslice_ &&
             panSliceReslice_->GetResliceAxes()) {
    vtkMatrix4x4::DeepCopy(shown, panSliceReslice_->GetResliceAxes());
  } else {
    return;  // the grid's measurements follow its cross-sections
  }
  for (const MeasurementNode& node : list) {
    vtkZeMeasurementFields* fields = MeasurementFieldsOf(node.widget);
    // A node without its matrix copy has no plane to compare: it is left as it is.
    if (!fields || fields->ViewId != viewId || !node.matrix) continue;
    // A VTK widget cannot be enabled without an interactor, so one not yet attached to a window is
    // passed over.
    if (!node.widget->GetInteractor()) continue;
    node.widget->SetEnabled(ctslices::SamePlane(node.matrix->GetData(), shown) ? 1 : 0);
  }
}

// Copies the plane a view displays into the caller's matrix. On false the matrix is unchanged; the
// panorama and the cross-section cells end there, having no entry here.
bool C3DDialog::GetViewResliceAxes(int viewId, vtkMatrix4x4* axes) const {
  if (!axes) return false;
  const int slice = ctslices::SliceOfViewId(viewId);
  if (slice >= 0) {
    if (!slices_.Built()) return false;
    axes->DeepCopy(slices_.ShownAxes(slice));
    return true;
  }
  if (viewId >= IDC_VIEW_OBLIQUE1 && viewId <= IDC_VIEW_OBLIQUE3) {
    // Only once the view shows a plane.
    const int view = viewId - IDC_VIEW_OBLIQUE1;
    if (!obliqueChains_.Built() || !obliqueChains_.Reslice(view)->GetInput()) return false;
    double oblique[16];
    obliqueChains_.Axes(view, oblique);
    axes->DeepCopy(oblique);
    return true;
  }
  if (viewId != IDC_VIEW_PAN_SLICE || !panSliceReslice_ || !panSliceReslice_->GetResliceAxes())
    return false;
  axes->DeepCopy(panSliceReslice_->GetResliceAxes());
  return true;
}

int C3DDialog::CurrentPanCurveIndex() const { return panModel_ ? panModel_->currentIndex : -1; }

// Edits a copy of the slice state and publishes it whole. Nothing is resliced here, so the caller
// has to do that before the views match the new axes.
void C3DDialog::SetViewAxesFromMatrix(vtkMatrix4x4* matrix, int viewId) {
  if (!matrix) return;
  ctslices::SliceState state = slices_.State();
  ctslices::SetViewAxesFromMatrix(matrix->GetData(), viewId, state);
  slices_.Publish(state);
}

// Returns 1 only for a null node. The blink starts before the view is looked up, so a measurement
// whose plane or curve can't be shown still blinks and gives 0.
int C3DDialog::ShowMeasurement(const MeasurementNode* node) {
  if (!node) return 1;
  // A running blink ends here; the new one starts from its first phase.
  KillTimer(ctslices::MeasurementBlink::kOffTimer);
  blink_.Start(*node);
  SetTimer(ctslices::MeasurementBlink::kOnTimer, ctslices::MeasurementBlink::kPeriodMs);
  const vtkZeMeasurementFields* fields = MeasurementFieldsOf(node->widget);
  if (!fields) return 0;
  if (IsSliceView(fields->ViewId) && node->matrix && slices_.Built()) {
    if (panoramaLayout_) TogglePanoramaLayout();
    SetViewAxesFromMatrix(node->matrix, fields->ViewId);
    std::vector<MeasurementNode> list;
    if (measurements_) list = measurements_->Measurements();
    for (int slice = 0; slice < 3; ++slice) {
      // The reslice comes first because UpdateViewMeasurements compares against the axes of the
      // displayed slice; with the old ones the measurement just asked for could stay hidden.
      slices_.ResliceNow(slice);
      PlaceCross(slice);
      UpdateViewMeasurements(list, ctslices::ViewIdOfSlice(slice));
    }
    const double* cross = slices_.State().cross;
    cursorActor_->SetPosition(cross[0], cross[1], cross[2]);
    return 0;
  }
  const int viewId = fields->ViewId;
  if (viewId != IDC_VIEW_PAN_SLICE && viewId != IDC_VIEW_PANORAMA && viewId != IDC_VIEW_CROSS_CELL)
    return 0;
  if (!panModel_) return 0;
  // A curve deleted since the measurement was made has no record: the measurement only blinks.
  const int index = fields->PanIndex;
  // With three curves, indexes 0 to 2 are looked up, while -1 or 3 gives null.
  PanNode* record =
      index >= 0 && index < panModel_->ListLength() ? panModel_->GetPan(index) : nullptr;
  if (!record) return 0;
  if (!panoramaLayout_) TogglePanoramaLayout();
  // ShowPanForMeasurement takes its plane from the record, so the measured plane is written there
  // first. The curve's record keeps this plane afterwards.
  if (viewId == IDC_VIEW_PAN_SLICE && node->matrix) record->matrix->DeepCopy(node->matrix);
  ShowPanForMeasurement(index, record);
  if (viewId == IDC_VIEW_CROSS_CELL) {
    // The measured section becomes the first one shown, in cell 0. The position is set after the
    // curve is switched and before the cells are updated from it.
    panes_[2]->SetScrollBarPos(fields->SectionIndex);
    UpdateCrossSections(panes_[2].get(), true, true);
  }
  return 0;
}

// Makes the curve at index current and rebuilds the pan slice, curve widget and panorama from its
// record. The index is set first because the measurement updates at the end compare with it.
void C3DDialog::ShowPanForMeasurement(int index, PanNode* record) {
  if (!record || !panModel_ || !panSliceReslice_) return;
  panModel_->currentIndex = index;
  vtkNew<vtkMatrix4x4> axes;
  // The reslice gets its own copy, so later changes to its axes don't alter the matrix stored with
  // the curve.
  axes->DeepCopy(record->matrix);
  panSliceReslice_->SetResliceAxes(axes);
  ReslicePanSlice();
  vtkZeFinalPointActionContourWidget* curve = curveWidgets_[kPanSliceCurveWidget];
  EnableCurveWidget(kPanSliceCurveWidget, true);
  if (curve) curve->Initialize(record->nodes, 1);
  const bool guideLines = record->record.ShowBand != 0;
  // The curve widget is enabled while its nodes are loaded, even for a curve with ShowBand 0, and
  // switched off only afterwards. It is still handed to GeneratePanorama.
  if (!guideLines) EnableCurveWidget(kPanSliceCurveWidget, false);
  GeneratePanorama(curve, false, true, true);
  PlacePanAcrossHandle();
  UpdatePanScrollBar();
  if (!guideLines && panAcrossWidget_ && panAcrossWidget_->GetInteractor())
    panAcrossWidget_->SetEnabled(1);
  std::vector<MeasurementNode> list;
  if (measurements_) list = measurements_->Measurements();
  UpdateViewMeasurements(list, IDC_VIEW_PAN_SLICE);
  UpdateViewMeasurements(list, IDC_VIEW_PANORAMA);
}

void C3DDialog::OnBlinkTimer(UINT timerId) {
  if (timerId != ctslices::MeasurementBlink::kOnTimer &&
      timerId != ctslices::MeasurementBlink::kOffTimer)
    return;
  const ctslices::MeasurementBlink::Step step = blink_.Tick(timerId);
  // The kill comes before the start: if the step restarts the timer that just fired, the reverse
  // order would stop it again. A start of 0 sets no timer, which ends the blink.
  if (step.kill) KillTimer(timerId);
  if (step.start) SetTimer(step.start, ctslices::MeasurementBlink::kPeriodMs);
}
