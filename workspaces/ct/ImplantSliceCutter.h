#pragma once
// The implants as a reslice worker cuts them: each published pose's surface cut with the slice
// plane, with its axis line projected onto the plane, in the slice view's own coordinates.
#include <vtkSmartPointer.h>

#include "workspaces/ct/SliceOverlays.h"

class vtkCutter;
class vtkPolyData;

namespace ctslices {

class ImplantSliceCutter final : public SliceOverlayCutter {
 public:
  /// lineLength: how far the axis line reaches beyond each end of a solid (mm).
  explicit ImplantSliceCutter(double lineLength);
  ~ImplantSliceCutter() override;
  /// One polydata whose cells carry their pose's index (kOverlayPathArray); a pose without a
  /// surface or cut in fewer than 2 points is left out.
  vtkSmartPointer<vtkPolyData> Cut(const OverlaySnapshot& snapshot, int slice,
                                   const double resliceAxes[16]) override;

 private:
  double lineLength_;
  vtkSmartPointer<vtkCutter> cutter_;
};

}  // namespace ctslices
