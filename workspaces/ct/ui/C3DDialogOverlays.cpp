// The nerve canals and implants of the main window's managers in the CT page's 2D views: the
// views as the managers reach them, the reslice workers' cutters, the sections they hand back,
// and the nerve handles of the plane each view shows.
#include <algorithm>
#include <cstdlib>
#include <optional>

#include <vtkActor.h>
#include <vtkCollection.h>
#include <vtkImageReslice.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkImageActor.h>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "basics/ViewToolIds.h"
#include "implant/ImplantManager.h"
#include "panorama/NerveManager.h"
#include "panorama/PanCurveModel.h"
#include "platform/core/MessageBus.h"
#include "platform/core/PrivateMessages.h"
#include "views/ViewIds.h"
#include "views/ViewPickInfo.h"
#include "views/ui/ChildWnd.h"
#include "views/ui/vtkMFCWindowCW.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/ToolTable.h"
#include "widgets/vtkZeCrossRepresentation.h"
#include "workspaces/ct/ImplantSliceCutter.h"
#include "workspaces/ct/ui/C3DDialog.h"
#include "workspaces/ct/ui/WindowOverlayView.h"

namespace {

/// Nerve clicks of the page drawn by the main window's nerve manager.
class ManagerNervePoints final : public NervePointSink {
 public:
  // Keeps references only, so the manager and the page have to outlive this object.
  // SetNerveManager replaces it whenever the manager changes.
  ManagerNervePoints(NerveManager& nerves, const C3DDialog& page) : nerves_(nerves), page_(page) {}
  void AddDrawingPoint(const double world[3]) override { nerves_.AddDrawingPoint(world); }
  int GetDrawingPointCount() const override { return nerves_.GetDrawingPointCount(); }
  int NerveCount() const override { return nerves_.nerveCount; }
  void AddPointHandle(const double pickPoint[3], int viewId, HWND window, int nerve, int index,
                      bool inSliceView) override {
    // A slice view is found by its id. The grid cells all share IDC_VIEW_CROSS_CELL, so a cell can
    // only be told by its window handle. If neither search finds a view, no handle is added.
    OverlayView view;
    if (inSliceView) {
      if (!page_.OverlayViewOf(viewId, view)) return;
    } else if (!CellOfWindow(window, view)) {
      return;
    }
    nerves_.AddPointHandle(pickPoint, view, nerve, index);
  }

 private:
  bool CellOfWindow(HWND window, OverlayView& view) const {
    for (int i = 0; i < page_.CrossCellCount(); ++i) {
      vtkMFCWindowCW* cell = page_.GetCrossSectionWindow(i);
      if (cell && cell->GetSafeHwnd() == window) return page_.CrossCellView(i, view);
    }
    return false;
  }
  NerveManager& nerves_;
  const C3DDialog& page_;
};

}  // namespace

// Swaps the nerve manager, or removes it with null, which also leaves nerves_ null. The hooks are
// installed last because they look at nerveManager_ to decide whether nerves are cut at all.
void C3DDialog::SetNerveManager(NerveManager* nerves) {
  nerveManager_ = nerves;
  managerNerves_ = nerves ? std::make_unique<ManagerNervePoints>(*nerves, *this) : nullptr;
  nerves_ = managerNerves_.get();
  InstallOverlayHooks();
}

// Builds the whole set of hooks from the managers present now, so it has to run again after either
// of them changes. A manager that is not set gets no cutter, and the workers then have nothing to
// cut for that kind.
void C3DDialog::InstallOverlayHooks() {
  ctslices::SliceWorkerHooks hooks;
  if (nerveManager_) {
    hooks.cutters[ctslices::kOverlayNerves] = [](int) {
      // The hook is a factory: each call makes a new cutter, so no two callers share one.
      return std::make_unique<ctslices::NerveSliceCutter>();
    };
  }
  if (implantManager_) {
    // Captured by value, so the cutters work without reading the settings. A changed line length
    // takes effect once the hooks are installed again.
    const double lineLength = StudyInfo.Settings.IMPLANT_LINE_LENGTH;
    hooks.cutters[ctslices::kOverlayImplants] = [lineLength](int) {
      return std::make_unique<ctslices::ImplantSliceCutter>(lineLength);
    };
  }
  workers_.SetHooks(std::move(hooks));
  // A slice shown without the cuts of its plane gets them from its worker with the slice.
  slices_.SetOverlayStale([this](int slice) { workers_.RequestReslice(slice); });
  // Every change of a view's plane (a reset, a cross drag, a wheel step, a restored position)
  // ends in the view showing it: its handles follow there.
  slices_.SetPlaneShown(
      [this](int slice) { ShowNerveHandlesOfPlane(ctslices::ViewIdOfSlice(slice)); });
  // The way back from the workers: when cuts of one kind are ready for a slice, only that kind is
  // redrawn in its view.
  slices_.SetOverlayShown([this](int slice, int kind) {
    if (kind == ctslices::kOverlayNerves) ShowSliceNerves(slice);
    if (kind == ctslices::kOverlayImplants) ShowSliceImplants(slice);
  });
}

// Takes a snapshot of all implants, publishes it for the reslice workers and wakes them. The cuts
// come back later through ShowSliceImplants, so nothing has changed on screen when this returns.
void C3DDialog::RefreshSliceImplants() {
  if (!implantManager_) return;
  ctslices::OverlaySnapshot overlay;
  for (const ImplantSnapshot& implant : implantManager_->Snapshot()) {
    ctslices::OverlaySnapshot::Pose pose;
    const SImplantData& r = implant.record;
    for (int k = 0; k < 3; ++k) {
      // The matrix is stored by rows with the implant's axes as columns and its centre as the
      // fourth column. For k = 1, AxisX[1] goes to element 4 and Center[1] to element 7. The last
      // row is not written here.
      pose.matrix[4 * k + 0] = r.AxisX[k];
      pose.matrix[4 * k + 1] = r.AxisY[k];
      pose.matrix[4 * k + 2] = r.AxisZ[k];
      pose.matrix[4 * k + 3] = r.Center[k];
    }
    pose.diameter = r.OcclusalDiameter;
    pose.length = r.ImplantLength;
    // A hidden implant keeps its place: pose i stays implant i.
    if (r.Visible != 0) pose.surface = implantSurfaceCopies_.CopyOf(implant.surface);
    overlay.poses.push_back(std::move(pose));
    // Serials run parallel to the poses: entry i of both lists is the same implant.
    overlay.members.push_back(implant.serial);
  }
  implantSurfaceCopies_.EndPublication();
  // Publishing comes before the messages, so a worker that wakes up already finds the new poses. A
  // slice whose worker has no thread id is skipped.
  slices_.PublishOverlay(ctslices::kOverlayImplants, std::move(overlay));
  for (int slice = 0; slice < 3; ++slice)
    if (ThreadId thread = workers_.ThreadId(slice))
      plat::PostThreadMessage(thread, UM_IMPLANTS_CHANGED, 0, 0);
}

// Replaces the implant outlines of one slice view by the latest cuts. The old ones are cleared
// first, so without a section the view ends up with none.
void C3DDialog::ShowSliceImplants(int slice) {
  vtkMFCWindowZE* view = SliceView(slice);
  OverlayView target;
  if (!view || !implantManager_ || !OverlayViewOf(view->GetViewId(), target)) return;
  view->ClearHandleWidgets();
  vtkPolyData* section = slices_.Overlay(slice, ctslices::kOverlayImplants);
  // Index i is the implant's place in the published poses. An implant without a piece in this
  // plane gets no widget.
  for (int i = 0; section && i < implantManager_->ListLength(); ++i)
    if (vtkSmartPointer<vtkPolyData> piece = ctslices::PathSection(section, i))
      implantManager_->AddSectionWidget(target, piece, i);
}

// Serves the panoramic slice view alone and cuts on the spot with that view's axes; the three
// slice views get their cuts from the workers instead.
void C3DDialog::RedrawImplantSections(int viewId) {
  OverlayView view;
  double axes[16];
  if (viewId != IDC_VIEW_PAN_SLICE || !implantManager_ || !OverlayViewOf(viewId, view) ||
      !ViewAxes(viewId, axes))
    return;
  implantManager_->ShowSectionsInSliceView(view, axes);
  RenderOverlayView(viewId);
}

void C3DDialog::EnterObliqueLayout() {
  if (layoutMode_ != 2) ShowObliqueViews(true);
}

// Shows the given plane of the volume in oblique view 0 to 2. On false nothing has been touched.
// The actor is added to the renderer only the first time, so repeated calls just move the plane.
bool C3DDialog::ShowAlignedPlane(int view, const double cosines[9], const double origin[3]) {
  vtkImageData* volume = slices_.Volume();
  if (!volume || view < 0 || view > 2) return false;
  if (vtkRenderer* renderer = ObliqueRenderer(view))
    if (!renderer->HasViewProp(obliqueChains_.Actor(view)))
      renderer->AddViewProp(obliqueChains_.Actor(view));
  // A width of 0 becomes 0.00001, which keeps the window above zero.
  const double window = std::max(CurrentWindowLevel.Width, 0.00001);
  obliqueChains_.ShowPlane(view, volume, cosines, origin, window, CurrentWindowLevel.Center);
  obliqueChains_.Actor(view)->VisibilityOn();
  return true;
}

// Publishes the nerve canals for the workers, or just shows the existing cuts again if no canal
// has changed.
void C3DDialog::RefreshSliceNerves() {
  if (!nerveManager_) return;
  ctslices::OverlaySnapshot overlay;
  for (int i = 0; i < nerveManager_->ListLength(); ++i) {
    NerveNode* nerve = nerveManager_->GetNerve(i);
    ctslices::OverlaySnapshot::Path path;
    // A hidden nerve keeps its place: path i stays nerve i.
    if (nerve->record.Visible != 0 && nerve->centreline) {
      // Points are copied out as plain numbers, so the workers never touch the nerve's own poly
      // data. Every point carries the same diameter, that of the nerve; a path with 50 points has
      // 50 equal entries.
      for (vtkIdType k = 0; k < nerve->centreline->GetNumberOfPoints(); ++k) {
        double p[3];
        nerve->centreline->GetPoint(k, p);
        path.points.push_back({p[0], p[1], p[2]});
        path.diameters.push_back(nerve->record.DiameterMm);
      }
    }
    overlay.paths.push_back(std::move(path));
    overlay.members.push_back(nerve->serial);
  }
  // Unchanged canals (a handle drag tells each view in turn, a colour was changed): the views
  // keep their cuts and only show them again.
  const auto published = slices_.PublishedOverlay(ctslices::kOverlayNerves);
  // Only points and diameters are compared. Colour is not part of the snapshot, so a recoloured
  // nerve ends up here, and ShowSliceNerves picks up the new colour without any cutting.
  if (published && published->paths == overlay.paths) {
    for (int slice = 0; slice < 3; ++slice) {
      ShowSliceNerves(slice);
      if (vtkMFCWindowZE* view = SliceView(slice)) view->RequestRender();
    }
    return;
  }
  slices_.PublishOverlay(ctslices::kOverlayNerves, std::move(overlay));
  for (int slice = 0; slice < 3; ++slice)
    if (ThreadId thread = workers_.ThreadId(slice))
      plat::PostThreadMessage(thread, UM_NERVES_CHANGED, 0, 0);
}

// Tells which nerve should show its handles: kDrawingNerve while one is being drawn, the current
// nerve while the adjusting button is in use, otherwise none. Drawing takes precedence over
// adjusting.
std::optional<int> C3DDialog::NerveWithHandles() const {
  // The tool number may carry either sign; both count as the nerve tool being active.
  if (std::abs(CurrentTool.load()) == kToolNervePoint) return kDrawingNerve;
  // The adjusting tool's handles go with its button, whichever tool is armed meanwhile.
  if (tooltable::ShownInUse(tooltable::kNerveAdjustButton) && nerveManager_ &&
      nerveManager_->currentIndex >= 0)
    return nerveManager_->currentIndex;
  return std::nullopt;
}

// Brings the nerve handles of one view in line with the plane it shows. They are shown if a nerve
// has handles and the plane is known; otherwise leftover ones are removed.
void C3DDialog::ShowNerveHandlesOfPlane(int viewId) {
  vtkMFCWindowZE* view = GetViewWindow(viewId);
  if (!view || !nerveManager_) return;
  const std::optional<int> nerve = NerveWithHandles();
  OverlayView target;
  double axes[16];
  // The panoramic slice view also needs a current curve; for every other view this is true.
  const bool panCurve = viewId != IDC_VIEW_PAN_SLICE || (panModel_ && panModel_->currentIndex >= 0);
  if (nerve && panCurve && OverlayViewOf(viewId, target) && ViewAxes(viewId, axes)) {
    nerveManager_->ShowHandlesOnSlice(*nerve, target, axes);
  } else if (view->GetWidgets()->GetNumberOfItems() > 0) {
    view->ClearWidgets();
  } else {
    // Nothing to show and nothing to remove: returning here spares a redraw at each plane change
    // while no nerve is being edited.
    return;
  }
  view->RequestRender();
}

// Puts the cut pieces of the canals on the view's line actors, actor i for nerve i. Nerves beyond
// the number of actors are not drawn. Callers render.
void C3DDialog::ShowSliceNerves(int slice) {
  vtkMFCWindowZE* view = SliceView(slice);
  if (!view || !nerveManager_) return;
  vtkPolyData* section = slices_.Overlay(slice, ctslices::kOverlayNerves);
  vtkCollection* actors = view->GetLineActors();
  for (int i = 0; i < actors->GetNumberOfItems(); ++i) {
    auto* actor = vtkActor::SafeDownCast(actors->GetItemAsObject(i));
    if (!actor) continue;
    NerveNode* nerve = nerveManager_->GetNerve(i);
    vtkSmartPointer<vtkPolyData> piece = nerve ? ctslices::PathSection(section, i) : nullptr;
    // No nerve at this index or no piece in this plane: the actor is only hidden, ready for a
    // later plane.
    if (!piece) {
      actor->VisibilityOff();
      continue;
    }
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputData(piece);
    actor->SetMapper(mapper);
    // Removes any matrix left on the actor, so the piece appears at its own coordinates.
    actor->SetUserMatrix(nullptr);
    actor->GetProperty()->SetColor(nerve->actor->GetProperty()->GetColor());
    actor->VisibilityOn();
  }
}

// On false the caller's view is left as it was, so it must not be used then.
bool C3DDialog::OverlayViewOf(int viewId, OverlayView& view) const {
  vtkMFCWindowZE* window = GetViewWindow(viewId);
  if (!window) return false;
  view = OverlayViewOfWindow(*window);
  return true;
}

// Describes one grid cell to the managers. Since all cells report the same view id, the cell index
// is what tells them apart. An index outside the grid or an empty slot gives false and writes
// nothing.
bool C3DDialog::CrossCellView(int index, OverlayView& view) const {
  vtkMFCWindowCW* cell =
      index >= 0 && index < CrossCellCount() ? crossSections_[index].data() : nullptr;
  if (!cell) return false;
  view.viewId = IDC_VIEW_CROSS_CELL;
  view.cell = index;
  view.renderer = cell->GetRenderer();
  view.interactor = cell->GetInteractor();
  view.lineActors = cell->GetLineActors();
  view.widgets = cell->GetWidgets();
  view.handleWidgets = cell->GetHandleWidgets();
  view.image = cell->GetImage();
  return true;
}

// Makes the first cell's pick record name another cell's renderer and index, so whoever reads the
// first cell's record learns which cell is meant. It does nothing unless both cells exist.
void C3DDialog::PointFirstCellPickAt(int index) {
  vtkMFCWindowCW* first = CrossCellCount() > 0 ? crossSections_[0].data() : nullptr;
  vtkMFCWindowCW* cell =
      index >= 0 && index < CrossCellCount() ? crossSections_[index].data() : nullptr;
  if (!first || !cell) return;
  first->GetPickInfo().renderer = cell->GetRenderer();
  first->GetPickInfo().cellIndex = index;
}

int C3DDialog::CrossScrollPosition() const {
  // In another layout the third pane scrolls the coronal view: the grid keeps its position.
  if (layoutMode_ != 1) return savedCrossScrollPos_;
  return panes_[2] ? panes_[2]->GetScrollBarPos() : 0;
}

// Gives the plane of a view as 16 values stored by rows. On false, for an unknown view or one
// whose slice is not set up yet, the array is not written.
bool C3DDialog::ViewAxes(int viewId, double axes[16]) const {
  const int slice = ctslices::SliceOfViewId(viewId);
  if (slice >= 0) {
    if (!slices_.Built() || !slices_.ShownImage(slice)) return false;
    std::copy(slices_.ShownAxes(slice), slices_.ShownAxes(slice) + 16, axes);
    return true;
  }
  if (viewId == IDC_VIEW_PAN_SLICE) {
    if (!panSliceReslice_ || !panSliceReslice_->GetResliceAxes()) return false;
    vtkMatrix4x4::DeepCopy(axes, panSliceReslice_->GetResliceAxes());
    return true;
  }
  if (viewId >= IDC_VIEW_OBLIQUE1 && viewId <= IDC_VIEW_OBLIQUE3) {
    // The subtraction turns the ids into chain numbers 0 to 2, which requires the three oblique
    // ids to be consecutive.
    if (!obliqueChains_.Reslice(viewId - IDC_VIEW_OBLIQUE1)) return false;
    obliqueChains_.Axes(viewId - IDC_VIEW_OBLIQUE1, axes);
    return true;
  }
  return false;
}

// Only the three slice views have a cross, so any other view id gives false.
bool C3DDialog::CrossCentre(int viewId, double centre[3]) const {
  const int slice = ctslices::SliceOfViewId(viewId);
  if (slice < 0 || !crossReps_[slice]) return false;
  crossReps_[slice]->GetHandleCenter(centre);
  return true;
}

void C3DDialog::RenderOverlayView(int viewId) {
  // The cell id names no single cell, so the whole grid is drawn.
  if (viewId == IDC_VIEW_CROSS_CELL) {
    RenderCrossSectionWindows();
    return;
  }
  if (vtkMFCWindowZE* view = GetViewWindow(viewId)) view->Render();
}
