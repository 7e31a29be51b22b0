/*
 * Does the arithmetic that links a drawn curve, its panoramic image and its cross-sections. A
 * curve is resampled to near even steps and mapped to world; its mean segment length then serves
 * as the width of an image column, so a position on the panorama can be turned into a curve point
 * and back. Other functions build lines across a segment, sample points along a line and carry
 * cross-section points to world. Nothing is kept between calls: results go to the output arguments
 * or the return value, and directions such as n are expected to be unit vectors.
 */
#include "panorama/PanGeometry.h"

#include <vtkImageReslice.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkParametricSpline.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

double Distance(const double a[3], const double b[3]) {
  return std::sqrt(vtkMath::Distance2BetweenPoints(a, b));
}

/// Unit vector from a to b; the plain difference when they coincide.
void UnitDirection(const double a[3], const double b[3], double d[3]) {
  vtkMath::Subtract(b, a, d);
  const double length = vtkMath::Norm(d);
  if (length > 0)
    for (int k = 0; k < 3; ++k) d[k] /= length;
}

}  // namespace

void AssignPoint(const double src[3], double dst[3]) {
  dst[0] = src[0];
  dst[1] = src[1];
  dst[2] = src[2];
}

void GetResliceNormal(vtkImageReslice* reslice, double normal[3]) {
  // Without a reslice the plane is taken as the xy plane, with z as its normal.
  normal[0] = 0;
  normal[1] = 0;
  normal[2] = 1;
  if (!reslice) return;
  double x[3], y[3];
  // The third direction cosine is the plane's normal; x and y are needed only because the call
  // returns them together.
  reslice->GetResliceAxesDirectionCosines(x, y, normal);
}

double MeanSegmentLength(vtkPoints* curve) {
  if (!curve || curve->GetNumberOfPoints() < 2) return 0;
  const vtkIdType count = curve->GetNumberOfPoints();
  double sum = 0;
  double a[3], b[3];
  curve->GetPoint(0, a);
  for (vtkIdType i = 1; i < count; ++i) {
    curve->GetPoint(i, b);
    // Each length is rounded to float before it is added, so the sum can differ slightly from
    // PolylineLength.
    sum += static_cast<float>(Distance(a, b));
    AssignPoint(b, a);
  }
  return sum / static_cast<double>(count - 1);
}

double PolylineLength(vtkPoints* curve) {
  if (!curve || curve->GetNumberOfPoints() < 2) return 0;
  double sum = 0;
  double a[3], b[3];
  curve->GetPoint(0, a);
  for (vtkIdType i = 1; i < curve->GetNumberOfPoints(); ++i) {
    curve->GetPoint(i, b);
    sum += Distance(a, b);
    AssignPoint(b, a);
  }
  return sum;
}

void ResamplePolyline(vtkPoints* input, vtkPoints* output, double step) {
  if (!input || !output) return;
  if (input->GetNumberOfPoints() < 1) {
    output->Reset();
    return;
  }
  vtkNew<vtkPoints> source;
  // The output may be the input, as in SetCurve's second pass, so the points are copied before the
  // output is emptied.
  source->DeepCopy(input);
  double first[3];
  source->GetPoint(0, first);
  const double length = PolylineLength(source);
  output->Reset();
  // A spline needs a length to walk along and a step to walk by.
  if (!(length > 0) || !(step > 0) || source->GetNumberOfPoints() < 2) {
    output->InsertNextPoint(first);
    return;
  }
  vtkNew<vtkParametricSpline> spline;
  spline->SetPoints(source);
  // The spline's parameter runs from 0 to 1 in proportion to the distance between the given
  // points, so step / length moves on by about one step.
  spline->ParameterizeByLengthOn();
  spline->ClosedOff();
  // Free ends (no bending at the end points): VTK's default pins the end slopes to 0, which
  // bunches the points at both ends, so even a straight line would not be resampled evenly.
  spline->SetLeftConstraint(2);
  spline->SetLeftValue(0);
  spline->SetRightConstraint(2);
  spline->SetRightValue(0);
  // Cut down to whole steps: length 10.3 at step 0.5 gives n = 20, so 21 points with the last at
  // 10.0. Up to one step at the curve's end is left off.
  const auto n = static_cast<long long>(length / step);
  for (long long j = 0; j <= n; ++j) {
    double u[3] = {static_cast<double>(j) * step / length, 0, 0};
    double p[3], du[9];
    spline->Evaluate(u, p, du);
    output->InsertNextPoint(p);
  }
  output->Modified();
}

// The line runs through the segment's midpoint, h to each side. For a = (0,0,0), b = (2,0,0), n =
// z and h = 5 it gives p1 = (1,-5,0) and p2 = (1,5,0). The cross product is not normalised again,
// so the reach is h only when n is a unit vector at right angles to the segment.
void PerpendicularSegment(const double a[3], const double b[3], double p1[3], double p2[3],
                          const double n[3], double h) {
  double m[3], d[3], across[3];
  for (int k = 0; k < 3; ++k) m[k] = (a[k] + b[k]) / 2;
  vtkMath::Subtract(a, b, d);
  const double length = vtkMath::Norm(d);
  // Coinciding points give no direction, so both ends fall on the midpoint; SampleLinePoints makes
  // no points from such a line.
  if (!(length > 0)) {
    AssignPoint(m, p1);
    AssignPoint(m, p2);
    return;
  }
  for (int k = 0; k < 3; ++k) d[k] /= length;
  vtkMath::Cross(d, n, across);
  for (int k = 0; k < 3; ++k) {
    p1[k] = m[k] - h * across[k];
    p2[k] = m[k] + h * across[k];
  }
}

// Unlike PerpendicularSegment, this offsets from a itself, not from the midpoint, and works in the
// drawing plane with z set to 0.
void PerpendicularSegment2D(const double a[3], const double b[3], double p1[3], double p2[3],
                            double h) {
  p1[2] = p2[2] = 0;
  if (std::fabs(b[1] - a[1]) < 1e-4) {
    p1[0] = p2[0] = a[0];
    p1[1] = a[1] - h;
    p2[1] = a[1] + h;
  } else if (a[0] != b[0]) {
    // The offset is the normal of a line with slope k, scaled to h. For a = (0,0), b = (3,4) and h
    // = 5, k = 4/3 and g = 5/3, which gives q1 = (4,-3) and q2 = (-4,3).
    const double k = (b[1] - a[1]) / (b[0] - a[0]);
    const double g = std::sqrt(k * k + 1);
    double q1[2] = {a[0] + k * h / g, a[1] - h / g};
    double q2[2] = {a[0] - k * h / g, a[1] + h / g};
    // The slope is the same for both directions of travel, so for a sloped segment running towards
    // smaller x the ends are swapped to keep p1 on the same side of the direction.
    if (b[0] < a[0]) std::swap(q1, q2);
    p1[0] = q1[0];
    p1[1] = q1[1];
    p2[0] = q2[0];
    p2[1] = q2[1];
  } else {
    p1[1] = p2[1] = a[1];
    p1[0] = a[0] - h;
    p2[0] = a[0] + h;
  }
}

// Changes the polydata passed in and returns it. It gets a new points object, so anything else
// that shares the old points is not moved. Null, or a polydata without points, comes back as it
// is.
vtkPolyData* TranslatePolyData(vtkPolyData* polyData, const double v[3]) {
  if (!polyData || !polyData->GetPoints()) return polyData;
  vtkPoints* old = polyData->GetPoints();
  vtkNew<vtkPoints> moved;
  moved->SetDataType(old->GetDataType());
  moved->SetNumberOfPoints(old->GetNumberOfPoints());
  double p[3];
  for (vtkIdType i = 0; i < old->GetNumberOfPoints(); ++i) {
    old->GetPoint(i, p);
    moved->SetPoint(i, p[0] + v[0], p[1] + v[1], p[2] + v[2]);
  }
  polyData->SetPoints(moved);
  return polyData;
}

double PanColumnPosition(double column, long long count, double step) {
  // Centres the columns on 0: with 5 columns at step 2, column 0 lies at -4, column 2 at 0 and
  // column 4 at 4.
  return (column - static_cast<double>(count - 1) / 2) * step;
}

// Writes world in each case, but returns 1 only when u falls on a column of the curve. An empty
// curve gives v times n and returns 0.
int MapPanPointToWorld(double u, double v, const double n[3], vtkPoints* curve, double world[3]) {
  const vtkIdType count = curve ? curve->GetNumberOfPoints() : 0;
  double e[3] = {0, 0, 0};
  int result = 0;
  if (count >= 1) {
    const double c = MeanSegmentLength(curve);
    // The nearest column, as the pixel under u shows it: a point placed at its own column
    // (PanColumnPosition) maps back to itself, however often. A one-point curve has no step to
    // move by: every u stays on its point.
    const long long k =
        c > 0 ? static_cast<long long>(std::floor(u / c + static_cast<double>(count) / 2))
              : count / 2;
    double a[3], b[3], dir[3];
    // Off either end the curve is carried on straight along its end segment: k = -3 lies three
    // mean steps before point 0. A k outside the curve needs c > 0, so there are at least two
    // points to read.
    if (k < 0) {
      curve->GetPoint(1, a);
      curve->GetPoint(0, b);
      UnitDirection(a, b, dir);
      for (int i = 0; i < 3; ++i) e[i] = b[i] + static_cast<double>(-k) * c * dir[i];
    } else if (k > count - 1) {
      curve->GetPoint(count - 2, a);
      curve->GetPoint(count - 1, b);
      UnitDirection(a, b, dir);
      for (int i = 0; i < 3; ++i) e[i] = b[i] + static_cast<double>(k - (count - 1)) * c * dir[i];
    } else {
      curve->GetPoint(k, e);
      result = 1;
    }
  }
  // The curve point's own height along n is taken out and v put in its place, so v is measured
  // from the plane through the world origin.
  const double en = vtkMath::Dot(e, n);
  for (int i = 0; i < 3; ++i) world[i] = e[i] - en * n[i] + v * n[i];
  return result;
}

// Finds where the line through p, followed both ways, leaves the box. It returns false when p lies
// outside the box or when fewer than two crossings are found, as with a zero direction.
bool ClipLineToBox(const double p[3], const double d[3], const double box[6], double e1[3],
                   double e2[3]) {
  // Lets a point on a face count as inside in spite of rounding.
  constexpr double kTolerance = 1e-6;
  for (int axis = 0; axis < 3; ++axis)
    if (p[axis] < box[2 * axis] - kTolerance || p[axis] > box[2 * axis + 1] + kTolerance)
      return false;
  double hits[2][3];
  int found = 0;
  for (int face = 0; face < 6 && found < 2; ++face) {
    const int axis = face / 2;
    // A line parallel to a pair of faces has no single crossing with them, and the division below
    // would be by zero.
    if (d[axis] == 0) continue;
    const double t = (box[face] - p[axis]) / d[axis];
    double hit[3];
    for (int k = 0; k < 3; ++k) hit[k] = p[k] + t * d[k];
    bool inside = true;
    for (int k = 0; k < 3; ++k)
      inside = inside && hit[k] >= box[2 * k] - kTolerance && hit[k] <= box[2 * k + 1] + kTolerance;
    if (inside) AssignPoint(hit, hits[found++]);
  }
  if (found < 2) return false;
  double between[3];
  vtkMath::Subtract(hits[1], hits[0], between);
  // The faces are tried in box order, not in order along the line, so the ends are sorted to make
  // e1 to e2 run along d.
  const bool inOrder = vtkMath::Dot(between, d) > 0;
  AssignPoint(hits[inOrder ? 0 : 1], e1);
  AssignPoint(hits[inOrder ? 1 : 0], e2);
  return true;
}

// Takes q as across the curve, along n and along the curve. For n = z, a segment from (0,0,7) to
// (2,0,7) and q = (3,10,0), the origin is (1,0,0) and x is (0,1,0), so world = (1,3,10). The last
// loop reads q while it writes world, so they have to be separate arrays.
void TransformCrossSectionPoint(const double q[3], int segment, const double n[3], vtkPoints* curve,
                                double world[3]) {
  const vtkIdType count = curve ? curve->GetNumberOfPoints() : 0;
  // With fewer than two points there is no frame, and q is returned unchanged.
  AssignPoint(q, world);
  if (count < 2) return;
  // Nothing past the curve is read: an index on or after the last point takes the last segment.
  const vtkIdType i = std::clamp<vtkIdType>(segment, 0, count - 2);
  double a[3], b[3], t[3], x[3], m[3], origin[3];
  curve->GetPoint(i, a);
  curve->GetPoint(i + 1, b);
  UnitDirection(a, b, t);
  vtkMath::Cross(n, t, x);
  for (int k = 0; k < 3; ++k) m[k] = (a[k] + b[k]) / 2;
  const double mn = vtkMath::Dot(m, n);
  // Moves the midpoint into the plane through the world origin, so q[1] is the full height along n
  // and not a distance from the curve.
  for (int k = 0; k < 3; ++k) origin[k] = m[k] - mn * n[k];
  for (int k = 0; k < 3; ++k) world[k] = origin[k] + q[0] * x[k] + q[1] * n[k] + q[2] * t[k];
}

void NormalizeDirectionSign(double v[3]) {
  const double ax = std::fabs(v[0]), ay = std::fabs(v[1]), az = std::fabs(v[2]);
  int largest = 2;
  if (ax > ay && ax > az)
    largest = 0;
  else if (ay > az)
    largest = 1;
  // Turns the vector so that its largest component is positive: (0.1, -0.9, 0.2) becomes (-0.1,
  // 0.9, -0.2). The choice depends on sizes only, ties included, so v and -v give the same result.
  if (v[largest] < 0)
    for (int k = 0; k < 3; ++k) v[k] = -v[k];
}

void ProjectCurveToPlane(vtkPoints* input, vtkPoints* output, vtkImageReslice* reslice, double ox,
                         double oy) {
  if (!output) return;
  output->Reset();
  if (!input) return;
  vtkNew<vtkMatrix4x4> identity;
  vtkMatrix4x4* axes = reslice && reslice->GetResliceAxes() ? reslice->GetResliceAxes() : identity;
  vtkNew<vtkPoints> source;
  source->DeepCopy(input);  // the output may be the input
  for (vtkIdType i = 0; i < source->GetNumberOfPoints(); ++i) {
    double p[3];
    source->GetPoint(i, p);
    // The point's own z is dropped, since the curve lies in the drawing plane; the 1 at the end
    // makes the axes' translation count.
    const double in[4] = {p[0] - ox, p[1] - oy, 0, 1};
    double out[4];
    axes->MultiplyPoint(in, out);
    output->InsertNextPoint(out);
  }
  output->Modified();
}

void SampleLinePoints(const double a[3], const double b[3], vtkPoints* output, double step) {
  if (!output) return;
  output->Reset();
  const double d = Distance(a, b);
  if (!(step > 0) || !(d > 0)) return;
  // Rounds to the nearest whole number of steps, and the points start one step after a. From 0 to
  // 10 at step 4, n = 3 gives 4, 8 and 12, so the last point can lie up to half a step past b.
  const auto n = static_cast<long long>(d / step + 0.5);
  for (long long k = 1; k <= n; ++k) {
    const double f = static_cast<double>(k) * step / d;
    output->InsertNextPoint(a[0] + f * (b[0] - a[0]), a[1] + f * (b[1] - a[1]),
                            a[2] + f * (b[2] - a[2]));
  }
  output->Modified();
}

// Reads the points as h rows of w: s is the mean step along the first row and t the mean step
// between rows. When there are too few points s and t keep the caller's values, so they should be
// set beforehand.
void CurveSegmentStats(vtkPoints* points, int w, int h, float& s, float& t) {
  if (!points || w <= 0 || h <= 0 || points->GetNumberOfPoints() < static_cast<vtkIdType>(w) * h)
    return;
  double sum = 0, a[3], b[3];
  points->GetPoint(0, a);
  for (int i = 1; i < w; ++i) {
    points->GetPoint(i, b);
    sum += Distance(a, b);
    AssignPoint(b, a);
  }
  // W columns have W - 1 steps between them, H rows H - 1.
  s = w > 1 ? static_cast<float>(sum / (w - 1)) : 0.0f;
  // The ends of the last column: for w = 4 and h = 3 these are points 3 and 11. Only their
  // distance is measured, which gives the row step for rows that are evenly spaced in a straight
  // line.
  points->GetPoint(w - 1, a);
  points->GetPoint(static_cast<vtkIdType>(w) * h - 1, b);
  t = h > 1 ? static_cast<float>(Distance(a, b) / (h - 1)) : 0.0f;
}
