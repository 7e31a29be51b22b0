/*
 * Turns Qt events on one view window into VTK interactor events and then into messages for the
 * page, main and application windows. The constructor builds renderer, actors and message
 * handlers; SetupView later adds the interactor style and labels, once, when UM_VIEW_SETUP
 * arrives. A press or move goes to the interactor first, then to the window's own handler, which
 * fills the pick record and posts copies of it. What a press, move or wheel step means depends on
 * the lens mode, the interaction mode and the global CurrentTool. Wheel and scroll bar meet in
 * StepSlice, which steps a slice, the pan slice or the panorama, or rolls the 3D camera.
 */
#include "views/ui/vtkMFCWindowZE.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWheelEvent>
#include <bit>
#include <vtkAbstractWidget.h>
#include <vtkActor.h>
#include <vtkAxisActor2D.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCellPicker.h>
#include <vtkCollection.h>
#include <vtkCoordinate.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropPicker.h>
#include <vtkProperty2D.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "basics/WorldCoordinate.h"
#include "ports/PostedRecordCopy.h"
#include "platform/core/PrivateMessages.h"
#include "views/IViewPage.h"
#include "views/ScaleBarSettings.h"
#include "views/SliceStep.h"
#include "views/ViewIds.h"
#include "views/ViewMouseMode.h"
#include "views/ViewSnapshot.h"
#include "views/text/vtkZeTextActorChinese.h"
#include "views/text/vtkZeTextRepresentation.h"
#include "views/text/vtkZeTextWidget.h"
#include "views/ui/ChildWnd.h"
#include "views/ui/PaneTools.h"
#include "views/ui/ProgramCursors.h"
#include "views/ui/ViewInput.h"
#include "views/vtkZeErrorLogWindow.h"
#include "views/vtkZeInteractorStyleImage.h"
#include "views/vtkZeInteractorStyleTrackballCamera.h"
#include "views/vtkZeLegendScaleActor.h"
#include "widgets/ToolTable.h"
#include "widgets/vtkZeCursorShapes.h"

namespace {

// Above the default priority (0) at which Qt's adapter observes the render window's cursor.
constexpr float kCursorObserverPriority = 1.0f;

// One callback for the mode labels of all view windows; while it is null, an interaction with a
// label has no effect here.
vtkMFCWindowZE::ModeLabelCallback gModeLabelCallback = nullptr;

// Looks the callback up when the event fires, so it may be registered before or after the labels
// are made. The client pointer is the view window whose label was used.
void ModeLabelRelay(vtkObject* caller, unsigned long event, void* client, void* call) {
  if (gModeLabelCallback) gModeLabelCallback(caller, event, client, call);
}

// Modes 1 to 6 are the lens settings; 0 or 7, for example, counts as lens off.
bool IsLensMode(int lensMode) { return lensMode >= 1 && lensMode <= 6; }

}  // namespace

void vtkMFCWindowZE::SetModeLabelCallback(ModeLabelCallback callback) {
  gModeLabelCallback = callback;
}

// Order matters here: SetRenderWindow registers cursorCommand_ and adds renderer_, so both are
// made before it is called, and the actors go into the renderer afterwards.
vtkMFCWindowZE::vtkMFCWindowZE(plat::WindowBase* parent, int viewId)
    : plat::VtkViewHost(parent, viewId), viewId_(viewId), mode_(VIEW_MODE_NONE) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  handleWidgets_ = vtkSmartPointer<vtkCollection>::New();
  lineActors_ = vtkSmartPointer<vtkCollection>::New();
  widgets_ = vtkSmartPointer<vtkCollection>::New();
  scaleBar_ = vtkSmartPointer<vtkZeLegendScaleActor>::New();
  renderer_ = vtkSmartPointer<vtkRenderer>::New();
  vtkNew<vtkCamera> camera;
  if (viewId_ == IDC_VIEW_XRAY) camera->SetPosition(0, 0, 310);
  renderer_->SetActiveCamera(camera);
  renderer_->SetBackground(0, 0, 0);
  renderer_->SetAmbient(1, 1, 1);
  cursorCommand_ = vtkSmartPointer<vtkCallbackCommand>::New();
  // The command holds a bare pointer to this window, which is why the destructor has to take the
  // observer off the render window.
  cursorCommand_->SetClientData(this);
  cursorCommand_->SetCallback(OnCursorChanged);

  vtkNew<vtkGenericOpenGLRenderWindow> renderWindow;
  // No multisampled buffers: slices and overlays gain nothing from them, and with a software
  // renderer they cost more than the render itself (the 3D view's first paint doubled).
  renderWindow->SetMultiSamples(0);
  renderWindow->AddRenderer(renderer_);
  SetRenderWindow(renderWindow);

  // With the pick list off, the picker considers every pickable prop of the renderer. The
  // tolerance is a fraction of the window's diagonal, so 0.01 means one hundredth of it.
  picker_ = vtkSmartPointer<vtkCellPicker>::New();
  picker_->PickFromListOff();
  picker_->SetTolerance(0.01);

  viewLabel_ = vtkSmartPointer<vtkTextActor>::New();
  valueText_ = vtkSmartPointer<vtkTextActor>::New();
  renderer_->AddActor2D(viewLabel_);
  renderer_->AddActor2D(valueText_);
  rightLabel_ = vtkSmartPointer<vtkTextActor>::New();
  leftLabel_ = vtkSmartPointer<vtkTextActor>::New();
  viewinput::AddSideLabels(renderer_, rightLabel_, leftLabel_);

  viewinput::AddLineActors(lineActors_, renderer_);
  extraActor_ = vtkSmartPointer<vtkActor>::New();
  vtkNew<vtkPolyDataMapper> extraMapper;
  extraActor_->SetMapper(extraMapper);
  renderer_->AddActor(extraActor_);

  outputWindow_ = vtkSmartPointer<vtkZeErrorLogWindow>::New();
  if (plat::WindowBase* main = plat::WindowBase::GetAppMainWindow())
    outputWindow_->SetMainWindow(main->GetSafeHwnd());
  outputWindow_->Install();

  // Copied once, at construction: the slab starts one pixel spacing thick, and a later change in
  // StudyInfo does not reach it through this line.
  slabThickness = StudyInfo.PixelSpacing[0];
  pick_.viewMatrix = vtkSmartPointer<vtkMatrix4x4>::New();
  InstallMessageHandlers();
}

// The dialog goes first because it was created with this window as owner and message target. The
// cursor observer is removed because its client data is this object, and a render window that
// outlived it would call into freed memory. Finalize is called just for a window that is mapped.
vtkMFCWindowZE::~vtkMFCWindowZE() {
  CloseThicknessDialog();
  if (modeLabel_) modeLabel_->SetEnabled(0);
  viewinput::ClearCollection(handleWidgets_);
  viewinput::ClearCollection(widgets_);
  if (vtkRenderWindow* window = VtkViewHost::GetRenderWindow()) {
    window->RemoveObserver(cursorCommand_);
    if (window->GetMapped()) window->Finalize();
  }
}

// Swaps the render window. A different old window loses the cursor observer and, if mapped, is
// finalized; a null window detaches and stops there. The HasObserver and HasRenderer tests let the
// same window be passed again without a second observer or renderer. The size is then taken from
// the parent pane's client area.
void vtkMFCWindowZE::SetRenderWindow(vtkGenericOpenGLRenderWindow* window) {
  vtkGenericOpenGLRenderWindow* old = VtkViewHost::GetRenderWindow();
  if (old && old != window && old->GetMapped()) old->Finalize();
  if (old && old != window) old->RemoveObserver(cursorCommand_);
  AttachRenderWindow(window);
  if (!window) return;
  if (!window->HasObserver(vtkCommand::CursorChangedEvent, cursorCommand_))
    window->AddObserver(vtkCommand::CursorChangedEvent, cursorCommand_, kCursorObserverPriority);
  if (renderer_ && !window->HasRenderer(renderer_)) window->AddRenderer(renderer_);
  // The view has no style until its set-up; Qt's widget puts a default one on.
  if (vtkRenderWindowInteractor* interactor = window->GetInteractor())
    interactor->SetInteractorStyle(nullptr);
  // Without a parent the client area stays 1 x 1, so the geometry is still computed from a
  // non-empty size.
  QRect client(0, 0, 1, 1);
  if (plat::WindowBase* parent = GetParentWindow()) client = parent->GetClientRect();
  setGeometry(0, 0, ViewWidthInPane(viewId_, client.width()), client.height());
}

// Posted and not called directly, so SetupView runs from the message loop after the caller has
// finished its own work.
void vtkMFCWindowZE::RequestSetup() { plat::PostMessage(GetSafeHwnd(), UM_VIEW_SETUP, 0, 0); }

// Runs its body once, guarded by setupDone_. The render window has to be attached before, because
// the interactor style and the enabling of the mode label both need an interactor and are not
// retried by a later call.
void vtkMFCWindowZE::SetupView() {
  if (setupDone_) return;
  vtkTextProperty* labelText = viewLabel_->GetTextProperty();
  labelText->SetFontSize(20);
  labelText->SetFontFamilyAsString("Times");
  labelText->SetJustificationToLeft();
  labelText->SetVerticalJustificationToTop();
  // Normalized viewport coordinates keep the label in the top left corner at any size. In a view
  // 600 pixels high, 0.99 puts the top of the text at 594, and the text hangs down from there.
  viewLabel_->GetPositionCoordinate()->SetCoordinateSystemToNormalizedViewport();
  viewLabel_->SetPosition(0, 0.99);

  // The per-view table decides which style, label, scale bar and mode label this id gets, so a new
  // view id is described there and not by a branch here.
  const ViewIdInfo& info = DescribeView(viewId_);
  vtkRenderWindowInteractor* interactor = GetInteractor();
  if (interactor) {
    if (info.style == ViewStyleKind::TrackballCamera) {
      vtkNew<vtkZeInteractorStyleTrackballCamera> style;
      interactor->SetInteractorStyle(style);
    } else {
      vtkNew<vtkZeInteractorStyleImage> style;
      interactor->SetInteractorStyle(style);
    }
  }
  if (info.label) {
    viewLabel_->SetInput(viewinput::TextForActor(info.label).c_str());
    labelText->SetColor(info.labelColor[0], info.labelColor[1], info.labelColor[2]);
  }
  if (info.scaleBar) ApplyViewScaleBarSettings(scaleBar_, renderer_);

  if (info.modeLabel) {
    const ModeLabelSetup setup = DescribeModeLabel(viewId_, StudyInfo.Settings.SHOW_3D_MODEL,
                                                   StudyInfo.Settings.MODEL_TYPE_3D);
    vtkNew<vtkZeTextRepresentation> representation;
    vtkTextProperty* text = representation->GetTextActor()->GetTextProperty();
    text->SetFontFamilyAsString("Times");
    text->BoldOff();
    text->ItalicOff();
    text->SetFontSize(setup.fontSize);
    text->SetColor(1, 0, 1);
    representation->SetPosition(setup.position[0], setup.position[1]);
    representation->SetMoving(0);
    representation->SetShowBorder(vtkZeBorderRepresentation::BORDER_OFF);
    modeLabelCommand_ = vtkSmartPointer<vtkCallbackCommand>::New();
    modeLabelCommand_->SetClientData(this);
    modeLabelCommand_->SetCallback(ModeLabelRelay);
    modeLabel_ = vtkSmartPointer<vtkZeTextWidget>::New();
    // The view's own control, no plan object: a click on it is its own under any tool.
    pressrouter::SetViewControl(modeLabel_);
    modeLabel_->AddObserver(vtkCommand::EndInteractionEvent, modeLabelCommand_);
    modeLabel_->ClickCount = setup.clickCount;
    // Representation and interactor are set before SetEnabled, since a VTK widget cannot be
    // enabled without an interactor.
    modeLabel_->SetRepresentation(representation);
    modeLabel_->SetInteractor(interactor);
    representation->SetText(setup.text);
    if (interactor) modeLabel_->SetEnabled(setup.enabled ? 1 : 0);
  }
  renderer_->AddActor2D(viewLabel_);
  setupDone_ = true;
  // The set-up usually comes after the first paint, and a paint only shows the last frame:
  // render once so the overlays show before any data.
  Render();
}

vtkCamera* vtkMFCWindowZE::GetActiveCamera() { return renderer_->GetActiveCamera(); }

// Returns true, and schedules a Qt paint, just when the text, its visibility or its place has
// changed. This lets it be called repeatedly with the same text at little cost.
bool vtkMFCWindowZE::SetValueText(const std::wstring& text) {
  // VTK display coordinates are device pixels counted from the bottom left, while Qt's sizes are
  // logical. At 800 x 600 with a ratio of 1.5 the window is 1200 x 900 pixels, and the text sits
  // at (1140, 886), near the top right corner.
  const double ratio = devicePixelRatioF();
  const int w = static_cast<int>(width() * ratio);
  const int h = static_cast<int>(height() * ratio);
  // The actor's time moves only when its text, visibility or place change.
  const vtkMTimeType before = valueText_->GetMTime();
  valueText_->SetDisplayPosition(w - 60, h - 14);
  viewinput::SetActorText(valueText_, text);
  if (valueText_->GetMTime() == before) return false;
  update();
  return true;
}

// The text is replaced just for a negative apply value; with 0 or more the label keeps its old
// text and the view is merely rendered again.
void vtkMFCWindowZE::SetSideLabel(vtkTextActor* actor, const std::wstring& text, int apply) {
  if (apply < 0) viewinput::SetActorText(actor, text);
  Render();
}

void vtkMFCWindowZE::SetRightLabel(const std::wstring& text, int apply) {
  SetSideLabel(rightLabel_, text, apply);
}

void vtkMFCWindowZE::SetLeftLabel(const std::wstring& text, int apply) {
  SetSideLabel(leftLabel_, text, apply);
}

// Sets the grey value text and the right axis of the scale bar, line and numbers, to the same
// colour, so they stay readable together. The view label and side labels keep their own colours.
void vtkMFCWindowZE::SetOverlayTextBlack(bool black) {
  const double c = black ? 0.0 : 1.0;
  valueText_->GetTextProperty()->SetColor(c, c, c);
  if (vtkAxisActor2D* axis = scaleBar_->GetRightAxis()) {
    axis->GetProperty()->SetColor(c, c, c);
    axis->GetLabelTextProperty()->SetColor(c, c, c);
  }
  Render();
}

void vtkMFCWindowZE::ClearHandleWidgets() { viewinput::ClearCollection(handleWidgets_); }

void vtkMFCWindowZE::HideLineActors() { viewinput::HideActors(lineActors_); }

// Renders at once, unlike ClearHandleWidgets and HideLineActors, which ask for no frame here, so
// their caller has to see to one.
void vtkMFCWindowZE::ClearWidgets() {
  viewinput::ClearCollection(widgets_);
  Render();
}

// Switches on the collected widgets that are still off; items that are no vtkAbstractWidget are
// passed over. The renderer is set before enabling, as VTK would otherwise look one up from the
// interactor's last event position.
void vtkMFCWindowZE::EnableWidgets() {
  widgets_->InitTraversal();
  while (vtkObject* item = widgets_->GetNextItemAsObject()) {
    auto* widget = vtkAbstractWidget::SafeDownCast(item);
    if (!widget || widget->GetEnabled()) continue;
    widget->SetInteractor(GetInteractor());
    widget->SetCurrentRenderer(renderer_);
    widget->SetEnabled(1);
  }
}

void vtkMFCWindowZE::SaveSnapshot() {
  SnapshotOptions options;
  options.open = viewinput::SnapshotOpener();
  SaveViewSnapshot(VtkViewHost::GetRenderWindow(), options);
}

// Null when the parent is not a ChildWnd, so callers test the result before using the pane's
// scroll bar.
ChildWnd* vtkMFCWindowZE::GetPane() const { return dynamic_cast<ChildWnd*>(GetParentWindow()); }

// Gives 0 when the window has no page; MainHandle does the same for the main window.
HWND vtkMFCWindowZE::PageHandle() const {
  plat::WindowBase* page = GetPage();
  return page ? page->GetSafeHwnd() : 0;
}

HWND vtkMFCWindowZE::MainHandle() const {
  plat::WindowBase* main = GetMainWindow();
  return main ? main->GetSafeHwnd() : 0;
}

// ---- input ----

bool vtkMFCWindowZE::event(QEvent* e) {
  // For presses and moves the interactor is served before the window's own handler, because the
  // handlers read the pointer position back from the interactor.
  vtkRenderWindowInteractor* interactor = GetInteractor();
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* me = static_cast<QMouseEvent*>(e);
      // Qt reports a double click as press, release, double click, release. The second press still
      // reaches the widgets with repeat 1, but the handlers below skip it, so a double click seeks
      // or places a point once and not twice.
      const int repeat = e->type() == QEvent::MouseButtonDblClick ? 1 : 0;
      if (me->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        // Who takes the press is settled before the widgets see it: a measurement finished by
        // this press (and the name box it asks) has let its tool go by the time they return.
        viewinput::SetMouseEventInformation(interactor, this, *me, repeat);
        const bool onViewControl = pressrouter::ViewControlUnderPress(interactor);
        const bool toolTakesPress = ToolTakesPress(CurrentTool.load());
        // The watch spans the forwarding: it is made before the widgets see the press and asked
        // afterwards whether one of them took it.
        pressrouter::PressWatch watch(interactor);
        viewinput::ForwardMouse(interactor, this, *me, vtkCommand::LeftButtonPressEvent, repeat);
        if (!repeat && !onViewControl) OnLeftButtonDown(toolTakesPress, watch.TakenByWidget());
      } else if (me->button() == Qt::MiddleButton) {
        setFocus(Qt::MouseFocusReason);
        viewinput::ForwardMouse(interactor, this, *me, vtkCommand::MiddleButtonPressEvent, repeat);
        if (!repeat) OnMiddleButtonDown();
      } else if (me->button() == Qt::RightButton) {
        // Kept in Qt's logical widget coordinates, not device pixels, and updated again on
        // release.
        rightClickPoint_[0] = me->x();
        rightClickPoint_[1] = me->y();
        setFocus(Qt::MouseFocusReason);
        // The position has to be in the interactor before ViewControlUnderPress, which is given
        // nothing else to look at.
        viewinput::SetMouseEventInformation(interactor, this, *me, repeat);
        const bool onViewControl = pressrouter::ViewControlUnderPress(interactor);
        viewinput::ForwardMouse(interactor, this, *me, vtkCommand::RightButtonPressEvent, repeat);
        if (!repeat && !onViewControl) OnRightButtonDown();
      }
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(e);
      if (me->button() == Qt::LeftButton) {
        viewinput::ForwardMouse(interactor, this, *me, vtkCommand::LeftButtonReleaseEvent);
      } else if (me->button() == Qt::MiddleButton) {
        viewinput::ForwardMouse(interactor, this, *me, vtkCommand::MiddleButtonReleaseEvent);
      } else if (me->button() == Qt::RightButton) {
        rightClickPoint_[0] = me->x();
        rightClickPoint_[1] = me->y();
        viewinput::ForwardMouse(interactor, this, *me, vtkCommand::RightButtonReleaseEvent);
      }
      return true;
    }
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(e);
      // Focus follows the pointer, except while the thickness dialog is open, when a mere move
      // over the view would take the focus away from it.
      if (!hasFocus() && !thicknessDialog_) setFocus(Qt::MouseFocusReason);
      viewinput::ForwardMouse(interactor, this, *me, vtkCommand::MouseMoveEvent);
      // Comes after the forwarding, because a widget may have asked for another cursor while it
      // handled this move.
      UpdateCursor();
      OnMouseMove();
      return true;
    }
    case QEvent::Wheel: {
      auto* we = static_cast<QWheelEvent*>(e);
      // The bits follow the Windows mouse-key flags and are read back in StepSliceView. The wheel
      // is not forwarded here: StepSliceView raises the interactor's wheel event itself, once a
      // step is known to be possible.
      unsigned flags = 0;
      if (we->modifiers() & Qt::ShiftModifier) flags |= 0x0004;    // MK_SHIFT
      if (we->modifiers() & Qt::ControlModifier) flags |= 0x0008;  // MK_CONTROL
      OnMouseWheel(StepAmount16(we->angleDelta().y()), flags);
      we->accept();
      return true;
    }
    case QEvent::KeyPress: {
      // Key-down never reaches the interactor; the character does, except 'w' / 'W'.
      auto* ke = static_cast<QKeyEvent*>(e);
      const char c = viewinput::KeyCharacter(*ke);
      // In VTK's stock interactor styles the character 'w' switches the actors to wireframe, so it
      // is held back.
      if (c != 'w' && c != 'W') viewinput::ForwardKey(interactor, *ke, vtkCommand::CharEvent);
      return true;
    }
    case QEvent::KeyRelease: {
      viewinput::ForwardKey(interactor, *static_cast<QKeyEvent*>(e), vtkCommand::KeyReleaseEvent);
      return true;
    }
    case QEvent::Enter: UpdateCursor(); break;
    // The base class handles the event first and its answer is returned; the grey value is cleared
    // because the view no longer follows the pointer.
    case QEvent::FocusOut: {
      const bool handled = VtkViewHost::event(e);
      SetValueText(L"");
      return handled;
    }
    default: break;
  }
  return VtkViewHost::event(e);
}

// The value text was placed in pixels of the old size, so it is hidden until the next SetValueText
// puts it in the new corner.
void vtkMFCWindowZE::resizeEvent(QResizeEvent* e) {
  valueText_->VisibilityOff();
  VtkViewHost::resizeEvent(e);
}

// Sorts the cursor requests of VTK widgets. A program shape is remembered, shown, and the event
// aborted, so Qt's adapter, which observes at lower priority, does not replace it. Any other shape
// clears the memory and lets the event go on to that adapter.
void vtkMFCWindowZE::OnCursorChanged(vtkObject*, unsigned long, void* client, void* call) {
  auto* self = static_cast<vtkMFCWindowZE*>(client);
  if (!call) return;
  const int shape = *static_cast<int*>(call);
  if (!IsProgramCursorShape(shape)) {
    self->programCursor_ = 0;
    return;
  }
  self->programCursor_ = shape;
  self->setCursor(ProgramCursor(shape));
  self->cursorCommand_->SetAbortFlag(1);
}

// Called on moves and on entering the window, so a changed mode or tool shows its cursor at the
// next move without any notice being sent.
void vtkMFCWindowZE::UpdateCursor() {
  // A widget's own cursor stays until the widget asks for another.
  if (programCursor_) {
    setCursor(ProgramCursor(programCursor_));
    return;
  }
  setCursor(viewinput::CursorFor(viewinput::CursorResource(mode_, CurrentTool.load())));
}

// Fills the pick record from a display position. poked is just recorded, while worldRenderer does
// the conversion, and the two may differ. The coordinate system is set each time because the
// coordinate object is shared. World z is stored as 0, and the section fields are -1 because this
// window shows no grid section.
void vtkMFCWindowZE::FillPick(int x, int y, vtkRenderer* poked, vtkRenderer* worldRenderer) {
  vtkCoordinate* coordinate = WorldCoordinate();
  coordinate->SetCoordinateSystemToDisplay();
  coordinate->SetValue(x, y, 0);
  const double* world = coordinate->GetComputedWorldValue(worldRenderer);
  pick_.renderer = poked;
  pick_.worldX = world[0];
  pick_.worldY = world[1];
  pick_.worldZ = 0;
  pick_.viewId = viewId_;
  pick_.displayX = x;
  pick_.displayY = y;
  pick_.window = GetSafeHwnd();
  pick_.sectionIndex = -1;
  pick_.sectionViewId = -1;
  pick_.sectionValue = -1;
}

// Used for moves and the lens wheel: converts with the window's main renderer, whichever renderer
// lies under the pointer. Without an interactor the record keeps its previous contents.
void vtkMFCWindowZE::FillPickAtPointer() {
  vtkRenderWindowInteractor* interactor = GetInteractor();
  if (!interactor) return;
  // The move being handled, not the one before it: the value shown is under the pointer.
  int p[2];
  interactor->GetEventPosition(p);
  FillPick(p[0], p[1], interactor->FindPokedRenderer(p[0], p[1]), renderer_);
}

// Used for presses: converts with the renderer under the pointer and falls back to the main one if
// there is none.
void vtkMFCWindowZE::FillPickFromCurrentEvent() {
  vtkRenderWindowInteractor* interactor = GetInteractor();
  if (!interactor) return;
  int p[2];
  interactor->GetEventPosition(p);
  vtkRenderer* poked = interactor->FindPokedRenderer(p[0], p[1]);
  FillPick(p[0], p[1], poked, poked ? poked : renderer_.Get());
}

// A copy of the record travels with the message, so the next move may overwrite pick_ before the
// receiver reads it.
void vtkMFCWindowZE::PostPick(HWND target, UINT message, LPARAM lParam) {
  PostRecordCopy(target, message, pick_, lParam);
}

// The first match wins: a lens, then the magnifier, each ends the handling. Otherwise the hover
// pick is posted, except in the pan, spin and zoom modes or under the capture tool. The mode alone
// counts, whether or not a button is down.
void vtkMFCWindowZE::OnMouseMove() {
  FillPickAtPointer();
  if (IsLensMode(lensMode_)) {
    PostPick(PageHandle(), UM_LENS_APPLY, 0);
    return;
  }
  const int tool = CurrentTool.load();
  if (tool == kToolMagnifier) {
    // The range test relies on the view ids from axial to 3D being numbered consecutively.
    const bool magnifiable = (viewId_ >= IDC_VIEW_AXIAL && viewId_ <= IDC_VIEW_3D) ||
                             viewId_ == IDC_VIEW_PAN_SLICE || viewId_ == IDC_VIEW_PANORAMA;
    if (magnifiable) {
      plat::WindowBase* app = plat::WindowBase::GetAppMainWindow();
      PostPick(app ? app->GetSafeHwnd() : 0, UM_MAGNIFIER_MOVE, 0);
    }
    return;
  }
  const bool cameraMode =
      mode_ == VIEW_MODE_PAN || mode_ == VIEW_MODE_SPIN || mode_ == VIEW_MODE_ZOOM;
  if (!cameraMode && tool != kToolCaptureView) PostPick(PageHandle(), UM_VIEW_PICK_HOVER, 0);
  if (mode_ == VIEW_MODE_ZOOM && IsSliceView(viewId_)) {
    // The message carries an integer, so the fraction is dropped: a scale of 123.7 arrives as 123.
    const auto scale = static_cast<LPARAM>(GetActiveCamera()->GetParallelScale());
    plat::PostMessage(PageHandle(), UM_VIEW_ZOOM_SYNC, static_cast<WPARAM>(viewId_), scale);
  }
}

// With no tool in use the answer is false. With one in use it is true if a claim is held, or if
// the tool table does not let the panorama seek under that tool. It is asked before the widgets
// see the press, and OnLeftButtonDown uses it for the panorama.
bool vtkMFCWindowZE::ToolTakesPress(int tool) const {
  // A click on the panorama seeks its cross-section unless the tool in use takes it, as the
  // router gives it every press there; a claim (a measurement being drawn, a view tool) always
  // does.
  vtkRenderWindowInteractor* interactor = GetInteractor();
  return pressrouter::ToolInUse(interactor) &&
         (pressrouter::Claimed(interactor) || !tooltable::PanoramaSeeksUnder(tool));
}

// Works in a fixed order: a capture ends the handling, then the panorama may seek, then the active
// tool gets its pick, and last comes the occlusion pick. Both arguments describe the state around
// the forwarding in event() and cannot be worked out again here, since the tool may have ended by
// now.
void vtkMFCWindowZE::OnLeftButtonDown(bool toolTookPress, bool widgetTookPress) {
  if (CurrentTool.load() == kToolCaptureView) {
    SaveSnapshot();
    // One picture a choice: the capture ends through the table, as every tool ends.
    tooltable::EndTool(tooltable::kWindowCaptureCommand);
    return;
  }
  vtkRenderWindowInteractor* interactor = GetInteractor();
  if (!interactor) return;
  int p[2];
  interactor->GetEventPosition(p);
  vtkRenderer* poked = interactor->FindPokedRenderer(p[0], p[1]);

  int tool = CurrentTool.load();
  // A press that a handle or a section took is theirs, not a click on the panorama.
  if (viewId_ == IDC_VIEW_PANORAMA && !widgetTookPress && !toolTookPress) {
    // The world point travels as values: an address inside the coordinate object would be
    // overwritten by the next conversion before the page reads it.
    vtkCoordinate* coordinate = WorldCoordinate();
    coordinate->SetCoordinateSystemToDisplay();
    coordinate->SetValue(p[0], p[1], 0);
    const double* world = coordinate->GetComputedWorldValue(poked ? poked : renderer_.Get());
    // The bits of the two doubles travel unchanged in the 64-bit parameters, and the receiver has
    // to cast them back the same way. A plain conversion to integer would turn 12.75 into 12.
    plat::PostMessage(PageHandle(), UM_CROSS_SECTION_SEEK, std::bit_cast<WPARAM>(world[0]),
                      std::bit_cast<LPARAM>(world[1]));
  }
  if (tool != 0) {
    FillPickFromCurrentEvent();
    plat::WindowBase* app = plat::WindowBase::GetAppMainWindow();
    const HWND appHandle = app ? app->GetSafeHwnd() : 0;
    if (CurrentTool.load() == kToolNervePoint) PostPick(PageHandle(), UM_NERVE_POINT_ADD, 0);
    if (CurrentTool.load() == kToolImplantPlace) {
      PostPick(PageHandle(), UM_IMPLANT_PLACE_AT, 0);
      // One press places one implant, so the notice that the tool is finished follows directly.
      plat::PostMessage(MainHandle(), UM_TOOL_FINISHED, 0, 0);
    }
    // Outside the axial, sagittal and coronal views a press with this tool posts nothing and
    // leaves the tool on.
    if (CurrentTool.load() == kToolObliquePoint && IsSliceView(viewId_)) {
      PostPick(PageHandle(), UM_OBLIQUE_SLICE_POINT, 0);
      plat::PostMessage(MainHandle(), UM_TOOL_FINISHED, 0, 0);
    }
    // Sent: the measurement exists before the next press, however soon it comes.
    if (tooltable::IsMeasureTool(CurrentTool.load()))
      SendRecordCopy(MainHandle(), UM_MEASURE_CLICK, pick_, 1);
    // Returns early, so a magnifier press never reaches the occlusion pick.
    if (CurrentTool.load() == kToolMagnifier) {
      PostPick(appHandle, UM_MAGNIFIER_SHOW, 0);
      return;
    }
    if (CurrentTool.load() == kToolAirwaySeed) PostPick(appHandle, UM_AIRWAY_SEED, 0);
  }
  // Read again, because the sent measurement click is handled before the send returns and can have
  // ended the tool.
  tool = CurrentTool.load();
  if (tool != kToolMagnifier) OcclusionPick(p[0], p[1], poked);
}

// Acts just in the 3D view, with render type 2, a pick index of 0 or 1 and a surface present;
// otherwise the press is ignored. A hit stores its world point under that index, and a miss leaves
// the earlier point as it was.
void vtkMFCWindowZE::OcclusionPick(int x, int y, vtkRenderer* poked) {
  if (viewId_ != IDC_VIEW_3D) return;
  auto* main = dynamic_cast<IViewMainWindow*>(GetMainWindow());
  if (!main || main->GetCurrent3DRenderType() != 2) return;
  const int index = main->GetOcclusionPickIndex();
  if (index != 0 && index != 1) return;
  vtkProp* surface = main->GetOcclusionSurfaceActor();
  if (!surface || !poked) return;
  vtkNew<vtkPropPicker> picker;
  picker->AddPickList(surface);
  picker->PickFromListOff();
  if (picker->Pick(x, y, 0, poked)) {
    double position[3];
    picker->GetPickPosition(position);
    main->SetOcclusionPickedPoint(index, {position[0], position[1], position[2]});
  }
}

// Ends the active tool and, with a lens on, asks the page to switch it off. lensMode_ is not
// changed here; that happens in SetLensMode.
void vtkMFCWindowZE::OnRightButtonDown() {
  plat::WindowBase* app = plat::WindowBase::GetAppMainWindow();
  viewinput::EndToolAtRightClick(MainHandle(), app ? app->GetSafeHwnd() : 0);
  if (IsLensMode(lensMode_))
    plat::PostMessage(PageHandle(), UM_LENS_OFF, static_cast<WPARAM>(lensMode_), 0);
}

// Change lensMode_ through this method, so that the claim on the view's presses is held exactly
// while the mode is 1 to 6 and let go otherwise.
void vtkMFCWindowZE::SetLensMode(int mode) {
  lensMode_ = mode;
  // The lens is a view tool: it takes the view's presses while it is on.
  pressrouter::HoldClaim(lensClaim_, IsLensMode(mode), this, GetInteractor());
}

// Steps to the next lens mode and wraps round, 3 to 4 and 6 to 1, then tells the pane the new
// mode. With the lens off the button does nothing here.
void vtkMFCWindowZE::OnMiddleButtonDown() {
  if (!IsLensMode(lensMode_)) return;
  SetLensMode(lensMode_ == 6 ? 1 : lensMode_ + 1);
  ChildWnd* pane = GetPane();
  plat::PostMessage(pane ? pane->GetSafeHwnd() : 0, UM_LENS_MODE_CYCLE,
                    static_cast<WPARAM>(lensMode_), 0);
}

// A lens takes the wheel for its size, whatever the data kind. Otherwise the wheel steps CT data,
// provided the pane's scroll bar is not at its end and the page has a volume.
void vtkMFCWindowZE::OnMouseWheel(int delta, unsigned flags) {
  if (IsLensMode(lensMode_)) {
    FillPickAtPointer();
    PostPick(PageHandle(), UM_LENS_RESIZE, static_cast<LPARAM>(delta));
    return;
  }
  if (StudyInfo.DataKind != kDataKindCT) return;
  const bool slice = IsSliceView(viewId_);
  const bool panBase = viewId_ == IDC_VIEW_PAN_SLICE;
  // The panorama steps by its scroll bar only; the 3D view rolls, other views ignore the step.
  if (delta == 0 || viewId_ == IDC_VIEW_PANORAMA) return;
  if (ChildWnd* pane = GetPane(); pane && (slice || panBase)) {
    // A negative delta moves towards the scroll bar's maximum and a positive one towards its
    // minimum, so each is stopped at its own end.
    if (delta < 0 && pane->IsScrollBarAtMax()) return;
    if (delta > 0 && pane->IsScrollBarAtMin()) return;
  }
  auto* page = dynamic_cast<IViewPage*>(GetPage());
  double bounds[6];
  if (!page || !page->GetVolumeBounds(bounds)) return;
  StepSlice(delta, flags, 0);
  if (slice) {
    // A wheel step did not come from the scroll bar, so the bars have to be brought to the new
    // position.
    page->UpdateSliceScrollBars();
    plat::PostMessage(PageHandle(), UM_3D_CLIP_UPDATE, static_cast<WPARAM>(viewId_), 2);
  } else if (panBase) {
    page->UpdatePanScrollBar();
  }
}

// ---- slice stepping ----

int vtkMFCWindowZE::StepSlice(int amount, unsigned flags, int how) {
  // The value of how names the source: 0 is a wheel step, 1 a scroll bar being dragged, 2 its
  // settled position. amount is the wheel delta for 0 and the scroll position for 1 and 2.
  amount = StepAmount16(amount);
  auto* page = dynamic_cast<IViewPage*>(GetPage());
  if (IsSliceView(viewId_)) {
    if (page) StepSliceView(amount, flags, how, *page);
  } else if (viewId_ == IDC_VIEW_PAN_SLICE) {
    if (page) StepPanBaseView(amount, how, *page);
  } else if (viewId_ == IDC_VIEW_PANORAMA) {
    ChildWnd* pane = GetPane();
    // The panorama takes its position from the scroll bar and not from amount. Dragging to 12
    // posts 12 alone; settling there posts 12 and then -1, which marks the end of the movement.
    const int position = pane ? pane->GetScrollBarPos() : 0;
    plat::PostMessage(PageHandle(), UM_CROSS_SECTION_STEP, static_cast<WPARAM>(position), 0);
    if (how != 1)
      plat::PostMessage(PageHandle(), UM_CROSS_SECTION_STEP, static_cast<WPARAM>(-1), 0);
  } else if (viewId_ == IDC_VIEW_3D) {
    GetActiveCamera()->Roll(RollDegreesPerNotch(amount));
    RequestRender();
  }
  return 1;
}

void vtkMFCWindowZE::StepSliceView(int amount, unsigned flags, int how, IViewPage& page) {
  const int slice = SliceViewIndex(viewId_);
  SliceStepRequest request;
  if (!page.GetVolumeBounds(request.bounds) || !page.HasThickSlabModel()) return;
  // A thick slab blocks the wheel but not the scroll bar, for which how is 1 or 2.
  if (how == 0 && page.GetSlabHalfThickness(slice) > 0) return;
  request.crossPoint = page.GetCrossPoint();
  request.normal = page.GetSliceNormal(slice);
  request.amount = amount;
  request.how = static_cast<StepHow>(how);
  request.stepMm = StudyInfo.Settings.SLICE_STEP_VALUE;
  if (ChildWnd* pane = GetPane()) pane->GetScrollBarRange(request.scrollMin, request.scrollMax);
  // An empty result means there is no step to make; nothing has been changed up to this point, so
  // returning is enough.
  const std::optional<Point3> next = ComputeSliceStep(request);
  if (!next) return;

  if (vtkRenderWindowInteractor* interactor = GetInteractor()) {
    // The last two arguments are Ctrl and Shift, in that order: flags of 0x0008 give 1 and 0.
    // Steps from the scroll bar pass flags 0 and so report neither key.
    interactor->SetEventInformation(0, 0, (flags & 0x0008) ? 1 : 0, (flags & 0x0004) ? 1 : 0);
    interactor->InvokeEvent(vtkCommand::MouseWheelForwardEvent, nullptr);
  }
  // The new point is stored before any refresh is requested, since the refreshes read it from the
  // page when they run.
  page.SetCrossPoint(*next);
  page.Move3DCursor(*next);
  const HWND pageHandle = PageHandle();
  // Steps faster than frames share one refresh per view, made at the newest CrossPoint.
  for (int id : {IDC_VIEW_AXIAL, IDC_VIEW_SAGITTAL, IDC_VIEW_CORONAL}) page.RequestSliceRefresh(id);
  // During a drag the slice planes in 3D follow just if EXACT_MOVE_MPR is on; a wheel step or a
  // settled scroll bar updates them in any case.
  if (StudyInfo.Settings.EXACT_MOVE_MPR != 0 || how != 1)
    plat::PostMessage(pageHandle, UM_3D_SLICE_PLANES, 0, 0);
  page.UpdateSlabLines();
  plat::PostMessage(pageHandle, UM_3D_CLIP_UPDATE, static_cast<WPARAM>(viewId_), 2);

  // While dragging, nerves and implant sections are left out unless EXACT_MOVE_ASC is on. The
  // settled step, with how 2, passes this line and brings them up to date.
  if (StudyInfo.Settings.EXACT_MOVE_ASC == 0 && how == 1) return;
  // This notice goes to the slice's own thread, while the one for the nerve handles goes to the
  // main window.
  plat::PostThreadMessage(page.GetSliceThreadId(slice), UM_NERVES_CHANGED, 0, 0);
  plat::PostMessage(MainHandle(), UM_NERVE_HANDLES_CHANGED, static_cast<WPARAM>(viewId_), 0);
  page.RedrawImplantSections(viewId_);
}

// Moves the pan handle in y, then places the reslice origin to match, and renders the pan slice
// and the panorama, so the two show the same height.
void vtkMFCWindowZE::StepPanBaseView(int amount, int how, IViewPage& page) {
  if (!page.HasPanBaseObjects()) return;
  const StepHow stepHow = static_cast<StepHow>(how);
  const double stepMm = StudyInfo.Settings.SLICE_STEP_VALUE;
  int scrollMin = 0;
  int scrollMax = 0;
  if (ChildWnd* pane = GetPane()) pane->GetScrollBarRange(scrollMin, scrollMax);
  Point3 centre = page.GetPanHandleCentre();
  double y0 = 0;
  double y1 = 0;
  page.GetVolumePropYBounds(y0, y1);
  centre[1] = PanHandleCentreY(centre[1], amount, stepHow, stepMm, scrollMin, y0, y1);
  page.SetPanHandlePosition(centre);
  // Read back after the move, so the reslice origin follows the place the handle really took and
  // not the one requested.
  const double handleY = page.GetPanHandleCentre()[1];
  page.SetPanResliceOrigin(
      PanResliceOrigin(page.GetPanResliceOrigin(), page.GetPanCurveDrawingOrigin(),
                       page.GetPanCurveDirection(), amount, stepHow, stepMm, handleY));
  page.UpdateViewMeasurements(IDC_VIEW_PAN_SLICE);
  page.RenderView(IDC_VIEW_PAN_SLICE);
  page.RenderView(IDC_VIEW_PANORAMA);
  // As for the slices: a drag stops here unless EXACT_MOVE_PAN is on, and the settled step sends
  // the notices for implants and nerves.
  if (StudyInfo.Settings.EXACT_MOVE_PAN == 0 && how == 1) return;
  const HWND main = MainHandle();
  plat::PostMessage(main, UM_IMPLANTS_CHANGED, 0, 0);
  plat::PostMessage(main, UM_NERVES_CHANGED, IDC_VIEW_PAN_SLICE, 0);
  plat::PostMessage(main, UM_NERVE_HANDLES_CHANGED, IDC_VIEW_PAN_SLICE, 0);
}

// ---- relays and pane commands ----

void vtkMFCWindowZE::InstallMessageHandlers() {
  MapMessage(UM_VIEW_SETUP, [this](WPARAM, LPARAM) -> LRESULT {
    SetupView();
    return 0;
  });
  // A nonzero first parameter means the bar is still being dragged, giving how 1; zero gives how
  // 2. Views without slice stepping ignore the message but still answer 1.
  MapMessage(UM_PANE_SCROLL, [this](WPARAM tracking, LPARAM position) -> LRESULT {
    if (IsSliceView(viewId_) || viewId_ == IDC_VIEW_PAN_SLICE || viewId_ == IDC_VIEW_PANORAMA)
      StepSlice(static_cast<int>(position), 0, tracking ? 1 : 2);
    return 1;
  });
  MapMessage(UM_VIEW_EXPORT, [this](WPARAM, LPARAM) -> LRESULT {
    return plat::SendMessage(MainHandle(), UM_VIEW_EXPORT, static_cast<WPARAM>(viewId_), 0);
  });
  // Shares the export message with the handler above; the last parameter tells them apart, 0 for
  // export and 1 for share. Both are sent and not posted, so the main window's result goes back to
  // the caller.
  MapMessage(UM_VIEW_SHARE, [this](WPARAM, LPARAM) -> LRESULT {
    return plat::SendMessage(MainHandle(), UM_VIEW_EXPORT, static_cast<WPARAM>(viewId_), 1);
  });
  MapMessage(UM_PSEUDO_COLOR, [this](WPARAM, LPARAM) -> LRESULT {
    plat::PostMessage(PageHandle(), UM_PSEUDO_COLOR, 0, 0);
    return 1;
  });
  // The mode and its claim on presses are set here before the page is told, so the next press
  // already finds the lens in force.
  MapMessage(UM_LENS_MODE, [this](WPARAM w, LPARAM l) -> LRESULT {
    SetLensMode(static_cast<int>(w));
    plat::PostMessage(PageHandle(), UM_LENS_MODE, w, l);
    return 1;
  });
  MapMessage(UM_LENS_HOVER, [this](WPARAM w, LPARAM l) -> LRESULT {
    plat::PostMessage(PageHandle(), UM_LENS_HOVER, w, l);
    return 1;
  });
  MapMessage(UM_IMAGE_FILTER, [this](WPARAM, LPARAM l) -> LRESULT {
    // The low word is the filter mode and the high word a signed amount: 0xFFFB0002 means mode 2
    // with amount -5.
    filterMode_ = LOWORD(static_cast<std::uint64_t>(l));
    filterAmount_ = static_cast<short>(HIWORD(static_cast<std::uint64_t>(l)));
    // The high word tells the page whether a filter was already active, the low word which view it
    // is. For a view id of 5 the first message carries 0x00000005 and later ones 0x00010005,
    // because filterActive_ is set after the post.
    const WPARAM w = (static_cast<WPARAM>(filterActive_ ? 1 : 0) << 16) |
                     (static_cast<WPARAM>(viewId_) & 0xFFFF);
    plat::PostMessage(PageHandle(), UM_IMAGE_FILTER, w, l);
    filterActive_ = true;
    return 0;
  });
  MapMessage(UM_IMAGE_FILTER_OFF, [this](WPARAM, LPARAM) -> LRESULT {
    filterMode_ = 0;
    filterAmount_ = 0;
    plat::PostMessage(PageHandle(), UM_IMAGE_FILTER_OFF, static_cast<WPARAM>(viewId_), 0);
    // Cleared so that the next filter message counts as a first one again.
    filterActive_ = false;
    return 0;
  });
  MapMessage(UM_SLAB_THICKNESS, [this](WPARAM, LPARAM) -> LRESULT {
    ToggleThicknessDialog();
    return 0;
  });
  MapMessage(UM_SLAB_THICKNESS_CLOSE, [this](WPARAM, LPARAM) -> LRESULT {
    CloseThicknessDialog();
    return 1;
  });
  // Maximizing a slice view hides its slice markers and checks its menu entry; restoring, with
  // parameter 0, does the reverse. Other views ignore the message.
  MapMessage(UM_PANE_MAXIMIZE, [this](WPARAM maximised, LPARAM) -> LRESULT {
    if (!IsSliceView(viewId_)) return 0;
    auto* page = dynamic_cast<IViewPage*>(GetPage());
    if (!page) return 0;
    const int slice = SliceViewIndex(viewId_);
    page->ShowSliceMarkers(slice, maximised == 0);
    if (auto* main = dynamic_cast<IViewMainWindow*>(GetMainWindow()))
      main->SetSliceMenuCheck(slice, maximised != 0);
    return 0;
  });
}

// Opens the dialog, or closes it if it is open, so one message serves both ways. Without a
// registered factory nothing happens.
void vtkMFCWindowZE::ToggleThicknessDialog() {
  if (thicknessDialog_) {
    CloseThicknessDialog();
    return;
  }
  PaneToolFactory* factory = GetPaneToolFactory();
  if (!factory) return;
  PaneToolRequest request;
  request.target = GetSafeHwnd();
  request.owner = this;
  thicknessDialog_ = factory->CreateToolWindow(IDD_THICKNESS_DIALOG, request);
  // A tool window without a widget is dropped at once, so a non-null thicknessDialog_ means a
  // dialog that can be shown; the move handler in event() relies on this too.
  if (!thicknessDialog_ || !thicknessDialog_->GetWidget()) {
    thicknessDialog_.reset();
    return;
  }
  const QPoint topLeft = mapToGlobal(QPoint(0, 0));
  const QPoint topRight = mapToGlobal(QPoint(width(), 0));
  QWidget* dialog = thicknessDialog_->GetWidget();
  // The factor applies to the global x of the view's right edge, not to the view's width: an edge
  // at 1000 puts the dialog at 980, one at 3000 at 2940.
  dialog->move(static_cast<int>(0.98 * topRight.x()), topLeft.y() + 40);
  dialog->show();
}

// Does nothing harmful when no dialog is open, so the destructor and the close message call it
// without a test.
void vtkMFCWindowZE::CloseThicknessDialog() { thicknessDialog_.reset(); }
