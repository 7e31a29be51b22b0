#pragma once
// A handle drag runs at the display depth of the point picked when it began: every move
// turns the pointer's last and new display positions into world points at that depth.
#include <vtkInteractorObserver.h>

class vtkRenderer;

namespace zewidgets {

/// previous and current (homogeneous, as VTK gives them): lastEvent and event at pick's
/// display depth, which is returned for further points of the same drag.
inline double DragPointsAtPickDepth(vtkRenderer* renderer, const double pick[3],
                                    const double lastEvent[2], const double event[2],
                                    double previous[4], double current[4]) {
  double depth[4];
  vtkInteractorObserver::ComputeWorldToDisplay(renderer, pick[0], pick[1], pick[2], depth);
  const double z = depth[2];
  vtkInteractorObserver::ComputeDisplayToWorld(renderer, lastEvent[0], lastEvent[1], z, previous);
  vtkInteractorObserver::ComputeDisplayToWorld(renderer, event[0], event[1], z, current);
  return z;
}

}  // namespace zewidgets
