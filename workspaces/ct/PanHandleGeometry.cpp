/*
 * Gives a curve plane's distance from the world origin a sign, by two routes for drawn and loaded
 * curves.
 */
#include "workspaces/ct/PanHandleGeometry.h"

#include <cmath>

namespace {
double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
}  // namespace

double PanHandleHeight(const double origin[3], const double n[3], const double first[3]) {
  const double h = std::abs(Dot(first, n));
  return Dot(origin, n) > 0 ? h : -h;
}

double LoadedPanHandleHeight(const double origin[3], const double n[3], const double first[3]) {
  const double h = std::abs(Dot(first, n));
  const double along = Dot(origin, n);
  bool notNegative = true;
  for (int i = 0; i < 3; ++i) {
    const double foot = origin[i] - along * n[i];
    // This product is -along * n[i]², so a positive along fails the test: along 5 gives h, -5 or 0
    // gives -h.
    if ((foot - origin[i]) * n[i] < 0) notNegative = false;
  }
  return notNegative ? -h : h;
}
