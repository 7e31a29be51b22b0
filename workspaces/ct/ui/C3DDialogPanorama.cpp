// The panorama layout of the CT page: its pipelines, the layout switch, the curve drawn on a
// slice view, the panoramic curve records and the across line of the panoramic view.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include <vtkBezierContourLineInterpolator.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkCommand.h>
#include <vtkHandleWidget.h>
#include <vtkImageActor.h>
#include <vtkImageChangeInformation.h>
#include <vtkImageData.h>
#include <vtkImageMapToColors.h>
#include <vtkImageMapper3D.h>
#include <vtkImageReslice.h>
#include <vtkLineSource.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkOrientedGlyphContourRepresentation.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkDataArray.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkWindowLevelLookupTable.h>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "panorama/PanCurveModel.h"
#include "panorama/PanGeometry.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/VolumeLock.h"
#include "views/ViewIds.h"
#include "views/ui/ChildWnd.h"
#include "views/ui/vtkMFCWindowCW.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/vtkZeFinalPointActionContourWidget.h"
#include "widgets/vtkZePanAcrossLineRepresentation.h"
#include "widgets/vtkZeWidgetEvents.h"
#include "widgets/vtkZeRoutedWidget.h"
#include "workspaces/ct/PanHandleGeometry.h"
#include "workspaces/ct/SliceFilter.h"
#include "workspaces/ct/ui/C3DDialog.h"
#include "workspaces/ct/ui/CrossSectionPaneAdapter.h"
#include "workspaces/ct/ui/View3DWindow.h"

namespace {

// Control id that SwitchPanoramaLayout looks up in the main window. The control is enabled while
// the panorama layout is shown and disabled otherwise.
constexpr int kCheckBoxPanoramaTools = 1056;
// The order is shared knowledge. An index here is also the index into curveWidgets_, and the first
// three double as the slice numbers that slices_ takes, for example in ShownAxes(drawing).
// Reordering the ids would pair a curve with the wrong plane.
constexpr int kSliceViewIdsOfCurveWidgets[4] = {IDC_VIEW_AXIAL, IDC_VIEW_SAGITTAL, IDC_VIEW_CORONAL,
                                                IDC_VIEW_PAN_SLICE};

// The search stops before the fourth id on purpose: the pan slice view edits curves and never
// starts one. Its id, like an unknown one, gives -1, which makes OnPanDrawStop look for the
// drawing widget itself.
int CurveWidgetOfViewId(WPARAM viewId) {
  for (int i = 0; i < 3; ++i)
    if (static_cast<int>(viewId) == kSliceViewIdsOfCurveWidgets[i]) return i;
  return -1;
}

// Takes the midpoint of the bounding box, not the mean of the points. A line from (200, 12, 0) to
// (-200, 12, 0) gives (0, 12, 0), and that y is what the across line's callers read as its height.
void CentreOfBounds(vtkPolyData* data, double centre[3]) {
  double bounds[6];
  data->GetBounds(bounds);
  for (int i = 0; i < 3; ++i) centre[i] = 0.5 * (bounds[2 * i] + bounds[2 * i + 1]);
}

// Window and level are left at their defaults here; BuildPanoramaPipelines sets them and builds
// the table on every run.
vtkSmartPointer<vtkWindowLevelLookupTable> MakeTable() {
  auto table = vtkSmartPointer<vtkWindowLevelLookupTable>::New();
  table->SetNumberOfColors(256);
  table->SetRampToLinear();
  return table;
}

vtkSmartPointer<vtkImageActor> MakeImageActor() {
  auto actor = vtkSmartPointer<vtkImageActor>::New();
  actor->InterpolateOn();
  actor->ForceOpaqueOn();  // RGBA with alpha 1: the opaque pass, not the translucent one
  // The image lies just behind z = 0, so that lines drawn in the plane z = 0 stay in front of it
  // for a camera on the +z side.
  actor->SetPosition(0, 0, -0.01);
  return actor;
}

// Accepts a null renderer or prop. The actors outlive a data set while the build runs again, so
// each may already be in its view.
void AddOnce(vtkRenderer* renderer, vtkProp* prop) {
  if (renderer && prop && !renderer->HasViewProp(prop)) renderer->AddViewProp(prop);
}

// Posts rather than sends: the handler runs from the message loop after the current method has
// returned, in the order of posting. Several methods below rely on that order.
void PostToWindow(plat::WindowBase* window, UINT message, WPARAM wParam) {
  if (window) plat::PostMessage(window->GetSafeHwnd(), message, wParam, 0);
}

// The panoramic view looks at the centred panorama from +z, 70 mm of it in the clipping range.
void PlacePanoramaCamera(vtkMFCWindowZE& view) {
  vtkCamera* camera = view.GetActiveCamera();
  camera->SetViewUp(0, 1, 0);
  camera->SetFocalPoint(0, 0, 0);
  camera->SetPosition(0, 0, 5);
  camera->SetThickness(10);
  view.GetRenderer()->ResetCamera(-35, 35, -35, 35, -35, 35);
  // ResetCamera also fits the parallel scale to the box it is given, so the common 2D scale has to
  // be set after it or it would be lost.
  camera->SetParallelScale(StudyInfo.CameraScale2D);
}

/// One pixel of air: what the panoramic view shows without a curve.
vtkSmartPointer<vtkImageData> BlankPanorama() {
  auto blank = vtkSmartPointer<vtkImageData>::New();
  blank->SetDimensions(1, 1, 1);
  blank->AllocateScalars(VTK_SHORT, 1);
  // AllocateScalars leaves the pixel's memory unset, so the value must be written before anything
  // draws it.
  blank->GetPointData()->GetScalars()->Fill(-1024);
  return blank;
}

}  // namespace

// Only the stop carries data: its WPARAM is the id of the view drawn in. The other handlers take
// no arguments, so their parameters are dropped here.
void C3DDialog::InstallPanoramaMessages() {
  MapMessage(UM_PAN_DRAW_START, [this](WPARAM, LPARAM) { return OnPanDrawStart(); });
  MapMessage(UM_PAN_DRAW_STOP, [this](WPARAM w, LPARAM) { return OnPanDrawStop(w); });
  MapMessage(UM_PAN_ADJUST, [this](WPARAM, LPARAM) { return OnPanAdjust(); });
  MapMessage(UM_PAN_DELETE, [this](WPARAM, LPARAM) { return OnPanDelete(); });
}

// ---- pipelines ----

void C3DDialog::BuildPanoramaPipelines() {
  // Runs again for each data set. Actors, tables and colour maps are made on the first run and
  // then reused, while the volume input, the window and level and all widgets are renewed every
  // time. Without a volume nothing is touched.
  vtkImageData* volume = slices_.Volume();
  if (!volume) return;
  if (!panSliceActor_) {
    panSliceActor_ = MakeImageActor();
    panoramaActor_ = MakeImageActor();
    panSliceReslice_ = vtkSmartPointer<vtkImageReslice>::New();
    // Points of the slice plane that lie outside the volume read as -1024, the same value as the
    // blank panorama.
    panSliceReslice_->SetBackgroundColor(-1024, -1024, -1024, -1024);
    panSliceReslice_->SetOutputDimensionality(2);
    panSliceReslice_->SetInterpolationMode(VTK_RESLICE_CUBIC);
    panSliceTable_ = MakeTable();
    panoramaTable_ = MakeTable();
    panSliceColorMap_ = vtkSmartPointer<vtkImageMapToColors>::New();
    panSliceColorMap_->SetLookupTable(panSliceTable_);
    panoramaColorMap_ = vtkSmartPointer<vtkImageMapToColors>::New();
    panoramaColorMap_->SetLookupTable(panoramaTable_);
    // Before the first curve the panorama and the curve surface draw from empty inputs: a
    // render never runs a pipeline without one.
    panoramaColorMap_->SetInputData(BlankPanorama());
    panoramaActor_->GetMapper()->SetInputConnection(panoramaColorMap_->GetOutputPort());
    panoramaActor_->VisibilityOff();
    // One vertex at the origin is enough to give the extrusion a valid input. The surface actor is
    // hidden below, so the point is not seen.
    vtkNew<vtkPolyData> noCurve;
    vtkNew<vtkPoints> point;
    point->InsertNextPoint(0, 0, 0);
    vtkNew<vtkCellArray> vertex;
    const vtkIdType id = 0;
    vertex->InsertNextCell(1, &id);
    noCurve->SetPoints(point);
    noCurve->SetVerts(vertex);
    panModel_->CurveSurfaceExtrusion()->SetInputData(noCurve);
    panModel_->CurveSurfaceActor()->VisibilityOff();
  }

  {
    // The volume is attached under the volume lock, as it is in ReslicePanSlice; the block keeps
    // the lock no longer than that one call.
    plat::VolumeLockGuard lock;
    panSliceReslice_->SetInputData(volume);
  }
  panSliceTable_->SetWindow(ctslices::TableWindow(CurrentWindowLevel.Width));
  panSliceTable_->SetLevel(CurrentWindowLevel.Center);
  panSliceTable_->Build();
  panoramaTable_->SetWindow(ctslices::TableWindow(CurrentWindowLevel.Width));
  panoramaTable_->SetLevel(CurrentWindowLevel.Center);
  panoramaTable_->Build();
  // This must come before the actor is added to its view: the first call gives the pan slice
  // colour map its input and connects the actor's mapper to it.
  ReslicePanSlice();
  panSliceActor_->VisibilityOn();
  if (panSlice_) {
    AddOnce(panSlice_->GetRenderer(), panSliceActor_);
    AddOnce(panSlice_->GetRenderer(), panModel_->BandActor());
  }
  if (panorama_) AddOnce(panorama_->GetRenderer(), panoramaActor_);
  if (View3DWindow) AddOnce(View3DWindow->GetRenderer(), panModel_->CurveSurfaceActor());

  // Curve widgets: the three slice views draw a new curve, the pan slice view edits it. Widgets
  // of an earlier data set go off before they are replaced.
  for (auto& widget : curveWidgets_)
    if (widget && widget->GetInteractor()) widget->SetEnabled(0);
  // Both commands carry this page as a bare pointer, so the page has to outlive the widgets that
  // they observe.
  vtkNew<vtkCallbackCommand> drawCommand;
  drawCommand->SetCallback(OnCurveWidgetEvent);
  drawCommand->SetClientData(this);
  vtkNew<vtkCallbackCommand> editCommand;
  editCommand->SetCallback(OnPanCurveEdited);
  editCommand->SetClientData(this);
  for (int i = 0; i < 4; ++i) {
    vtkMFCWindowZE* view = CurveWidgetView(i);
    auto widget = vtkSmartPointer<vtkZeFinalPointActionContourWidget>::New();
    widget->SetPriority(kCurveWidgetPriority);
    // The owner key is the address of curveWidgets_, the same one that SetDrawingCurve passes for
    // the claim. With another key these widgets would not match the claim held while a curve is
    // drawn.
    pressrouter::SetPressOwner(widget, &curveWidgets_);
    if (view) widget->SetInteractor(view->GetInteractor());
    vtkNew<vtkOrientedGlyphContourRepresentation> rep;
    vtkProperty* lines = rep->GetLinesProperty();
    lines->SetColor(0, 1, 1);
    lines->SetAmbient(0.2);
    lines->SetDiffuse(0.4);
    lines->SetSpecular(0.8);
    vtkNew<vtkBezierContourLineInterpolator> interpolator;
    rep->SetLineInterpolator(interpolator);
    if (view) rep->SetRenderer(view->GetRenderer());
    widget->SetRepresentation(rep);
    widget->FollowCursorOn();
    // The stop names the view by the widget's ViewId.
    widget->ViewId = kSliceViewIdsOfCurveWidgets[i];
    // A drawing widget reports its first press, which switches off the other two, and its
    // completed curve, which leads to a new record.
    if (i < kPanSliceCurveWidget) {
      widget->AddObserver(vtkZeWidgetEvents::CurveCompletedEvent, drawCommand);
      widget->AddObserver(vtkCommand::StartInteractionEvent, drawCommand);
    } else {
      // The edit widget reports only the end of a drag, so the panorama is generated once per edit
      // and not for each mouse move.
      widget->AddObserver(vtkCommand::EndInteractionEvent, editCommand);
    }
    curveWidgets_[i] = widget;
  }

  // The across line of the panoramic view.
  if (panAcrossWidget_ && panAcrossWidget_->GetInteractor()) panAcrossWidget_->SetEnabled(0);
  panAcrossWidget_ = vtkSmartPointer<vtkZeRoutedWidget<vtkHandleWidget>>::New();
  panAcrossWidget_->SetPriority(kPanAcrossWidgetPriority);
  panAcrossRep_ = vtkSmartPointer<vtkZePanAcrossLineRepresentation>::New();
  vtkNew<vtkLineSource> line;
  line->SetPoint1(200, 0, 0);
  line->SetPoint2(-200, 0, 0);
  // GetOutput does not run the source; without this update the representation would receive an
  // empty line.
  line->Update();
  panAcrossRep_->SetHandle(line->GetOutput());
  panAcrossWidget_->SetRepresentation(panAcrossRep_);
  if (panorama_) {
    panAcrossWidget_->SetInteractor(panorama_->GetInteractor());
    panAcrossWidget_->SetCurrentRenderer(panorama_->GetRenderer());
    panAcrossRep_->SetRenderer(panorama_->GetRenderer());
  }
  // One callback serves both events: moves carry the pan slice plane along, and the end of the
  // drag brings the redraws that may be left out during it.
  vtkNew<vtkCallbackCommand> acrossCommand;
  acrossCommand->SetCallback(OnPanAcrossHandleEvent);
  acrossCommand->SetClientData(this);
  panAcrossWidget_->AddObserver(vtkCommand::InteractionEvent, acrossCommand);
  panAcrossWidget_->AddObserver(vtkCommand::EndInteractionEvent, acrossCommand);

  if (panorama_ && panorama_->GetRenderer()) {
    panorama_->GetActiveCamera()->ParallelProjectionOn();
    PlacePanoramaCamera(*panorama_);
  }
  if (panSlice_ && panSlice_->GetRenderer()) {
    vtkCamera* camera = panSlice_->GetActiveCamera();
    camera->ParallelProjectionOn();
    camera->SetParallelScale(StudyInfo.CameraScale2D);
  }
}

// Works from the outside in: first the layout and the drawing tool, then the markers and the shown
// image, and last the model that owns the images. It can run before the first build, hence the
// test of panoramaActor_.
void C3DDialog::DropPanoramaOfOldData() {
  if (panoramaLayout_) TogglePanoramaLayout();
  EndCurveTool();
  // The flag is cleared without RestoreSavedViews, unlike in OnPanAdjust, because the saved slice
  // positions belong to the data being dropped.
  curveAdjusting_ = false;
  RebuildCrossSectionMarkers(0);
  if (panoramaActor_) {
    // The view lets go of the old images before the model empties them.
    panoramaColorMap_->SetInputData(BlankPanorama());
    panoramaActor_->VisibilityOff();
    ClearPanoramaFilter();
  }
  panModel_->BeginDefaultPans();
  panModel_->ClearCurveProducts();
}

// Cuts the volume along the current reslice axes and shows the result. Whoever changes the axes or
// their origin must call this afterwards; setting them alone changes nothing in the view. Does
// nothing before the build or without a volume.
void C3DDialog::ReslicePanSlice() {
  vtkImageData* volume = slices_.Volume();
  if (!panSliceReslice_ || !volume) return;
  auto image = vtkSmartPointer<vtkImageData>::New();
  {
    plat::VolumeLockGuard lock;
    // The input is exchanged only when the volume is another object, so that an ordinary move of
    // the plane leaves the pipeline as it is.
    if (panSliceReslice_->GetInput() != volume) panSliceReslice_->SetInputData(volume);
    panSliceReslice_->Update();
    // Centring puts the middle of the slice at (0, 0, 0), where the 2D camera looks. A row of 100
    // pixels of 0.5 mm has its middle at 49.5 * 0.5 = 24.75 mm from its first pixel, so its origin
    // becomes -24.75.
    vtkNew<vtkImageChangeInformation> centre;
    centre->SetInputConnection(panSliceReslice_->GetOutputPort());
    centre->CenterImageOn();
    centre->Update();
    // The view keeps a copy: a later reslice never changes the image under a render.
    image->DeepCopy(centre->GetOutput());
  }
  panSliceImage_ = image;
  panSliceColorMap_->SetInputData(image);
  // The build connects only the panorama's actor, so this line is what gives the pan slice actor
  // its picture.
  panSliceActor_->GetMapper()->SetInputConnection(panSliceColorMap_->GetOutputPort());
  ShowNerveHandlesOfPlane(IDC_VIEW_PAN_SLICE);
}

vtkHandleWidget* C3DDialog::GetPanAcrossWidget() const { return panAcrossWidget_; }
vtkZePanAcrossLineRepresentation* C3DDialog::GetPanAcrossRepresentation() const {
  return panAcrossRep_;
}
vtkImageReslice* C3DDialog::GetPanSliceReslice() const { return panSliceReslice_; }
vtkImageActor* C3DDialog::GetPanSliceActor() const { return panSliceActor_; }
vtkImageActor* C3DDialog::GetPanoramaActor() const { return panoramaActor_; }
vtkWindowLevelLookupTable* C3DDialog::GetPanSliceTable() const { return panSliceTable_; }
vtkWindowLevelLookupTable* C3DDialog::GetPanoramaTable() const { return panoramaTable_; }
vtkImageMapToColors* C3DDialog::GetPanSliceColorMap() const { return panSliceColorMap_; }
vtkImageMapToColors* C3DDialog::GetPanoramaColorMap() const { return panoramaColorMap_; }

// Gives null for an index outside 0 to 3 and passes on the null of a view that does not exist, so
// callers test the result once.
vtkMFCWindowZE* C3DDialog::CurveWidgetView(int index) const {
  return index >= 0 && index < 4 ? GetViewWindow(kSliceViewIdsOfCurveWidgets[index]) : nullptr;
}

vtkZeFinalPointActionContourWidget* C3DDialog::GetCurveWidget(int index) const {
  return index >= 0 && index < 4 ? curveWidgets_[index].Get() : nullptr;
}

void C3DDialog::EnableCurveWidget(int index, bool enabled) {
  vtkZeFinalPointActionContourWidget* widget = GetCurveWidget(index);
  // A VTK widget without an interactor can be neither enabled nor disabled, and a widget built
  // while its view was absent has none.
  if (!widget || !widget->GetInteractor()) return;
  if (enabled) {
    // A disabled widget forgets its renderer; it draws in its own view's.
    if (vtkMFCWindowZE* view = CurveWidgetView(index))
      widget->SetCurrentRenderer(view->GetRenderer());
  }
  widget->SetEnabled(enabled ? 1 : 0);
}

bool C3DDialog::IsCurveWidgetEnabled(int index) const {
  vtkZeFinalPointActionContourWidget* widget = GetCurveWidget(index);
  return widget && widget->GetEnabled() != 0;
}

// ---- layouts ----

void C3DDialog::SetLayout(int mode) {
  // Mode 0 shows the three slices, 1 the panorama with its cross-sections, 2 the oblique views.
  // Any other value leaves the layout as it is.
  if (mode < 0 || mode > 2) return;
  // The curve is drawn in the slice layout's views: another layout ends the drawing.
  if (mode != 0) EndCurveTool();
  ChildWnd& crossPane = *panes_[2];
  // The third pane is shared by all layouts, and so is its scroll bar. The state of the
  // cross-sections is taken off the bar here, before layoutMode_ changes and the pane is given to
  // another view.
  if (layoutMode_ == 1) {
    savedCrossScrollPos_ = crossPane.GetScrollBarPos();
    savedCrossScrollMax_ = crossPane.GetScrollBarMax();
  }
  layoutMode_ = mode;
  // The rows follow the mode and the columns follow the pane. A view that does not exist gives its
  // pane a window handle of 0 in the loop below.
  plat::WindowBase* views[3][3] = {{axial_, sagittal_, coronal_},
                                   {panSlice_, panorama_, crossSections_[0].data()},
                                   {oblique_[0], oblique_[1], oblique_[2]}};
  for (int i = 0; i < 3; ++i) {
    panes_[i]->SetPaneKind(kLayoutPaneKinds[mode][i]);
    panes_[i]->SetViewHwnd(views[mode][i] ? views[mode][i]->GetSafeHwnd() : 0);
  }
  if (mode == 0) {
    UpdateSliceScrollBars();
  } else if (mode == 1) {
    UpdatePanScrollBar();
    UpdatePanLayerScrollBar();
    // The range goes first, so that the saved position is set on the range it was read from and
    // not on that of the previous layout.
    crossPane.SetScrollBarRange(0, savedCrossScrollMax_);
    crossPane.SetScrollBarPos(savedCrossScrollPos_);
  }
}

// Stores the bar's state without touching the bar. GeneratePanorama uses it when a curve is made
// while the panorama layout is hidden; SetLayout(1) puts the values on the pane later.
void C3DDialog::SetSavedCrossScroll(int position, int maximum) {
  savedCrossScrollPos_ = position;
  savedCrossScrollMax_ = maximum;
}

void C3DDialog::TogglePanoramaLayout(bool* flag) {
  // The curve surface shown or hidden: one frame with whatever follows the switch.
  if (SwitchPanoramaLayout(flag) && View3DWindow) View3DWindow->RequestRender();
}

// Flips the caller's flag if one is given, else panoramaLayout_, and sets the views to match. It
// returns false when nothing was switched and requests no 3D frame, which is how
// MakePanFromCurveWidget defers that frame to the generation.
bool C3DDialog::SwitchPanoramaLayout(bool* flag) {
  bool& shown = flag ? *flag : panoramaLayout_;
  // Showing needs at least one curve or a current index; hiding is always allowed.
  // MakePanFromCurveWidget therefore raises the index and the count before it switches: for the
  // first curve they go from -1 and 0 to 0 and 1.
  if (!shown && panModel_->totalPanCount == 0 && panModel_->currentIndex == -1) return false;
  shown = !shown;
  QWidget* panoramaTools =
      GetMainWindow() ? GetMainWindow()->GetDlgItem(kCheckBoxPanoramaTools) : nullptr;
  if (shown) {
    SetLayout(1);
    for (vtkMFCWindowZE* view : {axial_.data(), sagittal_.data(), coronal_.data()})
      if (view) view->ShowWindow(SW_HIDE);
    for (vtkMFCWindowZE* view : {panSlice_.data(), panorama_.data()})
      if (view) view->ShowWindow(SW_SHOW);
    panes_[2]->ShowGridCells(true);
    if (View3DWindow) View3DWindow->ShowWindow(SW_SHOW);
    // The surface appears only if a curve is current and the model has it switched on. Hiding the
    // layout takes it away in any case.
    if (panModel_->currentIndex >= 0 && panModel_->showCurveSurface)
      panModel_->CurveSurfaceActor()->VisibilityOn();
    if (panoramaTools) panoramaTools->setEnabled(true);
  } else {
    SetLayout(0);
    for (vtkMFCWindowZE* view : {panSlice_.data(), panorama_.data()})
      if (view) view->ShowWindow(SW_HIDE);
    panes_[2]->ShowGridCells(false);
    for (vtkMFCWindowZE* view : {axial_.data(), sagittal_.data(), coronal_.data()})
      if (view) view->ShowWindow(SW_SHOW);
    if (View3DWindow) View3DWindow->ShowWindow(SW_SHOW);
    panModel_->CurveSurfaceActor()->VisibilityOff();
    if (panoramaTools) panoramaTools->setEnabled(false);
  }
  // Fitting comes last, when each pane already has its new kind and its new view window.
  for (auto& pane : panes_) FitViewsToPane(*pane);
  return true;
}

// ---- drawing a curve ----

void C3DDialog::SetDrawingCurve(bool drawing) {
  // The claim directs presses to the curve widgets for as long as it is held. Every path that ends
  // a drawing has to come through here with false.
  pressrouter::HoldClaim(curveClaim_, drawing, &curveWidgets_);
}

// All three slice views are armed, since it is not known yet where the user will begin. The first
// press in one of them disables the other two in OnCurveWidgetEvent.
LRESULT C3DDialog::OnPanDrawStart() {
  SetDrawingCurve(true);
  for (int i = 0; i < 3; ++i) {
    EnableCurveWidget(i, true);
    // With no nodes given, the widget starts empty, so a curve from an earlier drawing does not
    // come back. VTK's contour widget accepts Initialize only while it is enabled, so the order of
    // these two lines matters.
    if (curveWidgets_[i]) curveWidgets_[i]->Initialize(nullptr, 1);
  }
  // The slice views are hidden in the panorama layout, so it has to be left before anyone can draw
  // in them.
  if (panoramaLayout_) TogglePanoramaLayout();
  for (int slice = 0; slice < 3; ++slice)
    if (vtkMFCWindowZE* view = SliceView(slice)) view->Render();
  return 1;
}

void C3DDialog::OnCurveWidgetEvent(vtkObject* caller, unsigned long event, void* client, void*) {
  auto* page = static_cast<C3DDialog*>(client);
  auto* widget = vtkZeFinalPointActionContourWidget::SafeDownCast(caller);
  if (!page || !widget) return;
  if (event == vtkCommand::StartInteractionEvent) {
    // Only the view where drawing began keeps a curve widget.
    for (int i = 0; i < 3; ++i)
      if (page->curveWidgets_[i] != widget) page->EnableCurveWidget(i, false);
  } else if (event == vtkZeWidgetEvents::CurveCompletedEvent) {
    // Posted and not called, because this code still runs inside the widget's own event. The
    // record is made once the widget has finished with it.
    plat::PostMessage(page->GetSafeHwnd(), UM_PAN_DRAW_STOP, static_cast<WPARAM>(widget->ViewId),
                      reinterpret_cast<LPARAM>(widget));
    // By the time the posted stop is handled no widget is enabled any more, so the view id in the
    // message is the only trace of where the curve was drawn.
    widget->SetEnabled(0);
    PostToWindow(page->GetMainWindow(), UM_PAN_DRAW_DONE, 0);
  }
}

LRESULT C3DDialog::OnPanDrawStop(WPARAM viewId) {
  // The widget's stop and the released button's stop end one curve: only the first counts.
  if (!IsDrawingCurve()) return 1;
  SetDrawingCurve(false);
  // A completed curve names its view. A stop with any other value gives -1, and the view is then
  // found below by the widget that is still enabled.
  int drawing = CurveWidgetOfViewId(viewId);
  // The first press would have disabled two of the widgets. All three still on means that nothing
  // was drawn, so they are switched off and no record is made.
  if (IsCurveWidgetEnabled(0) && IsCurveWidgetEnabled(1) && IsCurveWidgetEnabled(2)) {
    for (int i = 0; i < 3; ++i) EnableCurveWidget(i, false);
    return 1;
  }
  if (drawing < 0) {
    for (int i = 0; i < 3; ++i) {
      // After a first press only one widget is left enabled, so this finds the view of a curve
      // that was stopped before it was completed.
      if (!IsCurveWidgetEnabled(i)) continue;
      EnableCurveWidget(i, false);
      drawing = i;
    }
  }
  if (drawing < 0 || !slices_.Volume() || !panSliceReslice_) return 1;
  // The thick panorama, its cross-sections and the plan drawn into the panorama views (by the
  // messages the making posts) take a while: the wait cursor stays until those have run.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  MakePanFromCurveWidget(drawing);
  // Override cursors stack, so each one set needs exactly one restore. The timer gives it back
  // even if MakePanFromCurveWidget rejects the curve.
  QTimer::singleShot(0, [] { QApplication::restoreOverrideCursor(); });
  return 1;
}

// Turns the drawn contour into a new curve record, makes it current and generates its panorama. It
// returns false, before any record is added, if the widget has no contour or the curve is too
// short.
bool C3DDialog::MakePanFromCurveWidget(int drawing) {
  drawingView_ = kSliceViewIdsOfCurveWidgets[drawing];
  panSliceActor_->VisibilityOn();
  panoramaActor_->VisibilityOn();

  vtkZeFinalPointActionContourWidget* widget = curveWidgets_[drawing];
  auto* rep = vtkContourRepresentation::SafeDownCast(widget->GetRepresentation());
  if (!rep) return false;
  vtkNew<vtkPolyData> contour;
  contour->DeepCopy(rep->GetContourRepresentationAsPolyData());
  // A curve shorter than one pixel is refused. With a spacing of 0.3 mm, clicks on one spot give
  // length 0 and end here, before the index and the count are changed.
  if (PolylineLength(contour->GetPoints()) < StudyInfo.PixelSpacing[0]) return false;

  // The new curve goes to the end of the list: with 2 curves present it gets index 2 and the count
  // becomes 3.
  panModel_->currentIndex = panModel_->totalPanCount;
  ++panModel_->totalPanCount;
  // The 3D frame of the switch waits for the generation's, after the plan's redraw it posts.
  if (!panoramaLayout_) SwitchPanoramaLayout();
  PanNode* node = panModel_->AddPan();
  rep->GetNodePolyData(node->nodes);

  node->matrix->DeepCopy(slices_.ShownAxes(drawing));
  node->record.CrossSectionLength = StudyInfo.Settings.SLICE_LENGTH;
  node->record.CrossSectionSpacing = StudyInfo.Settings.SLICE_SPACEBETWEEN;
  const unsigned color = static_cast<unsigned>(StudyInfo.Settings.PAN_CURVE_SURFACE_COLOR);
  // Unpacks the colour from its lowest byte up: 0x00336699 gives 0x99, 0x66, 0x33, 0x00.
  // GeneratePanorama later uses the first three.
  for (int i = 0; i < 4; ++i) node->record.SurfaceColor[i] = (color >> (8 * i)) & 0xFF;

  // The pan slice plane is the drawing plane, its origin the foot of the world origin on it.
  const double* axes = slices_.ShownAxes(drawing);
  // The axes are 16 values row by row, so a column lies at steps of 4: the third column (2, 6, 10)
  // is the plane's normal and the fourth (3, 7, 11) its origin.
  const double normal[3] = {axes[2], axes[6], axes[10]};
  const double origin[3] = {axes[3], axes[7], axes[11]};
  // The signed distance of the plane from the world origin. With normal (0, 0, 1) and origin (10,
  // 20, 30) it is 30, and the new origin becomes (0, 0, 30): still the same plane, without the
  // sideways shift.
  const double along = vtkMath::Dot(origin, normal);
  // The reslice gets a matrix of its own. SetResliceAxesOrigin writes into the matrix it holds, so
  // moving the across line would otherwise change the plane stored in the node.
  vtkNew<vtkMatrix4x4> panAxes;
  panAxes->DeepCopy(node->matrix);
  panSliceReslice_->SetResliceAxes(panAxes);
  panSliceReslice_->SetResliceAxesOrigin(along * normal[0], along * normal[1], along * normal[2]);
  ReslicePanSlice();
  // Copied a second time to take over the moved origin; the record below is filled from this final
  // plane, so both describe the same one.
  node->matrix->DeepCopy(panSliceReslice_->GetResliceAxes());
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      node->record.PlaneMatrix[4 * r + c] = node->matrix->GetElement(r, c);

  EnableCurveWidget(kPanSliceCurveWidget, true);
  // The drawn nodes now go into the edit widget. It must be enabled first for Initialize to be
  // accepted, and its later edits are written back to the node by OnPanCurveEdited.
  curveWidgets_[kPanSliceCurveWidget]->Initialize(node->nodes, 1);
  // Has to precede the generation, which reads the slab from the panoramic view.
  SetPanoramaSlab(kNewPanoramaSlabMm);
  // The pan slice's plan is redrawn with the panorama's, before the one 3D frame they share.
  PostToWindow(GetMainWindow(), UM_NERVES_CHANGED, IDC_VIEW_PAN_SLICE);
  PostToWindow(GetMainWindow(), UM_NERVE_HANDLES_CHANGED, IDC_VIEW_PAN_SLICE);
  GeneratePanorama(curveWidgets_[kPanSliceCurveWidget], false, true, true);
  if (panorama_) panAcrossWidget_->SetCurrentRenderer(panorama_->GetRenderer());
  if (panAcrossWidget_->GetInteractor()) panAcrossWidget_->SetEnabled(1);
  // Follows the generation because the height is worked out from the world curve and the view
  // origin that belong to the new curve.
  PlacePanAcrossHandle();
  UpdatePanScrollBar();
  return true;
}

// Ends the drawing without telling the main window; EndCurveTool is the variant that does.
void C3DDialog::StopCurveDrawing() {
  // The claim goes with the widgets: left alive, it would keep every view's presses.
  SetDrawingCurve(false);
  for (int i = 0; i < 3; ++i) EnableCurveWidget(i, false);
  // A half-drawn curve leaves the views at once, not at their next frame.
  for (int slice = 0; slice < 3; ++slice)
    if (vtkMFCWindowZE* view = SliceView(slice)) view->RequestRender();
}

// Callers may use it at any time: without a drawing in progress it does nothing and posts no
// message.
void C3DDialog::EndCurveTool() {
  if (!IsDrawingCurve()) return;
  StopCurveDrawing();
  PostToWindow(GetMainWindow(), UM_PAN_DRAW_DONE, 0);
}

// The value is kept by the view, not by the curve, and shows only with the next GeneratePanorama.
// Without a panoramic view it is dropped, and the generation falls back to one pixel spacing.
void C3DDialog::SetPanoramaSlab(double mm) {
  if (panorama_) panorama_->slabThickness = mm;
}

// ---- the current curve ----

void C3DDialog::GeneratePanorama(vtkZeFinalPointActionContourWidget* widget, bool fast,
                                 bool showLayout, bool updateCrossSections) {
  // Rebuilds all that depends on the current curve: surface, panoramic image, orientation letters,
  // cross-sections and plan overlays. The reslice axes must already be on the curve's plane, since
  // the model is given them along with the contour.
  panModel_->GuideActor()->VisibilityOff();
  if (!widget || !slices_.Volume()) return;
  widget->CreateDefaultRepresentation();
  auto* rep = vtkContourRepresentation::SafeDownCast(widget->GetRepresentation());
  PanNode* node =
      panModel_->currentIndex >= 0 ? panModel_->GetPan(panModel_->currentIndex) : nullptr;
  if (!rep || !node) return;
  vtkNew<vtkPolyData> nodes;
  rep->GetNodePolyData(nodes);
  // Same limit as for a new curve. A contour that has shrunk below one pixel leaves the previous
  // panorama in place.
  if (PolylineLength(nodes->GetPoints()) < StudyInfo.PixelSpacing[0]) return;
  vtkNew<vtkPolyData> contour;
  contour->DeepCopy(rep->GetContourRepresentationAsPolyData());

  // The settings are stored per curve, while the model works with one current set. They are copied
  // before SetCurve, so that nothing is generated with the values of the curve shown before.
  const SPanLineData& record = node->record;
  panModel_->crossSectionLength = record.CrossSectionLength;
  panModel_->crossSectionSpacing = record.CrossSectionSpacing;
  // Bytes become the fractions that VTK expects: 255 gives 1.0 and 51 gives 0.2. The fourth byte
  // is not used.
  for (int i = 0; i < 3; ++i) panModel_->curveSurfaceColor[i] = record.SurfaceColor[i] / 255.0;
  panModel_->showCurveSurface = record.ShowCurveSurface;
  panModel_->showBand = record.ShowBand;
  panModel_->slabWidth = panorama_ ? panorama_->slabThickness : StudyInfo.PixelSpacing[0];

  // The three calls depend on their order: the outline is drawn from the resampled curve that
  // SetCurve produces, and the image is generated for that same curve.
  panModel_->SetCurve(contour->GetPoints(), panSliceReslice_);
  panModel_->UpdateCurveOutline(panModel_->ResampledCurve());
  panModel_->GeneratePanImage(slices_.Volume(), fast ? 1 : 0);
  // The letters, image and cells go into the views' frames at the end, one frame each.
  ShowSlabModeImage(panoramaMode_);

  vtkPoints* world = panModel_->WorldCurve();
  if (world->GetNumberOfPoints() > 0) {
    double first[3], last[3], direction[3];
    world->GetPoint(0, first);
    world->GetPoint(world->GetNumberOfPoints() - 1, last);
    vtkMath::Subtract(last, first, direction);
    // A closed curve ends where it began and gives a direction of length 0, which is passed on as
    // it is.
    if (vtkMath::Norm(direction) > 0) vtkMath::Normalize(direction);
    SetOrientationLetters(direction, panorama_);
  }
  // The pan slice needs only the direction of its horizontal axis for the letters: the first
  // column of the reslice axes.
  vtkMatrix4x4* panAxes = panSliceReslice_->GetResliceAxes();
  if (panAxes) {
    const double xAxis[3] = {panAxes->GetElement(0, 0), panAxes->GetElement(1, 0),
                             panAxes->GetElement(2, 0)};
    SetOrientationLetters(xAxis, panSlice_);
  }

  // The number of cells in the grid tells the model how many cross-sections fit on one page when
  // it works out the scroll range.
  CrossSectionPaneAdapter crossPane(*panes_[2], gridColumns_ * gridRows_);
  if (showLayout) {
    panModel_->UpdateCrossSectionScroll(&crossPane);
    UpdatePanLayerScrollBar();
  } else {
    // While the panorama layout is hidden the range is only read back and saved with position 0,
    // for the next time the layout is shown.
    int minimum = 0;
    int maximum = 0;
    panModel_->UpdateCrossSectionScroll(&crossPane, &minimum, &maximum);
    SetSavedCrossScroll(0, maximum);
  }
  if (updateCrossSections) UpdateCrossSections(panes_[2].get(), fast, showLayout);

  PostToWindow(GetMainWindow(), UM_NERVES_CHANGED, IDC_VIEW_PANORAMA);
  PostToWindow(GetMainWindow(), UM_NERVE_HANDLES_CHANGED, IDC_VIEW_PANORAMA);
  PostToWindow(GetMainWindow(), UM_IMPLANTS_CHANGED, 0);
  // Filling the cells rendered the two panorama views with their new markers.
  if (!updateCrossSections)
    for (vtkMFCWindowZE* view : {panSlice_.data(), panorama_.data()})
      if (view) view->Render();
  // The curve surface: one 3D frame (a full-resolution ray cast) for it and for the plan
  // redrawn by the messages posted above.
  if (View3DWindow) View3DWindow->RequestRender();
}

void C3DDialog::OnPanCurveEdited(vtkObject* caller, unsigned long, void* client, void*) {
  auto* page = static_cast<C3DDialog*>(client);
  auto* widget = vtkZeFinalPointActionContourWidget::SafeDownCast(caller);
  if (!page || !widget) return;
  // This comes first, while the node still holds its old points; the generation reads the widget
  // and does not need them.
  page->GeneratePanorama(widget, false, true, true);
  PanCurveModel& model = *page->panModel_;
  PanNode* node = model.currentIndex >= 0 ? model.GetPan(model.currentIndex) : nullptr;
  auto* rep = vtkContourRepresentation::SafeDownCast(widget->GetRepresentation());
  // Without this step the edit would be lost the next time the curve is shown, because the widget
  // is then filled from node->nodes.
  if (node && rep) rep->GetNodePolyData(node->nodes);
}

// Puts the across line at the height of the curve's first point. It needs a generated curve;
// without world points the line stays where it is.
void C3DDialog::PlacePanAcrossHandle() {
  vtkPoints* world = panModel_->WorldCurve();
  if (!panAcrossRep_ || world->GetNumberOfPoints() == 0) return;
  double first[3];
  world->GetPoint(0, first);
  // Only y is meaningful: the line spans the panorama horizontally, so x and z stay 0.
  double position[3] = {0, PanHandleHeight(panModel_->viewOrigin, panModel_->viewDirection, first),
                        0};
  panAcrossRep_->SetWorldPosition(position);
  UpdatePanScrollBar();
  // Called after a generation that rendered the view: the line joins the plan's redraw.
  if (panorama_) panorama_->RequestRender();
}

// Translates the height of the across line into a position of the pan slice plane. The height is
// the plane's distance from the world origin along the view direction.
void C3DDialog::OnPanAcrossHandleEvent(vtkObject*, unsigned long event, void* client, void*) {
  auto* page = static_cast<C3DDialog*>(client);
  if (!page || !page->panAcrossRep_ || !page->panSliceReslice_) return;
  const double* n = page->panModel_->viewDirection;
  const double* o = page->panModel_->viewOrigin;
  double centre[3];
  CentreOfBounds(page->panAcrossRep_->GetTransformedHandle(), centre);
  const double along = vtkMath::Dot(o, n);
  double origin[3];
  // Takes the part of the view origin along n away and puts the line's height in its place. With n
  // = (0, 0, 1), o = (5, 6, 30) and a centre at y = 12, the origin becomes (5, 6, 12).
  for (int i = 0; i < 3; ++i) origin[i] = o[i] - along * n[i] + centre[1] * n[i];
  // The end of a drag needs no reslice of its own: the last move has already set the plane.
  if (event == vtkCommand::InteractionEvent) {
    page->panSliceReslice_->SetResliceAxesOrigin(origin);
    page->ReslicePanSlice();
  }
  const bool end = event == vtkCommand::EndInteractionEvent;
  // With EXACT_MOVE_PAN the plan follows every move; otherwise it is redrawn once, at the end. The
  // 3D frame is requested at the end in both cases.
  if (StudyInfo.Settings.EXACT_MOVE_PAN != 0 || end) {
    PostToWindow(page->GetMainWindow(), UM_NERVES_CHANGED, IDC_VIEW_PAN_SLICE);
    PostToWindow(page->GetMainWindow(), UM_NERVE_HANDLES_CHANGED, IDC_VIEW_PAN_SLICE);
    page->RedrawImplantSections(IDC_VIEW_PAN_SLICE);
    if (end && View3DWindow) View3DWindow->RequestRender();
  }
  // One frame of the pan slice for all moves of the line that come before it.
  if (page->panSlice_) page->panSlice_->RequestRender();
  page->UpdatePanScrollBar();
}

void C3DDialog::UpdatePanScrollBar() {
  // Outside the panorama layout the first pane's bar belongs to another view and must not be
  // changed.
  if (!panoramaLayout_ || !panoramaActor_ || !panAcrossRep_) return;
  const double* bounds = panoramaActor_->GetBounds();
  if (!bounds) return;
  double centre[3];
  CentreOfBounds(panAcrossRep_->GetTransformedHandle(), centre);
  const double yMin = bounds[2];
  const double yMax = bounds[3];
  // Half the height of the panorama in whole units, with the fraction cut off: bounds from -40 to
  // 40 give 40, and from -40.5 to 40.5 also 40.
  const int d = static_cast<int>(std::trunc(std::abs(yMax - yMin) / 2));
  panes_[0]->SetScrollBarRange(-d, d + 1);
  // Counts from the top edge down. With bounds from -40 to 40, a line at y = 40 gives -40, one at
  // y = 10 gives 30 - 40 = -10, and one at y = -40 gives 40.
  panes_[0]->SetScrollBarPos(static_cast<int>(std::trunc(std::max(yMax, yMin) - centre[1])) - d);
}

// ---- adjust, delete, restore ----

LRESULT C3DDialog::OnPanAdjust() {
  // Switches between the panorama and the slices with the axial slab thin. If an adjustment was
  // under way, the slice positions kept by KeepSavedViews come back as well, and the flag is
  // cleared so that they do so only once.
  AxialSlabOff();
  TogglePanoramaLayout();
  if (curveAdjusting_) {
    RestoreSavedViews();
    curveAdjusting_ = false;
  }
  return 1;
}

// A slab of one pixel spacing counts as no slab.
void C3DDialog::AxialSlabOff() { SetSlabThickness(FirstPixelSpacing()); }

// Puts the plane and the across line back to what the current record holds, undoing moves of the
// line. The panorama is not generated again, and without a current curve nothing happens.
void C3DDialog::ResetPanSliceView() {
  PanCurveModel& model = *panModel_;
  PanNode* node = model.currentIndex >= 0 && model.currentIndex < model.totalPanCount
                      ? model.GetPan(model.currentIndex)
                      : nullptr;
  if (!node || !panSliceReslice_ || !panAcrossRep_) return;
  vtkPoints* world = model.WorldCurve();
  if (world->GetNumberOfPoints() > 0) {
    double first[3];
    world->GetPoint(0, first);
    // The height comes from LoadedPanHandleHeight, as in ShowLoadedPanCurve, whereas
    // PlacePanAcrossHandle takes it from PanHandleHeight.
    double position[3] = {0, LoadedPanHandleHeight(model.viewOrigin, model.viewDirection, first),
                          0};
    panAcrossRep_->SetWorldPosition(position);
  }
  if (panAcrossWidget_->GetInteractor()) {
    if (panorama_) panAcrossWidget_->SetCurrentRenderer(panorama_->GetRenderer());
    panAcrossWidget_->SetEnabled(node->record.ShowBand != 0 ? 1 : 0);
  }
  // A copy again, so that later moves of the line leave the record's plane unchanged and this
  // reset can be repeated.
  vtkNew<vtkMatrix4x4> panAxes;
  panAxes->DeepCopy(node->matrix);
  panSliceReslice_->SetResliceAxes(panAxes);
  ReslicePanSlice();
}

// Restores zoom and viewpoint only; planes and images stay. Both cameras look at the origin from
// +z, where the centred images lie.
void C3DDialog::ResetPanoramaCameras() {
  if (panSlice_ && panSlice_->GetRenderer()) {
    vtkCamera* camera = panSlice_->GetActiveCamera();
    camera->SetParallelScale(StudyInfo.CameraScale2D);
    camera->SetPosition(0, 0, 1);
    camera->SetViewUp(0, 1, 0);
    camera->SetFocalPoint(0, 0, 0);
    panSlice_->Render();
  }
  if (panorama_ && panorama_->GetRenderer()) {
    PlacePanoramaCamera(*panorama_);
    panorama_->Render();
  }
}

void C3DDialog::FilterPanorama(int amount) {
  // The panoramic image as shown (centred) is what the colour map reads.
  auto* shown =
      panoramaColorMap_ ? vtkImageData::SafeDownCast(panoramaColorMap_->GetInput()) : nullptr;
  // Filtering starts from the unfiltered image each time and does not add up: amount 2 followed by
  // amount 3 shows the image filtered with 3 alone. If there is no result, the shown picture
  // stays.
  vtkSmartPointer<vtkImageData> filtered = ctslices::FilterSlice(shown, amount);
  if (!filtered) return;
  if (!panoramaFilterColorMap_)
    panoramaFilterColorMap_ = vtkSmartPointer<vtkImageMapToColors>::New();
  // Both colour maps share one table, so a change of window or level reaches the filtered picture
  // too.
  panoramaFilterColorMap_->SetLookupTable(panoramaTable_);
  panoramaFilterColorMap_->SetInputData(filtered);
  panoramaActor_->GetMapper()->SetInputConnection(panoramaFilterColorMap_->GetOutputPort());
  if (panorama_) panorama_->Render();
}

// The unfiltered colour map kept its input all along, so going back needs only the connection and
// no new panorama.
void C3DDialog::ClearPanoramaFilter() {
  if (!panoramaActor_) return;
  panoramaActor_->GetMapper()->SetInputConnection(panoramaColorMap_->GetOutputPort());
  panoramaFilterColorMap_ = nullptr;
  if (panorama_) panorama_->Render();
}

LRESULT C3DDialog::OnPanDelete() {
  // Default curves hold the lowest indexes. With 2 defaults and 3 curves, only index 2 can go. A
  // negative default count is taken as 0, which also stops a current index of -1.
  PanCurveModel& model = *panModel_;
  // Default curves are never deleted.
  if (model.totalPanCount <= std::max(model.defaultPanCount, 0) ||
      model.currentIndex < std::max(model.defaultPanCount, 0))
    return 1;
  model.RemoveCurrentPan();
  if (autoArchCurve_) {
    // The detected curve is gone: the command may run again, and the axial slab goes thin.
    autoArchCurve_ = false;
    AxialSlabOff();
  }
  ShowCurrentPanAfterRemoval();
  return 1;
}

void C3DDialog::ShowCurrentPanAfterRemoval() {
  PanCurveModel& model = *panModel_;
  // The slab of the removed curve must not carry over, so it is reset before ShowPanCurve
  // generates the next one.
  SetPanoramaSlab(StudyInfo.PixelSpacing[0]);
  PanNode* node = model.currentIndex >= 0 ? model.GetPan(model.currentIndex) : nullptr;
  // No curve is current any more: the page goes back to the slices, ends an adjustment and
  // switches off both panorama widgets. The layout can still be left, because only showing it
  // depends on a curve.
  if (!node) {
    if (panoramaLayout_) TogglePanoramaLayout();
    if (curveAdjusting_) {
      AxialSlabOff();
      curveAdjusting_ = false;
      RestoreSavedViews();
    }
    EnableCurveWidget(kPanSliceCurveWidget, false);
    if (panAcrossWidget_ && panAcrossWidget_->GetInteractor()) panAcrossWidget_->SetEnabled(0);
    return;
  }
  ShowPanCurve(*node);
  model.CurveSurfaceActor()->VisibilityOff();
  for (vtkMFCWindowZE* view : {panSlice_.data(), panorama_.data()})
    if (view) view->Render();
}

// Brings a stored curve back in a fixed order: plane, edit widget, panorama, across line. Each
// step uses the one before it: the generation reads the plane and the widget, and the line's
// height needs the generated curve.
void C3DDialog::ShowPanCurve(PanNode& node) {
  if (!panSliceReslice_) return;
  vtkNew<vtkMatrix4x4> panAxes;
  panAxes->DeepCopy(node.matrix);
  panSliceReslice_->SetResliceAxes(panAxes);
  ReslicePanSlice();
  EnableCurveWidget(kPanSliceCurveWidget, true);
  curveWidgets_[kPanSliceCurveWidget]->Initialize(node.nodes, 1);
  GeneratePanorama(curveWidgets_[kPanSliceCurveWidget], false, true, true);
  if (panorama_) panAcrossWidget_->SetCurrentRenderer(panorama_->GetRenderer());
  if (panAcrossWidget_->GetInteractor()) panAcrossWidget_->SetEnabled(1);
  PlacePanAcrossHandle();
  UpdatePanScrollBar();
}

void C3DDialog::KeepSavedViews() { savedViews_ = slices_.State(); }

// All three slices are cut before the refresh messages are posted, so the handlers find the
// restored images.
void C3DDialog::RestoreSavedViews() {
  slices_.Publish(savedViews_);
  for (int slice = 0; slice < 3; ++slice) slices_.ResliceNow(slice);
  for (int id : {IDC_VIEW_AXIAL, IDC_VIEW_SAGITTAL, IDC_VIEW_CORONAL})
    plat::PostMessage(GetSafeHwnd(), UM_VIEW_REFRESH, static_cast<WPARAM>(id), 0);
}

void C3DDialog::UpdatePanCurveWidget() {
  PanNode* node =
      panModel_->currentIndex >= 0 ? panModel_->GetPan(panModel_->currentIndex) : nullptr;
  // The widget shows only with the panorama layout on, a current curve and ShowBand exactly 1;
  // other places here accept any value but 0.
  const bool shown = panoramaLayout_ && node && node->record.ShowBand == 1;
  EnableCurveWidget(kPanSliceCurveWidget, shown);
}

// Sink and source are two interfaces of the same model. The page keeps ownership, so callers must
// not delete either.
PanCurveRecordSink* C3DDialog::GetPanCurveSink() { return panModel_.get(); }

const PanCurveRecordSource* C3DDialog::GetPanCurveSource() const { return panModel_.get(); }

// Returns the current curve once its stored plane is shown, or null with nothing changed. Both
// callers use the result as their test for going on.
PanNode* C3DDialog::ReslicePanSliceToCurrentCurve() {
  PanCurveModel& model = *panModel_;
  PanNode* node = model.totalPanCount > 0 && model.currentIndex >= 0
                      ? model.GetPan(model.currentIndex)
                      : nullptr;
  if (!node || !panSliceReslice_) return nullptr;
  vtkNew<vtkMatrix4x4> panAxes;
  panAxes->DeepCopy(node->matrix);
  panSliceReslice_->SetResliceAxes(panAxes);
  ReslicePanSlice();
  return node;
}

// Prepares a loaded curve without switching the layout, so that the panorama is ready when the
// user turns to it.
void C3DDialog::ShowLoadedPanCurve() {
  PanCurveModel& model = *panModel_;
  PanNode* node = ReslicePanSliceToCurrentCurve();
  if (!node) return;
  // Shown once the user turns to the panorama layout.
  panSliceActor_->VisibilityOn();
  panoramaActor_->VisibilityOn();
  EnableCurveWidget(kPanSliceCurveWidget, true);
  curveWidgets_[kPanSliceCurveWidget]->Initialize(node->nodes, 1);
  // Runs in fast mode with the layout not shown: the cross-sections are filled, but their scroll
  // range is saved and not put on the shared pane.
  GeneratePanorama(curveWidgets_[kPanSliceCurveWidget], true, false, true);
  if (panorama_) panAcrossWidget_->SetCurrentRenderer(panorama_->GetRenderer());
  if (panAcrossWidget_->GetInteractor()) panAcrossWidget_->SetEnabled(1);
  vtkPoints* world = model.WorldCurve();
  if (world->GetNumberOfPoints() == 0) return;
  double first[3];
  world->GetPoint(0, first);
  double position[3] = {0, LoadedPanHandleHeight(model.viewOrigin, model.viewDirection, first), 0};
  panAcrossRep_->SetWorldPosition(position);
}

void C3DDialog::ShowCurrentPanCurve() {
  PanNode* node = ReslicePanSliceToCurrentCurve();
  if (!node) return;
  UpdateViewMeasurements(IDC_VIEW_PAN_SLICE);
  vtkZeFinalPointActionContourWidget* widget = curveWidgets_[kPanSliceCurveWidget];
  // Enabled even for a curve whose band is off, since Initialize needs an enabled widget to take
  // the nodes. It is disabled again below, and the generation still works, as it reads the nodes
  // from the representation.
  EnableCurveWidget(kPanSliceCurveWidget, true);
  widget->Initialize(node->nodes, 1);
  const bool band = node->record.ShowBand != 0;
  if (!band) EnableCurveWidget(kPanSliceCurveWidget, false);
  GeneratePanorama(widget, false, true, true);
  PlacePanAcrossHandle();
  // Without the band the across line is the only handle left on the panorama.
  if (!band && panAcrossWidget_->GetInteractor()) panAcrossWidget_->SetEnabled(1);
}

void C3DDialog::EnhanceCurrentPanorama() { EnhancePanoramaImage(panModel_->PanImage()); }

// ---- IViewPage: the pan slice view's wheel and scroll bar ----

bool C3DDialog::HasPanBaseObjects() const {
  // The objects that moving the plane needs: the line, the reslice and a volume. The getters below
  // return zeros and the setters do nothing when theirs is missing, so test this first to tell an
  // absent line from one at the origin.
  return panAcrossRep_ && panSliceReslice_ && slices_.Volume();
}

Point3 C3DDialog::GetPanHandleCentre() const {
  if (!panAcrossRep_) return {0, 0, 0};
  double centre[3];
  CentreOfBounds(panAcrossRep_->GetTransformedHandle(), centre);
  return {centre[0], centre[1], centre[2]};
}

// Moves the line alone. The plane does not follow, so a caller that wants both in step also has to
// call SetPanResliceOrigin.
void C3DDialog::SetPanHandlePosition(const Point3& position) {
  if (!panAcrossRep_) return;
  double p[3] = {position[0], position[1], position[2]};
  panAcrossRep_->SetWorldPosition(p);
}

// The bounds are ordered x, y, z with minimum before maximum, so the y pair is at 2 and 3.
void C3DDialog::GetVolumePropYBounds(double& y0, double& y1) const {
  double bounds[6] = {0, 0, 0, 0, 0, 0};
  GetVolumeBounds(bounds);
  y0 = bounds[2];
  y1 = bounds[3];
}

Point3 C3DDialog::GetPanCurveDirection() const {
  const double* n = panModel_->viewDirection;
  return {n[0], n[1], n[2]};
}

Point3 C3DDialog::GetPanCurveDrawingOrigin() const {
  const double* o = panModel_->viewOrigin;
  return {o[0], o[1], o[2]};
}

Point3 C3DDialog::GetPanResliceOrigin() const {
  if (!panSliceReslice_) return {0, 0, 0};
  double o[3];
  panSliceReslice_->GetResliceAxesOrigin(o);
  return {o[0], o[1], o[2]};
}

// Cuts the slice again at once but requests no frame, and leaves the across line and the scroll
// bar as they are.
void C3DDialog::SetPanResliceOrigin(const Point3& origin) {
  if (!panSliceReslice_) return;
  panSliceReslice_->SetResliceAxesOrigin(origin[0], origin[1], origin[2]);
  ReslicePanSlice();
}

bool C3DDialog::IsPanoramaInverted() const { return panModel_->invert != 0; }

// Disables the widgets but keeps them, so they can be enabled again later. It can run before the
// first build, when the pointers are still null.
void C3DDialog::StopPanoramaWidgets() {
  for (auto& widget : curveWidgets_)
    if (widget && widget->GetInteractor()) widget->SetEnabled(0);
  if (panAcrossWidget_ && panAcrossWidget_->GetInteractor()) panAcrossWidget_->SetEnabled(0);
}
