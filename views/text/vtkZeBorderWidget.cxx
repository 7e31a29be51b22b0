/*
 * Drives a border box from the mouse through two states, Start for hovering and Selected for
 * dragging. Hover moves keep the representation's interaction state up to date, and a press relies
 * on that stored state to decide whether a drag may begin. During a drag the positions go to the
 * representation, which does the geometry, while this code handles focus, cursor, abort flag and
 * the events that observers see. Each action first gives a subclass hook the chance to take it
 * over.
 */
#include "views/text/vtkZeBorderWidget.h"

#include "widgets/PressRouter.h"
#include "views/text/vtkZeBorderRepresentation.h"

#include "vtkCallbackCommand.h"
#include "vtkCommand.h"
#include "vtkObjectFactory.h"
#include "vtkRenderWindowInteractor.h"
#include "vtkRenderWindow.h"
#include "vtkRenderer.h"
#include "vtkWidgetCallbackMapper.h"
#include "vtkWidgetEvent.h"

vtkStandardNewMacro(vtkZeBorderWidget);

vtkZeBorderWidget::vtkZeBorderWidget() {
  pressrouter::RoutePresses(this, this->EventCallbackCommand);
  // Both buttons drag the box; no press selects a region.
  this->CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonPressEvent,
                                          vtkWidgetEvent::Translate, this,
                                          vtkZeBorderWidget::TranslateAction);
  // Either release ends the drag, whichever button began it, because both map to EndSelect and the
  // widget does not record the button.
  this->CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonReleaseEvent,
                                          vtkWidgetEvent::EndSelect, this,
                                          vtkZeBorderWidget::EndSelectAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::MiddleButtonPressEvent,
                                          vtkWidgetEvent::Translate, this,
                                          vtkZeBorderWidget::TranslateAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::MiddleButtonReleaseEvent,
                                          vtkWidgetEvent::EndSelect, this,
                                          vtkZeBorderWidget::EndSelectAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::MouseMoveEvent, vtkWidgetEvent::Move, this,
                                          vtkZeBorderWidget::MoveAction);
}

vtkZeBorderWidget::~vtkZeBorderWidget() = default;

// Null when no representation is set or when it is of another type, which is why the actions test
// the result before use.
vtkZeBorderRepresentation* vtkZeBorderWidget::GetBorderRepresentation() {
  return vtkZeBorderRepresentation::SafeDownCast(this->WidgetRep);
}

void vtkZeBorderWidget::CreateDefaultRepresentation() {
  if (!this->WidgetRep) {
    // The reference that New() returns passes straight to WidgetRep, so no Delete() belongs here.
    this->WidgetRep = vtkZeBorderRepresentation::New();
  }
}

void vtkZeBorderWidget::SelectRegion(double*) {
  this->InvokeEvent(vtkCommand::WidgetActivateEvent, nullptr);
}

void vtkZeBorderWidget::SetCursor(int state) {
  // An edge or corner can still be hit on a box that is not resizable, but dragging it does
  // nothing, so it gets the plain cursor instead of a resize one.
  if (!this->Resizable && state != vtkZeBorderRepresentation::Inside) {
    this->RequestCursorShape(VTK_CURSOR_DEFAULT);
    return;
  }
  switch (state) {
    case vtkZeBorderRepresentation::AdjustingP0: this->RequestCursorShape(VTK_CURSOR_SIZESW); break;
    case vtkZeBorderRepresentation::AdjustingP1: this->RequestCursorShape(VTK_CURSOR_SIZESE); break;
    case vtkZeBorderRepresentation::AdjustingP2: this->RequestCursorShape(VTK_CURSOR_SIZENE); break;
    case vtkZeBorderRepresentation::AdjustingP3: this->RequestCursorShape(VTK_CURSOR_SIZENW); break;
    case vtkZeBorderRepresentation::AdjustingE0:
    case vtkZeBorderRepresentation::AdjustingE2: this->RequestCursorShape(VTK_CURSOR_SIZENS); break;
    case vtkZeBorderRepresentation::AdjustingE1:
    case vtkZeBorderRepresentation::AdjustingE3: this->RequestCursorShape(VTK_CURSOR_SIZEWE); break;
    case vtkZeBorderRepresentation::Inside: {
      auto* rep = this->GetBorderRepresentation();
      this->RequestCursorShape(rep && rep->GetMoving() ? VTK_CURSOR_SIZEALL : VTK_CURSOR_HAND);
      break;
    }
    default: this->RequestCursorShape(VTK_CURSOR_DEFAULT);
  }
}

// Makes no hit test of its own: the interaction state checked here is the one left by the last
// hover in MoveAction().
void vtkZeBorderWidget::TranslateAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeBorderWidget*>(widget);
  auto* rep = self->GetBorderRepresentation();
  if (self->SubclassTranslateAction() || !rep || !self->CurrentRenderer ||
      rep->GetInteractionState() == vtkZeBorderRepresentation::Outside) {
    return;
  }
  self->GrabFocus(self->EventCallbackCommand);
  self->WidgetState = Selected;
  // Must come before SetCursor(), which reads GetMoving() to choose the four-way cursor over the
  // hand.
  rep->MovingOn();
  self->SetCursor(rep->GetInteractionState());

  // Each conversion works in place on the result of the one before, so their order is fixed. The
  // start point is passed in normalized viewport units, whereas MoveAction() passes display
  // pixels.
  double position[2] = {static_cast<double>(self->Interactor->GetEventPosition()[0]),
                        static_cast<double>(self->Interactor->GetEventPosition()[1])};
  self->CurrentRenderer->DisplayToNormalizedDisplay(position[0], position[1]);
  self->CurrentRenderer->NormalizedDisplayToViewport(position[0], position[1]);
  self->CurrentRenderer->ViewportToNormalizedViewport(position[0], position[1]);
  rep->StartWidgetInteraction(position);

  // Keeps observers of lower priority, such as an interactor style, from also acting on this
  // press.
  self->EventCallbackCommand->SetAbortFlag(1);
  self->StartInteraction();
  self->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
}

void vtkZeBorderWidget::MoveAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeBorderWidget*>(widget);
  auto* rep = self->GetBorderRepresentation();
  if (self->SubclassMoveAction() || !rep) {
    return;
  }
  const int X = self->Interactor->GetEventPosition()[0];
  const int Y = self->Interactor->GetEventPosition()[1];

  if (self->WidgetState == Start) {
    // Read before the new hit test, so that the two values show whether the pointer has just
    // entered or left the box.
    const int before = rep->GetInteractionState();
    const int after = rep->ComputeInteractionState(X, Y);
    self->SetCursor(after);
    if (self->Selectable || after != vtkZeBorderRepresentation::Inside) {
      rep->MovingOff();
    } else {
      rep->MovingOn();
    }
    if (rep->GetShowBorder() == vtkZeBorderRepresentation::BORDER_ACTIVE && before != after &&
        (before == vtkZeBorderRepresentation::Outside ||
         after == vtkZeBorderRepresentation::Outside)) {
      self->Render();
    }
    return;
  }

  // The widget stays Selected and keeps the focus until the release, although the box does not
  // move and no InteractionEvent goes out.
  if (!self->Resizable && rep->GetInteractionState() != vtkZeBorderRepresentation::Inside) {
    return;
  }
  double position[2] = {static_cast<double>(X), static_cast<double>(Y)};
  rep->WidgetInteraction(position);
  self->EventCallbackCommand->SetAbortFlag(1);
  self->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
  self->Render();
}

void vtkZeBorderWidget::EndSelectAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeBorderWidget*>(widget);
  auto* rep = self->GetBorderRepresentation();
  if (self->SubclassEndSelectAction() || !rep ||
      rep->GetInteractionState() == vtkZeBorderRepresentation::Outside ||
      self->WidgetState != Selected) {
    return;
  }
  // Focus and state are reset before EndInteractionEvent is sent, so an observer that asks
  // GetWidgetState() already gets Start.
  self->ReleaseFocus();
  self->WidgetState = Start;
  rep->MovingOff();
  self->EventCallbackCommand->SetAbortFlag(1);
  self->EndInteraction();
  self->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
}

void vtkZeBorderWidget::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Selectable: " << (this->Selectable ? "On\n" : "Off\n");
  os << indent << "Resizable: " << (this->Resizable ? "On\n" : "Off\n");
}
