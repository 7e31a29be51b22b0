// The CT page's thick slabs: the slab model on the page's views, the thickness slider's
// message, and the slab lines following the cross markers.
#include "workspaces/ct/ui/C3DDialog.h"

#include <vtkActor.h>
#include <vtkCommand.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkImageMapToColors.h>
#include <vtkImageMapper3D.h>
#include <vtkMatrix4x4.h>
#include <vtkRenderer.h>
#include <vtkWindowLevelLookupTable.h>

#include "app/core/AppGlobals.h"
#include "app/core/StudyInfo.h"
#include "platform/core/PrivateMessages.h"
#include "views/ViewIds.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/vtkZeCrossEvents.h"
#include "widgets/vtkZeCrossRepresentation.h"
#include "widgets/vtkZeCrossWidget.h"

namespace {

// Line actors drawn in each slice view: 2 x slice and 2 x slice + 1.
constexpr int kLineActorsPerView = 2;

}  // namespace

void C3DDialog::InstallSlabMessages() {
  MapMessage(UM_SLAB_THICKNESS, [this](WPARAM w, LPARAM l) { return OnSlabThickness(w, l); });
}

// SlabPage

vtkImageData* C3DDialog::Volume() { return slices_.Volume(); }

void C3DDialog::GetCrossPoint(double point[3]) {
  const double* c = slices_.State().cross;
  for (int i = 0; i < 3; ++i) point[i] = c[i];
}

vtkMatrix4x4* C3DDialog::ResliceAxes(int view) {
  if (view < 0 || view > 2) return nullptr;
  if (!slabAxes_[view]) slabAxes_[view] = vtkSmartPointer<vtkMatrix4x4>::New();
  const ctslices::SliceState& state = slices_.State();
  double m[16];
  ctslices::ResliceAxesMatrix(state.axes[view], state.cross, m);
  slabAxes_[view]->DeepCopy(m);
  return slabAxes_[view];
}

vtkMatrix4x4* C3DDialog::CrossHandleMatrix(int view) {
  return view >= 0 && view < 3 ? crossReps_[view]->GetHandleTransformMatrix() : nullptr;
}

vtkImageActor* C3DDialog::ImageActor(int view) {
  return slices_.Built() && view >= 0 && view < 3 ? slices_.Actor(view) : nullptr;
}

vtkAlgorithmOutput* C3DDialog::SliceColorOutput(int view) {
  return slices_.Built() && view >= 0 && view < 3 ? slices_.ColorMap(view)->GetOutputPort()
                                                  : nullptr;
}

double C3DDialog::FirstPixelSpacing() { return StudyInfo.PixelSpacing[0]; }

// IViewPage

// The wheel steps slice views once their pipelines exist.
bool C3DDialog::HasThickSlabModel() const { return slices_.Built(); }

double C3DDialog::GetSlabHalfThickness(int slice) const {
  return slice >= 0 && slice < 3 ? slabModel_.GetHalfThickness(slice) : 0;
}

void C3DDialog::UpdateSlabLines() {
  SetSlabPositionsFromCrosses();
  slabModel_.UpdateLineTransforms();
}

// The page's slab operations

void C3DDialog::SetSlabPositionsFromCrosses() {
  double centres[3][3];
  for (int slice = 0; slice < 3; ++slice) crossReps_[slice]->GetHandleCenter(centres[slice]);
  slabModel_.SetSlicePositions(centres[0], centres[1], centres[2]);
}

vtkRenderer* C3DDialog::SliceRenderer(int slice) const {
  vtkMFCWindowZE* view = SliceView(slice);
  return view ? view->GetRenderer() : nullptr;
}

void C3DDialog::RenderSliceViews() {
  for (int slice = 0; slice < 3; ++slice)
    if (vtkMFCWindowZE* view = SliceView(slice)) view->Render();
}

void C3DDialog::SetSlabThickness(double thickness) {
  if (!slices_.Built()) return;
  SetSlabPositionsFromCrosses();
  slabModel_.SetThickness0(thickness, SliceRenderer(1), SliceRenderer(2));
  RenderSliceViews();
}

vtkImageData* C3DDialog::InitSlabLines() {
  if (vtkImageData* kept = slabReference_.Get()) return kept;
  if (!slices_.Built() || !slices_.Volume()) return nullptr;
  SetSlabPositionsFromCrosses();
  vtkImageData* image = slabReference_.InitSlabLines(slabModel_, FirstPixelSpacing(),
                                                     SliceRenderer(0), SliceRenderer(2));
  RenderSliceViews();
  return image;
}

LRESULT C3DDialog::OnSlabThickness(WPARAM viewId, LPARAM thousandths) {
  if (!slices_.Built() || !slices_.Volume()) return 0;
  const double thickness = static_cast<double>(thousandths) / 1000.0;
  SetSlabPositionsFromCrosses();
  switch (viewId) {
    case IDC_VIEW_AXIAL:
      slabModel_.SetThickness0(thickness, SliceRenderer(1), SliceRenderer(2));
      break;
    case IDC_VIEW_SAGITTAL:
      slabModel_.SetThickness1(thickness, SliceRenderer(0), SliceRenderer(2));
      break;
    case IDC_VIEW_CORONAL:
      slabModel_.SetThickness2(thickness, SliceRenderer(0), SliceRenderer(1));
      break;
    case IDC_VIEW_PANORAMA:
      if (panoramaSlabHooks_.regeneratePanorama) panoramaSlabHooks_.regeneratePanorama();
      break;
    default: break;
  }
  // A new slab sits where the marker is now, turned as the marker is.
  slabModel_.UpdateLineTransforms();
  RenderSliceViews();
  return 0;
}

void C3DDialog::SlabOnDataLoaded() {
  slabModel_.SetVolumeView(this);
  slabModel_.SetWindowLevel(CurrentWindowLevel.Width, CurrentWindowLevel.Center);
  slabReference_.Reset();
  // Slabs stay on across a load; they show the new data set, not the last one.
  slabModel_.UpdateAll();
}

void C3DDialog::SlabAfterReslice(int slice) {
  if (slice < 0 || slice > 2 || !slices_.Built()) return;
  if (slabModel_.IsSlabOn(slice)) {
    vtkImageMapToColors* slab = slabModel_.SlabColorMaps[ThickSlabModel::AcsIndex(slice)];
    vtkImageMapper3D* mapper = slices_.Actor(slice)->GetMapper();
    if (mapper->GetInputConnection(0, 0) != slab->GetOutputPort())
      mapper->SetInputConnection(slab->GetOutputPort());
  }
  UpdateSlabLines();
}

void C3DDialog::SlabOnCrossEvent(int slice, unsigned long event, double angle) {
  UpdateSlabLines();
  if (event == vtkZeCrossEvents::CrossRotatedEvent) {
    if (slice == ThickSlabModel::kAxial) slabModel_.RotateLines0(angle);
    if (slice == ThickSlabModel::kSagittal) slabModel_.RotateLines1(angle);
    if (slice == ThickSlabModel::kCoronal) slabModel_.RotateLines2(angle);
  }
  // The dragged view's own reslice replaced its picture.
  SlabAfterReslice(slice);
  if (event != vtkCommand::EndInteractionEvent) return;
  for (int other : ctslices::SlabSlices(slice))
    if (slabModel_.IsSlabOn(other)) slabModel_.BuildSlabImage(other);
}

void C3DDialog::SlabOnResetViews() {
  SetSlabPositionsFromCrosses();
  slabModel_.UpdateAll();
  slabModel_.UpdateLineTransforms();
  RenderSliceViews();
}

void C3DDialog::ShowSlabLines(int slice, bool shown) {
  if (slice < 0 || slice > 2) return;
  for (int k = 0; k < kLineActorsPerView; ++k)
    slabModel_.LineActors[kLineActorsPerView * slice + k]->SetVisibility(shown ? 1 : 0);
}

vtkImageData* C3DDialog::GetMagnifierImage(int viewId, bool onMove, int cell) {
  switch (viewId) {
    case IDC_VIEW_AXIAL:
    case IDC_VIEW_SAGITTAL:
    case IDC_VIEW_CORONAL: {
      const int slice = ctslices::SliceOfViewId(viewId);
      return slices_.Built() && slices_.Volume() ? slices_.ShownImage(slice) : nullptr;
    }
    case IDC_VIEW_PAN_SLICE:
    case IDC_VIEW_PANORAMA:
    case IDC_VIEW_CROSS_CELL:
      return panoramaSlabHooks_.magnifierImage
                 ? panoramaSlabHooks_.magnifierImage(viewId, onMove, cell)
                 : nullptr;
    default: return nullptr;
  }
}

bool C3DDialog::GetSliceSeedFrame(int slice, double handleCentre[3], double resliceAxes[16]) const {
  if (slice < 0 || slice > 2 || !slices_.Volume()) return false;
  crossReps_[slice]->GetHandleCenter(handleCentre);
  const ctslices::SliceState& state = slices_.State();
  ctslices::ResliceAxesMatrix(state.axes[slice], state.cross, resliceAxes);
  return true;
}

// ICtPage

void C3DDialog::SetInverseVideo(bool inverse) {
  for (auto& table : slabModel_.SlabLookupTables) {
    table->SetInverseVideo(inverse);
    table->Build();
  }
  if (slices_.Built())
    for (int slice = 0; slice < 3; ++slice) slices_.LookupTable(slice)->SetInverseVideo(inverse);
  RenderSliceViews();
}

bool C3DDialog::IsCrossMarkerEnabled(int view) const {
  return view >= 0 && view < 3 && crossWidgets_[view]->GetEnabled() != 0;
}

void C3DDialog::SetCrossMarkerEnabled(int view, bool enabled) {
  if (view < 0 || view > 2) return;
  if (crossWidgets_[view]->GetInteractor()) crossWidgets_[view]->SetEnabled(enabled ? 1 : 0);
  ShowSlabLines(view, enabled);
  if (vtkMFCWindowZE* window = SliceView(view)) window->Render();
}
