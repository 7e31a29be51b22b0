// The oblique slice tool on the CT page: the oblique views' chains, the click that opens the
// oblique layout with the handle at the clicked point, and the way back to the slice views.
#include <vtkCamera.h>
#include <vtkImageActor.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkRenderer.h>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "ports/PostedRecordCopy.h"
#include "panorama/PanGeometry.h"
#include "platform/core/PrivateMessages.h"
#include "views/ViewIds.h"
#include "views/ViewPickInfo.h"
#include "views/ui/ChildWnd.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/vtkZePolygonalHandleRepresentation3D.h"
#include "widgets/vtkZeSectionHandleWidget.h"
#include "workspaces/ct/ObliqueGeometry.h"
#include "workspaces/ct/ui/C3DDialog.h"

namespace {

/// Direction cosines (x, y, normal by rows) and the foot of the world origin on the plane of a
/// row-major reslice axes matrix.
void PlaneOf(const double axes[16], double cosines[9], double foot[3]) {
  double origin[3], normal[3];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) cosines[3 * c + r] = axes[4 * r + c];
    origin[r] = axes[4 * r + 3];
    normal[r] = axes[4 * r + 2];
  }
  ctslices::FootOfOrigin(origin, normal, foot);
}

}  // namespace

void C3DDialog::InstallObliqueMessages() {
  MapMessage(UM_OBLIQUE_SLICE_POINT, [this](WPARAM w, LPARAM) { return OnObliqueSlicePoint(w); });
  obliqueTool_.Create();
  obliqueTool_.owner = this;
}

void C3DDialog::BuildObliquePipelines() {
  obliqueChains_.Build();
  for (int i = 0; i < 3; ++i) {
    vtkMFCWindowZE* view = oblique_[i];
    if (!view) continue;
    vtkCamera* camera = view->GetActiveCamera();
    camera->ParallelProjectionOn();
    camera->SetParallelScale(StudyInfo.CameraScale2D);
  }
  if (implants_) {
    vtkZeSectionHandleWidget* section = implants_->SectionHandleWidget();
    if (section && oblique_[0] && oblique_[0]->GetInteractor()) {
      section->SetInteractor(oblique_[0]->GetInteractor());
      section->SetCurrentRenderer(oblique_[0]->GetRenderer());
      section->SetEnabled(0);
    }
  }
}

vtkRenderer* C3DDialog::ObliqueRenderer(int view) {
  return view >= 0 && view < 3 && oblique_[view] ? oblique_[view]->GetRenderer() : nullptr;
}

void C3DDialog::RenderObliqueView(int view) {
  // The handle's moves come faster than frames: each view draws once for the newest planes.
  if (view >= 0 && view < 3 && oblique_[view]) oblique_[view]->RequestRender();
}

void C3DDialog::ShowObliqueViews(bool shown) {
  // The oblique views take the first three panes from the slice or panorama views; leaving,
  // the layout the page was in before comes back (the panorama one when its flag is set).
  SetLayout(shown ? 2 : (panoramaLayout_ ? 1 : 0));
  for (vtkMFCWindowZE* view : {oblique_[0].data(), oblique_[1].data(), oblique_[2].data()})
    if (view) view->ShowWindow(shown ? SW_SHOW : SW_HIDE);
  for (vtkMFCWindowZE* view : {axial_.data(), sagittal_.data(), coronal_.data()})
    if (view) view->ShowWindow(!shown && !panoramaLayout_ ? SW_SHOW : SW_HIDE);
  for (vtkMFCWindowZE* view : {panSlice_.data(), panorama_.data()})
    if (view) view->ShowWindow(!shown && panoramaLayout_ ? SW_SHOW : SW_HIDE);
  panes_[2]->ShowGridCells(!shown && panoramaLayout_);
  for (int i = 0; i < 3; ++i) FitViewsToPane(*panes_[i]);
}

void C3DDialog::LeaveObliqueLayout() {
  if (layoutMode_ != 2) return;
  obliqueTool_.DisableHandle();
  ShowObliqueViews(false);
  RenderViews();
}

LRESULT C3DDialog::OnObliqueSlicePoint(WPARAM wParam) {
  std::unique_ptr<ViewPickInfo> pick = TakeRecordCopy<ViewPickInfo>(wParam);
  if (!pick) return 1;
  const int slice = ctslices::SliceOfViewId(pick->viewId);
  vtkImageData* volume = slices_.Volume();
  // Only the slice views have a plane to start from.
  if (slice < 0 || !volume || !slices_.ShownImage(slice) || !oblique_[0]) return 1;

  if (layoutMode_ != 2) ShowObliqueViews(true);
  for (int i = 0; i < 3; ++i) {
    vtkRenderer* renderer = ObliqueRenderer(i);
    if (renderer && !renderer->HasViewProp(obliqueChains_.Actor(i)))
      renderer->AddViewProp(obliqueChains_.Actor(i));
  }

  // The clicked plane S, and the sagittal plane, each through the foot of the world origin.
  const double* clicked = slices_.ShownAxes(slice);
  double cosines[9], foot[3];
  PlaneOf(clicked, cosines, foot);
  const double window = CurrentWindowLevel.Width;
  const double level = CurrentWindowLevel.Center;
  obliqueChains_.ShowPlane(0, volume, cosines, foot, window, level);
  double sagittalCosines[9], sagittalFoot[3];
  PlaneOf(slices_.ShownAxes(ctslices::kSagittal), sagittalCosines, sagittalFoot);
  obliqueChains_.ShowPlane(1, volume, sagittalCosines, sagittalFoot, window, level);
  obliqueChains_.ShowPlane(2, volume, cosines, foot, window, level);

  for (int i = 0; i < 3; ++i) obliqueTool_.normal[i] = cosines[6 + i];
  NormalizeDirectionSign(obliqueTool_.normal);

  // The click in the first oblique view's scene: the clicked view's own coordinates are
  // centred on CrossPoint, the oblique view's on the foot of the world origin.
  const double p[3] = {pick->worldX, pick->worldY, pick->worldZ};
  double world[3];
  ctslices::DisplayToWorld(slices_.Frame(slice), p, world);
  double first[16], inverse[16];
  obliqueChains_.Axes(0, first);
  vtkMatrix4x4::Invert(first, inverse);
  double point[3];
  for (int r = 0; r < 3; ++r)
    point[r] = inverse[4 * r] * world[0] + inverse[4 * r + 1] * world[1] +
               inverse[4 * r + 2] * world[2] + inverse[4 * r + 3];
  point[2] = 0;

  vtkMFCWindowZE* view = oblique_[0];
  obliqueTool_.PlaceHandle(IDC_VIEW_OBLIQUE1, view->GetInteractor(), view->GetRenderer(), point);
  obliqueTool_.OnHandleEvent();
  view->Render();
  return 1;
}
