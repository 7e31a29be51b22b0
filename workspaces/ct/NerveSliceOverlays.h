#pragma once
// The nerve canals as the reslice workers see them: the cutter each worker makes for the nerve
// overlay (the tubes rebuilt from the published paths, kept while the paths stay the same) and
// the handle feed through which the UI thread publishes the points that get handles and the
// workers hand back where the handles go.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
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

/// What the UI thread publishes for the workers' nerve handles and what they hand back.
class NerveHandleFeed {
 public:
  struct Points {
    int nerve = kDrawingNerve;
    uint64_t serial = 0;  ///< of the nerve at that index (0 for the one being drawn)
    std::vector<std::array<double, 3>> points;
  };
  /// UI thread: the nerve whose handles the slice views show and its points.
  void Publish(Points points);
  /// Worker of `slice`: the spots near the plane of resliceAxes, kept for the UI thread.
  void FindSpots(int slice, const double resliceAxes[16]);
  /// UI thread: the nerve and spots the worker of `slice` found last (taken out); none when
  /// they were found for another nerve or point count than the latest published.
  std::pair<int, std::vector<NerveHandleSpot>> TakeSpots(int slice);

 private:
  struct Found {
    std::shared_ptr<const Points> from;
    std::pair<int, std::vector<NerveHandleSpot>> spots{kDrawingNerve, {}};
  };
  std::mutex mutex_;
  std::shared_ptr<const Points> points_;
  std::array<Found, 3> found_;
};

}  // namespace ctslices
