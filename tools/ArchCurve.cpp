/*
 * Converts between plane points and positions along and across a parabola. ToArch finds the
 * nearest curve point and measures its arc length; ToPlane inverts the arc length by iteration and
 * steps out along the same normal. The curvature must not be zero, since both directions divide by
 * it.
 */
#include "tools/ArchCurve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

ArchCurve::ArchCurve(double apexYMm, double curvaturePerMm)
    : apexY_(apexYMm), curvature_(curvaturePerMm) {}

ArchPoint ArchCurve::ToArch(double x, double y) const {
  const double a = curvature_;
  // The nearest curve point (u, apexY + a u^2) is a root of 2a^2 u^3 + (1 + 2a(apexY - y)) u - x,
  // solved in closed form so that every voxel column costs the same.
  const double p = (1.0 + 2.0 * a * (apexY_ - y)) / (2.0 * a * a);
  const double q = -x / (2.0 * a * a);
  double roots[3];
  int rootCount = 0;
  const double discriminant = q * q / 4.0 + p * p * p / 27.0;
  // One real root here; otherwise three, where p is negative and the square roots below stay real.
  if (discriminant >= 0) {
    const double root = std::sqrt(discriminant);
    roots[rootCount++] = std::cbrt(-q / 2.0 + root) + std::cbrt(-q / 2.0 - root);
  } else {
    const double radius = 2.0 * std::sqrt(-p / 3.0);
    const double angle =
        std::acos(std::clamp(3.0 * q / (2.0 * p) * std::sqrt(-3.0 / p), -1.0, 1.0));
    for (int k = 0; k < 3; ++k)
      roots[rootCount++] = radius * std::cos(angle / 3.0 - 2.0 * std::numbers::pi * k / 3.0);
  }
  double bestU = roots[0];
  double bestDistance2 = 1e300;
  for (int k = 0; k < rootCount; ++k) {
    const double u = roots[k];
    const double dy = apexY_ + a * u * u - y;
    const double distance2 = (u - x) * (u - x) + dy * dy;
    if (distance2 < bestDistance2) {
      bestDistance2 = distance2;
      bestU = u;
    }
  }
  // Buccal normal (2au, -1) normalised; at the nearest point x - curve lies along it.
  const double nx = 2.0 * a * bestU;
  const double norm = std::sqrt(nx * nx + 1.0);
  const double curveY = apexY_ + a * bestU * bestU;
  ArchPoint result;
  // With the apex at y = 0, the point (0, -2) has u = 0 and d = 2, so smaller y is outside.
  result.d = ((x - bestU) * nx - (y - curveY)) / norm;
  result.s = ArcLengthAt(bestU);
  return result;
}

// ToArch returns the same s and d only while this curve point is still the nearest one.
void ArchCurve::ToPlane(double sMm, double dMm, double& xMm, double& yMm) const {
  const double u = ParameterAt(sMm);
  const double nx = 2.0 * curvature_ * u;
  const double norm = std::sqrt(nx * nx + 1.0);
  xMm = u + dMm * nx / norm;
  yMm = apexY_ + curvature_ * u * u - dMm / norm;
}

double ArchCurve::ArcLengthAt(double u) const {
  const double a = curvature_;
  const double slope = 2.0 * a * u;
  return 0.5 * u * std::sqrt(1.0 + slope * slope) + std::asinh(slope) / (4.0 * a);
}

double ArchCurve::ParameterAt(double sMm) const {
  // Newton's method: arc length is never shorter than |u|, so s starts at or beyond the answer.
  double u = sMm;
  for (int iteration = 0; iteration < 50; ++iteration) {
    const double slope = 2.0 * curvature_ * u;
    const double step = (ArcLengthAt(u) - sMm) / std::sqrt(1.0 + slope * slope);
    u -= step;
    if (std::fabs(step) < 1e-9) break;
  }
  return u;
}
