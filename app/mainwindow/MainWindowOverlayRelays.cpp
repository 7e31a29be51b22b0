/*
 * Turns four window messages into fresh nerve and implant overlays on the 2D views. The managers,
 * the page and the views are fetched from the window anew for each message, so no pointer to them
 * outlives a handler. A wParam view id narrows the nerve work to one view. The end of a drawing
 * does no redrawing itself but posts UM_NERVES_CHANGED, which comes back through the same map.
 * Panoramic views depend on the current pan curve, and their overlays are rebuilt only while there
 * is one.
 */
#include "app/mainwindow/MainWindowOverlayRelays.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "basics/ViewToolIds.h"
#include "implant/ImplantManager.h"
#include "app/mainwindow/CTolvaneDlg.h"
#include "ports/CtPagePort.h"
#include "ports/MainWindowPort.h"
#include "ports/View3DPort.h"
#include "ports/XrayPagePort.h"
#include "panorama/NerveManager.h"
#include "panorama/PanCurveModel.h"
#include "platform/core/MessageBus.h"
#include "platform/core/PrivateMessages.h"
#include "views/ViewIds.h"
#include "widgets/ToolTable.h"

namespace {

constexpr int kNerveDrawButton = 1068;
constexpr int kNerveEditButton = 1070;
constexpr int kAlignedButton = 1179;
constexpr int kPanSliceView = IDC_VIEW_PAN_SLICE;
constexpr int kPanoramaView = IDC_VIEW_PANORAMA;
constexpr int kCrossCellView = IDC_VIEW_CROSS_CELL;

bool IsSliceViewId(WPARAM viewId) { return IsSliceView(static_cast<int>(viewId)); }

}  // namespace

// The handlers capture this, so the object has to live as long as the window can still dispatch
// these messages.
void MainWindowOverlayRelays::Map() {
  window_.MapMessage(UM_NERVES_CHANGED, [this](WPARAM w, LPARAM) { return OnNervesChanged(w); });
  window_.MapMessage(UM_NERVE_HANDLES_CHANGED,
                     [this](WPARAM w, LPARAM l) { return OnNerveHandlesChanged(w, l); });
  window_.MapMessage(UM_NERVE_DRAW_END, [this](WPARAM, LPARAM) { return OnNerveDrawEnd(); });
  window_.MapMessage(UM_IMPLANTS_CHANGED, [this](WPARAM, LPARAM) { return OnImplantsChanged(); });
}

// A missing tool panel counts as a released button.
bool MainWindowOverlayRelays::Pressed(int buttonId) const {
  IToolPanel* panel = window_.GetToolPanel();
  return panel && panel->IsButtonPressed(buttonId);
}

LRESULT MainWindowOverlayRelays::OnNervesChanged(WPARAM viewId) {
  NerveManager* nerves = window_.GetNerveManager();
  ICtPage* page = window_.CtPage();
  OverlayViewSource* views = page ? page->GetOverlayViews() : nullptr;
  if (!nerves || !views) return 0;
  // With no nerve left every view still redraws: the cuts of the last one go.
  const bool none = nerves->nerveCount == 0 && nerves->currentIndex < 0;
  // An id that names none of these 2D views means all of them, so 0 needs no test of its own.
  const bool all = !IsSliceViewId(viewId) && viewId != kPanSliceView && viewId != kPanoramaView &&
                   viewId != kCrossCellView;
  // The slice views are cut by their reslice workers, which repaint them.
  if (all || IsSliceViewId(viewId)) page->RefreshSliceNerves();
  // The pan slice, the panorama and the cross-section grid are cut along this curve. Without one
  // they are neither recut nor rendered here.
  if (PanCurveModel* model = CurrentPanCurve(views)) {
    OverlayView view;
    double axes[16];
    // The order matters: view and axes are filled by the two calls in the condition, and the cut
    // runs only when both succeeded.
    if ((all || viewId == kPanSliceView) && views->OverlayViewOf(kPanSliceView, view) &&
        views->ViewAxes(kPanSliceView, axes)) {
      nerves->CutBySlice(view, axes);
      views->RenderOverlayView(kPanSliceView);
    }
    if ((all || viewId == kPanoramaView) && views->OverlayViewOf(kPanoramaView, view)) {
      nerves->ProjectOnPan(view, model->WorldCurve(), model->viewDirection);
      views->RenderOverlayView(kPanoramaView);
    }
    if (all || viewId == kCrossCellView) {
      // The smaller count wins: 12 sections wanted in a grid of 9 cells projects on 9.
      const int shown = std::min(model->shownCrossSections, views->CrossCellCount());
      // A spacing of 0 or less is raised to 1, so neighbouring sections never share a place.
      nerves->ProjectOnCrossSections(model->WorldCurve(), shown,
                                     std::max(1, model->crossSectionSpacing), model->viewDirection);
      views->RenderOverlayView(kCrossCellView);
    }
  }
  // A handle drag posts one per view: the 3D view draws once for all.
  if (I3DViewControl* view3D = window_.Get3DViewControl()) view3D->RequestRender();
  // The result only reports whether a nerve is left; the redraw above has run in either case.
  return none ? 0 : 1;
}

// Rebuilds the handles of one nerve on the views that wParam names, then renders those views. With
// neither nerve button down it leaves before anything is touched.
LRESULT MainWindowOverlayRelays::OnNerveHandlesChanged(WPARAM viewId, LPARAM nerve) {
  const bool drawing = Pressed(kNerveDrawButton);
  const bool editing = Pressed(kNerveEditButton);
  if (!drawing && !editing) return 0;
  NerveManager* nerves = window_.GetNerveManager();
  ICtPage* page = window_.CtPage();
  OverlayViewSource* views = page ? page->GetOverlayViews() : nullptr;
  if (!nerves || !views) return 0;
  // A non-zero lParam is the index itself. With 0, drawing takes nerveCount, one past the last
  // listed nerve (3 when nerves 0 to 2 are listed), and editing takes the selected nerve. Drawing
  // wins when both buttons are down. Nerve 0 cannot be named by lParam and is reached only through
  // these fallbacks.
  const int index =
      nerve != 0 ? static_cast<int>(nerve) : (drawing ? nerves->nerveCount : nerves->currentIndex);
  // The tool number counts with either sign. When this is false no handles are rebuilt, yet the
  // views below still render.
  const bool shown =
      std::abs(CurrentTool.load()) == kToolNervePoint || (nerves->currentIndex >= 0 && editing);
  PanCurveModel* model = CurrentPanCurve(views);
  const bool all = !IsSliceViewId(viewId) && viewId != kPanSliceView && viewId != kPanoramaView &&
                   viewId != kCrossCellView;
  if (shown) {
    OverlayView view;
    double axes[16];
    for (int slice : {IDC_VIEW_AXIAL, IDC_VIEW_SAGITTAL, IDC_VIEW_CORONAL, kPanSliceView}) {
      if (!all && static_cast<int>(viewId) != slice) continue;
      // The pan slice is the only one of these four that needs a curve; the other three get their
      // handles without it.
      if (slice == kPanSliceView && !model) continue;
      if (views->OverlayViewOf(slice, view) && views->ViewAxes(slice, axes))
        nerves->ShowHandlesOnSlice(index, view, axes);
    }
    if (model && (all || viewId == kPanoramaView) && views->OverlayViewOf(kPanoramaView, view))
      nerves->ShowHandlesOnPan(index, view, model->WorldCurve(), model->viewDirection);
    if (model && (all || viewId == kCrossCellView))
      nerves->ShowHandlesOnCrossSections(index, model->WorldCurve(),
                                         std::max(1, model->crossSectionSpacing),
                                         model->viewDirection);
  }
  // Only the views whose handles were rebuilt: a wheel flood over one view asks once a notch.
  for (int id : {IDC_VIEW_AXIAL, IDC_VIEW_SAGITTAL, IDC_VIEW_CORONAL, kPanSliceView, kPanoramaView,
                 kCrossCellView})
    if (all || static_cast<int>(viewId) == id) views->RenderOverlayView(id);
  if (I3DViewControl* view3D = window_.Get3DViewControl()) view3D->RequestRender();
  return 1;
}

// Ends a nerve drawing in three steps: finish the nerve, release the tool, announce the change.
// The panel is told to end the tool even when no nerve was added.
LRESULT MainWindowOverlayRelays::OnNerveDrawEnd() {
  NerveManager* nerves = window_.GetNerveManager();
  // The drawn nerve joins the list before the tool's end drops what is left unfinished.
  const bool added = nerves && nerves->FinishNerve() == 1;
  if (IToolPanel* panel = window_.GetToolPanel())
    panel->EndToolBy(tooltable::kRightClick, kNerveDrawButton);
  // Posted rather than called, so the redraw runs after this handler has returned and the tool has
  // ended. The 0 asks for all views.
  if (added) plat::PostMessage(window_.GetSafeHwnd(), UM_NERVES_CHANGED, 0, 0);
  return 1;
}

// Rebuilds the implant sections from the managers' present state. The list is refreshed before any
// check, so it is up to date even when there is no page to draw on.
LRESULT MainWindowOverlayRelays::OnImplantsChanged() {
  // The planted-implant list shows the implants as they are now (a project load, a new plan).
  window_.RefreshImplantList();
  ImplantManager* implants = window_.GetImplantManager();
  // Data other than CT has its sections on the X-ray view alone and skips the CT page altogether.
  if (implants && StudyInfo.DataKind != kDataKindCT) {
    ShowXraySections(*implants);
    return 1;
  }
  ICtPage* page = window_.CtPage();
  OverlayViewSource* views = page ? page->GetOverlayViews() : nullptr;
  if (!implants || !views) return 1;
  // Also with no implant left: the outlines of removed ones go.
  page->RefreshSliceImplants();
  OverlayView view;
  double axes[16];
  if (Pressed(kAlignedButton)) {
    // The reslices are updated first, so the axes read in the loop are those after the update.
    implants->UpdateAlignedReslices(1);
    for (int aligned : {IDC_VIEW_OBLIQUE2, IDC_VIEW_OBLIQUE3})
      if (views->OverlayViewOf(aligned, view) && views->ViewAxes(aligned, axes))
        implants->RefreshSectionsInSliceView(view, axes);
  }
  if (PanCurveModel* model = CurrentPanCurve(views)) {
    if (views->OverlayViewOf(kPanSliceView, view) && views->ViewAxes(kPanSliceView, axes))
      implants->ShowSectionsInSliceView(view, axes);
    // All cells of the grid are passed here, while the nerve projection stops at the curve's shown
    // count.
    implants->ShowSectionsInCrossSections(model->WorldCurve(), views->CrossCellCount(),
                                          std::max(1, model->crossSectionSpacing),
                                          model->viewDirection, false);
    if (views->OverlayViewOf(kPanoramaView, view))
      implants->ShowSectionsInPanorama(view, model->WorldCurve(), model->viewDirection);
  }
  // Rendered whatever was rebuilt above: the six views are asked even without a curve or with the
  // aligned button up.
  for (int id : {kPanSliceView, kPanoramaView, kCrossCellView, IDC_VIEW_OBLIQUE1, IDC_VIEW_OBLIQUE2,
                 IDC_VIEW_OBLIQUE3})
    views->RenderOverlayView(id);
  return 1;
}

void MainWindowOverlayRelays::ShowXraySections(ImplantManager& implants) {
  I2DPage* page = window_.Page2D();
  OverlayView view;
  // Without a page or an X-ray overlay view nothing is computed and nothing is rendered.
  if (!page || !page->XrayOverlayView(view)) return;
  // The image lies in the plane z = 0 through the origin: its view coordinates are the world's.
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  implants.ShowSectionsInSliceView(view, identity);
  page->RenderViews();
}
