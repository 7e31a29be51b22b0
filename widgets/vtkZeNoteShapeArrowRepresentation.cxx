/*
 * Computes the seven corners of a filled arrow from the two end points kept by the base class, and
 * tests whether the cursor lies within them. The setters just store a value and mark the object
 * modified; the corners follow at the next BuildArrow, which the base class reaches through
 * BuildShape. The hit test reads the corners themselves, so it stays right after the base class
 * has shifted them.
 */
#include "widgets/vtkZeNoteShapeArrowRepresentation.h"

#include <vtkCellPicker.h>
#include <vtkMath.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolygon.h>
#include <vtkActor.h>

#include <algorithm>
#include <cmath>

vtkStandardNewMacro(vtkZeNoteShapeArrowRepresentation);

namespace {
constexpr int kArrowPoints = 7;
}

vtkZeNoteShapeArrowRepresentation::vtkZeNoteShapeArrowRepresentation() {
  InitializeShape(kArrowPoints, true);
  Picker->AddPickList(Actor);
}

vtkZeNoteShapeArrowRepresentation::~vtkZeNoteShapeArrowRepresentation() = default;

void vtkZeNoteShapeArrowRepresentation::SetArrowAngle(double angle) {
  if (angle == ArrowAngle) return;
  ArrowAngle = angle;
  this->Modified();
}

void vtkZeNoteShapeArrowRepresentation::SetArrowHeadRadio(double radio) {
  radio = std::clamp(radio, 0.0, 1.0);
  if (radio == ArrowHeadRadio) return;
  ArrowHeadRadio = radio;
  this->Modified();
}

void vtkZeNoteShapeArrowRepresentation::SetArrowBodyRadio(double radio) {
  radio = std::clamp(radio, 0.0, 1.0);
  if (radio == ArrowBodyRadio) return;
  ArrowBodyRadio = radio;
  this->Modified();
}

void vtkZeNoteShapeArrowRepresentation::BuildArrow() {
  // Keeps the half angle under 90 degrees, where the tangent is finite: 90.7 becomes 90, 200
  // becomes 20 and 180 becomes 0. The member itself changes, so GetArrowAngle then returns the new
  // value.
  ArrowAngle = static_cast<double>(static_cast<long long>(ArrowAngle) % 180);
  const double* S = StartPoint;
  const double* E = EndPoint;
  const double h = ArrowHeadRadio;
  const double b = ArrowBodyRadio;
  // The 1e-9 keeps a vertical arrow's slope finite.
  const double k = (E[1] - S[1]) / (E[0] - S[0] + 1e-9);
  double H[3];
  for (int i = 0; i < 3; ++i) H[i] = E[i] + (S[i] - E[i]) * h;
  const double L = std::sqrt(vtkMath::Distance2BetweenPoints(E, H));
  double W[3];
  // Steps from H at right angles to the axis. With S (0, 0), E (10, 0) and the default settings, H
  // is (7, 0), L is 3, W is (7, 3) and P is (7, 1.5).
  W[1] = H[1] + std::sqrt(1 / (k * k + 1)) * std::tan(vtkMath::RadiansFromDegrees(ArrowAngle / 2)) * L;
  W[0] = H[0] - (W[1] - H[1]) * k;
  W[2] = 0;
  double P[3];
  for (int i = 0; i < 3; ++i) P[i] = W[i] + (H[i] - W[i]) * b;
  P[2] = H[2] * b;
  double points[kArrowPoints][3];
  for (int i = 0; i < 3; ++i) {
    points[0][i] = E[i];
    points[1][i] = W[i];
    points[2][i] = P[i];
    points[3][i] = P[i] + (S[i] - H[i]);
    points[4][i] = 2 * S[i] - points[3][i];
    points[5][i] = 2 * H[i] - P[i];
    points[6][i] = 2 * H[i] - W[i];
  }
  for (int i = 0; i < kArrowPoints; ++i) Shape->GetPoints()->SetPoint(i, points[i]);
  ShapeChanged();
  RenderNow();
}

int vtkZeNoteShapeArrowRepresentation::ComputeInteractionState(int X, int Y, int) {
  double w[3];
  DisplayToPlane(X, Y, w);
  vtkPoints* points = Shape->GetPoints();
  double bounds[6];
  points->GetBounds(bounds);
  double normal[3];
  vtkPolygon::ComputeNormal(points, normal);
  // The cast relies on the base constructor having set the points to double.
  auto* data = static_cast<double*>(points->GetVoidPointer(0));
  this->InteractionState =
      vtkPolygon::PointInPolygon(w, kArrowPoints, data, bounds, normal) == 1 ? Inside : Outside;
  return this->InteractionState;
}
