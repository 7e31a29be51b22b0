#pragma once
// Overlays cut into the slice views on the reslice workers: the nerve canals and the implants.
// The UI thread publishes what it shows as an immutable snapshot (OverlaySnapshot); each worker
// cuts the snapshot with the plane of its own slice, with a cutter of its own, and hands the
// section back to the UI thread as polydata it no longer touches. Nothing here reads a manager,
// widget or actor.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

namespace ctslices {

/// The overlay kinds the workers cut; the index into the per-kind arrays.
constexpr int kOverlayNerves = 0;
constexpr int kOverlayImplants = 1;
constexpr int kOverlayKinds = 2;

/// What the UI thread publishes for one overlay kind (world millimetres).
struct OverlaySnapshot {
  /// A canal: its points in order and the diameter at each point.
  struct Path {
    std::vector<std::array<double, 3>> points;
    std::vector<double> diameters;
    bool operator==(const Path& other) const {
      return points == other.points && diameters == other.diameters;
    }
  };
  /// A solid placed by a pose (row-major 4 x 4 from its own frame into the world).
  struct Pose {
    std::array<double, 16> matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double diameter = 0;
    double length = 0;
    /// The solid's surface as placed (world); never changed once published, and read by the
    /// workers only (the page publishes a copy of its own). Null: not shown.
    vtkSmartPointer<vtkPolyData> surface;
  };
  std::vector<Path> paths;
  std::vector<Pose> poses;
  /// Who path or pose i is (the publisher's serials, one per path or pose).
  std::vector<uint64_t> members;
  /// Stamped by SlicePipelines::PublishOverlay; it changes whenever the members do, so a
  /// section cut with another stamp pairs its index i with somebody else.
  int layout = 0;
};

/// Cuts one overlay kind with a slice plane. Each worker makes its own and uses it only on its
/// own thread, so a cutter may keep filters between cuts.
class SliceOverlayCutter {
 public:
  virtual ~SliceOverlayCutter() = default;
  /// The section of snapshot with the plane of resliceAxes (row-major 4 x 4: columns x, y,
  /// normal, origin; the axes the slice's image was or will be made with). The result is the
  /// caller's; null when nothing is cut.
  virtual vtkSmartPointer<vtkPolyData> Cut(const OverlaySnapshot& snapshot, int slice,
                                           const double resliceAxes[16]) = 0;
};

/// Makes the cutter of the worker of slice 0..2; called on that worker.
using SliceOverlayCutterFactory = std::function<std::unique_ptr<SliceOverlayCutter>(int slice)>;

/// A section on its way from a worker to the UI thread (the lParam of UM_NERVES_CHANGED and
/// UM_IMPLANTS_CHANGED sent to the slice chains).
struct SliceOverlaySection {
  int kind = kOverlayNerves;
  vtkSmartPointer<vtkPolyData> section;  ///< null: nothing to draw
  double axes[16] = {};                  ///< the plane it was cut with
  int load = 0;                          ///< the data set the plane belongs to
  int layout = 0;                        ///< of the snapshot it was cut from
};

}  // namespace ctslices
