/*
 * Draws a circle as a closed line of one-degree steps and tests the cursor against its radius.
 * Both work from StartPoint and EndPoint, so loading saved points must also recover these two.
 */
#include "widgets/vtkZeNoteShapeCircleRepresentation.h"

#include <vtkMath.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolygon.h>

#include <cmath>

vtkStandardNewMacro(vtkZeNoteShapeCircleRepresentation);

namespace {
constexpr int kCirclePoints = 361;
}

vtkZeNoteShapeCircleRepresentation::vtkZeNoteShapeCircleRepresentation() {
  InitializeShape(kCirclePoints, false);
}

vtkZeNoteShapeCircleRepresentation::~vtkZeNoteShapeCircleRepresentation() = default;

void vtkZeNoteShapeCircleRepresentation::BuildCircle() {
  const double* S = StartPoint;
  const double r = std::sqrt(vtkMath::Distance2BetweenPoints(S, EndPoint));
  vtkPoints* points = Shape->GetPoints();
  for (int i = 0; i < 360; ++i) {
    const double a = i * vtkMath::Pi() / 180;
    points->SetPoint(i, S[0] + r * std::cos(a), S[1] + r * std::sin(a), 0);
  }
  // A line cell does not close itself, so the first point is repeated.
  points->SetPoint(360, S[0] + r, S[1], 0);
  ShapeChanged();
  RenderNow();
}

int vtkZeNoteShapeCircleRepresentation::ComputeInteractionState(int X, int Y, int) {
  double w[3];
  DisplayToPlane(X, Y, w);
  const double* S = StartPoint;
  // Compares squared distances, which needs no root; a cursor exactly on the rim counts as inside.
  const float left = static_cast<float>((S[0] - w[0]) * (S[0] - w[0]) +
                                        (S[1] - w[1]) * (S[1] - w[1]) + S[2] * S[2]);
  const float right = static_cast<float>(vtkMath::Distance2BetweenPoints(S, EndPoint));
  this->InteractionState = left <= right ? Inside : Outside;
  return this->InteractionState;
}

void vtkZeNoteShapeCircleRepresentation::SetShapePoints(vtkPolyData* polyData) {
  this->Superclass::SetShapePoints(polyData);
  if (!polyData || polyData->GetNumberOfPoints() == 0) return;
  const vtkIdType n = polyData->GetNumberOfPoints();
  polyData->GetPoint(0, StartPoint);
  // Point n / 2 lies opposite point 0, so their midpoint is the centre. For centre (5, 5) and
  // radius 2, points 0 and 180 are (7, 5) and (3, 5), which gives back (5, 5) and a radius of 2.
  polyData->GetPoint(n / 2, EndPoint);
  for (int i = 0; i < 3; ++i) StartPoint[i] = (StartPoint[i] + EndPoint[i]) / 2;
}
