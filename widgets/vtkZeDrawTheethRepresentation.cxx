/*
 * Brings both corner handles up to date, then stores the world distance between them; a build that
 * is still current is skipped.
 */
#include "widgets/vtkZeDrawTheethRepresentation.h"

#include <vtkHandleRepresentation.h>
#include <vtkMath.h>

#include <cmath>

void vtkZeDrawTheethRepresentation::BuildRepresentation() {
  if (BuildIsCurrent()) return;
  for (vtkHandleRepresentation* rep : {Point1Representation, Point2Representation})
    if (rep) rep->BuildRepresentation();
  Distance = std::sqrt(
      vtkMath::Distance2BetweenPoints(GetPoint1WorldPosition(), GetPoint2WorldPosition()));
  this->BuildTime.Modified();
}
