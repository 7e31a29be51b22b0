/*
 * Passes a point handle's start, move and end events on to the angle widget; only a move carries
 * HandleNumber, to say which point was dragged.
 */
#include "widgets/vtkAngleWidgetCallback.h"

#include "widgets/vtkZeAngleWidget.h"

void vtkAngleWidgetCallback::Execute(vtkObject*, unsigned long eventId, void*) {
  if (!AngleWidget) return;
  switch (eventId) {
    case vtkCommand::StartInteractionEvent: AngleWidget->StartAngleInteraction(); break;
    case vtkCommand::InteractionEvent: AngleWidget->AngleInteraction(HandleNumber); break;
    case vtkCommand::EndInteractionEvent: AngleWidget->EndAngleInteraction(); break;
    default: break;
  }
}
