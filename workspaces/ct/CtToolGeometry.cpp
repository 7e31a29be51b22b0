/*
 * Reads 4x4 row-major reslice matrices whose columns 0 to 2 are a view's x, y and normal axes and
 * whose column 3 is its origin. With them it maps a pick to the world, tests whether a stored
 * plane is the one on show, and rewrites a SliceState so that a chosen view shows a stored plane
 * again. Normals are expected to have unit length.
 */
#include "workspaces/ct/CtToolGeometry.h"

#include <cmath>

namespace ctslices {

namespace {

void Column(const double m[16], int c, double v[3]) {
  for (int r = 0; r < 3; ++r) v[r] = m[4 * r + c];
}

void Assign(const double v[3], double sign, double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = sign * v[i];
}

/// One row of the table: each view's x, y and normal as a signed column of the matrix
/// (column index + 1, negative for a negated column).
using AxesRow = int[3][3];
// The chosen view's own entry is {1, 2, 3}, so it takes the matrix axes unchanged. From axial axes
// (1, 0, 0), (0, -1, 0), (0, 0, -1) the sagittal entry {-2, -3, 1} gives (0, 1, 0), (0, 0, 1), (1,
// 0, 0).
constexpr AxesRow kFromAxial = {{1, 2, 3}, {-2, -3, 1}, {1, -3, 2}};
constexpr AxesRow kFromSagittal = {{3, -1, -2}, {1, 2, 3}, {3, 2, -1}};
constexpr AxesRow kFromCoronal = {{1, 3, -2}, {-3, 2, 1}, {1, 2, 3}};

}  // namespace

void SlicePickToWorld(const double resliceAxes[16], const double crossCenter[3], const double p[3],
                      double world[3]) {
  const double local[3] = {p[0] - crossCenter[0], p[1] - crossCenter[1], p[2]};
  for (int r = 0; r < 3; ++r) {
    const double* row = resliceAxes + 4 * r;
    world[r] = row[0] * local[0] + row[1] * local[1] + row[2] * local[2] + row[3];
  }
}

bool SamePlane(const double stored[16], const double shown[16]) {
  double a[3], b[3], p[3], q[3];
  Column(stored, 2, a);
  Column(shown, 2, b);
  Column(stored, 3, p);
  Column(shown, 3, q);
  const double cosine = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  // Only the offset along the shown normal counts, so the two origins may differ within the plane.
  // Opposite normals give 1 - cosine = 2 and fail.
  const double distance =
      std::abs((p[0] - q[0]) * b[0] + (p[1] - q[1]) * b[1] + (p[2] - q[2]) * b[2]);
  return 1 - cosine < kSamePlaneTolerance && distance < kSamePlaneTolerance;
}

void SetViewAxesFromMatrix(const double matrix[16], int viewId, SliceState& state) {
  Column(matrix, 3, state.cross);
  const AxesRow* row = nullptr;
  switch (viewId) {
    case kViewIdAxial: row = &kFromAxial; break;
    case kViewIdSagittal: row = &kFromSagittal; break;
    case kViewIdCoronal: row = &kFromCoronal; break;
    default: return;
  }
  double columns[3][3];
  for (int c = 0; c < 3; ++c) Column(matrix, c, columns[c]);
  for (int slice = 0; slice < 3; ++slice) {
    double* targets[3] = {state.axes[slice].x, state.axes[slice].y, state.axes[slice].normal};
    for (int k = 0; k < 3; ++k) {
      // Code -2 means column 1 negated; codes start at 1 because a 0 could carry no sign.
      const int code = (*row)[slice][k];
      Assign(columns[std::abs(code) - 1], code < 0 ? -1.0 : 1.0, targets[k]);
    }
  }
}

}  // namespace ctslices
