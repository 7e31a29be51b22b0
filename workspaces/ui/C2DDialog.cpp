/*
 * Shows one X-ray image in a single pane, with window/level, smoothing or sharpening, pseudo
 * colour and a lens patch drawn by a second actor. Work arrives as messages bound in MapMessages:
 * the data-loaded message stores the image and the camera scale, a window/level message builds the
 * display through ShowImage, and filter and lens messages then swap parts of it. ShowImage gives
 * the image and the lens the same windowLevelTable_, so a change to that table reaches both.
 */
#include "workspaces/ui/C2DDialog.h"

#include <QEvent>
#include <QVBoxLayout>
#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkImageMapToColors.h>
#include <vtkImageMapper3D.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkWindowLevelLookupTable.h>

#include <algorithm>
#include <cstdlib>

#include "basics/StudyInfo.h"
#include "ports/PostedRecordCopy.h"
#include "data/CurrentVolume.h"
#include "platform/core/PrivateMessages.h"
#include "views/ViewIds.h"
#include "views/ViewPickInfo.h"
#include "views/ui/ChildWnd.h"
#include "views/ui/PaneSplitter.h"
#include "views/ui/PaneTools.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "views/vtkZeInteractorStyleImage.h"
#include "workspaces/ct/ui/WindowOverlayView.h"
#include "workspaces/ImageSharpen.h"
#include "workspaces/XrayDisplay.h"

namespace {

// The cast to int16_t restores the sign of a packed 16-bit field: 0xFFFE gives -2. Filter amounts
// and lens sizes travel this way.
int16_t LowWordSigned(uint64_t value) { return static_cast<int16_t>(value & 0xFFFF); }
int16_t HighWordSigned(uint64_t value) { return static_cast<int16_t>((value >> 16) & 0xFFFF); }

}  // namespace

// The actors, the table and the two colour mappers exist from construction on, so handlers can
// touch them before there is a view or an image. filterColors_ is different: a filter message
// creates it, and ShowImage and OnImageFilterOff drop it.
C2DDialog::C2DDialog(plat::WindowBase* tabControl)
    : TabPageDialog(IDD_2D_PAGE, tabControl),
      imageActor_(vtkSmartPointer<vtkImageActor>::New()),
      windowLevelTable_(vtkSmartPointer<vtkWindowLevelLookupTable>::New()),
      imageColors_(vtkSmartPointer<vtkImageMapToColors>::New()),
      lensActor_(vtkSmartPointer<vtkImageActor>::New()),
      lensColors_(vtkSmartPointer<vtkImageMapToColors>::New()) {
  MapMessages();
}

// The view is destroyed while pane_, the window it was created on, still exists; splitter_ goes
// only after this body.
C2DDialog::~C2DDialog() { view_.reset(); }

void C2DDialog::OnInitDialog() { CreateView(); }

void C2DDialog::CreateView() {
  // A set splitter_ means the pane and view are already built, so a repeated call changes nothing.
  if (splitter_) return;
  splitter_ = std::make_unique<PaneSplitter>(this, 1, 1, kSplitterId);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter_.get());
  pane_ = new ChildWnd(kPaneKindXray);
  pane_->Create(0, 0, splitter_.get(), kPaneId, 0);
  pane_->SetShareButton(StudyInfo.Settings.ENABLE_SHARE_DATA, false);
  pane_->CreateButtons();
  splitter_->RecalcLayout();

  view_ = std::make_unique<vtkMFCWindowZE>(pane_, IDC_VIEW_XRAY);
  view_->RequestSetup();
  view_->SetLeftLabel(L"R", -1);
  view_->SetRightLabel(L"L", -1);
  FitView();
  pane_->SetViewHwnd(view_->GetSafeHwnd());
  // The view is not in a layout, so the page watches the pane's resize events and refits the view
  // itself.
  pane_->installEventFilter(this);
}

void C2DDialog::FitView() {
  // The rightmost 18 pixels of the pane stay free. A pane only 10 pixels wide would give -8, which
  // max turns into 0.
  if (view_ && pane_) view_->setGeometry(0, 0, std::max(0, pane_->width() - 18), pane_->height());
}

bool C2DDialog::eventFilter(QObject* watched, QEvent* event) {
  // A Qt widget already has its new size when its resize event arrives, so FitView can read it
  // from the pane here.
  if (watched == pane_ && event->type() == QEvent::Resize) FitView();
  return TabPageDialog::eventFilter(watched, event);
}

void C2DDialog::MapMessages() {
  MapMessage(UM_DATA_LOADED, [this](WPARAM w, LPARAM) { return OnDataLoaded(w); });
  // wParam is the window width and lParam the centre. The image must have been stored by
  // UM_DATA_LOADED before this, or ShowImage returns without effect.
  MapMessage(UM_2D_WINDOW_LEVEL, [this](WPARAM w, LPARAM l) -> LRESULT {
    ShowImage(static_cast<double>(w), static_cast<double>(l));
    UpdateOrientationLabels();
    return 1;
  });
  MapMessage(UM_IMAGE_FILTER, [this](WPARAM w, LPARAM l) { return OnImageFilter(w, l); });
  MapMessage(UM_IMAGE_FILTER_OFF, [this](WPARAM w, LPARAM) { return OnImageFilterOff(w); });
  MapMessage(UM_PSEUDO_COLOR, [this](WPARAM w, LPARAM) -> LRESULT {
    // Only wParam 0 flips the state. Other values apply the current state again, which rebuilds
    // the colours for the present window and level if it is on.
    if (w == 0) pseudoColorOn_ = !pseudoColorOn_;
    SetPseudoColor(pseudoColorOn_);
    return 1;
  });
  MapMessage(UM_LENS_MODE, [this](WPARAM w, LPARAM l) -> LRESULT {
    return lens_.SetMode(static_cast<int>(w), zect::ws::LensParameterFromLParam(l));
  });
  MapMessage(UM_LENS_APPLY, [this](WPARAM w, LPARAM) { return OnLensApply(w); });
  MapMessage(UM_LENS_RESIZE, [this](WPARAM w, LPARAM l) { return OnLensResize(w, l); });
  MapMessage(UM_LENS_OFF, [this](WPARAM, LPARAM) { return OnLensOff(); });
  MapMessage(UM_LENS_HOVER, [this](WPARAM, LPARAM) { return OnLensHover(); });
  MapMessage(UM_IMPLANT_PLACE_AT, [this](WPARAM w, LPARAM) { return OnImplantPlaceAt(w); });
}

void C2DDialog::Render() {
  if (view_) view_->Render();
}

void C2DDialog::RenderViews() { Render(); }

double C2DDialog::ViewAspectRatio() const {
  // The widget's laid-out size: a hidden page's render window reports a placeholder size.
  if (view_ && view_->width() > 0 && view_->height() > 0)
    return static_cast<double>(view_->width()) / view_->height();
  // A view without a size counts as square, which also avoids dividing by a zero height.
  return 1.0;
}

LRESULT C2DDialog::OnDataLoaded(WPARAM wParam) {
  // The message carries one reference of its own: taken, not added to.
  image_ = zect::zd::VolumeFromMessageParam(wParam);
  if (!image_) return 1;
  double bounds[6];
  image_->GetBounds(bounds);
  const AppSettings& settings = StudyInfo.Settings;
  float factor = StudyInfo.DataKind == kDataKindPanoramic ? settings.PA_IMAGE_CAMERA_SCALE_FACTOR
                                                          : settings.CE_IMAGE_CAMERA_SCALE_FACTOR;
  factor = std::clamp(factor, 0.2f, 1.0f);  // the settings' range; unread settings are 0
  // The scale depends on the view's shape at load time and is kept in the global StudyInfo.
  // ResetCamera applies the stored value and does not compute it anew.
  StudyInfo.CameraScale2D = zect::ws::XrayCameraParallelScale(bounds, ViewAspectRatio(), factor);
  lens_.SetImage(image_);
  plat::PostMessage(GetMainWindow() ? GetMainWindow()->GetSafeHwnd() : 0, UM_LOAD_SOLUTION, 0, 0);
  return 1;
}

void C2DDialog::ShowImage(double width, double centre) {
  if (!image_ || !view_) return;
  windowLevelTable_->SetNumberOfColors(256);
  // The range ends lie half a width on each side of the centre: width 400 and centre 50 give -150
  // to 250.
  windowLevelTable_->SetTableRange(centre - width / 2, centre + width / 2);
  windowLevelTable_->SetWindow(zect::ws::ClampWindowWidth(width));
  windowLevelTable_->SetLevel(centre);
  windowLevelTable_->Build();
  windowLevelTable_->SetRampToLinear();

  imageColors_->SetLookupTable(windowLevelTable_);
  imageColors_->SetInputData(image_);
  lensColors_->SetLookupTable(windowLevelTable_);
  lensColors_->SetInputData(image_);
  for (vtkImageActor* actor : {imageActor_.Get(), lensActor_.Get()}) {
    // Absolute: every image gets exactly one half turn, however many were shown before.
    actor->SetOrientation(180, 0, 0);
    actor->SetPosition(0, 0, kImageDepth);
    // RGBA with alpha 1: the opaque pass. In the translucent pass the lens would be blended
    // half and half with the image under it (an inverted patch then shows flat grey).
    actor->ForceOpaqueOn();
  }
  imageActor_->GetMapper()->SetInputConnection(imageColors_->GetOutputPort());
  lensActor_->GetMapper()->SetInputConnection(lensColors_->GetOutputPort());
  // Until OnLensApply supplies a patch, lensColors_ holds the whole image, so the lens actor has
  // to start hidden.
  lensActor_->VisibilityOff();
  // The image actor was just connected to imageColors_, so an earlier filter is no longer
  // displayed and its mapper can go.
  filterColors_ = nullptr;

  vtkRenderer* renderer = view_->GetRenderer();
  // ShowImage runs again for each window/level message, so the actors are added only if the
  // renderer does not have them yet.
  if (!renderer->HasViewProp(imageActor_)) renderer->AddActor(imageActor_);
  if (!renderer->HasViewProp(lensActor_)) renderer->AddActor(lensActor_);
  ResetCamera();
}

void C2DDialog::ResetCamera() {
  if (!image_ || !view_) return;
  vtkCamera* camera = view_->GetRenderer()->GetActiveCamera();
  // In parallel projection the image size on screen follows from the parallel scale alone; the
  // camera distance of 1 sets only the viewing direction.
  camera->ParallelProjectionOn();
  camera->SetParallelScale(StudyInfo.CameraScale2D);
  camera->SetPosition(0, 0, 1);
  camera->SetViewUp(0, 1, 0);
  camera->SetFocalPoint(0, 0, 0);
  view_->update();
  Render();
}

void C2DDialog::UpdateOrientationLabels() {
  if (!view_) return;
  const zect::ws::SideLabels labels = zect::ws::XraySideLabels(StudyInfo.DataKind);
  // Each character is widened one to one, which is right only for plain ASCII labels.
  view_->SetLeftLabel(std::wstring(labels.left.begin(), labels.left.end()), -1);
  view_->SetRightLabel(std::wstring(labels.right.begin(), labels.right.end()), -1);
  Render();
}

// Changes just the shared table, so the camera, an active filter and the lens patch stay as they
// are, whereas ShowImage resets all three.
void C2DDialog::SetWindowLevel(double width, double centre) {
  windowLevelTable_->SetWindow(zect::ws::ClampWindowWidth(width));
  windowLevelTable_->SetLevel(centre);
  windowLevelTable_->Build();
  imageColors_->Modified();
  Render();
}

void C2DDialog::UpdateButtonTips() {
  if (pane_) pane_->UpdateButtonTips();
}

void C2DDialog::ApplyLensLanguage() {
  if (PaneToolWindow* lens = pane_ ? pane_->GetToolWindow(IDD_LENS_PANE) : nullptr)
    lens->ApplyLanguage();
}

void C2DDialog::SetShareButton(bool shown) {
  if (pane_) pane_->SetShareButton(shown, true);
}

void C2DDialog::SetInteractionMode(int mode) {
  if (!view_) return;
  view_->SetInteractionMode(mode);
  if (vtkRenderWindowInteractor* interactor = view_->GetInteractor()) {
    // SafeDownCast gives null for an interactor style of another class; the mode then reaches the
    // view alone.
    if (auto* style = vtkZeInteractorStyleImage::SafeDownCast(interactor->GetInteractorStyle()))
      style->SetInteractionMode(mode);
  }
}

void C2DDialog::SetInvert(bool on) {
  windowLevelTable_->SetInverseVideo(on);
  // The overlay text turns black together with the inversion, because areas that were dark are now
  // light.
  if (view_) view_->SetOverlayTextBlack(on);
  Render();
}

void C2DDialog::SetPseudoColor(bool on) {
  if (on) {
    // The colours are made from the table's window and level at this moment. Only imageColors_
    // switches to them; lensColors_ keeps the window/level table.
    vtkSmartPointer<vtkColorTransferFunction> colors =
        zect::ws::BuildPseudoColor(windowLevelTable_->GetWindow(), windowLevelTable_->GetLevel());
    imageColors_->SetLookupTable(colors);
  } else {
    imageColors_->SetLookupTable(windowLevelTable_);
  }
  Render();
}

void C2DDialog::EnableToolBar(bool on) {
  if (pane_) pane_->EnableControls(on);
}

LRESULT C2DDialog::OnImageFilter(WPARAM wParam, LPARAM lParam) {
  if (LowWordSigned(wParam) != IDC_VIEW_XRAY) return 0;
  if (!filterColors_) filterColors_ = vtkSmartPointer<vtkImageMapToColors>::New();
  const auto packed = static_cast<uint64_t>(lParam);
  if ((packed & 0xFFFF) != 0 || !image_) return 0;  // only mode 0 acts
  // The high word is the signed strength. Amount 2 calls UnsharpMask with 4.0 and 6.0, amount -2
  // calls GaussianSmooth2D with 6.0, and 0 shows the image unfiltered.
  const int amount = HighWordSigned(packed);
  // Filtering starts from the stored image each time, so successive messages replace one another
  // and do not add up.
  vtkSmartPointer<vtkImageData> input = image_;
  if (amount < 0) {
    input = zect::ws::GaussianSmooth2D(image_, 1.0, 3.0 * std::abs(amount));
  } else if (amount > 0) {
    // Floating point, clamped to the image's type: 16-bit arithmetic would wrap.
    input = zect::ws::UnsharpMask(image_, 1.0, 2.0 * amount, 3.0 * amount);
  }
  if (!input) return 0;
  filterColors_->SetLookupTable(windowLevelTable_);
  filterColors_->SetInputData(input);
  // Only the image actor changes its source. imageColors_ keeps its input, so OnImageFilterOff can
  // restore the plain image by reconnecting it.
  imageActor_->GetMapper()->SetInputConnection(filterColors_->GetOutputPort());
  Render();
  return 0;
}

LRESULT C2DDialog::OnImageFilterOff(WPARAM wParam) {
  if (wParam != static_cast<WPARAM>(IDC_VIEW_XRAY)) return 0;
  // Reconnecting first takes filterColors_ out of the displayed pipeline before it is released
  // below.
  imageActor_->GetMapper()->SetInputConnection(imageColors_->GetOutputPort());
  Render();
  filterColors_ = nullptr;
  return 0;
}

LRESULT C2DDialog::OnLensApply(WPARAM wParam) {
  // Ownership of the record passes to this pointer, so it is freed on each return path, including
  // the one without an image.
  std::unique_ptr<ViewPickInfo> pick = TakeRecordCopy<ViewPickInfo>(wParam);
  if (!pick || !image_) return 1;
  const double world[3] = {pick->worldX, pick->worldY, pick->worldZ};
  vtkSmartPointer<vtkImageData> patch = lens_.Process(image_, world, windowLevelTable_->GetLevel());
  // Without a patch, the lens actor keeps its previous picture and visibility.
  if (!patch) return 1;
  lensActor_->VisibilityOn();
  lensColors_->SetInputData(patch);
  UpdateLensCursor();
  Render();
  return 1;
}

LRESULT C2DDialog::OnLensResize(WPARAM wParam, LPARAM lParam) {
  std::unique_ptr<ViewPickInfo> pick = TakeRecordCopy<ViewPickInfo>(wParam);
  // The low word is signed, so the value may be negative. The lens is resized even without a
  // record; with one, the UM_LENS_APPLY posted below computes the patch again at the same point.
  lens_.Resize(LowWordSigned(static_cast<uint64_t>(lParam)));
  // A copy of the record travels again, so nothing points into the view's own.
  if (pick) PostRecordCopy(GetSafeHwnd(), UM_LENS_APPLY, *pick, 0);
  return 1;
}

LRESULT C2DDialog::OnLensOff() {
  // The lens state has to change before UpdateLensCursor, which reads it to choose the pointer.
  lens_.Off();
  lensActor_->VisibilityOff();
  UpdateLensCursor();
  Render();
  if (pane_) pane_->CloseFlashlightPane();
  // The view keeps the lens mode it relays; mode 0 stops its lens messages.
  if (view_) plat::SendMessage(view_->GetSafeHwnd(), UM_LENS_MODE, 0, 0);
  return 1;
}

LRESULT C2DDialog::OnLensHover() {
  // Hides the patch only. The lens mode and the pointer stay unchanged, and the next successful
  // UM_LENS_APPLY shows the patch again.
  lensActor_->VisibilityOff();
  Render();
  return 1;
}

void C2DDialog::UpdateLensCursor() {
  // Stands in for the page's WM_SETCURSOR: no pointer over the image while the lens is on it.
  if (!view_) return;
  if (lens_.OverImage())
    view_->setCursor(Qt::BlankCursor);
  else
    view_->unsetCursor();
}

bool C2DDialog::XrayOverlayView(OverlayView& view) const {
  // On false the output is left untouched, so callers must check the result before using it.
  if (!view_) return false;
  view = OverlayViewOfWindow(*view_);
  return true;
}

LRESULT C2DDialog::OnImplantPlaceAt(WPARAM wParam) {
  std::unique_ptr<ViewPickInfo> pick = TakeRecordCopy<ViewPickInfo>(wParam);
  // Picks from other views are ignored, as are picks that arrive while no implantPlacer_ is set;
  // the record is freed in these cases too.
  if (pick && pick->viewId == IDC_VIEW_XRAY && implantPlacer_)
    implantPlacer_(pick->worldX, pick->worldY, pick->worldZ);
  return 1;
}
