/*
 * Holds the steps that open and close a handle drag, for subclasses to call from their own event
 * handling. StartDrag needs a representation and an interactor in place, and leaves WidgetState to
 * the caller; FinishDrag puts it back to Start.
 */
#include "widgets/vtkZeAbstract3DHandleWidget.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkHandleRepresentation.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>

#include "widgets/PressRouter.h"

vtkZeAbstract3DHandleWidget::vtkZeAbstract3DHandleWidget() {
  pressrouter::RoutePresses(this, this->EventCallbackCommand);
}

vtkZeAbstract3DHandleWidget::~vtkZeAbstract3DHandleWidget() = default;

// Null when no representation is set or it is of another kind.
vtkHandleRepresentation* vtkZeAbstract3DHandleWidget::HandleRep() const {
  return vtkHandleRepresentation::SafeDownCast(this->WidgetRep);
}

void vtkZeAbstract3DHandleWidget::SetCursor(int state) {
  if (!this->ManagesCursor) {
    return;
  }
  if (this->WidgetRep) {
    this->WidgetRep->VisibilityOn();
  }
  this->RequestCursorShape(state == 0 ? VTK_CURSOR_DEFAULT : VTK_CURSOR_HAND);
}

void vtkZeAbstract3DHandleWidget::StartDrag() {
  this->SetCursor(this->WidgetRep->GetInteractionState());
  if (vtkHandleRepresentation* rep = this->HandleRep()) {
    // Shift is read once here, so pressing or releasing it later in the drag does not change the
    // constraint through this code.
    rep->SetConstrained(this->Interactor->GetShiftKey() && this->EnableAxisConstraint);
  }
  this->WidgetRep->Highlight(1);
  this->EventCallbackCommand->SetAbortFlag(1);
  this->StartInteraction();
  this->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
  this->Render();
}

void vtkZeAbstract3DHandleWidget::FinishDrag() {
  // A widget with a Parent leaves the focus as it is.
  if (!this->Parent) {
    this->ReleaseFocus();
  }
  this->EventCallbackCommand->SetAbortFlag(1);
  this->EndInteraction();
  // Observers run before WidgetState returns to Start and before the render, so what they change
  // is drawn with it.
  this->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
  this->WidgetState = Start;
  this->Render();
}

void vtkZeAbstract3DHandleWidget::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Allow Handle Resize: " << (this->AllowHandleResize ? "On\n" : "Off\n");
  os << indent << "Enable Axis Constraint: " << (this->EnableAxisConstraint ? "On\n" : "Off\n");
  os << indent << "WidgetState: " << this->WidgetState << endl;
}
