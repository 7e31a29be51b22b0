/*
 * Splits a volume's grey values into three classes by running the same histogram and Otsu steps
 * twice on a shrunk copy. The first split gives the soft-tissue threshold, which becomes the lower
 * end of the second histogram, whose split gives the bone threshold. The worker runs this on its
 * own thread and publishes both results to globals, so join it before reading the two as a pair.
 */
#include "views/volume/VolumeThresholds.h"

#include <cmath>
#include <utility>
#include <vector>

#include <vtkDataArray.h>
#include <vtkImageAccumulate.h>
#include <vtkImageData.h>
#include <vtkImageShrink3D.h>
#include <vtkNew.h>
#include <vtkPointData.h>

#include "basics/AppGlobals.h"
#include "platform/core/Threads.h"

namespace volume3d {

int ComputeHistogram(int* bins, int n, vtkImageData* image, double lo, double hi) {
  if (!bins || !image || n <= 0) return 1;
  if (lo >= hi) {
    double range[2];
    image->GetScalarRange(range);
    lo = range[0];
    hi = range[1];
  }
  vtkNew<vtkImageAccumulate> accumulate;
  accumulate->SetInputData(image);
  accumulate->SetComponentExtent(0, n - 1, 0, 0, 0, 0);
  accumulate->SetComponentOrigin(lo, 0, 0);
  accumulate->SetComponentSpacing((hi - lo) / n, 0, 0);
  accumulate->Update();
  vtkDataArray* counts = accumulate->GetOutput()->GetPointData()->GetScalars();
  // Bins without a matching output tuple become 0, so the caller's array is fully written even if
  // the filter yields no scalars.
  for (int b = 0; b < n; ++b)
    bins[b] =
        counts && b < counts->GetNumberOfTuples() ? static_cast<int>(counts->GetTuple1(b)) : 0;
  return 0;
}

int OtsuThreshold(const int* bins, int n) {
  long long total = 0;
  for (int i = 0; i < n; ++i) total += bins[i];
  if (total <= 0) return 0;
  std::vector<float> p(n);
  float muT = 0;
  for (int i = 0; i < n; ++i) {
    p[i] = static_cast<float>(bins[i]) / static_cast<float>(total);
    muT += static_cast<float>(i) * p[i];
  }
  int best = 0;
  float bestVariance = 0;
  long long below = 0;
  float w = 0;
  float mu = 0;
  for (int k = 0; k < n; ++k) {
    below += bins[k];
    w += p[k];
    mu += static_cast<float>(k) * p[k];
    // An empty class on either side (counted exactly, not by the rounded w) divides by zero.
    if (below == 0 || below == total) continue;
    // Both class means follow from the running sums, so one pass tests every split. Bins {2, 0, 2}
    // give muT = 1; at k = 0, w = 0.5 and mu = 0, so the variance is 0.25 / 0.25 = 1. k = 1 ties
    // and k = 0 stays.
    const float between = w * muT - mu;
    const float variance = between * between / (w * (1.0f - w));
    if (variance > bestVariance) {
      bestVariance = variance;
      best = k;
    }
  }
  return best;
}

std::array<int, 3> ThresholdShrinkFactors(unsigned sizeKiB) {
  // 300 MiB gives 2 + 1.5 = 3.5, so d = 3; below 75 MiB d is 1 and x and y keep full resolution.
  const int d = static_cast<int>(std::trunc(sizeKiB / 1024.0 / 150.0 + 1.5));
  return {d, d, 2};
}

VolumeThresholds ComputeVolumeThresholds(vtkImageData* volume) {
  VolumeThresholds result;
  if (!volume) return result;
  const auto sizeKiB = static_cast<unsigned>(volume->GetActualMemorySize());
  const std::array<int, 3> factors = ThresholdShrinkFactors(sizeKiB);
  vtkNew<vtkImageShrink3D> shrink;
  shrink->SetInputData(volume);
  shrink->SetShrinkFactors(factors[0], factors[1], factors[2]);
  shrink->Update();
  vtkImageData* shrunk = shrink->GetOutput();
  double range[2];
  shrunk->GetScalarRange(range);
  const double lo = range[0];
  const double hi = range[1];
  if (!(lo < hi)) {
    result.softTissue = result.bone = static_cast<float>(lo);
    return result;
  }
  std::vector<int> bins(kThresholdHistogramBins);
  ComputeHistogram(bins.data(), kThresholdHistogramBins, shrunk, lo, hi);
  const int k1 = OtsuThreshold(bins.data(), kThresholdHistogramBins);
  // The threshold is the upper edge of bin k1, hence the + 1: for -1000 to 3000 a bin is 5 wide,
  // and k1 = 199 gives 0.
  result.softTissue = static_cast<float>((k1 + 1) * ((hi - lo) / kThresholdHistogramBins) + lo);
  const double t1 = result.softTissue;
  // The bins are reused but now span t1 to hi, so they are narrower and voxels below t1 are not
  // counted. If none are counted, k2 is 0 and bone lies one bin above t1.
  ComputeHistogram(bins.data(), kThresholdHistogramBins, shrunk, t1, hi);
  const int k2 = OtsuThreshold(bins.data(), kThresholdHistogramBins);
  result.bone = static_cast<float>((k2 + 1) * ((hi - t1) / kThresholdHistogramBins) + t1);
  return result;
}

void VolumeThresholdWorker::Start(vtkSmartPointer<vtkImageData> volume) {
  // Assigning to a std::thread that is still joinable terminates the program.
  Join();
  thread_ = plat::StartThread([volume = std::move(volume)] {
    const VolumeThresholds thresholds = ComputeVolumeThresholds(volume);
    SoftTissueThreshold.store(thresholds.softTissue);
    BoneThreshold.store(thresholds.bone);
  });
}

void VolumeThresholdWorker::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace volume3d
