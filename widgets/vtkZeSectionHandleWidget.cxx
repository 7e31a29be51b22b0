/*
 * Turns mouse events into drags of a polygonal handle through a two-state machine, Start and
 * Active. A press that hits the handle goes through BeginDrag, moves are then passed to the
 * representation and announced as InteractionEvent, and a release returns to Start in EndAction.
 * The current tool is suspended from BeginDrag until the end of EndAction. Presses off the handle
 * are not consumed, so other observers can still act on them.
 */
#include "widgets/vtkZeSectionHandleWidget.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkSmartPointer.h>
#include <vtkWidgetCallbackMapper.h>
#include <vtkWidgetEvent.h>

#include "widgets/DragToolSuspension.h"
#include "widgets/vtkZePolygonalHandleRepresentation3D.h"

vtkStandardNewMacro(vtkZeSectionHandleWidget);

// The three releases share EndAction, so a drag ends at the first release of any button, not
// necessarily the one that started it.
vtkZeSectionHandleWidget::vtkZeSectionHandleWidget() {
  struct Binding {
    unsigned long vtkEvent;
    unsigned long widgetEvent;
    void (*action)(vtkAbstractWidget*);
  };
  const Binding bindings[] = {
      {vtkCommand::LeftButtonPressEvent, vtkWidgetEvent::Select, SelectAction},
      {vtkCommand::LeftButtonReleaseEvent, vtkWidgetEvent::EndSelect, EndAction},
      {vtkCommand::MiddleButtonPressEvent, vtkWidgetEvent::Translate, TranslateAction},
      {vtkCommand::MiddleButtonReleaseEvent, vtkWidgetEvent::EndTranslate, EndAction},
      {vtkCommand::RightButtonPressEvent, vtkWidgetEvent::Scale, RotateAction},
      {vtkCommand::RightButtonReleaseEvent, vtkWidgetEvent::EndScale, EndAction},
      {vtkCommand::MouseMoveEvent, vtkWidgetEvent::Move, MoveAction},
  };
  for (const Binding& b : bindings) {
    this->CallbackMapper->SetCallbackMethod(b.vtkEvent, b.widgetEvent, this, b.action);
  }
}

void vtkZeSectionHandleWidget::SetRepresentation(vtkZePolygonalHandleRepresentation3D* rep) {
  this->SetWidgetRepresentation(rep);
}

void vtkZeSectionHandleWidget::CreateDefaultRepresentation() {
  if (!this->WidgetRep) {
    vtkZePolygonalHandleRepresentation3D* rep = vtkZePolygonalHandleRepresentation3D::New();
    this->SetWidgetRepresentation(rep);
    // Drops the reference from New; the widget keeps its own.
    rep->Delete();
  }
}

// The cast is unchecked, so the representation must be of this type, as SetRepresentation and
// CreateDefaultRepresentation ensure; null stays null.
vtkZePolygonalHandleRepresentation3D* vtkZeSectionHandleWidget::HandleRepresentation() {
  return static_cast<vtkZePolygonalHandleRepresentation3D*>(this->WidgetRep);
}

void vtkZeSectionHandleWidget::SetCursor(int state) {
  if (!this->ManagesCursor) return;
  this->RequestCursorShape(state == vtkZeHandleRepresentation::Outside ? VTK_CURSOR_DEFAULT
                                                                       : VTK_CURSOR_HAND);
}

bool vtkZeSectionHandleWidget::IgnorePressDuringDrag() {
  if (this->WidgetState != Active) return false;
  // A second button during a drag must neither flip CurrentTool back nor restart the drag.
  this->EventCallbackCommand->SetAbortFlag(1);
  return true;
}

// Callers must have hit the handle and called StartWidgetInteraction first. WidgetState is Active
// before StartInteractionEvent goes out, so observers already see a running drag.
void vtkZeSectionHandleWidget::BeginDrag(int representationState) {
  vtkZePolygonalHandleRepresentation3D* rep = this->HandleRepresentation();
  this->ToolSuspension.Suspend(/*keepImplantTool=*/false);
  this->WidgetState = Active;
  rep->SetInteractionState(representationState);
  this->SetCursor(rep->GetInteractionState());
  // Shift is read at the press and not again during moves, so pressing or releasing it later does
  // not change the constraint. This holds for drags of all three buttons.
  rep->SetConstrained(this->Interactor->GetShiftKey() && this->EnableAxisConstraint ? 1 : 0);
  rep->Highlight(1);
  this->EventCallbackCommand->SetAbortFlag(1);
  // StartInteraction just switches the render window to its interactive update rate; the event for
  // observers has to be invoked separately.
  this->StartInteraction();
  this->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
  this->Render();
}

void vtkZeSectionHandleWidget::SelectAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeSectionHandleWidget*>(widget);
  if (self->IgnorePressDuringDrag()) return;
  // Cleared before the hit test, so a left press beside the handle also ends rotate mode.
  self->RotateMode = false;
  vtkZePolygonalHandleRepresentation3D* rep = self->HandleRepresentation();
  const int x = self->Interactor->GetEventPosition()[0];
  const int y = self->Interactor->GetEventPosition()[1];
  if (rep->ComputeInteractionState(x, y) == vtkZeHandleRepresentation::Outside) return;
  // Focus is taken only without a parent widget; EndAction releases it under the same condition.
  if (!self->Parent) self->GrabFocus(self->EventCallbackCommand);
  double eventPos[2] = {static_cast<double>(x), static_cast<double>(y)};
  rep->StartWidgetInteraction(eventPos);
  self->BeginDrag(vtkZeHandleRepresentation::Selecting);
}

void vtkZeSectionHandleWidget::TranslateAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeSectionHandleWidget*>(widget);
  if (self->IgnorePressDuringDrag()) return;
  vtkZePolygonalHandleRepresentation3D* rep = self->HandleRepresentation();
  double eventPos[2] = {static_cast<double>(self->Interactor->GetEventPosition()[0]),
                        static_cast<double>(self->Interactor->GetEventPosition()[1])};
  // Unlike SelectAction there is no separate hit test: the interaction state is read after this
  // call to decide whether the handle was hit.
  rep->StartWidgetInteraction(eventPos);
  if (rep->GetInteractionState() == vtkZeHandleRepresentation::Outside) return;
  self->BeginDrag(vtkZeHandleRepresentation::Translating);
}

void vtkZeSectionHandleWidget::RotateAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeSectionHandleWidget*>(widget);
  if (self->IgnorePressDuringDrag()) return;
  // Set before the two early returns, so a right press turns rotate mode on even when no turning
  // drag can start.
  self->RotateMode = true;
  if (!self->AllowHandleResize) return;
  vtkZePolygonalHandleRepresentation3D* rep = self->HandleRepresentation();
  double eventPos[2] = {static_cast<double>(self->Interactor->GetEventPosition()[0]),
                        static_cast<double>(self->Interactor->GetEventPosition()[1])};
  rep->StartWidgetInteraction(eventPos);
  if (rep->GetInteractionState() == vtkZeHandleRepresentation::Outside) return;
  self->BeginDrag(vtkZeHandleRepresentation::Scaling);  // the handle turns about world z
}

void vtkZeSectionHandleWidget::MoveAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeSectionHandleWidget*>(widget);
  vtkZePolygonalHandleRepresentation3D* rep = self->HandleRepresentation();
  const int x = self->Interactor->GetEventPosition()[0];
  const int y = self->Interactor->GetEventPosition()[1];
  // A move in a drag is consumed so that observers behind this widget do not react to it as well;
  // a hover move is left for them.
  if (self->WidgetState == Active) {
    double eventPos[2] = {static_cast<double>(x), static_cast<double>(y)};
    rep->WidgetInteraction(eventPos);
    self->EventCallbackCommand->SetAbortFlag(1);
    self->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    self->Render();
    return;
  }
  // Read before ComputeInteractionState, which updates the state; the comparison below then
  // renders when the pointer enters or leaves the handle and not on every move.
  const int before = rep->GetInteractionState();
  const int now = rep->ComputeInteractionState(x, y);
  self->SetCursor(now);
  if (rep->GetActiveRepresentation() && before != now) self->Render();
}

void vtkZeSectionHandleWidget::EndAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeSectionHandleWidget*>(widget);
  vtkZePolygonalHandleRepresentation3D* rep = self->HandleRepresentation();
  // Taken at every release, so the owner's end callback sees the change of this drag.
  self->RotationAngleChange = rep->RotationAngle - self->LastRotationAngle;
  // This runs on releases without a drag too. With 30 degrees at the last release and 45 now the
  // change is 15; another release without turning gives 0.
  self->LastRotationAngle = rep->RotationAngle;
  if (self->WidgetState != Active) return;
  // The owner's end callback may open a box whose event loop lets the views make their
  // sections anew, this one released: it lives to the end of its own action.
  vtkSmartPointer<vtkZeSectionHandleWidget> alive = self;

  // Reset before the end event, so a callback that runs an event loop does not find the drag still
  // active and treat moves as part of it.
  self->WidgetState = Start;
  rep->Highlight(0);
  if (!self->Parent) self->ReleaseFocus();
  self->EventCallbackCommand->SetAbortFlag(1);
  self->EndInteraction();
  self->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
  // Leaves the widget idle even if events handled during the callback made it active again.
  self->WidgetState = Start;
  self->Render();
  // Comes last, so the tool is still suspended while the end callback and the render run; it
  // touches a member, which is why the object must still be alive here.
  self->ToolSuspension.Resume();
}

void vtkZeSectionHandleWidget::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Allow Handle Resize: " << (this->AllowHandleResize ? "On\n" : "Off\n");
  os << indent << "Enable Axis Constraint: " << (this->EnableAxisConstraint ? "On\n" : "Off\n");
  os << indent << "WidgetState: " << this->WidgetState << "\n";
}
