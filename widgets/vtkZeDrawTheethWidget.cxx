/*
 * Lets two clicks span a rectangle and then leaves it in place. AddCornerAction fixes point 1 on
 * the first press and closes the drawing on the second, while MoveCornerAction stretches the
 * rectangle between them. Both act on WidgetState, which runs from Start through Define to
 * Manipulate, and pass display positions to the representation.
 */
#include "widgets/vtkZeDrawTheethWidget.h"

#include <vtkCallbackCommand.h>
#include <vtkHandleWidget.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkWidgetCallbackMapper.h>
#include <vtkWidgetEvent.h>

#include "widgets/vtkZeDrawTheethRepresentation2D.h"

vtkStandardNewMacro(vtkZeDrawTheethWidget);

vtkZeDrawTheethWidget::vtkZeDrawTheethWidget() {
  // No label to drag: the rectangle carries its own texts.
  LabelWidget->RemoveObserver(LabelCallback);
  LabelWidget->Delete();
  // A null label makes NumberOfHandleWidgets count the two corners only.
  LabelWidget = nullptr;
  // These take over the AddPoint and Move events from the distance widget's own callbacks.
  this->CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonPressEvent,
                                          vtkWidgetEvent::AddPoint, this, AddCornerAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::MouseMoveEvent, vtkWidgetEvent::Move, this,
                                          MoveCornerAction);
}

void vtkZeDrawTheethWidget::CreateDefaultRepresentation() {
  // Set first, so that the superclass finds a representation and does not create its own default.
  SetDefaultRepresentation<vtkZeDrawTheethRepresentation2D>();
  this->Superclass::CreateDefaultRepresentation();
}

vtkZeDrawTheethRepresentation* vtkZeDrawTheethWidget::GetDrawTheethRepresentation() {
  // Null when no representation is set or it is of another type.
  return vtkZeDrawTheethRepresentation::SafeDownCast(this->WidgetRep);
}

void vtkZeDrawTheethWidget::AddCornerAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeDrawTheethWidget*>(widget);
  vtkZeDistanceRepresentation* rep = self->GetDistanceRepresentation();
  if (!rep) return;
  const int* at = self->Interactor->GetEventPosition();
  if (self->WidgetState == Start) {
    // Takes the interactor's events for this widget until the second click releases them.
    self->GrabFocus(self->EventCallbackCommand);
    self->WidgetState = Define;
    self->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
    rep->VisibilityOn();
    double e[2] = {static_cast<double>(at[0]), static_cast<double>(at[1])};
    rep->StartWidgetInteraction(e);
    self->CurrentHandle = 0;
    self->InvokeEvent(vtkCommand::PlacePointEvent, &self->CurrentHandle);
  } else if (self->WidgetState == Define) {
    // The second press places nothing itself; it only reports the corner and ends the drawing.
    self->CurrentHandle = 1;
    self->InvokeEvent(vtkCommand::PlacePointEvent, &self->CurrentHandle);
    self->WidgetState = Manipulate;
    self->EnableHandles(false);
    // Cleared after PlacePointEvent, because observers read the index through the pointer they are
    // given.
    self->CurrentHandle = -1;
    self->ReleaseFocus();
    self->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
  } else if (!self->PressInManipulate()) {
    return;
  }
  self->EventCallbackCommand->SetAbortFlag(1);
  self->Render();
}

void vtkZeDrawTheethWidget::MoveCornerAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeDrawTheethWidget*>(widget);
  vtkZeDistanceRepresentation* rep = self->GetDistanceRepresentation();
  // Before the first click there is no rectangle to stretch.
  if (self->WidgetState == Start || !rep) return;
  if (self->WidgetState == Define) {
    const int* at = self->Interactor->GetEventPosition();
    double e[2] = {static_cast<double>(at[0]), static_cast<double>(at[1])};
    // Moves point 2 and redraws before InteractionEvent, so observers read the new corner.
    rep->WidgetInteraction(e);
    self->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    self->EventCallbackCommand->SetAbortFlag(1);
  } else {
    // Once the rectangle is finished, a move is only passed on to this widget's observers, and the
    // abort flag stays unset.
    self->InvokeEvent(vtkCommand::MouseMoveEvent, nullptr);
  }
  rep->BuildRepresentation();
  self->Render();
}
