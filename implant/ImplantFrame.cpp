/*
 * Rotates single vectors by Rodrigues' formula and applies that to a record's frame or a set of
 * points, so that both stay aligned when given the same angle and axis.
 */
#include "implant/ImplantFrame.h"

#include <vtkMath.h>
#include <vtkPoints.h>

#include <cmath>

#include "data/archive/SImplantData.h"

void RotateDirection(double v[3], double degrees, const double axis[3]) {
  double k[3] = {axis[0], axis[1], axis[2]};
  // An axis of zero length gives no direction to turn about, so v stays as it is.
  if (vtkMath::Normalize(k) == 0.0) return;
  const double angle = vtkMath::RadiansFromDegrees(degrees);
  const double c = std::cos(angle), s = std::sin(angle);
  double cross[3];
  // Both products must be taken before the loop overwrites v. Turning (1,0,0) by 90 degrees about
  // Z gives (0,1,0).
  vtkMath::Cross(k, v, cross);
  const double along = vtkMath::Dot(k, v) * (1 - c);
  for (int i = 0; i < 3; ++i) v[i] = v[i] * c + cross[i] * s + k[i] * along;
}

void RotateFrame(SImplantData& record, double degrees, const double axis[3]) {
  for (double* v : {record.AxisX, record.AxisY, record.AxisZ, record.CrossViewX, record.CrossViewY})
    RotateDirection(v, degrees, axis);
}

void RotatePoints(vtkPoints* points, double degrees, const double axis[3]) {
  if (!points) return;
  for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
    double p[3];
    points->GetPoint(i, p);
    RotateDirection(p, degrees, axis);
    points->SetPoint(i, p);
  }
  // SetPoint does not mark the points as changed; this lets filters downstream notice.
  points->Modified();
}
