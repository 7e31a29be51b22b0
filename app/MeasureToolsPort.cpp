/*
 * Connects the measurement manager to the main window, its pages and the tool windows for the
 * list, the region and the histogram. A click arrives as a message, OnMeasureClick completes its
 * record with the view's current geometry, and the manager receives it together with the current
 * tool. The other methods find views, have them redrawn or drive the tool windows. Pages are
 * looked up afresh at each use and tested for null, as are the tool windows, which are made on
 * demand.
 */
#include "app/MeasureToolsPort.h"

#include <vtkContourRepresentation.h>
#include <vtkContourWidget.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <memory>

#include "basics/AppGlobals.h"
#include "basics/ViewToolIds.h"
#include "app/mainwindow/CTolvaneDlg.h"
#include "ports/CtRegionViews.h"
#include "ports/PostedRecordCopy.h"
#include "measure/RegionCut.h"
#include "measure/ui/CMeasureListDlg.h"
#include "measure/ui/COperListDlg.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/MessageBox.h"
#include "views/ViewIds.h"
#include "views/ViewPickInfo.h"
#include "views/ui/vtkMFCWindowCW.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "workspaces/ui/C2DDialog.h"
#include "workspaces/ct/ui/C3DDialog.h"
#include "workspaces/ct/ui/View3DWindow.h"

namespace {

/// The main window's command that removes every measurement (OnMeasureInitialize).
constexpr UINT kInitializeMeasurementsCommand = 32867;

/// The CT page's saved view states as the position dialogs reach them.
class CtPagePositions : public ViewPositionHost {
 public:
  explicit CtPagePositions(CTolvaneDlg& window) : window_(window) {}
  bool HasCtPage() const override { return Page() != nullptr; }
  std::vector<SPosData> GetPositions() const override {
    return Page() ? Page()->PositionRecords() : std::vector<SPosData>{};
  }
  void RestorePosition(int index) override {
    if (C3DDialog* page = Page()) page->RestorePosition(index);
  }
  void DeletePosition(int index) override {
    if (C3DDialog* page = Page()) page->DeletePosition(index);
  }
  void ClearPositions() override {
    if (C3DDialog* page = Page()) page->Positions().clear();
  }
  SPosData CurrentPosition(const std::string& remark) const override {
    return Page() ? Page()->CurrentPosition(remark) : SPosData{};
  }
  void AppendPosition(const SPosData& record) override {
    if (C3DDialog* page = Page()) page->AppendPosition(record);
  }

 private:
  // Not stored but looked up at each call. Null, when there is no page or it is not a C3DDialog,
  // makes the reads above answer empty and the changes do nothing.
  C3DDialog* Page() const { return dynamic_cast<C3DDialog*>(window_.GetCtPage()); }
  CTolvaneDlg& window_;
};

}  // namespace

MeasureToolsPort::MeasureToolsPort(CTolvaneDlg& window)
    : window_(window), dialogs_(&window), manager_(*this, dialogs_) {
  // The handler keeps this, so the port must live as long as the window can still deliver the
  // message.
  window.MapMessage(UM_MEASURE_CLICK, [this](WPARAM w, LPARAM l) { return OnMeasureClick(w, l); });
}

void MeasureToolsPort::ResetMeasureButtons() {
  if (IToolPanel* panel = window_.GetToolPanel()) panel->ResetMeasureButtons();
}

// Posted rather than sent, so the caller goes on before the views are drawn.
void MeasureToolsPort::RenderAllViews() {
  plat::PostMessage(window_.GetSafeHwnd(), UM_RENDER_ALL_VIEWS, 0, 0);
}

vtkRenderWindowInteractor* MeasureToolsPort::View3DInteractor() {
  vtkMFCWindowZE* view = View3DWindow.data();
  return view ? view->GetInteractor() : nullptr;
}

void MeasureToolsPort::ReprojectView(int viewId) {
  if (ICtPage* page = window_.CtPage()) page->UpdateViewMeasurements(viewId);
}

// One list at a time: while it exists, a further call changes nothing and its parent is ignored.
void MeasureToolsPort::ShowMeasureList(plat::WindowBase* parent) {
  if (measureList_) return;
  measureList_ = new CMeasureListDlg(parent, manager_, *this);
  measureList_->Create();
  measureList_->move(400, 250);
  measureList_->resize(450, 360);
  measureList_->ShowWindow(SW_SHOW);
}

// The dialog refers to positions, a local declared before it and so destroyed after it; DoModal
// returns once the dialog has closed. The parent passed in is not used.
void MeasureToolsPort::ShowViewPositionList(plat::WindowBase*) {
  CtPagePositions positions(window_);
  COperListDlg dialog(nullptr, positions);
  dialog.DoModal();
}

// The body runs before the members are destroyed, so the windows go while manager_ still exists.
MeasureToolsPort::~MeasureToolsPort() {
  // Both refer to the manager and to this port.
  delete measureList_.data();
  delete regionWindow_.data();
  delete histogram_.data();
}

// Finds the view by the interactor the contour was drawn with, cuts the enclosed part out of that
// view's image and gives it to the region window. A caller that is not a contour widget is
// ignored.
void MeasureToolsPort::AreaChanged(vtkObject* caller) {
  auto* widget = vtkContourWidget::SafeDownCast(caller);
  if (!widget) return;
  // The area is closed whether or not a region can be shown for it.
  widget->CloseLoop();
  ICtPage* page = window_.CtPage();
  auto* rep = vtkContourRepresentation::SafeDownCast(widget->GetRepresentation());
  vtkPolyData* contour = rep ? rep->GetContourRepresentationAsPolyData() : nullptr;
  const CtViewImage view =
      page ? FindRegionView(*page, widget->GetInteractor()) : CtViewImage{};
  if (!contour || !view.image || !view.actor) {
    // An open window must not go on showing the previous area's region.
    if (regionWindow_) regionWindow_->ClassifyRegion(nullptr);
    return;
  }
  vtkSmartPointer<vtkImageData> cut = CutRegion(view.image, contour, view.actor->GetBounds());
  // Made for the first area and used again for later ones, also after HideBoneDensityWindow has
  // hidden it.
  if (!regionWindow_) {
    regionWindow_ = new CCROIBoneDensityDlg(&window_);
    regionWindow_->Create();
  }
  // Classified before it is shown, so a hidden window does not come back with the previous area's
  // region.
  regionWindow_->ClassifyRegion(cut);
  regionWindow_->ShowWindow(SW_SHOW);
  regionWindow_->UpdateOverlay();
}

CtViewImage MeasureToolsPort::RegionViewOfRenderer(vtkRenderer* renderer) {
  ICtPage* page = window_.CtPage();
  return page ? FindRegionViewOfRenderer(*page, renderer) : CtViewImage{};
}

CtViewImage MeasureToolsPort::RegionViewOfInteractor(vtkRenderWindowInteractor* interactor) {
  ICtPage* page = window_.CtPage();
  return page ? FindRegionView(*page, interactor) : CtViewImage{};
}

// Shows the window for the curve and image, making it at the first call. False is returned only
// when the window could not be created.
bool MeasureToolsPort::ShowHistogram(vtkPolyData* curve, vtkImageData* image) {
  const bool made = !histogram_;
  if (made) {
    histogram_ = new CHistDlg(nullptr);
    if (!histogram_->Create()) {
      // A window that failed to be created must not stay in histogram_, or the next call would
      // take it for a usable one.
      delete histogram_.data();
      plat::MessageBox(window_.GetSafeHwnd(), L"Error creating Dialog", std::wstring(), MB_OK);
      return false;
    }
    // Stays 0 to 0 without a volume. The range is set only when the window is made, not when an
    // open one gets a new curve.
    double range[2] = {0, 0};
    if (vtkImageData* volume = window_.GetVolume()) volume->GetScalarRange(range);
    histogram_->SetVolumeRange(range[0], range[1]);
    // Its window closed, the histogram tool is done: posted, as the window is in its handler.
    histogram_->SetClosedAction([main = window_.GetSafeHwnd()] {
      plat::PostMessage(main, UM_TOOL_FINISHED, static_cast<WPARAM>(kToolHistogram), 0);
    });
  }
  // A window already open samples the new curve too, not the one it was made with.
  histogram_->GetSamples()->DeepCopy(curve);
  histogram_->SetImage(image);
  histogram_->ShowWindow(SW_SHOW);
  histogram_->Refresh();
  return true;
}

// Follows a changing curve without making a window: once the window is closed, calls do nothing
// until ShowHistogram makes another. A hidden window is shown again.
void MeasureToolsPort::UpdateHistogram(vtkPolyData* curve, vtkImageData* image) {
  if (!histogram_) return;
  // The deep copy gives the window points of its own, so later edits of the curve reach it only
  // through another call.
  histogram_->GetSamples()->DeepCopy(curve);
  histogram_->SetImage(image);
  if (!histogram_->isVisible()) histogram_->ShowWindow(SW_SHOW);
  histogram_->ComputeStatistics();
}

// histogram_ is not reset here, so it has to read as null by itself once its window is deleted;
// the tests in ShowHistogram and UpdateHistogram depend on that.
void MeasureToolsPort::CloseHistogramWindow() { delete histogram_.data(); }

void MeasureToolsPort::HideBoneDensityWindow() {
  if (regionWindow_) regionWindow_->ShowWindow(SW_HIDE);
}

CMeasureListDlg* MeasureToolsPort::MeasureList() const { return measureList_.data(); }

// Only forgets the window and does not delete it; the next ShowMeasureList then makes a new one.
void MeasureToolsPort::MeasureListClosed() { measureList_ = nullptr; }

void MeasureToolsPort::RefreshMeasureList() {
  if (measureList_) measureList_->RefreshList();
}

void MeasureToolsPort::ShowMeasurement(const MeasurementNode* node) {
  if (auto* page = dynamic_cast<C3DDialog*>(window_.GetCtPage())) page->ShowMeasurement(node);
}

// The manager's answer tells which view to redraw, and 0 ends the call without drawing. The X-ray
// view belongs to the 2D page, the other ids go to the CT page.
void MeasureToolsPort::DeleteMeasurementAt(int index) {
  const int viewId = manager_.DeleteAt(index);
  if (viewId == 0) return;
  if (viewId == IDC_VIEW_XRAY) {
    if (I2DPage* page = window_.Page2D()) page->RenderViews();
    return;
  }
  auto* page = dynamic_cast<C3DDialog*>(window_.GetCtPage());
  if (!page) return;
  // This id stands for the whole grid and does not tell which cell held the measurement.
  if (viewId == IDC_VIEW_CROSS_CELL)
    page->RenderViews();  // every cell
  else
    page->RenderView(viewId);
}

void MeasureToolsPort::InitializeMeasurements() {
  // Sent rather than posted, so the command has been handled when this returns.
  plat::SendMessage(window_.GetSafeHwnd(), WM_COMMAND, kInitializeMeasurementsCommand, 0);
}

// Gives the interactor and renderer on which a view's measurements are drawn; an empty record
// means that the page or window is missing or the id is unknown.
MeasureView MeasureToolsPort::GetViewRenderer(int viewId) {
  const auto of = [](plat::VtkViewHost* host, vtkRenderer* renderer) {
    return host ? MeasureView{host->GetInteractor(), renderer} : MeasureView{};
  };
  // The 3D view gives its interactor only; its renderer stays null.
  if (viewId == IDC_VIEW_3D) return of(View3DWindow.data(), nullptr);
  if (viewId == IDC_VIEW_XRAY) {
    auto* page = dynamic_cast<C2DDialog*>(window_.Get2DPage());
    vtkMFCWindowZE* view = page ? page->GetView() : nullptr;
    // The argument is evaluated before the helper can test the host, so the view is tested here as
    // well.
    return of(view, view ? view->GetRenderer() : nullptr);
  }
  auto* page = dynamic_cast<C3DDialog*>(window_.GetCtPage());
  if (!page) return {};
  switch (viewId) {
    case IDC_VIEW_AXIAL:
    case IDC_VIEW_SAGITTAL:
    case IDC_VIEW_CORONAL:
    case IDC_VIEW_PAN_SLICE:
    case IDC_VIEW_PANORAMA: {
      vtkMFCWindowZE* view = page->GetViewWindow(viewId);
      return of(view, view ? view->GetRenderer() : nullptr);
    }
    case IDC_VIEW_CROSS_CELL: {
      // The grid moves each cell's measurements to the cell showing its section.
      vtkMFCWindowCW* cell = page->GetCrossSectionWindow(0);
      return of(cell, cell ? cell->GetRenderer() : nullptr);
    }
    default: return {};
  }
}

// Completes the record of a click and passes it on. The record is owned here, so every return
// frees it; clicks in the 3D view are dropped.
LRESULT MeasureToolsPort::OnMeasureClick(WPARAM wParam, LPARAM lParam) {
  std::unique_ptr<ViewPickInfo> pick = TakeRecordCopy<ViewPickInfo>(wParam);
  if (!pick || pick->viewId == IDC_VIEW_3D) return 0;
  auto* page = dynamic_cast<C3DDialog*>(window_.GetCtPage());
  // A matrix of this click's own: every copy of the view's record shares the view's matrix,
  // and a measurement still being drawn refers to the one of its click.
  vtkSmartPointer<vtkMatrix4x4> axes;
  if (HasSlicePlane(pick->viewId)) {
    axes = vtkSmartPointer<vtkMatrix4x4>::New();
    // Without axes from the page the click carries no matrix at all, rather than an unfilled one.
    if (!page || !page->GetViewResliceAxes(pick->viewId, axes)) axes = nullptr;
  }
  // These two views take the page's current curve index as their section value, or -1 without a
  // page; the other views keep the value in the record.
  if (pick->viewId == IDC_VIEW_PAN_SLICE || pick->viewId == IDC_VIEW_PANORAMA)
    pick->sectionValue = page ? page->CurrentPanCurveIndex() : -1;
  // Assigned even when null, so the view's shared matrix never goes on to the manager.
  pick->viewMatrix = axes;

  MeasureClick click;
  click.renderer = pick->renderer;
  // A click without a renderer or render window is still passed on, with a null interactor and the
  // client size left at its initial value.
  vtkRenderWindow* renderWindow = click.renderer ? click.renderer->GetRenderWindow() : nullptr;
  click.interactor = renderWindow ? renderWindow->GetInteractor() : nullptr;
  if (renderWindow) {
    click.clientWidth = renderWindow->GetSize()[0];
    click.clientHeight = renderWindow->GetSize()[1];
  }
  click.display[0] = pick->displayX;
  click.display[1] = pick->displayY;
  click.viewWindow = lParam != 0;
  // A nonzero lParam selects the id of the view itself, and 0 selects the section's id from the
  // same record.
  click.viewId = click.viewWindow ? pick->viewId : pick->sectionViewId;
  click.sectionIndex = pick->sectionIndex;
  click.sectionValue = pick->sectionValue;
  click.viewMatrix = pick->viewMatrix;
  // The tool is read when the message is handled, so a tool changed since the press is the one
  // that counts.
  manager_.CreateForTool(CurrentTool.load(), click);
  return 0;
}
