#include <gtest/gtest.h>
#include <vtkImageData.h>

#include <cmath>
#include <functional>
#include <vector>

#include "tests/workspaces/XrayTestImages.h"
#include "workspaces/ImageSharpen.h"
#include "workspaces/LensOperations.h"

using namespace zect::ws;

TEST(LensGamma, ZeroGammaIsExponentTenAndMaximumStays) {
  // Maxima past about 7131 put M^10 beyond the float range: the curve must not turn to NaN.
  for (int step : {1000, 1500, 13000}) {
    auto patch = MakeImage16(3, 2, [&](int x, int y) { return (y * 3 + x) * step; });
    ASSERT_TRUE(LensGamma(patch, 0.0f));
    const double maximum = 5.0 * step;
    for (int k = 0; k < 6; ++k) {
      const double expected = std::trunc(std::pow(k * step / maximum, 10.0) * maximum);
      EXPECT_NEAR(At(patch, k % 3, k / 3), expected, 1) << step << " " << k;
    }
    EXPECT_EQ(At(patch, 2, 1), 5 * step) << "the maximum keeps its value";
    EXPECT_LT(At(patch, 1, 1), 4 * step / 2) << step;
  }
}

TEST(LensGamma, GammaOneIsIdentityAndNonPositiveMaximumIsUnchanged) {
  auto ramp = MakeImage16(4, 1, [](int x, int) { return 100 + 300 * x; });
  ASSERT_TRUE(LensGamma(ramp, 1.0f));
  for (int x = 0; x < 4; ++x) EXPECT_NEAR(At(ramp, x, 0), 100 + 300 * x, 1) << x;

  // Signed data whose maximum is 0 or below: no curve to keep, nothing changes.
  for (int value : {0, -20}) {
    auto flat = MakeImage16(
        3, 3, [&](int, int) { return value; }, VTK_SHORT);
    ASSERT_TRUE(LensGamma(flat, 0.5f));
    for (int x = 0; x < 3; ++x) EXPECT_EQ(At(flat, x, 1), static_cast<uint16_t>(value)) << value;
  }
}

TEST(LensOperations, RefuseMissingOrWrongPatches) {
  EXPECT_FALSE(LensGamma(nullptr, 1));
  EXPECT_FALSE(LensEmboss(nullptr));
  EXPECT_FALSE(LensEqualize(nullptr));
  EXPECT_FALSE(LensGaussianBlur(nullptr, 2));
  EXPECT_FALSE(LensUsmSharpen(nullptr, 2));
  EXPECT_FALSE(LensInverse(nullptr, 500));
  // Not 16-bit: the operations would read the wrong words.
  auto bytes = vtkSmartPointer<vtkImageData>::New();
  bytes->SetDimensions(4, 4, 1);
  bytes->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
  EXPECT_FALSE(LensEmboss(bytes));
  EXPECT_FALSE(LensInverse(bytes, 10));
}

TEST(LensEmboss, FlatPatchBecomesHalfItsValueEverywhere) {
  for (int value : {1001, 6000}) {
    auto patch = MakeImage16(5, 4, [&](int, int) { return value; });
    ASSERT_TRUE(LensEmboss(patch));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(At(patch, x, y), value / 2) << x << "," << y;
  }
}

TEST(LensEmboss, RampByHand) {
  // 10 20 30 / 40 50 60 / 70 80 90: M = 90, offset 45. Pixel (x, y) with a neighbour at
  // (x-1, y+1) gets 45 + v(x-1, y+1) - v(x, y); the first column and last row get 45.
  auto patch = MakeImage16(3, 3, [](int x, int y) { return 10 * (y * 3 + x + 1); });
  ASSERT_TRUE(LensEmboss(patch));
  const int expected[3][3] = {
      {45, 45 + 40 - 20, 45 + 50 - 30}, {45, 45 + 70 - 50, 45 + 80 - 60}, {45, 45, 45}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(At(patch, x, y), expected[y][x]) << x << "," << y;
}

TEST(Convolve16, RefusalsAndNormalisationAtBorders) {
  std::vector<uint16_t> values = {5, 5, 5, 5};
  const int box[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_FALSE(Convolve16(nullptr, 2, 2, 100, box, 3, 9, 0));
  EXPECT_FALSE(Convolve16(values.data(), 0, 2, 100, box, 3, 9, 0));
  EXPECT_FALSE(Convolve16(values.data(), 2, 0, 100, box, 3, 9, 0));
  EXPECT_EQ(values, (std::vector<uint16_t>{5, 5, 5, 5}));

  // A 3 x 3 box mean: at a corner only four entries lie inside, so the sum is rescaled by
  // 9 / 4 and the mean of a flat image stays flat; the clamp caps at maxValue.
  std::vector<uint16_t> flat(9, 40);
  ASSERT_TRUE(Convolve16(flat.data(), 3, 3, 100, box, 3, 9, 0));
  EXPECT_EQ(flat, std::vector<uint16_t>(9, 40));
  std::vector<uint16_t> bright(4, 300);
  ASSERT_TRUE(Convolve16(bright.data(), 2, 2, 100, box, 3, 9, 0));
  EXPECT_EQ(bright, std::vector<uint16_t>(4, 100));
  // Neighbours are read before the operation: a single spike spreads by its old value.
  std::vector<uint16_t> spike = {0, 0, 0, 0, 90, 0, 0, 0, 0};
  ASSERT_TRUE(Convolve16(spike.data(), 3, 3, 1000, box, 3, 9, 0));
  EXPECT_EQ(spike[4], 10);
  EXPECT_EQ(spike[0], 90 * 9 / (4 * 9));
}

TEST(LensEqualize, TwoValuesAndAllZero) {
  auto halves = MakeImage16(4, 4, [](int x, int) { return x < 2 ? 0 : 1000; });
  ASSERT_TRUE(LensEqualize(halves));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(halves, x, y), x < 2 ? 0 : 1000);

  // Runs from 0 to max - min: three equal thirds of 100, 200 and 400 give 0, 150, 300.
  auto thirds = MakeImage16(3, 1, [](int x, int) { return x == 0 ? 100 : (x == 1 ? 200 : 400); });
  ASSERT_TRUE(LensEqualize(thirds));
  EXPECT_EQ(At(thirds, 0, 0), 100);  // 1 of 3 values at or below 100: 1 x 300 / 3
  EXPECT_EQ(At(thirds, 1, 0), 200);
  EXPECT_EQ(At(thirds, 2, 0), 300);

  auto zeros = MakeImage16(3, 3, [](int, int) { return 0; });
  EXPECT_FALSE(LensEqualize(zeros));
  EXPECT_EQ(At(zeros, 1, 1), 0);
}

TEST(LensInverse, MirrorsAboutTheLevelInSixteenBits) {
  auto patch = MakeImage16(3, 1, [](int x, int) { return x == 0 ? 300 : (x == 1 ? 500 : 1200); });
  ASSERT_TRUE(LensInverse(patch, 500.0));
  EXPECT_EQ(At(patch, 0, 0), 700);
  EXPECT_EQ(At(patch, 1, 0), 500);
  EXPECT_EQ(At(patch, 2, 0), static_cast<uint16_t>(1000 - 1200));  // wraps to the low 16 bits
  auto odd = MakeImage16(1, 1, [](int, int) { return 0; });
  ASSERT_TRUE(LensInverse(odd, 250.75));  // trunc(501.5) = 501
  EXPECT_EQ(At(odd, 0, 0), 501);
}

TEST(LensGaussianBlur, SmoothsAndKeepsTheType) {
  auto patch = MakeImage16(21, 21, [](int x, int y) { return x == 10 && y == 10 ? 9000 : 0; });
  ASSERT_TRUE(LensGaussianBlur(patch, 2.0f));
  EXPECT_EQ(patch->GetScalarType(), VTK_UNSIGNED_SHORT);
  EXPECT_LT(At(patch, 10, 10), 9000);
  EXPECT_GT(At(patch, 11, 10), 0);
  EXPECT_EQ(At(patch, 0, 0), 0);
}

TEST(UnsharpMask, StepEdgeStaysWithinTheTypesRange) {
  // A step from 0 to near the top: the plain 16-bit arithmetic would wrap the negative
  // detail below the step and overflow the gain above it.
  struct Case {
    int type;
    int low, high;
    double lo, hi;
  } cases[] = {{VTK_UNSIGNED_SHORT, 0, 60000, 0, 65535}, {VTK_SHORT, -30000, 30000, -32768, 32767}};
  for (const Case& c : cases) {
    auto image = MakeImage16(
        40, 8, [&](int x, int) { return x < 20 ? c.low : c.high; }, c.type);
    auto sharp = UnsharpMask(image, 3.0, 3.0, 3.0);
    ASSERT_TRUE(sharp);
    EXPECT_EQ(sharp->GetScalarType(), c.type);
    double range[2];
    sharp->GetScalarRange(range);
    EXPECT_GE(range[0], c.lo);
    EXPECT_LE(range[1], c.hi);
    // Just below the step the dark side undershoots to the floor, just above it the bright
    // side overshoots to the ceiling; far away nothing changes.
    EXPECT_EQ(sharp->GetScalarComponentAsDouble(19, 4, 0, 0), c.lo);
    EXPECT_EQ(sharp->GetScalarComponentAsDouble(20, 4, 0, 0), c.hi);
    EXPECT_EQ(sharp->GetScalarComponentAsDouble(0, 4, 0, 0), c.low);
    EXPECT_EQ(sharp->GetScalarComponentAsDouble(39, 4, 0, 0), c.high);
  }
  // The lens's mask works the same on its patch.
  auto patch = MakeImage16(40, 8, [](int x, int) { return x < 20 ? 100 : 65000; });
  ASSERT_TRUE(LensUsmSharpen(patch, 3.0f));
  EXPECT_EQ(At(patch, 19, 4), 0);
  EXPECT_EQ(At(patch, 20, 4), 65535);
}

// Each operation reads a patch in its own type. A signed X-ray (air -1000, soft tissue 0, bone
// 1000 in rows 0, 1, 2) keeps its values and their order: nothing wraps round 65536 and
// nothing signed saturates the wrong way; unsigned values above 32767 read as before.
TEST(LensOperations, PatchesOfBothTypesReadInTheirOwnType) {
  struct Case {
    const char* name;
    int type;
    int rows[3];  // the patch's value in each row
    std::function<bool(vtkImageData*)> apply;
    int expected[3];  // column 1 of each row afterwards
  } cases[] = {
      {"signed, gamma 1", VTK_SHORT, {-1000, 0, 1000},
       [](vtkImageData* p) { return LensGamma(p, 1.0f); }, {-1000, 0, 1000}},
      // Exponent 0.5 from the patch minimum: -1000 + trunc(sqrt(1000 / 2000) x 2000).
      {"signed, gamma 2", VTK_SHORT, {-1000, 0, 1000},
       [](vtkImageData* p) { return LensGamma(p, 2.0f); }, {-1000, 414, 1000}},
      {"signed, gamma 0.5", VTK_SHORT, {-1000, 0, 1000},
       [](vtkImageData* p) { return LensGamma(p, 0.5f); }, {-1000, -500, 1000}},
      // Mid grey 0 between -1000 and 1000; v(x-1, y+1) - v(x, y) is 1000 above each edge.
      {"signed, emboss", VTK_SHORT, {-1000, 0, 1000}, [](vtkImageData* p) { return LensEmboss(p); },
       {1000, 1000, 0}},
      {"signed, equalize", VTK_SHORT, {-1000, 0, 1000},
       [](vtkImageData* p) { return LensEqualize(p); }, {-1000, 0, 1000}},
      {"signed, inverse about 0", VTK_SHORT, {-1000, 0, 1000},
       [](vtkImageData* p) { return LensInverse(p, 0); }, {1000, 0, -1000}},
      {"signed, inverse past the type's top", VTK_SHORT, {-1000, 0, 1000},
       [](vtkImageData* p) { return LensInverse(p, 16000); }, {32767, 32000, 31000}},
      {"unsigned above 32767, gamma 1", VTK_UNSIGNED_SHORT, {40000, 50000, 60000},
       [](vtkImageData* p) { return LensGamma(p, 1.0f); }, {40000, 50000, 60000}},
      {"unsigned above 32767, gamma 0.5", VTK_UNSIGNED_SHORT, {40000, 50000, 60000},
       [](vtkImageData* p) { return LensGamma(p, 0.5f); }, {26666, 41666, 60000}},
      {"unsigned above 32767, emboss", VTK_UNSIGNED_SHORT, {40000, 50000, 60000},
       [](vtkImageData* p) { return LensEmboss(p); }, {40000, 40000, 30000}},
      {"unsigned above 32767, equalize", VTK_UNSIGNED_SHORT, {40000, 50000, 60000},
       [](vtkImageData* p) { return LensEqualize(p); }, {6666, 13333, 20000}},
      {"unsigned above 32767, inverse", VTK_UNSIGNED_SHORT, {40000, 50000, 60000},
       [](vtkImageData* p) { return LensInverse(p, 50000); }, {60000, 50000, 40000}},
  };
  for (const Case& c : cases) {
    auto patch = MakeImage16(
        3, 3, [&](int, int y) { return c.rows[y]; }, c.type);
    ASSERT_TRUE(c.apply(patch)) << c.name;
    EXPECT_EQ(patch->GetScalarType(), c.type) << c.name;
    for (int y = 0; y < 3; ++y)
      EXPECT_EQ(patch->GetScalarComponentAsDouble(1, y, 0, 0), c.expected[y])
          << c.name << " row " << y;
  }
}
