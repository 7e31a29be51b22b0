/*
 * Turns mouse events into drags of the cross. WidgetState decides what an event means: in Start a
 * press may begin a drag and a move only hovers, in Active a move is a drag step and a release
 * ends it. The representation does the picking and the geometry, and its PickMode chooses between
 * moving and turning. What SelectAction takes at the press, the event focus and the tool
 * suspension, EndSelectAction gives back at the release.
 */
#include "widgets/vtkZeCrossWidget.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkWidgetCallbackMapper.h>
#include <vtkWidgetEvent.h>

#include "widgets/PressRouter.h"
#include "widgets/vtkZeCrossEvents.h"
#include "widgets/vtkZeCrossRepresentation.h"
#include "widgets/vtkZeCursorShapes.h"
#include "widgets/DragToolSuspension.h"

vtkStandardNewMacro(vtkZeCrossWidget);

vtkZeCrossWidget::vtkZeCrossWidget() {
  pressrouter::RoutePresses(this, this->EventCallbackCommand);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonPressEvent, vtkWidgetEvent::Select,
                                          this, vtkZeCrossWidget::SelectAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonReleaseEvent,
                                          vtkWidgetEvent::EndSelect, this,
                                          vtkZeCrossWidget::EndSelectAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::MouseMoveEvent, vtkWidgetEvent::Move, this,
                                          vtkZeCrossWidget::MoveAction);
}

void vtkZeCrossWidget::SetRepresentation(vtkZeCrossRepresentation* rep) {
  this->SetWidgetRepresentation(rep);
}

void vtkZeCrossWidget::CreateDefaultRepresentation() {
  if (!this->WidgetRep) {
    vtkZeCrossRepresentation* rep = vtkZeCrossRepresentation::New();
    this->SetWidgetRepresentation(rep);
    // The widget holds its own reference after the call above, so the one from New is dropped
    // here.
    rep->Delete();
  }
}

vtkZeCrossRepresentation* vtkZeCrossWidget::CrossRepresentation() {
  // The cast is unchecked: it holds because both places here that set the representation pass a
  // vtkZeCrossRepresentation.
  return static_cast<vtkZeCrossRepresentation*>(this->WidgetRep);
}

// Callers pass the representation's PickMode as the state, so the case numbers must stay in step
// with PickModes: 1 for the inner ring, 3 for the outer rings.
void vtkZeCrossWidget::SetCursor(int state) {
  if (!this->ManagesCursor) return;
  switch (state) {
    case 0: this->RequestCursorShape(VTK_CURSOR_DEFAULT); break;
    case 1: this->RequestCursorShape(vtkZeCursorShapes::CrossMove); break;
    case 2: this->RequestCursorShape(vtkZeCursorShapes::CrossSlide); break;
    case 3: this->RequestCursorShape(vtkZeCursorShapes::CrossTurn); break;
    default: this->RequestCursorShape(VTK_CURSOR_HAND); break;
  }
}

void vtkZeCrossWidget::SelectAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeCrossWidget*>(widget);
  if (self->WidgetState == Active) {
    // A second press while dragging (its release was lost): the drag goes on.
    self->EventCallbackCommand->SetAbortFlag(1);
    return;
  }
  vtkZeCrossRepresentation* rep = self->CrossRepresentation();
  const int x = self->Interactor->GetEventPosition()[0];
  const int y = self->Interactor->GetEventPosition()[1];
  // Not on the cross: the press goes on to the other observers.
  if (rep->ComputeInteractionState(x, y) == vtkHandleRepresentation::Outside) return;
  // Reached only on a hit and outside a drag, so each suspension is matched by the Resume of one
  // release.
  self->ToolSuspension.Suspend(/*keepImplantTool=*/true);
  if (!self->Parent) self->GrabFocus(self->EventCallbackCommand);

  double eventPos[2] = {static_cast<double>(x), static_cast<double>(y)};
  // Must come before the state changes below: the representation records its grab offset only
  // while the state is still Nearby. Without that offset the crossing would jump to the pointer on
  // the first move.
  rep->StartWidgetInteraction(eventPos);
  self->WidgetState = Active;
  // Scaling stands for turning here; MoveAction tests it to decide whether a step also reports
  // CrossRotatedEvent.
  rep->SetInteractionState(rep->PickMode == vtkZeCrossRepresentation::PickOuterRings
                               ? vtkHandleRepresentation::Scaling
                               : vtkHandleRepresentation::Selecting);

  self->ContinueInteraction(rep);
}

// The press and every move step end alike: the cursor of the pick, the highlight, and a
// (repeated) start of the interaction.
void vtkZeCrossWidget::ContinueInteraction(vtkZeCrossRepresentation* rep) {
  this->SetCursor(rep->PickMode);
  rep->Highlight(1);
  this->EventCallbackCommand->SetAbortFlag(1);
  this->StartInteraction();
  // Observers get this event once for the press and once for every step: a press and three moves
  // report four starts but a single EndInteractionEvent.
  this->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
  this->Render();
}

void vtkZeCrossWidget::MoveAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeCrossWidget*>(widget);
  vtkZeCrossRepresentation* rep = self->CrossRepresentation();
  const int x = self->Interactor->GetEventPosition()[0];
  const int y = self->Interactor->GetEventPosition()[1];

  if (self->WidgetState == Start) {
    // Kept because the pick overwrites the state. An active representation is hidden on a miss and
    // shown on a hit, so a frame is needed only when the state changes.
    const int before = rep->GetInteractionState();
    rep->ComputeInteractionState(x, y);
    // The hover cursor tells what a press would do: nothing of the cross's while the router
    // gives presses to a tool in use.
    self->SetCursor(pressrouter::MayTakePress(self) ? rep->PickMode : 0);
    if (rep->GetActiveRepresentation() && before != rep->GetInteractionState()) {
      self->Render();
    }
    return;
  }

  double eventPos[2] = {static_cast<double>(x), static_cast<double>(y)};
  // The cross is updated before InteractionEvent is reported, so observers that read the handle's
  // centre get the position of this step.
  rep->WidgetInteraction(eventPos);
  self->EventCallbackCommand->SetAbortFlag(1);
  self->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
  if (rep->GetInteractionState() == vtkHandleRepresentation::Scaling) {
    self->InvokeEvent(vtkZeCrossEvents::CrossRotatedEvent, nullptr);
  }
  self->ContinueInteraction(rep);
}

void vtkZeCrossWidget::EndSelectAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeCrossWidget*>(widget);
  // A release without a drag, such as one after a press that missed the cross, has no focus or
  // suspension to give back.
  if (self->WidgetState != Active) return;
  self->WidgetState = Start;
  self->WidgetRep->Highlight(0);
  if (!self->Parent) self->ReleaseFocus();
  self->EventCallbackCommand->SetAbortFlag(1);
  self->EndInteraction();
  self->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
  self->Render();
  // Comes last, so observers of EndInteractionEvent still run with the tool suspended.
  self->ToolSuspension.Resume();
}

void vtkZeCrossWidget::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "WidgetState: " << this->WidgetState << "\n";
}
