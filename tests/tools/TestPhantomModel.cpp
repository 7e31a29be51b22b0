/*
 * Checks the synthetic jaw at three levels: the arch curve's coordinate conversion, the material
 * and density found at a point, and the noisy slices filled from them. Expected positions come
 * from the model's own landmarks, so the tests follow the anatomy when it is scaled to a grid.
 * Noise is held apart from density, which lets a filled slice be recomputed voxel by voxel.
 */
#include "tools/ArchCurve.h"
#include "tools/PhantomModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Readable names for failure messages. The switch has no default, so compilers can warn when a
// material is added without a name.
const char* Name(PhantomMaterial material) {
  switch (material) {
    case PhantomMaterial::Air: return "air";
    case PhantomMaterial::SoftTissue: return "soft tissue";
    case PhantomMaterial::NerveCanal: return "nerve canal";
    case PhantomMaterial::Pulp: return "pulp";
    case PhantomMaterial::CancellousBone: return "cancellous bone";
    case PhantomMaterial::CorticalBone: return "cortical bone";
    case PhantomMaterial::Dentin: return "dentin";
    case PhantomMaterial::Enamel: return "enamel";
  }
  return "?";
}

}  // namespace

TEST(ArchCurve, ArchCoordinatesRoundTripThroughThePlane) {
  const ArchCurve arch(-32.0, 0.042);
  // Lingual offsets stay within the 12 mm radius of curvature at the apex, where the nearest
  // point of the curve is unique.
  struct {
    // Negative d is the lingual side, so -10 is the deepest case inside the curve. The 30 lies on
    // the outer side, where the radius sets no limit.
    double s, d;
  } cases[] = {{0, 0}, {10, 3}, {-25, -4}, {45, 6}, {-60, -8}, {68, 0.5}, {5, -10}, {0, 30}};
  for (auto c : cases) {
    double x = 0, y = 0;
    arch.ToPlane(c.s, c.d, x, y);
    const ArchPoint back = arch.ToArch(x, y);
    EXPECT_NEAR(back.s, c.s, 1e-6) << c.s << ", " << c.d;
    EXPECT_NEAR(back.d, c.d, 1e-6) << c.s << ", " << c.d;
  }
}

TEST(ArchCurve, BuccalIsOutsideTheHorseshoe) {
  const ArchCurve arch(-32.0, 0.042);
  EXPECT_GT(arch.ToArch(0, -40).d, 0);  // in front of the incisors
  EXPECT_LT(arch.ToArch(0, -20).d, 0);  // behind them, at the tongue
  EXPECT_LT(arch.ToArch(-20, 0).s, 0);  // patient's right
  EXPECT_GT(arch.ToArch(20, 0).s, 0);
}

TEST(PhantomModel, LandmarksLieInTheirTissues) {
  // The first grid spans 128 x 128 x 100 mm and holds the anatomy at life size; the second spans
  // 16 x 16 x 8 mm, so the landmarks have to shrink along with the tissues.
  for (const PhantomGrid grid : {PhantomGrid{512, 512, 400, 0.25}, PhantomGrid{64, 64, 32, 0.25}}) {
    const PhantomModel model(grid, 7);
    const std::vector<PhantomLandmark> landmarks = model.Landmarks();
    ASSERT_GE(landmarks.size(), 9u);
    for (const PhantomLandmark& landmark : landmarks) {
      EXPECT_EQ(model.MaterialAt(landmark.xMm, landmark.yMm, landmark.zMm), landmark.material)
          << landmark.name << " in a " << grid.columns << " grid is "
          << Name(model.MaterialAt(landmark.xMm, landmark.yMm, landmark.zMm));
    }
  }
}

TEST(PhantomModel, DensitiesRankFromEnamelToAir) {
  const PhantomModel model(PhantomGrid{}, 1);
  // Starts far above any density so that enamel, which has no predecessor, passes both
  // comparisons.
  int previous = 1 << 30;
  for (PhantomMaterial material :
       {PhantomMaterial::Enamel, PhantomMaterial::Dentin, PhantomMaterial::CorticalBone,
        PhantomMaterial::CancellousBone, PhantomMaterial::SoftTissue, PhantomMaterial::Air}) {
    const int hu = PhantomMaterialHu(material);
    EXPECT_LT(hu, previous) << Name(material);
    // Materials stay apart by more than the noise can blur.
    EXPECT_GT(previous - hu, 2 * kPhantomNoiseBoundHu) << Name(material);
    previous = hu;
  }
}

TEST(PhantomModel, NerveCanalIsDarkerThanTheBoneAroundIt) {
  const PhantomModel model(PhantomGrid{}, 1);
  for (const PhantomLandmark& landmark : model.Landmarks()) {
    // Only the first canal landmark is examined: the return after the loop ends the test, and FAIL
    // is reached when there is none.
    if (landmark.material != PhantomMaterial::NerveCanal) continue;
    const int canal = model.HuAt(landmark.xMm, landmark.yMm, landmark.zMm);
    // Every direction across the canal meets denser tissue within 2.5 mm.
    for (double angle = 0; angle < 6.28; angle += 0.5) {
      // The probe runs round a 2.5 mm circle in the x-z plane with y fixed, in 13 steps from 0 to
      // 6 radians. HuAt carries no noise, so a strict comparison is sound.
      const double dz = 2.5 * std::sin(angle);
      const double dxy = 2.5 * std::cos(angle);
      EXPECT_GT(model.HuAt(landmark.xMm + dxy, landmark.yMm, landmark.zMm + dz), canal) << angle;
    }
    return;
  }
  FAIL() << "no canal landmark";
}

TEST(PhantomModel, SliceFillMatchesMaterialsPlusBoundedNoise) {
  const PhantomGrid grid{48, 40, 24, 2.5};
  const PhantomModel model(grid, 3);
  std::vector<std::int16_t> slice(static_cast<size_t>(grid.VoxelsPerSlice()));
  // Every fifth slice is enough: 0, 5, 10, 15 and 20 of the 24. The one buffer is overwritten each
  // time.
  for (int k = 0; k < grid.slices; k += 5) {
    model.FillAxialSlice(k, slice.data());
    for (int j = 0; j < grid.rows; ++j) {
      for (int i = 0; i < grid.columns; ++i) {
        // Noise is added first and the sum is then raised to the minimum; clamping before adding
        // could give values below it.
        const int expected =
            std::max(model.HuAt(grid.XMm(i), grid.YMm(j), grid.ZMm(k)) + model.NoiseHu(i, j, k),
                     kPhantomMinimumHu);
        // Voxels lie row by row: with 48 columns, i = 3 and j = 2 is element 99.
        ASSERT_EQ(slice[static_cast<size_t>(j) * grid.columns + i], expected)
            << i << " " << j << " " << k;
      }
    }
  }
}

TEST(PhantomModel, NoiseIsBoundedAndFollowsTheSeed) {
  const PhantomModel first(PhantomGrid{16, 16, 4, 8.0}, 11);
  const PhantomModel again(PhantomGrid{16, 16, 4, 8.0}, 11);
  const PhantomModel other(PhantomGrid{16, 16, 4, 8.0}, 12);
  int differences = 0, nonZero = 0;
  for (int i = 0; i < 200; ++i) {
    const int noise = first.NoiseHu(i, i / 3, i % 7);
    EXPECT_LE(std::abs(noise), kPhantomNoiseBoundHu);
    EXPECT_EQ(noise, again.NoiseHu(i, i / 3, i % 7));
    // Another seed may give the same noise at some points by chance, so only more than half of the
    // 200 samples must differ, while the equal seed above must agree at each one.
    differences += noise != other.NoiseHu(i, i / 3, i % 7);
    nonZero += noise != 0;
  }
  EXPECT_GT(differences, 100);
  EXPECT_GT(nonZero, 100);
}

TEST(PhantomModel, AnatomyShrinksOnlyToFitASmallField) {
  // The scale is the tightest ratio of field to life size, capped at 1. In the last case the
  // columns span 128 mm and the slices 200 mm, but the rows only 64 mm, giving 0.5.
  struct {
    PhantomGrid grid;
    double scale;
  } cases[] = {
      {{512, 512, 400, 0.25}, 1.0},
      {{512, 512, 512, 0.4}, 1.0},  // a larger field keeps life size
      {{64, 64, 32, 0.25}, 0.08},   // limited by the height: 8 mm of 100
      {{256, 128, 400, 0.5}, 0.5},  // limited by the rows: 64 mm of 128
  };
  for (const auto& c : cases) {
    const PhantomModel model(c.grid, 1);
    EXPECT_NEAR(model.AnatomyScale(), c.scale, 1e-12) << c.grid.columns << " " << c.grid.spacingMm;
  }
}
