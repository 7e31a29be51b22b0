/*
 * Shows one cross-section image in a grid cell and turns the input over it into interactor events,
 * tool records and messages. The constructor builds the scene once, and SetImage then connects a
 * new colour pipeline to the same image actor. Mouse buttons and moves pass through event() to the
 * VTK interactor first; the handlers that follow read the position back from it. FillPick converts
 * that position into pick_, the record shared by the grey value readout and the tool messages. The
 * window keeps the size of its parent cell, and the overlay texts are written only while that cell
 * has a usable size.
 */
#include "views/ui/vtkMFCWindowCW.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWheelEvent>
#include <cmath>
#include <vtkCamera.h>
#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkCoordinate.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkImageActor.h>
#include <vtkImageChangeInformation.h>
#include <vtkImageData.h>
#include <vtkImageMapToColors.h>
#include <vtkImageMapper3D.h>
#include <vtkNew.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>
#include <vtkWindowLevelLookupTable.h>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "basics/WorldCoordinate.h"
#include "ports/PostedRecordCopy.h"
#include "platform/core/PrivateMessages.h"
#include "views/CellGreyValue.h"
#include "views/IViewPage.h"
#include "views/ViewIds.h"
#include "views/ViewMouseMode.h"
#include "views/ViewSnapshot.h"
#include "views/ui/ChildWnd.h"
#include "views/ui/ViewInput.h"
#include "views/vtkZeInteractorStyleImage.h"
#include "widgets/ToolTable.h"

namespace {
// Puts the image just behind z = 0. The camera stands at z = 30, so what is drawn at z = 0 lies in
// front of the image and is not hidden by it.
constexpr double kImageZ = -0.0001;
// Lower bound for the grey window: SetImage raises a zero or negative width to it, so the grey
// ramp keeps a positive width.
constexpr double kMinimumWindow = 0.00001;
}  // namespace

vtkMFCWindowCW::vtkMFCWindowCW(plat::WindowBase* parentCell, int cellIndex, int columns, int rows,
                               int mode)
    : plat::VtkViewHost(parentCell, -1),
      cellIndex_(cellIndex),
      columns_(columns),
      rows_(rows),
      mode_(mode) {
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt sends moves only while a button is down, and the grey value could not
  // follow a hovering pointer.
  setMouseTracking(true);
  setWindowTitle(QStringLiteral("VTK-MFC Window"));
  handleWidgets_ = vtkSmartPointer<vtkCollection>::New();
  lineActors_ = vtkSmartPointer<vtkCollection>::New();
  widgets_ = vtkSmartPointer<vtkCollection>::New();

  renderer_ = vtkSmartPointer<vtkRenderer>::New();
  vtkNew<vtkCamera> camera;
  camera->SetPosition(0, 0, 30);
  camera->ParallelProjectionOn();
  // In parallel projection the scale is half the view height in world units, so 100 units fit from
  // bottom to top.
  camera->SetParallelScale(50);
  renderer_->SetActiveCamera(camera);
  renderer_->SetBackground(0, 0, 0);
  renderer_->SetAmbient(1, 1, 1);
  vtkNew<vtkGenericOpenGLRenderWindow> renderWindow;
  renderWindow->SetMultiSamples(0);  // a slice image: no multisampled buffers
  // The renderer must exist by now, because SetRenderWindow is what adds it to the window.
  SetRenderWindow(renderWindow);

  indexText_ = vtkSmartPointer<vtkTextActor>::New();
  valueText_ = vtkSmartPointer<vtkTextActor>::New();
  renderer_->AddActor2D(indexText_);
  renderer_->AddActor2D(valueText_);
  rightLabel_ = vtkSmartPointer<vtkTextActor>::New();
  leftLabel_ = vtkSmartPointer<vtkTextActor>::New();
  viewinput::AddSideLabels(renderer_, rightLabel_, leftLabel_);

  imageActor_ = vtkSmartPointer<vtkImageActor>::New();
  imageActor_->ForceOpaqueOn();  // RGBA with alpha 1: the opaque pass, not the translucent one
  if (vtkRenderWindowInteractor* interactor = GetInteractor()) {
    vtkNew<vtkZeInteractorStyleImage> style;
    style->SetInteractionMode(mode);
    interactor->SetInteractorStyle(style);
  }
  viewinput::AddLineActors(lineActors_, renderer_);
  imageActor_->SetPosition(0, 0, kImageZ);

  // The grid cell is laid out anew by its pane (maximise, main window resize): follow it.
  if (QWidget* cell = parentCell ? parentCell->GetWidget() : nullptr) cell->installEventFilter(this);

  MapMessage(UM_PANE_SCROLL, [this](WPARAM tracking, LPARAM position) -> LRESULT {
    // The flag is 1 while the bar moves and 0 at the end of scrolling. With EXACT_MOVE_CS set it
    // is 1 in both cases; the position passes through unchanged.
    const WPARAM exact = StudyInfo.Settings.EXACT_MOVE_CS != 0 ? 1 : tracking;
    plat::PostMessage(PageHandle(), UM_CROSS_SECTION_SCROLLED, exact, position);
    return 0;
  });
  // Export and share both reach the main window as UM_VIEW_EXPORT, told apart by the last
  // argument, 0 here and 1 for sharing. They are sent, not posted, so the main window's answer
  // becomes the result of this message.
  MapMessage(UM_VIEW_EXPORT, [this](WPARAM, LPARAM) -> LRESULT {
    return plat::SendMessage(MainHandle(), UM_VIEW_EXPORT, IDC_VIEW_CROSS_CELL, 0);
  });
  MapMessage(UM_VIEW_SHARE, [this](WPARAM, LPARAM) -> LRESULT {
    return plat::SendMessage(MainHandle(), UM_VIEW_EXPORT, IDC_VIEW_CROSS_CELL, 1);
  });
}

vtkMFCWindowCW::~vtkMFCWindowCW() {
  // The widgets are disabled in the destructor body, before the members they may be wired to are
  // destroyed.
  viewinput::ClearCollection(handleWidgets_);
  viewinput::ClearCollection(widgets_);
  if (vtkRenderWindow* window = VtkViewHost::GetRenderWindow())
    if (window->GetMapped()) window->Finalize();
}

// Replaces the render window. A mapped old window is finalised before the new one is attached,
// while attaching the same window again leaves it running. A null window ends the work after
// AttachRenderWindow, and the HasRenderer test keeps the renderer from being added twice.
void vtkMFCWindowCW::SetRenderWindow(vtkGenericOpenGLRenderWindow* window) {
  vtkGenericOpenGLRenderWindow* old = VtkViewHost::GetRenderWindow();
  if (old && old != window && old->GetMapped()) old->Finalize();
  AttachRenderWindow(window);
  if (!window) return;
  if (renderer_ && !window->HasRenderer(renderer_)) window->AddRenderer(renderer_);
  if (plat::WindowBase* parent = GetParentWindow()) setGeometry(parent->GetClientRect());
}

// Climbs two levels, from this window to the grid cell and on to the pane. The result is null
// without a cell or when the cell's parent is no ChildWnd, so callers have to test it.
ChildWnd* vtkMFCWindowCW::GetPane() const {
  plat::WindowBase* cell = GetParentWindow();
  return cell ? dynamic_cast<ChildWnd*>(cell->GetParentWindow()) : nullptr;
}

HWND vtkMFCWindowCW::PageHandle() const {
  plat::WindowBase* page = GetPage();
  return page ? page->GetSafeHwnd() : 0;
}

HWND vtkMFCWindowCW::MainHandle() const {
  plat::WindowBase* main = GetMainWindow();
  return main ? main->GetSafeHwnd() : 0;
}

HWND vtkMFCWindowCW::AppHandle() const {
  plat::WindowBase* app = plat::WindowBase::GetAppMainWindow();
  return app ? app->GetSafeHwnd() : 0;
}

// Runs the image through centring, window and level colours and the image actor, building these
// stages anew on each call. A null image returns at once and leaves the old picture, section
// number and curve index in place.
void vtkMFCWindowCW::SetImage(vtkImageData* img, double window, double level, int sectionNumber,
                              int curveIndex, vtkCollection* collection) {
  if (!img) return;
  image_ = img;
  sectionNumber_ = sectionNumber;
  curveIndex_ = curveIndex;

  vtkNew<vtkImageChangeInformation> centred;
  centred->SetInputData(img);
  // Moves the image's centre to the world origin, where the camera looks. With extent 0 to 99 and
  // spacing 1 the origin becomes -49.5, so x runs from -49.5 to 49.5, and picked world positions
  // count from the centre.
  centred->CenterImageOn();
  // The scalar range below is read from the output, which is not filled until the filter has run.
  centred->Update();
  vtkNew<vtkWindowLevelLookupTable> table;
  double range[2];
  centred->GetOutput()->GetScalarRange(range);
  table->SetTableRange(range);
  table->SetWindow(std::max(window, kMinimumWindow));
  table->SetLevel(level);
  auto* page = dynamic_cast<IViewPage*>(GetPage());
  // Without a page that offers IViewPage the image is shown uninverted.
  table->SetInverseVideo(page && page->IsPanoramaInverted());
  table->Build();
  vtkNew<vtkImageMapToColors> colors;
  colors->SetLookupTable(table);
  colors->SetInputConnection(centred->GetOutputPort());
  // Gives the caller a reference to the colour stage, through which this cell's lookup table can
  // be reached.
  if (collection) collection->AddItem(colors);
  imageActor_->GetMapper()->SetInputConnection(colors->GetOutputPort());
  imageActor_->SetPosition(0, 0, kImageZ);
  // Added here and not in the constructor, so a cell that has had no image draws none. On later
  // calls the renderer ignores an actor it already holds.
  renderer_->AddActor(imageActor_);

  SetCellTexts();
  Render();
  update();
}

void vtkMFCWindowCW::SetCellTexts() {
  // One frame for the image and its texts: a grid refill renders every cell once.
  if (!HasUsableSize()) return;
  if (indexText_) {
    const double ratio = devicePixelRatioF();
    // Display coordinates are device pixels counted from the bottom, so this is 14 pixels below
    // the top edge: a height of 200 at ratio 1.5 gives 300 - 14 = 286.
    indexText_->SetDisplayPosition(5, static_cast<int>(height() * ratio) - 14);
    indexText_->GetTextProperty()->SetColor(1, 0, 1);
    viewinput::SetActorText(indexText_, std::to_wstring(sectionNumber_));
  }
  viewinput::SetActorText(leftLabel_, L"B");
  viewinput::SetActorText(rightLabel_, L"L");
}

bool vtkMFCWindowCW::HasUsableSize() const {
  plat::WindowBase* parent = GetParentWindow();
  const QRect client = parent ? parent->GetClientRect() : rect();
  // One side longer than 1 is enough: 1 x 40 passes, 1 x 1 and an empty cell do not.
  return client.width() > 1 || client.height() > 1;
}

void vtkMFCWindowCW::SetValueText(const std::wstring& text) {
  if (!HasUsableSize() || !valueText_) return;
  const double ratio = devicePixelRatioF();
  // Starts 32 device pixels from the right edge. The position is worked out on each call, so the
  // text follows a resize at the next value shown.
  valueText_->SetDisplayPosition(static_cast<int>(width() * ratio) - 32,
                                 static_cast<int>(height() * ratio) - 14);
  viewinput::SetActorText(valueText_, text);
  Render();
}

// The text is not stored: the next resize or SetCellTexts puts the section number back.
void vtkMFCWindowCW::SetIndexText(const std::wstring& text) {
  if (!HasUsableSize() || !indexText_) return;
  const double ratio = devicePixelRatioF();
  indexText_->SetDisplayPosition(5, static_cast<int>(height() * ratio) - 14);
  indexText_->GetTextProperty()->SetColor(1, 0, 1);
  viewinput::SetActorText(indexText_, text);
  Render();
}

void vtkMFCWindowCW::SetRightLabel(const std::wstring& text) {
  if (!HasUsableSize()) return;
  viewinput::SetActorText(rightLabel_, text);
  Render();
}

void vtkMFCWindowCW::SetLeftLabel(const std::wstring& text) {
  if (!HasUsableSize()) return;
  viewinput::SetActorText(leftLabel_, text);
  Render();
}

// Unlike ClearWidgets, this and HideLineActors do not render, so their effect shows with the next
// frame. The line actors are merely hidden and stay in the renderer for reuse.
void vtkMFCWindowCW::ClearHandleWidgets() { viewinput::ClearCollection(handleWidgets_); }
void vtkMFCWindowCW::HideLineActors() { viewinput::HideActors(lineActors_); }
void vtkMFCWindowCW::ClearWidgets() {
  viewinput::ClearCollection(widgets_);
  Render();
}

void vtkMFCWindowCW::SaveSnapshot() {
  SnapshotOptions options;
  options.recordInImageIndex = true;
  options.open = viewinput::SnapshotOpener();
  SaveViewSnapshot(VtkViewHost::GetRenderWindow(), options);
}

// The world position is relative to the image's centre, while image_ is the image as it was given
// to SetImage, before centring.
double vtkMFCWindowCW::GreyValueAtPick() const {
  return CellGreyValue(image_, pick_.worldX, pick_.worldY);
}

bool vtkMFCWindowCW::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && watched == parentWidget()) {
    if (plat::WindowBase* parent = GetParentWindow()) {
      const QRect client = parent->GetClientRect();
      // Comparing first avoids a resize when the cell already has the right size.
      if (geometry() != client) setGeometry(client);
    }
  }
  return VtkViewHost::eventFilter(watched, event);
}

void vtkMFCWindowCW::resizeEvent(QResizeEvent* e) {
  // The cell always fills its grid cell, whatever size the event carries.
  if (plat::WindowBase* parent = GetParentWindow()) {
    const QRect client = parent->GetClientRect();
    if (client.size() != e->size()) {
      // The corrected size raises a resize event of its own, which passes this test and does the
      // remaining work, so nothing is laid out for the wrong size.
      resize(client.size());
      return;
    }
  }
  VtkViewHost::resizeEvent(e);
  // The index text sits at a fixed distance from the top, so its display position has to be worked
  // out again for the new height; the call also renders.
  SetIndexText(std::to_wstring(sectionNumber_));
}

// Fills pick_ for a display position in the interactor's pixels. World x and y come from this
// window's own renderer_, whatever renderer is passed as poked. The cellIndex field is not written
// here; OnLeftButtonDown sets it after the call.
void vtkMFCWindowCW::FillPick(int x, int y, vtkRenderer* poked) {
  vtkCoordinate* coordinate = WorldCoordinate();
  // The object comes from WorldCoordinate() and is not owned here, so its coordinate system is set
  // before each use.
  coordinate->SetCoordinateSystemToDisplay();
  coordinate->SetValue(x, y, 0);
  const double* world = coordinate->GetComputedWorldValue(renderer_);
  pick_.renderer = poked;
  pick_.worldX = world[0];
  pick_.worldY = world[1];
  // The camera looks along z in parallel projection, so x and y do not depend on depth, and the
  // pick is put on the plane z = 0.
  pick_.worldZ = 0;
  pick_.viewId = IDC_VIEW_CROSS_CELL;
  pick_.displayX = x;
  pick_.displayY = y;
  pick_.window = GetSafeHwnd();
  pick_.sectionIndex = sectionNumber_;
  pick_.sectionViewId = IDC_VIEW_CROSS_CELL;
  pick_.sectionValue = curveIndex_;
  pick_.viewMatrix = nullptr;
}

// Handles mouse, wheel and key events itself and returns true for them, so the base class does not
// see them. Enter and all other types go on to the base class.
bool vtkMFCWindowCW::event(QEvent* e) {
  vtkRenderWindowInteractor* interactor = GetInteractor();
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* me = static_cast<QMouseEvent*>(e);
      const bool dbl = e->type() == QEvent::MouseButtonDblClick;
      unsigned long vtkEvent = vtkCommand::LeftButtonPressEvent;
      if (me->button() == Qt::MiddleButton) vtkEvent = vtkCommand::MiddleButtonPressEvent;
      if (me->button() == Qt::RightButton) vtkEvent = vtkCommand::RightButtonPressEvent;
      if (!dbl) setFocus(Qt::MouseFocusReason);
      viewinput::ForwardMouse(interactor, this, *me, vtkEvent, dbl ? 1 : 0);
      // A double click reaches the interactor as a press with repeat 1 and stops here. The press
      // before it has already run the tool, so a double click does not place a second point.
      if (dbl) return true;
      if (me->button() == Qt::LeftButton) OnLeftButtonDown();
      if (me->button() == Qt::RightButton) OnRightButtonDown();
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(e);
      unsigned long vtkEvent = vtkCommand::LeftButtonReleaseEvent;
      if (me->button() == Qt::MiddleButton) vtkEvent = vtkCommand::MiddleButtonReleaseEvent;
      if (me->button() == Qt::RightButton) vtkEvent = vtkCommand::RightButtonReleaseEvent;
      viewinput::ForwardMouse(interactor, this, *me, vtkEvent);
      return true;
    }
    case QEvent::MouseMove: {
      // Focus follows the pointer, so keys go to the cell under it. The cell that loses the focus
      // gets FocusOut, which hides its grey value.
      if (!hasFocus()) setFocus(Qt::MouseFocusReason);
      viewinput::ForwardMouse(interactor, this, *static_cast<QMouseEvent*>(e),
                              vtkCommand::MouseMoveEvent);
      // Set again on each move, because the current tool can change while the pointer stays in the
      // cell.
      setCursor(viewinput::CursorFor(viewinput::CursorResource(mode_, CurrentTool.load())));
      OnMouseMove();
      return true;
    }
    case QEvent::Wheel:
      OnMouseWheel(static_cast<QWheelEvent*>(e)->angleDelta().y());
      e->accept();
      return true;
    case QEvent::KeyPress: {
      auto* ke = static_cast<QKeyEvent*>(e);
      // The key press goes first and the character event second, and the latter only for a key
      // with an ASCII character.
      viewinput::ForwardKey(interactor, *ke, vtkCommand::KeyPressEvent);
      if (viewinput::KeyCharacter(*ke))
        viewinput::ForwardKey(interactor, *ke, vtkCommand::CharEvent);
      return true;
    }
    case QEvent::KeyRelease:
      viewinput::ForwardKey(interactor, *static_cast<QKeyEvent*>(e), vtkCommand::KeyReleaseEvent);
      return true;
    case QEvent::Enter:
      setCursor(viewinput::CursorFor(viewinput::CursorResource(mode_, CurrentTool.load())));
      break;
    case QEvent::FocusOut: {
      const bool handled = VtkViewHost::event(e);
      if (valueText_) valueText_->VisibilityOff();
      return handled;
    }
    default: break;
  }
  return VtkViewHost::event(e);
}

// In pan, spin and zoom mode the move belongs to the camera: no value is read, and the page is
// told the mode and the cell so that it can bring the cameras into line. Otherwise the grey value
// under the pointer is shown, unless a capture is pending. The hover message goes to the page in
// either case.
void vtkMFCWindowCW::OnMouseMove() {
  vtkRenderWindowInteractor* interactor = GetInteractor();
  const int tool = CurrentTool.load();
  const bool cameraMode =
      mode_ == VIEW_MODE_PAN || mode_ == VIEW_MODE_SPIN || mode_ == VIEW_MODE_ZOOM;
  if (!cameraMode && tool != kToolCaptureView && interactor) {
    // The move being handled, not the one before it: the value shown is under the pointer.
    int p[2];
    interactor->GetEventPosition(p);
    FillPick(p[0], p[1], interactor->FindPokedRenderer(p[0], p[1]));
    const double value = GreyValueAtPick();
    // The cast drops the fraction towards zero: 12.9 shows as 12 and -12.9 as -12. "N" stands for
    // no value at this point.
    SetValueText(value == kNoGreyValue ? std::wstring(L"N")
                                       : std::to_wstring(static_cast<int>(value)));
    if (tool == kToolMagnifier) PostRecordCopy(AppHandle(), UM_MAGNIFIER_MOVE, pick_, 0);
  }
  if (cameraMode)
    plat::PostMessage(PageHandle(), UM_CROSS_CAMERA_SYNC, static_cast<WPARAM>(mode_), cellIndex_);
  plat::PostMessage(PageHandle(), UM_CROSS_SECTION_HOVER, static_cast<WPARAM>(cellIndex_), 0);
}

void vtkMFCWindowCW::OnLeftButtonDown() {
  // Tested before the interactor, since a snapshot needs no click position. The return keeps the
  // click from reaching the other tools.
  if (CurrentTool.load() == kToolCaptureView) {
    SaveSnapshot();
    // One picture a choice: the capture ends through the table, as every tool ends.
    tooltable::EndTool(tooltable::kWindowCaptureCommand);
    return;
  }
  vtkRenderWindowInteractor* interactor = GetInteractor();
  if (CurrentTool.load() == 0 || !interactor) return;
  int p[2];
  interactor->GetEventPosition(p);
  FillPick(p[0], p[1], renderer_);
  // FillPick leaves this field alone, and the records sent below carry pick_, so it has to be set
  // first.
  pick_.cellIndex = cellIndex_;
  lastClick_[0] = pick_.worldX;
  lastClick_[1] = pick_.worldY;
  lastClick_[2] = 0;
  if (CurrentTool.load() == kToolNervePoint)
    PostRecordCopy(PageHandle(), UM_NERVE_POINT_ADD, pick_, 0);
  if (CurrentTool.load() == kToolImplantPlace) {
    PostRecordCopy(PageHandle(), UM_IMPLANT_PLACE_AT, pick_, 0);
    // The implant tool is reported finished after one click, whereas the nerve branch above sends
    // no such message, so further points can follow.
    plat::PostMessage(MainHandle(), UM_TOOL_FINISHED, 0, 0);
  }
  // Sent: the measurement exists before the next press, however soon it comes.
  if (tooltable::IsMeasureTool(CurrentTool.load()))
    SendRecordCopy(MainHandle(), UM_MEASURE_CLICK, pick_, 0);
  if (CurrentTool.load() == kToolMagnifier)
    PostRecordCopy(AppHandle(), UM_MAGNIFIER_SHOW, pick_, 0);
}

void vtkMFCWindowCW::OnRightButtonDown() { viewinput::EndToolAtRightClick(MainHandle(), AppHandle()); }

// Moves one section per wheel event, however large the delta, and only for CT data. The maximum
// itself is never reached: with a range of 0 to 20, the step from 19 to 20 is refused, while 0 can
// be reached going back.
void vtkMFCWindowCW::OnMouseWheel(int delta) {
  if (StudyInfo.DataKind != kDataKindCT) return;
  ChildWnd* pane = GetPane();
  if (!pane) return;
  int position = pane->GetScrollBarPos();
  if (delta <= 0) {
    ++position;
    if (position >= pane->GetScrollBarMax()) return;
  } else {
    --position;
    if (position < pane->GetScrollBarMin()) return;
  }
  // The bar is moved before the message is posted. That message carries 0 for both arguments,
  // unlike the one sent for UM_PANE_SCROLL, so the new position is found on the bar and not in the
  // message.
  pane->SetScrollBarPos(position);
  plat::PostMessage(PageHandle(), UM_CROSS_SECTION_SCROLLED, 0, 0);
}
