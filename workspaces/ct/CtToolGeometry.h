#pragma once
// Geometry of the CT page's click tools and measurements that needs no window: a slice view's
// pick to world, whether a measurement lies on the plane a view shows, and the three slice
// views' axes that make one view show a stored plane.
#include "workspaces/ct/SliceGeometry.h"

namespace ctslices {

/// The world point of a pick p in a slice view: the view's reslice axes (row-major, origin
/// CrossPoint) applied to (p.x - c.x, p.y - c.y, p.z), c being the view's cross marker centre.
void SlicePickToWorld(const double resliceAxes[16], const double crossCenter[3], const double p[3],
                      double world[3]);

/// Largest 1 - a . b of the stored and the shown normal at which a measurement still shows,
/// and its largest distance from the shown plane.
constexpr double kSamePlaneTolerance = 0.00001;
/// True when the plane of stored (the reslice axes when the measurement was made) is the plane
/// of shown (the view's reslice axes now); both row-major.
bool SamePlane(const double stored[16], const double shown[16]);

/// CrossPoint := the matrix's translation and the three views' axes such that view viewId
/// (3048..3050) shows the matrix's plane; any other view id sets CrossPoint only.
void SetViewAxesFromMatrix(const double matrix[16], int viewId, SliceState& state);

}  // namespace ctslices
