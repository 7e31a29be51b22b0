#pragma once
// The soft-tissue and bone thresholds of a CT volume: Otsu's method on a shrunk copy, first over
// the whole grey range, then over the range above the first threshold. A one-shot worker per
// loaded volume stores them in SoftTissueThreshold and BoneThreshold (basics/AppGlobals.h).
#include <array>
#include <thread>

#include <vtkSmartPointer.h>

class vtkImageData;

namespace volume3d {

constexpr int kThresholdHistogramBins = 800;

/// Counts the image's voxels into n bins over [lo, hi) (bin b: [lo + b w, lo + (b + 1) w),
/// w = (hi - lo) / n), as vtkImageAccumulate does. lo >= hi takes the image's scalar range.
/// Returns 1 (nothing done) for a missing array or image or n <= 0, else 0.
int ComputeHistogram(int* bins, int n, vtkImageData* image, double lo, double hi);

/// The bin index k that maximises the between-class variance; the first of equal maxima; 0
/// when no k gives a variance above 0. Splits with an empty class are skipped.
int OtsuThreshold(const int* bins, int n);

/// Shrink factors of the threshold copy for a volume of sizeKiB: (d, d, 2) with
/// d = trunc(MiB / 150 + 1.5), computed in floating point.
std::array<int, 3> ThresholdShrinkFactors(unsigned sizeKiB);

struct VolumeThresholds {
  float softTissue = 0;
  float bone = 0;
};

/// Both thresholds of a volume (grey values). A volume of one grey value gives that value
/// twice; a missing volume gives (0, 0).
VolumeThresholds ComputeVolumeThresholds(vtkImageData* volume);

/// The one-shot worker: computes the thresholds of a volume it holds by counted reference and
/// stores them in the globals. Join before anything it uses goes away (the destructor joins).
class VolumeThresholdWorker {
 public:
  VolumeThresholdWorker() = default;
  VolumeThresholdWorker(const VolumeThresholdWorker&) = delete;
  VolumeThresholdWorker& operator=(const VolumeThresholdWorker&) = delete;
  ~VolumeThresholdWorker() { Join(); }

  /// Starts a worker for the volume, after joining one still running.
  void Start(vtkSmartPointer<vtkImageData> volume);
  /// Waits for the running worker, if any.
  void Join();

 private:
  std::thread thread_;
};

}  // namespace volume3d
