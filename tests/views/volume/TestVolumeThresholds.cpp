// Volume thresholds: shrink factors by size, the histogram, Otsu's split, and the worker that
// stores the two thresholds of a volume in the globals.
#include <gtest/gtest.h>

#include <vector>

#include <vtkImageData.h>
#include <vtkSmartPointer.h>

#include "basics/AppGlobals.h"
#include "views/volume/VolumeThresholds.h"

namespace {

using namespace volume3d;

TEST(VolumeThresholds, ShrinkFactorsBySize) {
  struct Case {
    unsigned kib;
    std::array<int, 3> factors;
  } cases[] = {{200 * 1024, {2, 2, 2}},  // 200 / 150 + 1.5 = 2.83
               {50 * 1024, {1, 1, 2}},   // 1.83
               {225 * 1024, {3, 3, 2}},  // exactly 3.0
               {224 * 1024, {2, 2, 2}},  // 2.99: a whole-MiB division would give 2 as well
               {1000, {1, 1, 2}}};
  for (const Case& c : cases) EXPECT_EQ(ThresholdShrinkFactors(c.kib), c.factors) << c.kib;
}

TEST(VolumeThresholds, OtsuSplitsTwoPeaks) {
  std::vector<int> bins(100, 0);
  bins[20] = 500;
  bins[21] = 300;
  bins[70] = 200;
  bins[71] = 400;
  const int k = OtsuThreshold(bins.data(), 100);
  EXPECT_GE(k, 21);
  EXPECT_LT(k, 70);
  // Every split between the peaks separates them equally well: the first one is kept.
  EXPECT_EQ(k, 21);
}

TEST(VolumeThresholds, OtsuEqualPeaksAndDegenerateHistograms) {
  std::vector<int> equal(10, 0);
  equal[2] = 100;
  equal[7] = 100;
  EXPECT_EQ(OtsuThreshold(equal.data(), 10), 2);
  std::vector<int> single(10, 0);
  single[4] = 1000;
  EXPECT_EQ(OtsuThreshold(single.data(), 10), 0) << "no split has two classes";
  std::vector<int> empty(10, 0);
  EXPECT_EQ(OtsuThreshold(empty.data(), 10), 0);
}

vtkSmartPointer<vtkImageData> TwoValueVolume(short low, short high, int size = 32) {
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(size, size, size);
  image->AllocateScalars(VTK_SHORT, 1);
  auto* values = static_cast<short*>(image->GetScalarPointer());
  const long count = static_cast<long>(size) * size * size;
  // A quarter of the voxels high, as bone in air.
  for (long i = 0; i < count; ++i) values[i] = (i % size) < size / 4 ? high : low;
  return image;
}

TEST(VolumeThresholds, HistogramCountsHalfOpenBins) {
  auto image = TwoValueVolume(0, 100, 8);
  std::vector<int> bins(4, -1);
  EXPECT_EQ(ComputeHistogram(bins.data(), 4, image, 0, 200), 0);
  EXPECT_EQ(bins, (std::vector<int>{384, 0, 128, 0}));  // 100 starts bin 2 of width 50
  EXPECT_EQ(ComputeHistogram(nullptr, 4, image, 0, 200), 1);
  EXPECT_EQ(ComputeHistogram(bins.data(), 0, image, 0, 200), 1);
  EXPECT_EQ(ComputeHistogram(bins.data(), 4, nullptr, 0, 200), 1);
}

TEST(VolumeThresholds, VolumeThresholdsAndOneValueVolume) {
  const VolumeThresholds two = ComputeVolumeThresholds(TwoValueVolume(-1000, 1500));
  EXPECT_GT(two.softTissue, -1000);
  EXPECT_LE(two.softTissue, 1500);
  EXPECT_GE(two.bone, two.softTissue);

  auto flat = TwoValueVolume(700, 700);
  const VolumeThresholds one = ComputeVolumeThresholds(flat);
  EXPECT_FLOAT_EQ(one.softTissue, 700);
  EXPECT_FLOAT_EQ(one.bone, 700);
}

TEST(VolumeThresholds, WorkerStoresTheGlobalsAndHoldsItsVolume) {
  SoftTissueThreshold = 0;
  BoneThreshold = 0;
  VolumeThresholdWorker worker;
  {
    auto volume = TwoValueVolume(-1000, 1500);
    worker.Start(volume);
  }  // the worker keeps its own reference
  worker.Join();
  const VolumeThresholds expected = ComputeVolumeThresholds(TwoValueVolume(-1000, 1500));
  EXPECT_FLOAT_EQ(SoftTissueThreshold.load(), expected.softTissue);
  EXPECT_FLOAT_EQ(BoneThreshold.load(), expected.bone);
  worker.Join();  // joining twice is harmless
}

}  // namespace
