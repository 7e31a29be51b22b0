/*
 * Derives the oblique planes and the marker line that follow from a handle placed and turned in
 * one slice view. ComputeObliquePlanes takes the handle line to the world through the first view's
 * matrix, builds the third plane from it, puts the second plane's origin at the foot of the world
 * origin, and finds how the line shows in the second view. MarkerLineEnds turns the resulting
 * centre and direction into drawable ends. Matrices are row-major and plane normals are expected
 * to have unit length.
 */
#include "workspaces/ct/ObliqueGeometry.h"

#include <cmath>

#include <vtkCellArray.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include "widgets/vtkRoundSource.h"

namespace ctslices {

namespace {

constexpr double kOnPlaneTolerance = 0.0001;

// out is written while p is still being read, so the two must be different arrays.
void Apply(const double m[16], const double p[3], double out[3]) {
  for (int r = 0; r < 3; ++r)
    out[r] = m[4 * r] * p[0] + m[4 * r + 1] * p[1] + m[4 * r + 2] * p[2] + m[4 * r + 3];
}

void NormalOf(const double m[16], double n[3]) {
  for (int r = 0; r < 3; ++r) n[r] = m[4 * r + 2];
}

double DistanceFromPlane(const double p[3], const double origin[3], const double n[3]) {
  return std::abs((p[0] - origin[0]) * n[0] + (p[1] - origin[1]) * n[1] +
                  (p[2] - origin[2]) * n[2]);
}

/// Where the line through p0 and p1 meets the plane (origin, n); p0 when parallel.
void LinePlane(const double p0[3], const double p1[3], const double origin[3], const double n[3],
               double hit[3]) {
  double d[3], w[3];
  vtkMath::Subtract(p1, p0, d);
  vtkMath::Subtract(origin, p0, w);
  const double denominator = vtkMath::Dot(n, d);
  // t is not limited to 0..1, so the hit may lie beyond either point: from z 1 to z 3 against the
  // plane z = 0, t is -0.5.
  const double t = denominator == 0 ? 0 : vtkMath::Dot(n, w) / denominator;
  for (int i = 0; i < 3; ++i) hit[i] = p0[i] + t * d[i];
}

void NormalizeUnlessZero(double v[3]) {
  if (vtkMath::Norm(v) != 0) vtkMath::Normalize(v);
}

}  // namespace

vtkSmartPointer<vtkPolyData> MakeObliqueHandleGeometry() {
  vtkNew<vtkRoundSource> disc;
  disc->SetRadius(1.0);
  disc->PolyingOn();
  disc->Update();
  auto geometry = vtkSmartPointer<vtkPolyData>::New();
  geometry->DeepCopy(disc->GetOutput());
  vtkPoints* points = geometry->GetPoints();
  // The lines run from 100 to 8 on each side, leaving a gap around the disc of radius 1. The
  // returned ids are used because the new points follow however many the disc has.
  const vtkIdType inner0 = points->InsertNextPoint(-8, 0, 0);
  const vtkIdType inner1 = points->InsertNextPoint(8, 0, 0);
  const vtkIdType outer0 = points->InsertNextPoint(-100, 0, 0);
  const vtkIdType outer1 = points->InsertNextPoint(100, 0, 0);
  vtkNew<vtkCellArray> lines;
  const vtkIdType left[2] = {outer0, inner0};
  const vtkIdType right[2] = {outer1, inner1};
  lines->InsertNextCell(2, left);
  lines->InsertNextCell(2, right);
  geometry->SetLines(lines);
  return geometry;
}

// Any point of the same plane gives the same foot, so sliding within the plane does not move it:
// (3, 4, 5) with normal (0, 0, 1) gives (0, 0, 5).
void FootOfOrigin(const double point[3], const double normal[3], double foot[3]) {
  const double s = vtkMath::Dot(point, normal);
  for (int i = 0; i < 3; ++i) foot[i] = s * normal[i];
}

ObliquePlanes ComputeObliquePlanes(const double first[16], const double second[16],
                                   const double centre[3], double rotationDegrees,
                                   const double lineEnds[2][3], const double normal[3]) {
  ObliquePlanes out;
  // The handle's transform: translate to its centre, then turn about z.
  vtkNew<vtkTransform> handle;
  // vtkTransform premultiplies by default, so points are turned first and moved second: with
  // centre (10, 0, 0) and 90 degrees, (100, 0, 0) lands on (10, 100, 0).
  handle->Translate(centre);
  handle->RotateZ(rotationDegrees);
  double a[3], b[3];
  handle->TransformPoint(lineEnds[0], a);
  handle->TransformPoint(lineEnds[1], b);

  double m[3], o[3], t[3];
  Apply(first, centre, m);
  Apply(first, a, o);
  Apply(first, b, t);

  double d[3];
  vtkMath::Subtract(t, o, d);
  NormalizeUnlessZero(d);
  double c[3];
  // The third plane holds both the line and normal, so its own normal is their cross product;
  // coincident line ends leave d and c zero.
  vtkMath::Cross(d, normal, c);
  for (int i = 0; i < 3; ++i) {
    out.thirdAxes[i] = d[i];
    out.thirdAxes[3 + i] = normal[i];
    out.thirdAxes[6 + i] = c[i];
    out.thirdOrigin[i] = m[i];
  }

  double n2[3], k[3];
  NormalOf(second, n2);
  NormalOf(first, k);
  FootOfOrigin(m, n2, out.secondOrigin);

  // With both ends in the second plane the line is its own trace there, and intersecting it would
  // divide by a value near 0; that case goes to the else branch.
  if (DistanceFromPlane(o, m, n2) > kOnPlaneTolerance ||
      DistanceFromPlane(t, m, n2) > kOnPlaneTolerance) {
    double e1[3], e2[3], ok[3], tk[3];
    LinePlane(o, t, m, n2, e1);
    // Shifting the line by the first view's normal gives a second line of the plane through both;
    // e1 and e2 are where the two lines meet the second plane, so they span the trace. For o (-1,
    // -1, 0), t (1, 1, 0), k (0, 0, 1), n2 (1, 0, 0) and m at 0, e1 is (0, 0, 0) and e2 (0, 0,
    // -1).
    vtkMath::Subtract(o, k, ok);
    vtkMath::Subtract(t, k, tk);
    LinePlane(ok, tk, m, n2, e2);
    // Into the second view's scene: its axes with the new origin, inverted.
    double axes[16];
    for (int i = 0; i < 16; ++i) axes[i] = second[i];
    for (int r = 0; r < 3; ++r) axes[4 * r + 3] = out.secondOrigin[r];
    double inverse[16];
    vtkMatrix4x4::Invert(axes, inverse);
    double s1[3], s2[3];
    Apply(inverse, e1, s1);
    Apply(inverse, e2, s2);
    Apply(inverse, m, out.markerCentre);
    out.markerCentre[2] = 0;  // m projected onto the plane
    vtkMath::Subtract(s1, s2, out.markerDirection);
  } else {
    // a, b and centre are taken as they stand, in the handle's own coordinates, without the first
    // matrix.
    vtkMath::Subtract(a, b, out.markerDirection);
    for (int i = 0; i < 3; ++i) out.markerCentre[i] = centre[i];
  }
  NormalizeUnlessZero(out.markerDirection);
  return out;
}

// With a unit direction, ends 0 and 1 lie 1 and 300 from the centre on one side, 2 and 3 on the
// other, which leaves a gap of 2 in the middle. A zero direction puts all four on the centre.
void MarkerLineEnds(const double centre[3], const double direction[3], double ends[4][3]) {
  for (int i = 0; i < 3; ++i) {
    ends[0][i] = centre[i] + direction[i];
    ends[1][i] = centre[i] + 300 * direction[i];
    ends[2][i] = centre[i] - direction[i];
    ends[3][i] = centre[i] - 300 * direction[i];
  }
}

}  // namespace ctslices
