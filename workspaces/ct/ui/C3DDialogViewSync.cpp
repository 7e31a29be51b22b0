// The CT page's slice views and the 3D view kept in step: the slice-plane outlines and the 3D
// cursor, the clipping planes of the 3D volume, the zoom coupling of the slice views, a view's
// image filter, window/level of the page and the reset at a level.
#include "workspaces/ct/ui/C3DDialog.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkCursor3D.h>
#include <vtkImageMapToColors.h>
#include <vtkNew.h>
#include <vtkPlaneCollection.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkScalarsToColors.h>
#include <vtkWindowLevelLookupTable.h>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "basics/ViewToolIds.h"
#include "panorama/NerveManager.h"
#include "platform/core/PrivateMessages.h"
#include "ports/MainWindowPort.h"
#include "ports/View3DPort.h"
#include "views/ViewIds.h"
#include "views/ui/vtkMFCWindowCW.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "workspaces/ct/SliceFilter.h"
#include "workspaces/ct/ui/View3DWindow.h"

void C3DDialog::InstallViewSyncMessages() {
  MapMessage(UM_3D_SLICE_PLANES, [this](WPARAM, LPARAM) { return On3DSlicePlanes(); });
  MapMessage(UM_3D_CLIP_UPDATE, [this](WPARAM w, LPARAM l) { return On3DClipUpdate(w, l); });
  MapMessage(UM_VIEW_ZOOM_SYNC, [this](WPARAM w, LPARAM l) { return OnViewZoomSync(w, l); });
  MapMessage(UM_IMAGE_FILTER, [this](WPARAM w, LPARAM l) { return OnImageFilter(w, l); });
  MapMessage(UM_IMAGE_FILTER_OFF, [this](WPARAM w, LPARAM) { return OnImageFilterOff(w); });
  MapMessage(UM_WINDOW_LEVEL, [this](WPARAM w, LPARAM l) { return OnWindowLevel(w, l); });
}

vtkProp* C3DDialog::GetSlicePlaneProp(int slice) const { return GetOutlineActor(slice); }

void C3DDialog::Show3DViewProps() {
  vtkRenderer* renderer = View3DWindow ? View3DWindow->GetRenderer() : nullptr;
  if (renderer) {
    for (Outline& outline : outlines_) {
      // Hidden until check box 1037 shows them; later data sets keep what it made of them.
      if (renderer->HasViewProp(outline.actor)) continue;
      outline.mapper->SetInputData(outline.polyData);
      renderer->AddActor(outline.actor);
    }
  }
  UpdateSlicePlaneOutlines(nullptr);

  cursor3D_->SetModelBounds(-4, 4, -4, 4, -4, 4);
  cursor3D_->AllOff();
  cursor3D_->AxesOn();
  cursor3D_->TranslationModeOn();
  cursorMapper_->SetInputConnection(cursor3D_->GetOutputPort());
  cursorActor_->SetMapper(cursorMapper_);
  cursorActor_->GetProperty()->SetColor(0, 1, 1);
  if (renderer && !renderer->HasViewProp(cursorActor_)) renderer->AddActor(cursorActor_);
}

void C3DDialog::UpdateSlicePlaneOutlines(const double* origin) {
  OutlinesCut cut;
  cut.volume = slices_.Volume();
  std::copy(outlineNormals_, outlineNormals_ + 9, cut.normals);
  if (origin) std::copy(origin, origin + 3, cut.origin);
  const auto same = [&](const OutlinesCut& other) {
    return other.volume == cut.volume && std::equal(cut.normals, cut.normals + 9, other.normals) &&
           std::equal(cut.origin, cut.origin + 3, other.origin);
  };
  if (origin && outlinesCut_ && same(*outlinesCut_)) return;
  outlinesCut_ = origin ? std::optional<OutlinesCut>(cut) : std::nullopt;
  ctslices::UpdateSlicePlaneOutlines(
      slices_.Volume(), origin, outlineNormals_,
      {outlines_[0].polyData.Get(), outlines_[1].polyData.Get(), outlines_[2].polyData.Get()});
}

LRESULT C3DDialog::On3DSlicePlanes() {
  const ctslices::SliceState& state = slices_.State();
  for (int slice = 0; slice < 3; ++slice)
    std::copy(state.axes[slice].normal, state.axes[slice].normal + 3, outlineNormals_ + 3 * slice);
  UpdateSlicePlaneOutlines(state.cross);
  if (View3DWindow) View3DWindow->RequestRender();
  return 1;
}

LRESULT C3DDialog::On3DClipUpdate(WPARAM viewId, LPARAM lParam) {
  if (StudyInfo.Settings.CUT_PLANE_FROM_2D_3D == 0) return 1;
  // A held cross changes the planes on every move; the release posts the last ones.
  if (crossDragging_) return 1;
  vtkSmartPointer<vtkPlaneCollection> planes =
      ctslices::ClipPlanes(slices_.State(), viewId, lParam);
  // The main window is the parent of the page's tab control.
  plat::WindowBase* tab = GetParentWindow();
  if (auto* main = dynamic_cast<IMainWindow*>(tab ? tab->GetParentWindow() : nullptr))
    if (I3DViewControl* view = main->Get3DViewControl()) view->SetClippingPlanes3D(planes);
  return 1;
}

LRESULT C3DDialog::OnViewZoomSync(WPARAM viewId, LPARAM scale) {
  for (int slice : ctslices::ZoomSyncSlices(viewId)) {
    vtkMFCWindowZE* view = SliceView(slice);
    if (!view) continue;
    view->GetActiveCamera()->SetParallelScale(static_cast<double>(scale));
    view->Render();
  }
  return 1;
}

LRESULT C3DDialog::OnImageFilter(WPARAM wParam, LPARAM lParam) {
  const std::optional<ctslices::FilterRequest> request = ctslices::FilterRequestOf(wParam, lParam);
  if (!request) return 0;
  if (request->viewId == IDC_VIEW_PANORAMA) {
    FilterPanorama(request->amount);
    return 0;
  }
  const int slice = ctslices::SliceOfViewId(request->viewId);
  if (slice < 0 || !slices_.SetFilter(slice, request->amount)) return 0;
  SetSlabFilter(slice, request->amount);
  if (vtkMFCWindowZE* view = SliceView(slice)) view->Render();
  return 0;
}

LRESULT C3DDialog::OnImageFilterOff(WPARAM viewId) {
  if (viewId == IDC_VIEW_PANORAMA) {
    ClearPanoramaFilter();
    return 0;
  }
  const int slice = ctslices::SliceOfViewId(viewId);
  if (slice < 0) return 0;
  slices_.ClearFilter(slice);
  SetSlabFilter(slice, std::nullopt);
  if (vtkMFCWindowZE* view = SliceView(slice)) view->Render();
  return 0;
}

LRESULT C3DDialog::OnWindowLevel(WPARAM, LPARAM) {
  // The tool panel posts the slider's values to the reslice threads and to the page; whichever
  // arrives first becomes the one value of the slice views and of every slice that follows.
  const double width = CurrentWindowLevel.Width;
  const double centre = CurrentWindowLevel.Center;
  slices_.PublishWindowLevel(width, centre);
  slabModel_.SetWindowLevel(width, centre);
  std::vector<vtkWindowLevelLookupTable*> tables = {panSliceTable_, panoramaTable_,
                                                    obliqueTool_.LookupTable()};
  if (obliqueChains_.Built())
    for (int view = 0; view < 3; ++view) tables.push_back(obliqueChains_.LookupTable(view));
  for (vtkWindowLevelLookupTable* table : tables) {
    if (!table) continue;
    table->SetWindow(ctslices::TableWindow(width));
    table->SetLevel(centre);
    table->Build();
  }
  for (int i = 0; i < crossSectionColorMaps_->GetNumberOfItems(); ++i) {
    auto* colorMap = vtkImageMapToColors::SafeDownCast(crossSectionColorMaps_->GetItemAsObject(i));
    auto* table =
        colorMap ? vtkWindowLevelLookupTable::SafeDownCast(colorMap->GetLookupTable()) : nullptr;
    if (!table) continue;
    table->SetWindow(ctslices::TableWindow(width));
    table->SetLevel(centre);
  }
  for (vtkMFCWindowZE* view : {panSlice_.data(), panorama_.data()})
    if (view) view->Render();
  for (int i = 0; i < gridColumns_ * gridRows_; ++i)
    if (crossSections_[i]) crossSections_[i]->Render();
  for (auto& view : oblique_)
    if (view) view->Render();
  return 1;
}

void C3DDialog::ResetViewsAtLevel(double z) {
  KeepSavedViews();
  slices_.Publish(ctslices::SliceStateAtLevel(z));
  // A refresh reslices its view at the published state when it runs.
  for (int slice = 0; slice < 3; ++slice) slices_.PostRefresh(slice);
}

void C3DDialog::OnCrossDragEdge(int slice, unsigned long event) {
  crossDragging_ = event == vtkCommand::StartInteractionEvent;
  // The slab images of the other views are the thick-slab model's (plain slices during a drag).
  if (event == vtkCommand::EndInteractionEvent)
    plat::PostMessage(GetSafeHwnd(), UM_3D_SLICE_PLANES, ctslices::ViewIdOfSlice(slice), 0);
}

void C3DDialog::PostCrossFollowUps(int slice, LPARAM moveAxis) {
  // Handles follow the plane while a nerve is drawn, or edited with a current one.
  const int tool = std::abs(CurrentTool.load());
  const bool nerveHandles =
      tool == kToolNervePoint ||
      (tool == kNerveEditingTool && nerveManager_ && nerveManager_->currentIndex >= 0);
  if (nerveHandles) PublishNerveHandleFeed();
  for (int other : ctslices::OtherSlices(slice)) {
    // The refresh reslices the view's new plane together with its nerve and implant cuts.
    slices_.PostRefresh(other);
    if (nerveHandles)
      plat::PostThreadMessage(workers_.ThreadId(other), UM_NERVE_HANDLES_CHANGED, 0, 0);
  }
  plat::PostMessage(GetSafeHwnd(), UM_3D_CLIP_UPDATE, ctslices::ViewIdOfSlice(slice), moveAxis);
  const double* cross = slices_.State().cross;
  cursorActor_->SetPosition(cross[0], cross[1], cross[2]);
  UpdateSliceScrollBars();
}
