// The airway extraction on a head phantom: air outside the head, an airway tube inside, bone
// around it. The level set equals a plain single-thread loop, the seeded airway fills and
// everything else stays low, both ends of the volume stay empty, and seeds on bone or outside
// the volume extract nothing.
#include <gtest/gtest.h>

#include <vtkImageData.h>
#include <vtkNew.h>

#include <cmath>
#include <cstring>

#include "implant/VolumeSegmenter.h"

namespace {

constexpr short kAir = -1000, kTissue = 40, kBone = 1500;
constexpr short kLow = -1000, kHigh = -400, kFill = 1200;

/// 1 mm voxels, origin at the corner: a head (tissue cylinder, radius 70) in air, an airway
/// tube of radius 8 along z at (75, 90), a bone ring (radius 20..26) round (75, 50).
vtkSmartPointer<vtkImageData> Head(int nx = 150, int ny = 150, int nz = 90) {
  auto volume = vtkSmartPointer<vtkImageData>::New();
  volume->SetDimensions(nx, ny, nz);
  volume->SetSpacing(1, 1, 1);
  volume->AllocateScalars(VTK_SHORT, 1);
  auto* v = static_cast<short*>(volume->GetScalarPointer());
  for (int z = 0; z < nz; ++z)
    for (int y = 0; y < ny; ++y)
      for (int x = 0; x < nx; ++x) {
        const double head = std::hypot(x - 75.0, y - 75.0);
        const double airway = std::hypot(x - 75.0, y - 90.0);
        const double bone = std::hypot(x - 75.0, y - 50.0);
        short value = head < 70 ? kTissue : kAir;
        if (airway < 8) value = kAir;
        if (bone >= 20 && bone <= 26) value = kBone;
        *v++ = value;
      }
  return volume;
}

int CountOf(vtkImageData* image, short value) {
  const auto* v = static_cast<const short*>(image->GetScalarPointer());
  int count = 0;
  for (vtkIdType i = 0; i < image->GetNumberOfPoints(); ++i) count += v[i] == value;
  return count;
}

}  // namespace

TEST(AirwayLevelSet, ThreadedEqualsOneThreadBitForBit) {
  VolumeSegmenter segmenter(Head());
  segmenter.Prefilter();
  vtkImageData* grey = segmenter.FilteredVolume;
  vtkNew<vtkImageData> threaded, plain;
  for (vtkImageData* phi : {threaded.Get(), plain.Get()}) {
    phi->CopyStructure(grey);
    phi->AllocateScalars(VTK_FLOAT, 1);
  }
  VolumeSegmenter::SliceLevelSet(threaded, grey, (kLow + kHigh) / 2);
  VolumeSegmenter::SliceLevelSetSerial(plain, grey, (kLow + kHigh) / 2);
  const size_t bytes = grey->GetNumberOfPoints() * sizeof(float);
  EXPECT_EQ(std::memcmp(threaded->GetScalarPointer(), plain->GetScalarPointer(), bytes), 0);
  // The mask: 0 or 1 only; the first and last five slices hold none; the airway column inside.
  int dims[3];
  grey->GetDimensions(dims);
  const auto* phi = static_cast<const float*>(plain->GetScalarPointer());
  int ones = 0;
  for (vtkIdType i = 0; i < plain->GetNumberOfPoints(); ++i) {
    ASSERT_TRUE(phi[i] == 0 || phi[i] == 1) << i;
    ones += phi[i] == 1;
  }
  EXPECT_GT(ones, 0);
  for (int z : {0, 4, dims[2] - 1, dims[2] - 5})
    for (int i = 0; i < dims[0] * dims[1]; ++i)
      ASSERT_EQ(phi[z * dims[0] * dims[1] + i], 0) << "slice " << z;
  EXPECT_EQ(*static_cast<float*>(plain->GetScalarPointer(25, 30, dims[2] / 2)), 1);
}

TEST(AirwayLevelSet, SmallSlicesRunOneRoundAndFlatImagesDoNotDivideByZero) {
  vtkNew<vtkImageData> grey, phi;
  grey->SetDimensions(11, 14, 12);
  grey->AllocateScalars(VTK_SHORT, 1);
  std::memset(grey->GetScalarPointer(), 0, grey->GetNumberOfPoints() * sizeof(short));
  phi->CopyStructure(grey);
  phi->AllocateScalars(VTK_FLOAT, 1);
  VolumeSegmenter::SliceLevelSet(phi, grey, 0);  // R = 11 / 2 - 5 = 0, range 0..0
  const auto* values = static_cast<const float*>(phi->GetScalarPointer());
  for (vtkIdType i = 0; i < phi->GetNumberOfPoints(); ++i) ASSERT_TRUE(std::isfinite(values[i]));
}

class AirwayTest : public ::testing::Test {
 protected:
  vtkSmartPointer<vtkImageData> head_ = Head();
  VolumeSegmenter segmenter_{head_};
};

TEST_F(AirwayTest, SeedInTheAirwayFillsItAlone) {
  const double seed[3] = {75, 90, 45};
  vtkImageData* result = segmenter_.ExtractFromSeed(seed, 1, kLow, kHigh, kFill);
  ASSERT_NE(result, nullptr);
  int dims[3];
  result->GetDimensions(dims);
  EXPECT_EQ(dims[0], 50);  // a third of the resolution
  const int filled = CountOf(result, kFill);
  EXPECT_EQ(filled + CountOf(result, kLow), result->GetNumberOfPoints());
  EXPECT_GT(filled, 100);
  auto at = [&](double x, double y, double z) {
    int ijk[3];
    double pc[3];
    const double p[3] = {x, y, z};
    EXPECT_TRUE(result->ComputeStructuredCoordinates(p, ijk, pc));
    return *static_cast<short*>(result->GetScalarPointer(ijk));
  };
  EXPECT_EQ(at(75, 90, 45), kFill);
  EXPECT_EQ(at(75, 75, 45), kLow);  // tissue
  EXPECT_EQ(at(6, 6, 45), kLow);    // air round the head
  EXPECT_EQ(at(75, 90, 4), kLow);   // the ends of the volume
  EXPECT_EQ(at(75, 90, 85), kLow);
}

TEST_F(AirwayTest, SeedsOnBoneOrOutsideGiveNothingNew) {
  const double bone[3] = {75, 27, 45};
  vtkImageData* onBone = segmenter_.ExtractFromSeed(bone, 1, kLow, kHigh, kFill);
  ASSERT_NE(onBone, nullptr);
  EXPECT_EQ(CountOf(onBone, kFill), 0);
  const double outside[3] = {500, 90, 45};
  EXPECT_EQ(segmenter_.ExtractFromSeed(outside, 1, kLow, kHigh, kFill), onBone);
  EXPECT_EQ(segmenter_.Seeds[0][0], 500);
}
