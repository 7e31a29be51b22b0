/*
 * Works out where a wheel or scroll bar step takes the cross point and the panoramic reslice.
 * Wheel steps are offsets from the current position, while scroll bar steps are absolute places
 * computed from the bar's value. ComputeSliceStep uses ClipLineToBounds to find the line a bar
 * runs along, and InsideBounds to refuse points outside the volume.
 */
#include "views/SliceStep.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Intersects the ranges of t in which the line lies between each pair of bounds. With bounds
// 0..100 on all axes, point (50,50,20) and direction (0,0,1), t runs from -20 to 80 and the ends
// lie at z = 0 and z = 100.
bool ClipLineToBounds(const Point3& point, const Point3& direction, const double bounds[6],
                      Point3& first, Point3& second) {
  if (!InsideBounds(point, bounds)) return false;
  double tEnter = -std::numeric_limits<double>::infinity();
  double tLeave = std::numeric_limits<double>::infinity();
  bool anyDirection = false;
  for (int axis = 0; axis < 3; ++axis) {
    const double lo = bounds[2 * axis];
    const double hi = bounds[2 * axis + 1];
    const double d = direction[axis];
    // A line parallel to these bounds never crosses them, and dividing by d would blow up.
    if (std::fabs(d) < 1e-12) {
      if (point[axis] < lo || point[axis] > hi) return false;
      continue;
    }
    anyDirection = true;
    double t0 = (lo - point[axis]) / d;
    double t1 = (hi - point[axis]) / d;
    // Sorting makes first the end against the direction, whatever the signs of its components.
    if (t0 > t1) std::swap(t0, t1);
    tEnter = std::max(tEnter, t0);
    tLeave = std::min(tLeave, t1);
  }
  if (!anyDirection || tEnter > tLeave) return false;
  for (int axis = 0; axis < 3; ++axis) {
    first[axis] = point[axis] + tEnter * direction[axis];
    second[axis] = point[axis] + tLeave * direction[axis];
  }
  return true;
}

bool InsideBounds(const Point3& p, const double bounds[6], double tolerance) {
  for (int axis = 0; axis < 3; ++axis) {
    // NaN would slip through both comparisons below, as they are false for it.
    if (!std::isfinite(p[axis])) return false;
    if (p[axis] < bounds[2 * axis] - tolerance) return false;
    if (p[axis] > bounds[2 * axis + 1] + tolerance) return false;
  }
  return true;
}

std::optional<Point3> ComputeSliceStep(const SliceStepRequest& r) {
  Point3 p{0, 0, 0};
  if (r.how == StepHow::Wheel) {
    if (r.amount == 0) return std::nullopt;
    const double f = SliceStepOffset(r.amount, r.stepMm);
    for (int axis = 0; axis < 3; ++axis) p[axis] = r.crossPoint[axis] + f * r.normal[axis];
  } else {
    // A range of no length gives no fraction: the step is refused rather than placing the
    // point at NaN.
    if (r.scrollMax == r.scrollMin) return std::nullopt;
    // With a range of 0..200, amount 50 gives t = 0.25, a quarter of the way from first to second.
    const double t = static_cast<double>(r.amount - r.scrollMin) / (r.scrollMax - r.scrollMin);
    Point3 first{};
    Point3 second{};
    // The scroll bars clip the same way: a cross they skip is not moved by them either.
    if (!ClipLineToBounds(r.crossPoint, r.normal, r.bounds, first, second)) return std::nullopt;
    for (int axis = 0; axis < 3; ++axis) p[axis] = first[axis] + (second[axis] - first[axis]) * t;
  }
  // A step that would leave the volume is refused, not clamped to its edge.
  if (!InsideBounds(p, r.bounds)) return std::nullopt;
  return p;
}

double PanHandleCentreY(double centreY, int amount, StepHow how, double stepMm, int scrollMin,
                        double propYBound0, double propYBound1) {
  if (how == StepHow::Wheel) return centreY - SliceStepOffset(amount, stepMm);
  // The bar runs against y: with scrollMin 0 and bounds 0 and 120, amount 30 gives 90.
  return scrollMin + std::max(propYBound0, propYBound1) - amount;
}

Point3 PanResliceOrigin(const Point3& currentOrigin, const Point3& drawingOrigin,
                        const Point3& direction, int amount, StepHow how, double stepMm,
                        double handleY) {
  Point3 o{};
  if (how == StepHow::Wheel) {
    const double f = SliceStepOffset(amount, stepMm);
    for (int axis = 0; axis < 3; ++axis) o[axis] = currentOrigin[axis] - f * direction[axis];
    return o;
  }
  // Replaces the drawing origin's component along the direction by handleY, which needs a unit
  // direction: origin (5,7,9), direction (0,1,0) and handleY 90 give (5,90,9).
  const double along = drawingOrigin[0] * direction[0] + drawingOrigin[1] * direction[1] +
                       drawingOrigin[2] * direction[2];
  for (int axis = 0; axis < 3; ++axis)
    o[axis] = drawingOrigin[axis] - along * direction[axis] + handleY * direction[axis];
  return o;
}
