/*
 * Routes mouse events to static actions that leave picking and geometry to the representation and
 * switch WidgetState between Start and Active. A press that hits makes the widget Active, moves
 * then drag the handle, and a release returns it to Start; with no drag running, moves just update
 * the hover feedback. The state number read back from the representation decides whether a press
 * counts and whether the guide shows.
 */
#include "widgets/vtkZeAxisHandleWidget.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkHandleRepresentation.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkWidgetCallbackMapper.h>
#include <vtkWidgetEvent.h>

vtkZeAxisHandleWidget::vtkZeAxisHandleWidget() {
  // Right press is bound to nothing; every release ends a drag.
  this->CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonPressEvent, vtkWidgetEvent::Select,
                                          this, SelectAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonReleaseEvent,
                                          vtkWidgetEvent::EndSelect, this, EndAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::MiddleButtonPressEvent,
                                          vtkWidgetEvent::Translate, this, MiddlePressAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::MiddleButtonReleaseEvent,
                                          vtkWidgetEvent::EndTranslate, this, EndAction);
  // EndAction ignores a release outside a drag, so releasing the right button matters just while
  // another button drags.
  this->CallbackMapper->SetCallbackMethod(vtkCommand::RightButtonReleaseEvent,
                                          vtkWidgetEvent::EndScale, this, EndAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::MouseMoveEvent, vtkWidgetEvent::Move, this,
                                          MoveAction);
}

vtkZeAxisHandleWidget::~vtkZeAxisHandleWidget() = default;

void vtkZeAxisHandleWidget::SelectAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeAxisHandleWidget*>(widget);
  const int x = self->Interactor->GetEventPosition()[0];
  const int y = self->Interactor->GetEventPosition()[1];
  if (self->WidgetRep->ComputeInteractionState(x, y) == 0) {
    return;  // not on the handle: the press goes on to the other observers
  }
  if (!self->Parent) {
    self->GrabFocus(self->EventCallbackCommand);
  }
  double eventPos[2] = {static_cast<double>(x), static_cast<double>(y)};
  self->WidgetRep->StartWidgetInteraction(eventPos);
  self->WidgetState = Active;
  self->HandleRep()->SetInteractionState(3);
  self->StartDrag();
}

void vtkZeAxisHandleWidget::MiddlePressAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeAxisHandleWidget*>(widget);
  double eventPos[2] = {static_cast<double>(self->Interactor->GetEventPosition()[0]),
                        static_cast<double>(self->Interactor->GetEventPosition()[1])};
  // This call is the hit test as well as the record of the grab, so the state is read after it. It
  // writes 3 on a hit, so the 4 below must follow it, or the drag would run as a left one.
  self->WidgetRep->StartWidgetInteraction(eventPos);
  if (self->WidgetRep->GetInteractionState() == 0) {
    return;
  }
  self->WidgetState = Active;
  self->HandleRep()->SetInteractionState(4);
  self->StartDrag();
}

void vtkZeAxisHandleWidget::EndAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeAxisHandleWidget*>(widget);
  if (self->WidgetState != Active) {
    return;
  }
  self->WidgetState = Start;
  self->WidgetRep->Highlight(0);
  const int x = self->Interactor->GetEventPosition()[0];
  const int y = self->Interactor->GetEventPosition()[1];
  // The new pick at the release point also replaces the drag's state 3 or 4, so the next hover
  // move compares against the real hover state.
  if (self->WidgetRep->ComputeInteractionState(x, y) == 0) {
    self->SetGuideVisibility(0);
  }
  self->FinishDrag();
}

void vtkZeAxisHandleWidget::MoveAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeAxisHandleWidget*>(widget);
  const int x = self->Interactor->GetEventPosition()[0];
  const int y = self->Interactor->GetEventPosition()[1];
  if (self->WidgetState == Active) {
    double eventPos[2] = {static_cast<double>(x), static_cast<double>(y)};
    self->WidgetRep->WidgetInteraction(eventPos);
    // The abort flag keeps lower-priority observers from also using this move. Observers of
    // InteractionEvent run before Render, so what they change is drawn in the same frame.
    self->EventCallbackCommand->SetAbortFlag(1);
    self->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    self->Render();
    return;
  }
  // Read first, because ComputeInteractionState overwrites it. Going from 0 to 3 shows the guide
  // and renders; a move from 3 to 3 ends without a render.
  const int before = self->WidgetRep->GetInteractionState();
  const int now = self->WidgetRep->ComputeInteractionState(x, y);
  self->SetCursor(now);
  if (self->HandleRep()->GetActiveRepresentation() && now != before) {
    self->Render();
  }
  if (now == before) {
    return;
  }
  self->SetGuideVisibility(now == 3 ? 1 : 0);
  self->Render();
}
