/*
 * Gives the angle representations their shared defaults, passes a renderer on to the three
 * handles, and turns a cursor position into an interaction state.
 */
#include "widgets/vtkZeAngleRepresentation.h"

#include <vtkHandleRepresentation.h>
#include <vtkMath.h>

vtkZeAngleRepresentation::vtkZeAngleRepresentation() {
  this->SetLabelFormat("%-.2f");
  this->Tolerance = 5;
  this->Placed = 0;
}

vtkZeAngleRepresentation::~vtkZeAngleRepresentation() = default;

void vtkZeAngleRepresentation::SetRenderer(vtkRenderer* renderer) {
  this->Superclass::SetRenderer(renderer);
  for (vtkHandleRepresentation* rep :
       {Point1Representation, CenterRepresentation, Point2Representation})
    if (rep) rep->SetRenderer(renderer);
}

int vtkZeAngleRepresentation::ComputeInteractionState(int X, int Y, int) {
  double points[3][3];
  this->GetPoint1DisplayPosition(points[0]);
  this->GetCenterDisplayPosition(points[1]);
  this->GetPoint2DisplayPosition(points[2]);
  const double xyz[3] = {static_cast<double>(X), static_cast<double>(Y), 0};
  // Compared squared, so no root is taken: tolerance 5 gives 25, and a point 3 by 4 pixels away
  // still counts.
  const double reach = static_cast<double>(Tolerance) * Tolerance;
  this->InteractionState = Outside;
  for (int i = 0; i < 3; ++i) {
    points[i][2] = 0;
    if (vtkMath::Distance2BetweenPoints(xyz, points[i]) <= reach) {
      // Relies on VTK numbering NearP1, NearCenter, NearP2 consecutively: index 1 gives
      // NearCenter.
      this->InteractionState = NearP1 + i;
      break;
    }
  }
  return this->InteractionState;
}
