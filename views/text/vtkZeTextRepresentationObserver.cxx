/*
 * Tells the text actor's events from a text property's by the sender's class and calls the
 * matching method of the target; without a target or a sender it does nothing.
 */
#include "views/text/vtkZeTextRepresentationObserver.h"

#include "views/text/vtkZeTextRepresentation.h"

#include "vtkTextProperty.h"

void vtkZeTextRepresentationObserver::Execute(vtkObject* caller, unsigned long event, void* data) {
  if (!this->Target || !caller) {
    return;
  }
  if (caller->IsA("vtkZeTextActorChinese")) {
    this->Target->ExecuteTextActorModifiedEvent(caller, event, data);
  } else if (vtkTextProperty::SafeDownCast(caller)) {
    this->Target->ExecuteTextPropertyModifiedEvent(caller, event, data);
  }
}
