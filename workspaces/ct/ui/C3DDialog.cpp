#include "workspaces/ct/ui/C3DDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <string>

#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkCursor3D.h>
#include <vtkCutter.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkHandleWidget.h>
#include <vtkImageActor.h>
#include <vtkImageMapToColors.h>
#include <vtkImageReslice.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkOutlineFilter.h>
#include <vtkPlane.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>
#include <vtkTransform.h>
#include <vtkWindowLevelLookupTable.h>

#include <QMetaObject>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "ports/PostedRecordCopy.h"
#include "basics/ui/DialogLanguage.h"
#include "data/CurrentVolume.h"
#include "panorama/PanCurveModel.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/Trace.h"
#include "platform/ui/MessageBox.h"
#include "views/ViewPickInfo.h"
#include "views/ViewIds.h"
#include "views/vtkZeInteractorStyleImage.h"
#include "views/ui/ChildWnd.h"
#include "views/ui/PaneSplitter.h"
#include "views/ui/vtkMFCWindowCW.h"
#include "views/ui/ViewInput.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/vtkZeCrossEvents.h"
#include "widgets/vtkZeCrossRepresentation.h"
#include "widgets/vtkZeCrossWidget.h"
#include "widgets/vtkZeFinalPointActionContourWidget.h"
#include "widgets/vtkZePanAcrossLineRepresentation.h"
#include "workspaces/ct/CtToolGeometry.h"
#include "workspaces/ct/ui/View3DWindow.h"

namespace {

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kCrossSectionPaneGrey = 0xE9E9E9;  // RGB (233, 233, 233)

// Messages the page answers with 1 and nothing else.
constexpr UINT kNoEffectMessages[] = {WM_USER + 1257, WM_USER + 1261, WM_USER + 1206,
                                      WM_USER + 1328, WM_USER + 1221, WM_USER + 1222,
                                      WM_USER + 1223, WM_USER + 1225};

// Slice index 0 axial, 1 sagittal, 2 coronal -> view id.
constexpr int kSliceViewIds[3] = {IDC_VIEW_AXIAL, IDC_VIEW_SAGITTAL, IDC_VIEW_CORONAL};

std::wstring LetterText(vtkTextActor* actor) {
  const char* text = actor ? actor->GetInput() : nullptr;
  return text ? QString::fromUtf8(text).toStdWString() : std::wstring();
}

void SetImageStyleMode(vtkRenderWindowInteractor* interactor, int mode) {
  if (!interactor) return;
  if (auto* style = vtkZeInteractorStyleImage::SafeDownCast(interactor->GetInteractorStyle()))
    style->SetInteractionMode(mode);
}

}  // namespace

C3DDialog::C3DDialog(plat::WindowBase* tabControl) : TabPageDialog(IDD_CT_PAGE, tabControl) {
  for (int i = 0; i < 4; ++i) panes_[i] = std::make_unique<ChildWnd>(kPaneKinds[i]);

  vtkNew<vtkCallbackCommand> command;
  command->SetCallback(OnCrossWidgetEvent);
  command->SetClientData(this);
  // Axial, then coronal, then sagittal.
  for (int slice : {0, 2, 1}) {
    auto widget = vtkSmartPointer<vtkZeCrossWidget>::New();
    auto rep = vtkSmartPointer<vtkZeCrossRepresentation>::New();
    widget->SetRepresentation(rep);
    rep->ViewId = kSliceViewIds[slice];
    rep->SetViewColors(kSliceViewIds[slice]);
    widget->SetPriority(kCrossWidgetPriority);
    for (unsigned long event : {static_cast<unsigned long>(vtkCommand::StartInteractionEvent),
                                static_cast<unsigned long>(vtkCommand::InteractionEvent),
                                vtkZeCrossEvents::CrossRotatedEvent,
                                static_cast<unsigned long>(vtkCommand::EndInteractionEvent)})
      widget->AddObserver(event, command, 0.0f);
    crossWidgets_[slice] = widget;
    crossReps_[slice] = rep;
  }

  cursor3D_ = vtkSmartPointer<vtkCursor3D>::New();
  cursorActor_ = vtkSmartPointer<vtkActor>::New();
  cursorMapper_ = vtkSmartPointer<vtkPolyDataMapper>::New();
  outlineFilter_ = vtkSmartPointer<vtkOutlineFilter>::New();
  constexpr double kOutlineColors[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
  for (int slice = 0; slice < 3; ++slice) {
    Outline& o = outlines_[slice];
    o.cutter = vtkSmartPointer<vtkCutter>::New();
    o.plane = vtkSmartPointer<vtkPlane>::New();
    o.polyData = vtkSmartPointer<vtkPolyData>::New();
    o.cells = vtkSmartPointer<vtkCellArray>::New();
    o.mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    o.actor = vtkSmartPointer<vtkActor>::New();
    o.actor->SetMapper(o.mapper);
    o.actor->GetProperty()->SetColor(kOutlineColors[slice][0], kOutlineColors[slice][1],
                                     kOutlineColors[slice][2]);
    o.actor->VisibilityOff();
  }
  crossSectionColorMaps_ = vtkSmartPointer<vtkCollection>::New();
  panModel_ = std::make_unique<PanCurveModel>();

  // Enter on any control of the page is kept from it, before the control sees it.
  qApp->installEventFilter(this);
  InstallMessageMap();
}

C3DDialog::~C3DDialog() {
  // The workers send to the page and its chains: they end before either goes.
  workers_.Stop();
  qApp->removeEventFilter(this);
  // Off before the views that host them go.
  for (auto& widget : crossWidgets_)
    if (widget && widget->GetInteractor()) widget->SetEnabled(0);
  StopPanoramaWidgets();
  DestroyCrossSectionWindows();
  if (View3DWindow && View3DWindow->GetParentWindow() == panes_[3].get()) View3DWindow = nullptr;
}

void C3DDialog::InstallMessageMap() {
  for (UINT message : kNoEffectMessages) MapMessage(message, [](WPARAM, LPARAM) { return 1; });
  InstallPanoramaMessages();
  MapMessage(UM_DATA_LOADED, [this](WPARAM w, LPARAM) { return OnDataLoaded(w); });
  MapMessage(UM_VIEW_REFRESH, [this](WPARAM w, LPARAM l) { return OnViewRefresh(w, l); });
  // A worker's slice is on its view's chain: the cross follows the plane, the view repaints.
  MapMessage(UM_SLICE_UPDATED, [this](WPARAM w, LPARAM) { return OnSliceUpdated(w); });
  MapMessage(UM_VIEW_PICK_HOVER, [this](WPARAM w, LPARAM) { return OnViewPickHover(w); });
  InstallSlabMessages();
  InstallViewSyncMessages();
  InstallCrossGridMessages();
  InstallToolMessages();
  InstallObliqueMessages();
}

void C3DDialog::OnInitDialog() {
  ApplyDialogLanguage(this, IDD_CT_PAGE);
  if (auto* tab = dynamic_cast<IPageHost*>(GetParentWindow()))
    setGeometry(tab->PageArea());
  else if (plat::WindowBase* parent = GetParentWindow())
    setGeometry(parent->GetClientRect());
  if (!CreateSplitterLayout()) {
    plat::TraceUtf8("CT page: the pane layout could not be made; the page stays empty");
    return;
  }
  CreateViews();
  workers_.Start();
}

bool C3DDialog::CreateSplitterLayout() {
  splitter_ = std::make_unique<PaneSplitter>(this, 2, 2, kSplitterId);
  splitter_->show();
  constexpr int kCells[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    const COLORREF background = i == 2 ? kCrossSectionPaneGrey : kBlack;
    if (!panes_[i]->Create(kCells[i][0], kCells[i][1], splitter_.get(), kPaneIds[i], background))
      return false;
  }
  FitSplitterToClient();
  splitter_->RecalcLayout();
  return true;
}

void C3DDialog::FitSplitterToClient() {
  splitter_->setGeometry(GetClientRect());
  splitter_->update();
}

vtkMFCWindowZE* C3DDialog::MakeView(int pane, int viewId) {
  // The pane (its Qt parent) owns the window.
  return new vtkMFCWindowZE(panes_[pane].get(), viewId);
}

void C3DDialog::CreateViews() {
  axial_ = MakeView(0, IDC_VIEW_AXIAL);
  sagittal_ = MakeView(1, IDC_VIEW_SAGITTAL);
  coronal_ = MakeView(2, IDC_VIEW_CORONAL);
  vtkMFCWindowZE* view3D = MakeView(3, IDC_VIEW_3D);
  View3DWindow = view3D;
  panes_[0]->SetViewHwnd(axial_->GetSafeHwnd());
  panes_[1]->SetViewHwnd(sagittal_->GetSafeHwnd());

  const int columns = StudyInfo.Settings.CROSS_WINDOW_COL;
  const int rows = StudyInfo.Settings.CROSS_WINDOW_ROW;
  ChildWnd& grid = *panes_[2];
  QRect area = grid.GetClientRect();
  // A pane not laid out yet lays its cells out again at its first resize.
  if (area.isEmpty()) area = QRect(0, 0, std::max(area.width(), 1), std::max(area.height(), 1));
  const CrossGridSize size = ClampCrossGrid(columns, rows);
  grid.CreateGrid(area, size.columns, size.rows);
  grid.ShowGridCells(false);
  CreateCrossSectionWindows(columns, rows);

  panes_[2]->SetViewHwnd(coronal_->GetSafeHwnd());
  panes_[3]->SetViewHwnd(view3D->GetSafeHwnd());

  oblique_[0] = MakeView(0, IDC_VIEW_OBLIQUE1);
  oblique_[1] = MakeView(1, IDC_VIEW_OBLIQUE2);
  oblique_[2] = MakeView(2, IDC_VIEW_OBLIQUE3);
  panSlice_ = MakeView(0, IDC_VIEW_PAN_SLICE);
  panorama_ = MakeView(1, IDC_VIEW_PANORAMA);

  for (auto& pane : panes_) {
    pane->SetShareButton(StudyInfo.Settings.ENABLE_SHARE_DATA, false);
    pane->CreateButtons();
  }

  // The 3D view has nothing to show before the three first slices: its GL window is made and
  // drawn then, not beside theirs while the data is awaited. The slice views' GL windows are
  // made in their set-up turns, once the window that makes this page has finished its start
  // (each first frame costs some 100 ms with a software renderer, and the GL driver may still
  // be loading).
  view3D->HoldGlWindow();
  for (vtkMFCWindowZE* view : {axial_.data(), sagittal_.data(), coronal_.data()})
    view->HoldGlWindow();
  std::deque<QPointer<vtkMFCWindowZE>> setups;
  for (vtkMFCWindowZE* view :
       {axial_.data(), sagittal_.data(), coronal_.data(), view3D, oblique_[0].data(),
        oblique_[1].data(), oblique_[2].data(), panSlice_.data(), panorama_.data()}) {
    setups.emplace_back(view);
    const int id = view->GetViewId();
    if (id == IDC_VIEW_PAN_SLICE || id == IDC_VIEW_PANORAMA ||
        (id >= IDC_VIEW_OBLIQUE1 && id <= IDC_VIEW_OBLIQUE3))
      view->ShowWindow(SW_HIDE);
    else
      view->ShowWindow(SW_SHOW);
  }
  view3D->GetRenderWindow()->SetDesiredUpdateRate(k3DDesiredUpdateRate);
  PostSetupsInTurn(std::move(setups));
}

void C3DDialog::PostSetupsInTurn(std::deque<QPointer<vtkMFCWindowZE>> views) {
  QMetaObject::invokeMethod(
      GetWidget(),
      [this, rest = std::move(views)]() mutable { RequestSetupsInTurn(std::move(rest)); },
      Qt::QueuedConnection);
}

void C3DDialog::ReleaseSliceViews() {
  for (vtkMFCWindowZE* view : {axial_.data(), sagittal_.data(), coronal_.data()})
    if (view) view->ReleaseGlWindow();
}

void C3DDialog::RequestSetupsInTurn(std::deque<QPointer<vtkMFCWindowZE>> views) {
  while (!views.empty() && !views.front()) views.pop_front();
  if (views.empty()) return;
  // The 3D view waits for the first slices. A held slice view's context is made now and its
  // blit compiled beside (GlBlitWarmUp) while the next views are set up; it shows once that is
  // done (a view not held is left as it is).
  if (views.front() != View3DWindow.data()) {
    QPointer<vtkMFCWindowZE> view = views.front();
    view->PrepareGlWindow([view] {
      if (view) view->ReleaseGlWindow();
    });
  }
  views.front()->RequestSetup();
  views.pop_front();
  // The next set-up is posted once this one ran: each view's first frame (some 100 ms with a
  // software renderer) is a turn of the event loop of its own, and the start timer and the
  // window system's events are served between them, not after all of them.
  if (!views.empty()) PostSetupsInTurn(std::move(views));
}

void C3DDialog::DestroyCrossSectionWindows() {
  ReleaseCellWidgets();
  for (auto& window : crossSections_) {
    delete window.data();  // owned by its grid cell; the cell may already have taken it
    window = nullptr;
  }
}

void C3DDialog::CreateCrossSectionWindows(int columns, int rows) {
  if (columns <= 0 || rows <= 0) return;
  const CrossGridSize size = ClampCrossGrid(columns, rows);
  if (size.clamped) {
    plat::TraceUtf8("CT page: a cross-section grid of " + std::to_string(columns) + " x " +
                    std::to_string(rows) + " has more than " +
                    std::to_string(kMaxCrossSectionWindows) + " cells; " +
                    std::to_string(size.columns) + " x " + std::to_string(size.rows) + " is used");
  }
  DestroyCrossSectionWindows();
  gridColumns_ = size.columns;
  gridRows_ = size.rows;
  ChildWnd& pane = *panes_[2];
  for (int r = 0; r < gridRows_; ++r) {
    for (int c = 0; c < gridColumns_; ++c) {
      const int i = c + r * gridColumns_;
      plat::Window* cell = pane.GetGridCell(i);
      if (!cell) continue;  // the pane's grid is smaller than asked
      crossSections_[i] = new vtkMFCWindowCW(cell, i, gridColumns_, gridRows_,
                                             axial_ ? axial_->GetInteractionMode() : 0);
      cellInteractors_[i] = crossSections_[i]->GetInteractor();
      // A cell made while the pane is on screen (a new layout) is not shown with it.
      crossSections_[i]->show();
    }
  }
  if (crossSections_[0]) pane.SetViewHwnd(crossSections_[0]->GetSafeHwnd());
}

void C3DDialog::SetInteractionMode(int mode) {
  for (vtkMFCWindowZE* view :
       {axial_.data(), sagittal_.data(), coronal_.data(), panSlice_.data(), panorama_.data(),
        oblique_[0].data(), oblique_[1].data(), oblique_[2].data()}) {
    if (!view) continue;
    view->SetInteractionMode(mode);
    SetImageStyleMode(view->GetInteractor(), mode);
  }
  for (int i = 0; i < gridColumns_ * gridRows_; ++i) {
    vtkMFCWindowCW* cell = crossSections_[i];
    if (!cell) continue;
    cell->SetInteractionMode(mode);
    SetImageStyleMode(cell->GetInteractor(), mode);
  }
}

void C3DDialog::EnableToolBars(bool enable) {
  for (auto& pane : panes_) pane->EnableControls(enable);
}

QRect C3DDialog::GetClientArea() const {
  const QRect client = GetClientRect();
  return QRect(0, 0, client.width() - kPaneButtonColumnWidth, client.height());
}

void C3DDialog::UpdateOrientationLabels(const double xAxis[3], vtkMFCWindowZE* view,
                                        int labelFlag) {
  if (!view) return;
  const double* up = view->GetActiveCamera()->GetViewUp();
  const SideLetters letters = SideLettersForView(xAxis, up);
  // Setting a letter renders the view: only a changed one is set (a turn rarely changes them).
  if (labelFlag >= 0 || LetterText(view->GetRightLabelActor()) != letters.right)
    view->SetRightLabel(letters.right, labelFlag);
  if (labelFlag >= 0 || LetterText(view->GetLeftLabelActor()) != letters.left)
    view->SetLeftLabel(letters.left, labelFlag);
}

void C3DDialog::SetOrientationLetters(const double xAxis[3], vtkMFCWindowZE* view) {
  if (!view) return;
  const SideLetters letters = SideLettersForView(xAxis, view->GetActiveCamera()->GetViewUp());
  viewinput::SetActorText(view->GetRightLabelActor(), letters.right);
  viewinput::SetActorText(view->GetLeftLabelActor(), letters.left);
}

void C3DDialog::SetDefaultSideLetters() {
  // The texts only: the views render with their next slice or camera, not once per letter.
  vtkMFCWindowZE* views[3] = {axial_, sagittal_, coronal_};
  for (int slice = 0; slice < 3; ++slice) {
    if (!views[slice]) continue;
    const SideLetters letters = DefaultSideLetters(slice);
    viewinput::SetActorText(views[slice]->GetRightLabelActor(), letters.right);
    viewinput::SetActorText(views[slice]->GetLeftLabelActor(), letters.left);
  }
}

bool C3DDialog::PreTranslateMessage(QObject* target, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  auto* widget = qobject_cast<QWidget*>(target);
  return widget && (widget == this || isAncestorOf(widget));
}

bool C3DDialog::eventFilter(QObject* watched, QEvent* event) {
  if (PreTranslateMessage(watched, event)) return true;
  if (event->type() == QEvent::Resize) {
    for (auto& pane : panes_)
      if (watched == pane.get()) FitViewsToPane(*pane);
  }
  return TabPageDialog::eventFilter(watched, event);
}

void C3DDialog::FitViewsToPane(ChildWnd& pane) {
  const QRect area = pane.GetClientRect();
  for (vtkMFCWindowZE* view :
       pane.findChildren<vtkMFCWindowZE*>(QString(), Qt::FindDirectChildrenOnly))
    view->setGeometry(0, 0, ViewWidthInPane(view->GetViewId(), area.width()), area.height());
}

void C3DDialog::paintEvent(QPaintEvent* event) {
  // The page paints nothing itself; the axial view is asked to paint again.
  if (axial_) axial_->update();
  event->accept();
}

vtkMFCWindowZE* C3DDialog::GetViewWindow(int viewId) const {
  switch (viewId) {
    case IDC_VIEW_AXIAL: return axial_;
    case IDC_VIEW_SAGITTAL: return sagittal_;
    case IDC_VIEW_CORONAL: return coronal_;
    case IDC_VIEW_OBLIQUE1:
    case IDC_VIEW_OBLIQUE2:
    case IDC_VIEW_OBLIQUE3: return oblique_[viewId - IDC_VIEW_OBLIQUE1];
    case IDC_VIEW_PAN_SLICE: return panSlice_;
    case IDC_VIEW_PANORAMA: return panorama_;
    default: return nullptr;
  }
}

void C3DDialog::ClearViewWidgets(int viewId) {
  if (vtkMFCWindowZE* view = GetViewWindow(viewId)) view->ClearWidgets();
}

ChildWnd* C3DDialog::GetPane(int index) const {
  return index >= 0 && index < 4 ? panes_[index].get() : nullptr;
}

vtkMFCWindowCW* C3DDialog::GetCrossSectionWindow(int index) const {
  return index >= 0 && index < kMaxCrossSectionWindows ? crossSections_[index].data() : nullptr;
}

vtkZeCrossWidget* C3DDialog::GetCrossWidget(int slice) const {
  return slice >= 0 && slice < 3 ? crossWidgets_[slice].Get() : nullptr;
}

vtkZeCrossRepresentation* C3DDialog::GetCrossRepresentation(int slice) const {
  return slice >= 0 && slice < 3 ? crossReps_[slice].Get() : nullptr;
}

vtkActor* C3DDialog::GetOutlineActor(int slice) const {
  return slice >= 0 && slice < 3 ? outlines_[slice].actor.Get() : nullptr;
}

vtkActor* C3DDialog::Get3DCursorActor() const { return cursorActor_; }

vtkMFCWindowZE* C3DDialog::SliceView(int slice) const {
  return slice >= 0 && slice < 3 ? GetViewWindow(kSliceViewIds[slice]) : nullptr;
}

LRESULT C3DDialog::OnDataLoaded(WPARAM wParam) {
  vtkSmartPointer<vtkImageData> volume = zect::zd::VolumeFromMessageParam(wParam);
  if (!volume) {
    plat::MessageBox(GetSafeHwnd(), std::wstring(L"3DDialog:ImageData Pointer is NULL"),
                     std::wstring(), MB_OK);
    return 0;
  }
  // Data that came before the views' set-up turns is drawn all the same.
  ReleaseSliceViews();
  double bounds[6];
  volume->GetBounds(bounds);
  StudyInfo.CameraScale2D = ctslices::CameraScale2D(
      bounds, StudyInfo.DataKind, StudyInfo.Settings.CT_IMAGE_CAMERA_SCALE_FACTOR);
  DropPanoramaOfOldData();
  slices_.SetVolume(volume, CurrentWindowLevel.Width, CurrentWindowLevel.Center);
  positions_.clear();  // the saved positions belong to the data set before
  archLevel_ = kArchLevelUnknown;
  autoArchCurve_ = false;
  SlabOnDataLoaded();
  BuildPanoramaPipelines();
  BuildObliquePipelines();
  Show3DViewProps();
  for (int slice = 0; slice < 3; ++slice) {
    if (vtkMFCWindowZE* view = SliceView(slice)) {
      // Each view's slice comes centred on its own origin, seen from +z.
      vtkCamera* camera = view->GetActiveCamera();
      camera->ParallelProjectionOn();
      camera->SetParallelScale(StudyInfo.CameraScale2D);
      camera->SetPosition(0, 0, 1);
      camera->SetFocalPoint(0, 0, 0);
      camera->SetViewUp(0, 1, 0);
    }
    crossReps_[slice]->ResetHandle();
  }
  SetDefaultSideLetters();
  for (int slice : {ctslices::kAxial, ctslices::kSagittal, ctslices::kCoronal})
    workers_.RequestReslice(slice);
  loadSolutionPosted_ = false;
  firstSlicesTraced_ = false;
  SetTimer(100, 50);
  return 1;
}

LRESULT C3DDialog::OnSliceUpdated(WPARAM viewId) {
  const int slice = ctslices::SliceOfViewId(viewId);
  vtkMFCWindowZE* view = SliceView(slice);
  if (slice < 0 || !view) return 1;
  vtkCamera* camera = view->GetActiveCamera();
  camera->ParallelProjectionOn();
  camera->SetParallelScale(StudyInfo.CameraScale2D);
  // The marker joins its view once; later slices leave it as the menu or a maximised pane
  // left it.
  if (view->GetInteractor() && crossWidgets_[slice]->GetInteractor() != view->GetInteractor()) {
    crossWidgets_[slice]->SetInteractor(view->GetInteractor());
    crossWidgets_[slice]->SetCurrentRenderer(view->GetRenderer());
    crossWidgets_[slice]->SetEnabled(1);
  }
  // Measurements show on the slice they were made on only; PlaceCross renders them.
  UpdateViewMeasurements(static_cast<int>(viewId));
  PlaceCross(slice);
  if (slice == ctslices::kCoronal) UpdateSliceScrollBars();
  if (!firstSlicesTraced_ && slices_.FirstSlicesShown()) {
    firstSlicesTraced_ = true;
    plat::TraceUtf8("CT page: the three first slices are shown");
    if (View3DWindow) View3DWindow->ReleaseGlWindow();
  }
  return 1;
}

void C3DDialog::OnTimer(UINT timerId) {
  OnBlinkTimer(timerId);
  if (timerId != 100) return;
  if (!slices_.FirstSlicesShown() || loadSolutionPosted_) return;
  KillTimer(100);
  loadSolutionPosted_ = true;
  for (int slice = 0; slice < 3; ++slice) PlaceCross(slice);
  UpdateSliceScrollBars();
  InitSlabLines();
  if (plat::WindowBase* main = GetMainWindow())
    plat::PostMessage(main->GetSafeHwnd(), UM_LOAD_SOLUTION, 0, 0);
}

void C3DDialog::PlaceCross(int slice) {
  vtkMFCWindowZE* view = SliceView(slice);
  if (!view || !slices_.Volume()) return;
  // The actor joins its view with the view's first slice: it never renders without one.
  if (!sliceActorShown_[slice] && slices_.ShownImage(slice) && view->GetRenderer()) {
    view->GetRenderer()->AddViewProp(slices_.Actor(slice));
    sliceActorShown_[slice] = true;
  }
  double p[3];
  ctslices::WorldToDisplay(slices_.Frame(slice), slices_.State().cross, p);
  crossReps_[slice]->SetWorldPosition(p);
  SlabAfterReslice(slice);
  view->Render();
}

LRESULT C3DDialog::OnViewRefresh(WPARAM viewId, LPARAM lParam) {
  const int slice = ctslices::SliceOfViewId(viewId);
  if (slice < 0) return 1;
  if (lParam != 0) {
    // Repaint only (a worker's overlay): one frame for all that arrive before it.
    if (vtkMFCWindowZE* view = SliceView(slice)) view->RequestRender();
    return 1;
  }
  slices_.RefreshRan(slice);
  if (!slices_.Built()) return 1;
  // With nerves or implants to draw, a new plane is resliced by the view's worker, which cuts
  // them with the same plane: the slice and its sections are shown together (OnSliceUpdated).
  // A queued request reads the state when it runs, so the newest plane wins.
  if (slices_.HasOverlayContent() && !slices_.ShowsPlaneOfState(slice) &&
      workers_.ThreadId(slice) != 0) {
    workers_.RequestReslice(slice);  // false: one is queued already, and serves this one
    return 1;
  }
  slices_.ResliceNow(slice);
  // Measurements show on the slice they were made on only; the render below shows them.
  UpdateViewMeasurements(static_cast<int>(viewId));
  PlaceCross(slice);
  return 1;
}

LRESULT C3DDialog::OnViewPickHover(WPARAM wParam) {
  std::unique_ptr<ViewPickInfo> info = TakeRecordCopy<ViewPickInfo>(wParam);
  if (!info || !slices_.Built()) return 0;
  vtkImageData* volume = slices_.Volume();
  if (!volume) return 1;
  const double p[3] = {info->worldX, info->worldY, info->worldZ};
  // The view, the image actor whose bounds tell inside, and the value under p.
  vtkMFCWindowZE* view = nullptr;
  vtkImageActor* actor = nullptr;
  double value = ctslices::kNoValue;
  const auto valueThroughAxes = [&](const double axes[16]) {
    const double origin[3] = {0, 0, 0};
    double world[3];
    ctslices::SlicePickToWorld(axes, origin, p, world);
    return ctslices::VolumeValueAt(volume, world);
  };
  const int viewId = info->viewId;
  if (const int slice = ctslices::SliceOfViewId(viewId); slice >= 0) {
    view = SliceView(slice);
    actor = slices_.Actor(slice);
    double world[3];
    ctslices::DisplayToWorld(slices_.Frame(slice), p, world);
    value = ctslices::VolumeValueAt(volume, world);
  } else if (viewId >= IDC_VIEW_OBLIQUE1 && viewId <= IDC_VIEW_OBLIQUE3) {
    const int oblique = viewId - IDC_VIEW_OBLIQUE1;
    if (!obliqueChains_.Built()) return 1;
    view = oblique_[oblique].data();
    actor = obliqueChains_.Actor(oblique);
    double axes[16];
    obliqueChains_.Axes(oblique, axes);
    value = valueThroughAxes(axes);
  } else if (viewId == IDC_VIEW_PAN_SLICE) {
    if (!panSliceReslice_ || !panSliceReslice_->GetResliceAxes()) return 1;
    view = panSlice_.data();
    actor = panSliceActor_;
    value = valueThroughAxes(panSliceReslice_->GetResliceAxes()->GetData());
  } else if (viewId == IDC_VIEW_PANORAMA) {
    if (!panModel_) return 1;
    view = panorama_.data();
    actor = panoramaActor_;
    vtkImageData* image = panoramaMode_ == 0   ? panModel_->PanImage()
                          : panoramaMode_ == 1 ? panModel_->MaxImage()
                                               : nullptr;
    value = ctslices::PanoramaValueAt(image, p);
  }
  if (!view || !actor) return 1;
  const bool inside = ctslices::InsideDisplayBounds(actor->GetDisplayBounds(), p);
  // The view's invalidation repaints the widget, not the VTK scene: the text shows once
  // rendered. Only a changed text asks for a frame, and none while a cross is held: the drag
  // renders the view on its next step and at the release.
  if (view->SetValueText(ctslices::HoverText(inside, value)) && !crossDragging_)
    view->RequestRender();
  return 1;
}

void C3DDialog::UpdateSliceScrollBars() {
  vtkImageData* volume = slices_.Volume();
  if (!volume || panoramaLayout_) return;
  double bounds[6];
  volume->GetBounds(bounds);
  const ctslices::SliceState& state = slices_.State();
  for (int slice = 0; slice < 3; ++slice) {
    const auto bar = ctslices::SliceScrollBar(state.cross, state.axes[slice].normal, bounds);
    if (!bar) continue;
    panes_[slice]->SetScrollBarRange(0, bar->maximum);
    panes_[slice]->SetScrollBarPos(bar->position);
  }
}

void C3DDialog::ResetViews() {
  if (!slices_.Built()) return;
  slices_.Publish(ctslices::DefaultSliceState());
  SetDefaultSideLetters();  // shown with the renders below
  for (int slice = 0; slice < 3; ++slice) {
    slices_.ResliceNow(slice);
    crossReps_[slice]->ResetHandle();
    if (vtkMFCWindowZE* view = SliceView(slice)) {
      vtkCamera* camera = view->GetActiveCamera();
      camera->SetParallelScale(StudyInfo.CameraScale2D);
      camera->SetPosition(0, 0, 1);
      camera->SetViewUp(0, 1, 0);
      camera->SetFocalPoint(0, 0, 0);
    }
    PlaceCross(slice);
  }
  ResetPanSliceView();
  // Each does nothing in the other layout.
  UpdatePanScrollBar();
  UpdateSliceScrollBars();
  ResetPanoramaCameras();
  const double* cross = slices_.State().cross;
  cursorActor_->SetPosition(cross[0], cross[1], cross[2]);
  SlabOnResetViews();
}

ThreadId C3DDialog::SliceThreadId(int view) const {
  return view >= 0 && view < 3 ? workers_.ThreadId(view) : 0;
}

ThreadId C3DDialog::GetSliceThreadId(int slice) const { return SliceThreadId(slice); }

void C3DDialog::OnCrossWidgetEvent(vtkObject* caller, unsigned long event, void* client, void*) {
  auto* page = static_cast<C3DDialog*>(client);
  auto* widget = vtkZeCrossWidget::SafeDownCast(caller);
  if (!page || !widget || !page->slices_.Built()) return;
  auto* rep = vtkZeCrossRepresentation::SafeDownCast(widget->GetRepresentation());
  const int slice = rep ? ctslices::SliceOfViewId(rep->ViewId) : -1;
  if (slice < 0) return;
  ctslices::SliceState state = page->slices_.State();
  const auto others = ctslices::OtherSlices(slice);
  if (event == vtkCommand::StartInteractionEvent || event == vtkCommand::EndInteractionEvent) {
    page->OnCrossDragEdge(slice, event);
  } else if (event == vtkCommand::InteractionEvent) {
    double p[3];
    rep->GetHandleCenter(p);
    // The handle is drawn raised above its plane; the plane itself must not move.
    p[2] = 0;
    ctslices::DisplayToWorld(page->slices_.Frame(slice), p, state.cross);
    page->slices_.Publish(state);
    page->slices_.ResliceNow(slice);
  } else if (event == vtkZeCrossEvents::CrossRotatedEvent) {
    ctslices::RotateOtherViews(state, slice, rep->GetdAngle());
    page->slices_.Publish(state);
    // The letters follow the axes the other views show now, one step behind the turn.
    for (int other : others) {
      const double* axes = page->slices_.ShownAxes(other);
      const double xAxis[3] = {axes[0], axes[4], axes[8]};
      page->UpdateOrientationLabels(xAxis, page->SliceView(other), -1);
    }
  }
  page->PostCrossFollowUps(slice, rep->MoveAxis);
  page->SlabOnCrossEvent(slice, event, rep->GetdAngle());
}

// ICtPage

void C3DDialog::SetCursorWidgetEnabled(bool enabled) { cursorActor_->SetVisibility(enabled); }

bool C3DDialog::IsAxialViewVisible() const { return axial_ && axial_->isVisible(); }

void C3DDialog::AddSliceViewProp(vtkProp* prop) {
  if (!prop) return;
  for (int slice = 0; slice < 3; ++slice) {
    vtkMFCWindowZE* view = SliceView(slice);
    vtkRenderer* renderer = view ? view->GetRenderer() : nullptr;
    if (renderer && !renderer->HasViewProp(prop)) renderer->AddViewProp(prop);
  }
}

void C3DDialog::SetShareButton(bool shown) {
  for (auto& pane : panes_)
    if (pane) pane->SetShareButton(shown, true);
}

void C3DDialog::UpdateButtonTips() {
  for (auto& pane : panes_)
    if (pane) pane->UpdateButtonTips();
}

void C3DDialog::Attach3DView() {
  vtkMFCWindowZE* view = View3DWindow;
  if (!view) return;
  ChildWnd* pane = panes_[3].get();
  if (view->parentWidget() != pane) {
    view->setParent(pane);
    view->SetParentWindow(pane);
  }
  const QRect area = pane->GetClientRect();
  view->setGeometry(0, 0, ViewWidthInPane(IDC_VIEW_3D, area.width()), area.height());
  view->show();
}

void C3DDialog::RenderViews() {
  for (vtkMFCWindowZE* view :
       {axial_.data(), sagittal_.data(), coronal_.data(), panSlice_.data(), panorama_.data(),
        oblique_[0].data(), oblique_[1].data(), oblique_[2].data()})
    if (view) view->Render();
  for (int i = 0; i < gridColumns_ * gridRows_; ++i)
    if (crossSections_[i]) crossSections_[i]->Render();
}

// IViewPage

bool C3DDialog::GetVolumeBounds(double bounds[6]) const {
  vtkImageData* volume = slices_.Volume();
  if (!volume) return false;
  volume->GetBounds(bounds);
  return true;
}

Point3 C3DDialog::GetCrossPoint() const {
  const double* c = slices_.State().cross;
  return {c[0], c[1], c[2]};
}

void C3DDialog::SetCrossPoint(const Point3& point) {
  ctslices::SliceState state = slices_.State();
  for (int i = 0; i < 3; ++i) state.cross[i] = point[i];
  slices_.Publish(state);
}

Point3 C3DDialog::GetSliceNormal(int slice) const {
  if (slice < 0 || slice > 2) return {0, 0, 0};
  const double* n = slices_.State().axes[slice].normal;
  return {n[0], n[1], n[2]};
}

void C3DDialog::Move3DCursor(const Point3& point) {
  cursorActor_->SetPosition(point[0], point[1], point[2]);
}

void C3DDialog::ShowSliceMarkers(int slice, bool shown) {
  if (slice < 0 || slice > 2) return;
  if (crossWidgets_[slice]->GetInteractor()) crossWidgets_[slice]->SetEnabled(shown ? 1 : 0);
  ShowSlabLines(slice, shown);
  // Shown or hidden at once, not with the view's next step.
  PlaceCross(slice);
}

void C3DDialog::RenderView(int viewId) {
  if (viewId == IDC_VIEW_3D) {
    if (View3DWindow) View3DWindow->RequestRender();
    return;
  }
  if (vtkMFCWindowZE* view = GetViewWindow(viewId)) view->RequestRender();
}

void C3DDialog::RequestSliceRefresh(int viewId) {
  const int slice = ctslices::SliceOfViewId(viewId);
  if (slice >= 0) slices_.PostRefresh(slice);
}
