/*
 * Turns the interaction events of an end-point handle into calls on the distance widget, which
 * learns from HandleNumber which end moved; without a widget, events are dropped.
 */
#include "widgets/vtkDistanceWidgetCallback.h"

#include "widgets/vtkZeDistanceWidget.h"

void vtkDistanceWidgetCallback::Execute(vtkObject*, unsigned long eventId, void*) {
  if (!DistanceWidget) return;
  switch (eventId) {
    case vtkCommand::StartInteractionEvent: DistanceWidget->StartDistanceInteraction(); break;
    case vtkCommand::InteractionEvent: DistanceWidget->DistanceInteraction(HandleNumber); break;
    case vtkCommand::EndInteractionEvent: DistanceWidget->EndDistanceInteraction(); break;
    default: break;
  }
}
