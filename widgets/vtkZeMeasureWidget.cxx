/*
 * Switches a measurement and its point handles on and off in a view and steers a drag to a single
 * handle. SetEnabled ties representation, handles and renderer together and leaves WidgetState
 * alone, so a placed measurement comes back with its handles. PressInManipulate chooses the
 * handle, mutes the other child handles and passes the press on; FinishDrag, reached through
 * EndSelectAction, undoes this. The two must pair up, because the first grabs the focus that the
 * second releases.
 */
#include "widgets/vtkZeMeasureWidget.h"

#include <vtkCallbackCommand.h>
#include <vtkHandleRepresentation.h>
#include <vtkHandleWidget.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkWidgetEventTranslator.h>
#include <vtkWidgetRepresentation.h>

#include "widgets/PressRouter.h"

vtkZeMeasureWidget::vtkZeMeasureWidget() {
  pressrouter::RoutePresses(this, this->EventCallbackCommand);
  this->ManagesCursor = 0;
}

vtkZeMeasureWidget::~vtkZeMeasureWidget() = default;

void vtkZeMeasureWidget::EnableHandle(int index) {
  vtkHandleWidget* handle = HandleWidget(index);
  if (!handle || !this->Interactor) return;
  handle->SetInteractor(this->Interactor);
  // Set before enabling: a handle without a renderer would take the one under the last event.
  if (this->CurrentRenderer) handle->SetCurrentRenderer(this->CurrentRenderer);
  handle->SetEnabled(1);
}

void vtkZeMeasureWidget::EnableHandles(bool on) {
  for (int i = 0; i < NumberOfHandleWidgets(); ++i) {
    if (on)
      EnableHandle(i);
    else if (vtkHandleWidget* handle = HandleWidget(i))
      handle->SetEnabled(0);
  }
}

void vtkZeMeasureWidget::SetEnabled(int enabling) {
  if (enabling) {
    if (this->Enabled) return;
    if (!this->Interactor) {
      vtkErrorMacro(<< "The interactor must be set prior to enabling the widget");
      return;
    }
    const int x = this->Interactor->GetEventPosition()[0];
    const int y = this->Interactor->GetEventPosition()[1];
    // Switched on again: the view it was drawn in, not the one under the last event.
    if (!this->CurrentRenderer && this->WidgetRep && this->WidgetRep->GetRenderer() &&
        this->WidgetRep->GetRenderer()->GetRenderWindow() == this->Interactor->GetRenderWindow())
      this->SetCurrentRenderer(this->WidgetRep->GetRenderer());
    if (!this->CurrentRenderer) {
      this->SetCurrentRenderer(this->Interactor->FindPokedRenderer(x, y));
      // Enabled is still 0 here, so a later call can try again.
      if (!this->CurrentRenderer) return;
    }
    this->Enabled = 1;
    this->CreateDefaultRepresentation();
    this->WidgetRep->SetRenderer(this->CurrentRenderer);
    // The handles are only wired up here; switching them on waits for the state test below.
    for (int i = 0; i < NumberOfHandleWidgets(); ++i) {
      vtkHandleWidget* handle = HandleWidget(i);
      vtkHandleRepresentation* rep = HandleRepresentationOf(i);
      if (!handle || !rep) continue;
      handle->SetRepresentation(rep);
      handle->SetInteractor(this->Interactor);
      rep->SetRenderer(this->CurrentRenderer);
    }
    // With a parent the events come from it, otherwise from the interactor; disabling removes the
    // observer from the same place.
    if (!this->Parent)
      this->EventTranslator->AddEventsToInteractor(this->Interactor, this->EventCallbackCommand,
                                                   this->Priority);
    else
      this->EventTranslator->AddEventsToParent(this->Parent, this->EventCallbackCommand,
                                               this->Priority);
    this->WidgetRep->BuildRepresentation();
    this->CurrentRenderer->AddViewProp(this->WidgetRep);
    // In Start nothing is placed yet, so the drawn parts are hidden and the handles stay off.
    if (WidgetState == Start) {
      ShowPlaced(false);
    } else {
      ShowPlaced(true);
      EnableHandles(true);
    }
    this->InvokeEvent(vtkCommand::EnableEvent, nullptr);
  } else {
    if (!this->Enabled) return;
    this->Enabled = 0;
    if (!this->Parent)
      this->Interactor->RemoveObserver(this->EventCallbackCommand);
    else
      this->Parent->RemoveObserver(this->EventCallbackCommand);
    if (this->CurrentRenderer) this->CurrentRenderer->RemoveViewProp(this->WidgetRep);
    EnableHandles(false);
    this->InvokeEvent(vtkCommand::DisableEvent, nullptr);
    // The representation still holds its renderer, which the next enabling takes up again if it
    // belongs to the interactor's window.
    this->SetCurrentRenderer(nullptr);
  }
  // No render here: the view re-projecting hundreds of measurements renders once after.
}

void vtkZeMeasureWidget::SetProcessEvents(vtkTypeBool process) {
  this->Superclass::SetProcessEvents(process);
  for (int i = 0; i < NumberOfHandleWidgets(); ++i)
    if (vtkHandleWidget* handle = HandleWidget(i)) handle->SetProcessEvents(process);
}

bool vtkZeMeasureWidget::PressInManipulate() {
  const int x = this->Interactor->GetEventPosition()[0];
  const int y = this->Interactor->GetEventPosition()[1];
  // State 0 means out of reach; state 3 stands for the handle at index 2.
  const int state = this->WidgetRep->ComputeInteractionState(x, y);
  if (state <= 0) {
    CurrentHandle = -1;
    return false;
  }
  this->GrabFocus(this->EventCallbackCommand);
  CurrentHandle = state - 1;
  // Only the chosen point's handle takes the press, though another may be within its reach.
  for (int i = 0; i < NumberOfHandleWidgets(); ++i)
    if (vtkHandleWidget* handle = HandleWidget(i); handle && handle->GetParent() == this)
      handle->SetProcessEvents(i == CurrentHandle ? this->ProcessEvents : 0);
  // Child handles observe this widget, so the press reaches them through this event. The muting
  // has to come first, or a neighbour within reach would start dragging as well.
  this->InvokeEvent(vtkCommand::LeftButtonPressEvent, nullptr);
  return true;
}

void vtkZeMeasureWidget::FinishDrag() {
  this->ReleaseFocus();
  // Sent while the other child handles are still muted, so that among them only the dragged one
  // gets the release.
  this->InvokeEvent(vtkCommand::LeftButtonReleaseEvent, nullptr);
  for (int i = 0; i < NumberOfHandleWidgets(); ++i)
    if (vtkHandleWidget* handle = HandleWidget(i); handle && handle->GetParent() == this)
      handle->SetProcessEvents(this->ProcessEvents);
  // With -1 EndSelectAction ignores further releases until a press finds a point again.
  CurrentHandle = -1;
}

void vtkZeMeasureWidget::EndSelectAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeMeasureWidget*>(widget);
  if (self->WidgetState != Manipulate || self->CurrentHandle < 0) return;
  self->FinishDrag();
  self->WidgetRep->BuildRepresentation();
  // Keeps the release that ended a drag from observers of lower priority.
  self->EventCallbackCommand->SetAbortFlag(1);
  self->Render();
}

void vtkZeMeasureWidget::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "WidgetState: " << WidgetState << "\n";
  os << indent << "CurrentHandle: " << CurrentHandle << "\n";
  os << indent << "ViewId: " << ViewId << "\n";
  os << indent << "MeasurementTypeCode: " << MeasurementTypeCode << "\n";
}
