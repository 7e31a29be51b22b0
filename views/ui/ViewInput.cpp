/*
 * Translates Qt mouse and key events into the state and events of a VTK interactor, and gathers
 * small helpers for the overlay actors, collections and cursors of a view. The forwarding
 * functions first store position, modifiers and key on the interactor and then fire the event,
 * because VTK observers read these from the interactor. The functions keep no state of their own
 * apart from the snapshot opener, which is shared by the whole process.
 */
#include "views/ui/ViewInput.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <vtkAbstractWidget.h>
#include <vtkActor.h>
#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkCoordinate.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include "basics/AppGlobals.h"
#include "platform/core/MessageBus.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/TextCodec.h"
#include "views/ViewMouseMode.h"
#include "views/ViewPickInfo.h"
#include "views/ViewSnapshot.h"
#include "widgets/ToolTable.h"

namespace viewinput {

void SetMouseEventInformation(vtkRenderWindowInteractor* interactor, QWidget* widget,
                              const QMouseEvent& e, int repeat) {
  if (!interactor) return;
  const double ratio = widget ? widget->devicePixelRatioF() : 1.0;
  // Qt reports logical pixels and the interactor works in device pixels; adding 0.5 rounds to the
  // nearest. At ratio 1.5, x = 101 gives 151.5 + 0.5, so 152.
  const int x = static_cast<int>(e.x() * ratio + 0.5);
  const int y = static_cast<int>(e.y() * ratio + 0.5);
  const Qt::KeyboardModifiers mods = e.modifiers();
  interactor->SetEventInformationFlipY(x, y, (mods & Qt::ControlModifier) ? 1 : 0,
                                       (mods & Qt::ShiftModifier) ? 1 : 0, 0, repeat);
  // The call above takes Ctrl and Shift but has no argument for Alt, so Alt is stored separately.
  interactor->SetAltKey((mods & Qt::AltModifier) ? 1 : 0);
}

void EndToolAtRightClick(HWND mainWindow, HWND appWindow) {
  const int tool = CurrentTool.load();
  // Negative: a view mode holds the tool, and the click is the mode's.
  const tooltable::Tool* armed = tool > 0 ? tooltable::ToolArming(tool) : nullptr;
  // A tool that is no point tool, or whose endedBy mask lacks the right click, stays armed.
  if (!armed || armed->kind != tooltable::ToolKind::PointTool ||
      !(armed->endedBy & tooltable::kRightClick))
    return;
  if (tool == kToolNervePoint)
    plat::PostMessage(mainWindow, UM_NERVE_DRAW_END, 0, 0);
  else if (tool == kToolMagnifier)
    plat::PostMessage(appWindow, UM_MAGNIFIER_END, 0, 0);
  else
    plat::PostMessage(mainWindow, UM_TOOL_FINISHED, static_cast<WPARAM>(armed->command), 0);
}

void ForwardMouse(vtkRenderWindowInteractor* interactor, QWidget* widget, const QMouseEvent& e,
                  unsigned long vtkEvent, int repeat) {
  if (!interactor) return;
  // Must come before InvokeEvent, or the observers would act on the previous position and keys.
  SetMouseEventInformation(interactor, widget, e, repeat);
  interactor->InvokeEvent(vtkEvent, nullptr);
}

char KeyCharacter(const QKeyEvent& e) {
  const QString text = e.text();
  if (text.isEmpty()) return 0;
  const char16_t c = text.at(0).unicode();
  // The key code is a single char, so characters beyond ASCII count as none: "a" (0x61) passes,
  // "é" (0xE9) gives 0.
  return c < 0x80 ? static_cast<char>(c) : 0;
}

void ForwardKey(vtkRenderWindowInteractor* interactor, const QKeyEvent& e, unsigned long vtkEvent) {
  if (!interactor) return;
  const char code = KeyCharacter(e);
  const char keySym[2] = {code, 0};
  const Qt::KeyboardModifiers mods = e.modifiers();
  int x = 0;
  int y = 0;
  // A key event brings no position, and SetEventInformation overwrites the stored one, so the
  // current position is read and handed back unchanged.
  interactor->GetEventPosition(x, y);
  // A key without a character, such as an arrow key, goes out with code 0 and a null key symbol.
  // VTK copies the symbol, so the local array may end with this call.
  interactor->SetEventInformation(x, y, (mods & Qt::ControlModifier) ? 1 : 0,
                                  (mods & Qt::ShiftModifier) ? 1 : 0, code,
                                  e.isAutoRepeat() ? 1 : 0, code ? keySym : nullptr);
  interactor->SetAltKey((mods & Qt::AltModifier) ? 1 : 0);
  interactor->InvokeEvent(vtkEvent, nullptr);
}

void AddLineActors(vtkCollection* lineActors, vtkRenderer* renderer) {
  for (int i = 0; i < 10; ++i) {
    vtkNew<vtkActor> actor;
    vtkNew<vtkPolyDataMapper> mapper;
    actor->SetMapper(mapper);
    actor->GetProperty()->SetAmbient(1.0);
    actor->GetProperty()->SetDiffuse(0.6);
    actor->GetProperty()->SetSpecular(0.4);
    // The collection and the renderer each take a reference, which keeps the actor alive after the
    // local vtkNew lets go.
    lineActors->AddItem(actor);
    renderer->AddActor(actor);
  }
}

void AddSideLabels(vtkRenderer* renderer, vtkTextActor* right, vtkTextActor* left) {
  for (vtkTextActor* side : {right, left}) {
    side->GetTextProperty()->SetFontSize(19);
    side->GetTextProperty()->SetFontFamilyAsString("Times");
    // As fractions of the viewport, the positions hold when the view is resized, without being set
    // again.
    side->GetPositionCoordinate()->SetCoordinateSystemToNormalizedViewport();
    renderer->AddActor2D(side);
  }
  right->SetPosition(0.95, 0.5);
  right->GetTextProperty()->SetJustificationToRight();
  left->SetPosition(0.05, 0.5);
  left->GetTextProperty()->SetJustificationToLeft();
}

void HideActors(vtkCollection* actors) {
  actors->InitTraversal();
  while (vtkObject* item = actors->GetNextItemAsObject())
    if (auto* prop = vtkProp::SafeDownCast(item)) prop->VisibilityOff();
}

// The widgets are disabled in a first pass because removing an item may drop its last reference;
// items that are no widgets are simply released.
void ClearCollection(vtkCollection* collection) {
  collection->InitTraversal();
  while (vtkObject* item = collection->GetNextItemAsObject())
    if (auto* widget = vtkAbstractWidget::SafeDownCast(item)) widget->SetEnabled(0);
  collection->RemoveAllItems();
}

std::string TextForActor(const std::wstring& text) { return plat::WideToUtf8(text); }

void SetActorText(vtkTextActor* actor, const std::wstring& text) {
  if (!actor) return;
  if (text.empty()) {
    // Returns before SetInput, so a hidden actor keeps its former text until a non-empty one
    // arrives.
    actor->VisibilityOff();
    return;
  }
  actor->SetInput(TextForActor(text).c_str());
  actor->VisibilityOn();
}

int CursorResource(int mode, int tool) {
  // Capturing wins over the view mode, so its cursor shows even while zoom, pan or spin is set.
  if (tool == kToolCaptureView) return 217;
  switch (mode) {
    case VIEW_MODE_ZOOM: return 111;
    case VIEW_MODE_PAN: return 112;
    case VIEW_MODE_SPIN: return 113;
    default: return 0;
  }
}

QCursor CursorFor(int resource) {
  switch (resource) {
    case 111: return QCursor(Qt::SizeVerCursor);
    case 112: return QCursor(Qt::SizeAllCursor);
    case 113: return QCursor(Qt::CrossCursor);
    case 217: return QCursor(Qt::PointingHandCursor);
    default: return QCursor(Qt::ArrowCursor);
  }
}

namespace {
// A local static is built on first use, so the opener is there however early it is asked for. The
// setter and the getter share this one object.
std::function<void(const std::wstring&)>& OpenerSlot() {
  static std::function<void(const std::wstring&)> opener = OpenWithDesktop;
  return opener;
}
}  // namespace

void SetSnapshotOpener(std::function<void(const std::wstring&)> opener) {
  OpenerSlot() = std::move(opener);
}
const std::function<void(const std::wstring&)>& SnapshotOpener() { return OpenerSlot(); }

}  // namespace viewinput
