// The CT page's thick slabs: the slab model on the page's views, the thickness slider's
// message, and the slab lines following the cross markers.
#include "workspaces/ct/ui/C3DDialog.h"

#include <algorithm>
#include <vector>

#include <vtkActor.h>
#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkImageMapToColors.h>
#include <vtkImageMapper3D.h>
#include <vtkMatrix4x4.h>
#include <vtkRenderer.h>
#include <vtkWindowLevelLookupTable.h>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "panorama/PanCurveModel.h"
#include "platform/core/PrivateMessages.h"
#include "views/ViewIds.h"
#include "workspaces/ct/SliceFilter.h"
#include "views/ui/vtkMFCWindowCW.h"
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
  // The view's thickness is what its slider opens at and what its film image is labelled.
  if (axial_) axial_->slabThickness = thickness;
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
      // The panorama takes the new width from its view, where the slider dialog put it.
      // The generation shows the processed panorama when PAN_PROCESSED is on.
      if (panModel_->currentIndex >= 0)
        GeneratePanorama(GetCurveWidget(kPanSliceCurveWidget), false, false, false);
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
  // While another view's marker is dragged the slab would be stale: the plain slice shows.
  const bool dragElsewhere = slabDragSlice_ >= 0 && slabDragSlice_ != slice;
  if (slabModel_.IsSlabOn(slice) && !dragElsewhere) {
    // A step of the slab's own level (scroll bar, restore, reset) samples it again there.
    const bool rebuilt = slabModel_.SlabLevelChanged(slice) && slabModel_.BuildSlabImage(slice);
    vtkImageMapToColors* slab = slabModel_.SlabColorMaps[ThickSlabModel::AcsIndex(slice)];
    vtkImageMapper3D* mapper = slices_.Actor(slice)->GetMapper();
    if (!rebuilt && mapper->GetInputConnection(0, 0) != slab->GetOutputPort())
      mapper->SetInputConnection(slab->GetOutputPort());
  }
  UpdateSlabLines();
}

void C3DDialog::SetSlabFilter(int slice, std::optional<int> amount) {
  if (amount)
    slabModel_.SetSlabFilter(slice, [a = *amount](vtkImageData* slab) {
      return ctslices::FilterSlice(slab, a);
    });
  else
    slabModel_.SetSlabFilter(slice, nullptr);
  // The view shows its slab again, filtered or not, rather than the plain slice.
  if (slabModel_.IsSlabOn(slice) && slabDragSlice_ < 0) slabModel_.BuildSlabImage(slice);
}

void C3DDialog::SlabOnCrossEvent(int slice, unsigned long event, double angle) {
  UpdateSlabLines();
  if (event == vtkZeCrossEvents::CrossRotatedEvent) {
    if (slice == ThickSlabModel::kAxial) slabModel_.RotateLines0(angle);
    if (slice == ThickSlabModel::kSagittal) slabModel_.RotateLines1(angle);
    if (slice == ThickSlabModel::kCoronal) slabModel_.RotateLines2(angle);
  }
  if (event == vtkCommand::StartInteractionEvent) {
    slabDragSlice_ = slice;
    for (int other : ctslices::SlabSlices(slice))
      if (slabModel_.IsSlabOn(other))
        slices_.Actor(other)->GetMapper()->SetInputConnection(
            slices_.ColorMap(other)->GetOutputPort());
  }
  // The dragged view's own reslice replaced its picture.
  SlabAfterReslice(slice);
  if (event != vtkCommand::EndInteractionEvent) return;
  slabDragSlice_ = -1;
  for (int other : ctslices::SlabSlices(slice))
    if (slabModel_.IsSlabOn(other)) slabModel_.BuildSlabImage(other);
}

void C3DDialog::SlabOnResetViews() {
  slabDragSlice_ = -1;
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
      if (!slices_.Built() || !slices_.Volume()) return nullptr;
      // A view showing its slab shows the slab's mean, not the slice in its middle.
      vtkImageData* slab = slabModel_.ShownSlabImage(slice);
      return slab ? slab : slices_.ShownImage(slice);
    }
    case IDC_VIEW_PAN_SLICE: return slices_.Volume() ? panSliceImage_.Get() : nullptr;
    case IDC_VIEW_PANORAMA: {
      // A click reads the panoramic image; a move reads what the view shows.
      vtkImageData* image = nullptr;
      if (!onMove || panoramaMode_ == 0)
        image = panModel_->PanImage();
      else if (panoramaMode_ == 1)
        image = panModel_->MaxImage();
      return image && image->GetNumberOfPoints() > 0 ? image : nullptr;
    }
    case IDC_VIEW_CROSS_CELL: {
      // The model holds the shown cells' images in grid order.
      vtkCollection* images = panModel_->CrossSectionImages();
      if (cell < 0 || cell >= gridColumns_ * gridRows_ || cell >= images->GetNumberOfItems())
        return nullptr;
      auto* image = vtkImageData::SafeDownCast(images->GetItemAsObject(cell));
      return image && image->GetNumberOfPoints() > 0 ? image : nullptr;
    }
    default: return nullptr;
  }
}

vtkImageData* C3DDialog::GetFilmImage(int viewId) {
  if (viewId >= IDC_VIEW_OBLIQUE1 && viewId <= IDC_VIEW_OBLIQUE3) {
    // The oblique reslice's output, once its view has shown a plane.
    vtkImageReslice* reslice =
        obliqueChains_.Built() ? obliqueChains_.Reslice(viewId - IDC_VIEW_OBLIQUE1) : nullptr;
    vtkImageData* image = reslice && reslice->GetInput() ? reslice->GetOutput() : nullptr;
    return image && image->GetNumberOfPoints() > 0 ? image : nullptr;
  }
  // A send takes what the view shows; the panorama only in display mode 0 or 1.
  if (viewId == IDC_VIEW_PANORAMA && panoramaMode_ != 0 && panoramaMode_ != 1) return nullptr;
  if (ctslices::SliceOfViewId(viewId) < 0 && viewId != IDC_VIEW_PAN_SLICE &&
      viewId != IDC_VIEW_PANORAMA)
    return nullptr;
  return GetMagnifierImage(viewId, true, 0);
}

CtViewImage C3DDialog::GetViewImage(int viewId, int cell) {
  CtViewImage view;
  view.viewId = viewId;
  const auto shown = [](vtkImageData* image) {
    return image && image->GetNumberOfPoints() > 0 ? image : nullptr;
  };
  if (viewId == IDC_VIEW_CROSS_CELL) {
    vtkMFCWindowCW* window = GetCrossSectionWindow(cell);
    if (!window || cell >= gridColumns_ * gridRows_) return {};
    view.cell = cell;
    view.interactor = window->GetInteractor();
    view.renderer = window->GetRenderer();
    view.image = shown(window->GetImage());
    view.actor = window->GetImageActor();
    return view;
  }
  vtkMFCWindowZE* window = GetViewWindow(viewId);
  if (!window) return {};
  view.interactor = window->GetInteractor();
  view.renderer = window->GetRenderer();
  switch (viewId) {
    case IDC_VIEW_OBLIQUE1:
    case IDC_VIEW_OBLIQUE2:
    case IDC_VIEW_OBLIQUE3: {
      const int oblique = viewId - IDC_VIEW_OBLIQUE1;
      if (!obliqueChains_.Built()) break;
      view.image = shown(obliqueChains_.Reslice(oblique)->GetOutput());
      view.actor = obliqueChains_.Actor(oblique);
      break;
    }
    case IDC_VIEW_PAN_SLICE:
      view.image = GetMagnifierImage(viewId, false, -1);
      view.actor = GetPanSliceActor();
      break;
    case IDC_VIEW_PANORAMA:
      // The image the panoramic view's display mode shows.
      view.image = GetMagnifierImage(viewId, true, -1);
      view.actor = GetPanoramaActor();
      break;
    default:
      view.image = GetMagnifierImage(viewId, false, -1);
      view.actor = ImageActor(ctslices::SliceOfViewId(viewId));
      break;
  }
  return view;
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
  // The cross-section cells take the model's flag with their next image.
  panModel_->invert = inverse ? 1 : 0;
  std::vector<vtkWindowLevelLookupTable*> tables = {panSliceTable_, panoramaTable_};
  for (auto& table : slabModel_.SlabLookupTables) tables.push_back(table);
  if (obliqueChains_.Built())
    for (int view = 0; view < 3; ++view) tables.push_back(obliqueChains_.LookupTable(view));
  for (int i = 0; i < crossSectionColorMaps_->GetNumberOfItems(); ++i) {
    auto* colorMap = vtkImageMapToColors::SafeDownCast(crossSectionColorMaps_->GetItemAsObject(i));
    tables.push_back(colorMap ? vtkWindowLevelLookupTable::SafeDownCast(colorMap->GetLookupTable())
                              : nullptr);
  }
  for (vtkWindowLevelLookupTable* table : tables) {
    if (!table) continue;
    table->SetInverseVideo(inverse);
    table->Build();
  }
  // The slice tables are rebuilt by their views' colour maps (their threads set window/level).
  if (slices_.Built())
    for (int slice = 0; slice < 3; ++slice) slices_.LookupTable(slice)->SetInverseVideo(inverse);
  for (vtkMFCWindowZE* view :
       {axial_.data(), sagittal_.data(), coronal_.data(), panSlice_.data(), panorama_.data(),
        oblique_[0].data(), oblique_[1].data(), oblique_[2].data()})
    if (view) view->SetOverlayTextBlack(inverse);
  RenderViews();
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
