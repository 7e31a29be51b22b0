#pragma once
// The nerve canals as the reslice workers see them: the cutter each worker makes for the nerve
// overlay (the tubes rebuilt from the published paths, kept while the paths stay the same).
#include <vector>

#include <vtkSmartPointer.h>

#include "panorama/NerveOverlays.h"
#include "workspaces/ct/SliceOverlays.h"

class vtkCutter;
class vtkPolyData;

namespace ctslices {

/// The name of the cell array that tells which path (nerve) a cut cell belongs to.
constexpr const char* kOverlayPathArray = "OverlayPath";

/// Cuts every path's tube with the slice plane into one polydata in the slice view's own
/// coordinates (SliceViewFrame) whose cells carry their path index (kOverlayPathArray). A path
/// without two points is skipped.
class NerveSliceCutter final : public SliceOverlayCutter {
 public:
  NerveSliceCutter();
  ~NerveSliceCutter() override;
  vtkSmartPointer<vtkPolyData> Cut(const OverlaySnapshot& snapshot, int slice,
                                   const double resliceAxes[16]) override;

 private:
  struct Tube {
    OverlaySnapshot::Path path;
    vtkSmartPointer<vtkPolyData> tube;
  };
  vtkPolyData* TubeOf(size_t index, const OverlaySnapshot::Path& path);
  vtkSmartPointer<vtkCutter> cutter_;
  std::vector<Tube> tubes_;
};

/// The section of one path within a worker's cut: a copy of its cells; null when it has none.
vtkSmartPointer<vtkPolyData> PathSection(vtkPolyData* section, int path);

}  // namespace ctslices
