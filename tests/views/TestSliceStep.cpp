#include <gtest/gtest.h>

#include <cmath>

#include "views/SliceStep.h"

namespace {

// A 100 mm box with the crossing point in its middle, stepping along +z.
SliceStepRequest Box(Point3 cross = {50, 50, 50}) {
  SliceStepRequest r;
  const double bounds[6] = {0, 100, 0, 100, 0, 100};
  std::copy(bounds, bounds + 6, r.bounds);
  r.crossPoint = cross;
  r.normal = {0, 0, 1};
  r.stepMm = 1;
  r.scrollMin = 0;
  r.scrollMax = 101;
  return r;
}

}  // namespace

TEST(SliceStep, WheelSteps) {
  struct Case {
    double crossZ;
    int amount;
    double step;
    bool taken;
    double newZ;
  } cases[] = {
      {50, -120, 1, true, 51},       // backwards notch moves along +normal
      {50, 120, 1, true, 49},        // forwards notch moves against it
      {99, -120, 1, true, 100},      // exactly onto the bound: taken
      {100, -120, 1e-5, false, 0},   // 1e-5 beyond: refused
      {100, -120, 1e-7, true, 100},  // within the 1e-6 tolerance
      {0, 120, 1, false, 0},         // below the lower bound
      {50, -120, 0, true, 50},       // SLICE_STEP_VALUE 0: taken, point unchanged
      {50, 0, 1, false, 0},          // the wheel never steps by 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.crossZ << " " << c.amount << " " << c.step);
    SliceStepRequest r = Box({50, 50, c.crossZ});
    r.amount = c.amount;
    r.stepMm = c.step;
    const auto p = ComputeSliceStep(r);
    ASSERT_EQ(p.has_value(), c.taken);
    if (c.taken) {
      EXPECT_NEAR((*p)[2], c.newZ, 1e-6);
      EXPECT_DOUBLE_EQ((*p)[0], 50);
    }
  }
}

TEST(SliceStep, ScrollFraction) {
  struct Case {
    int position, min, max;
    bool taken;
    double z;
  } cases[] = {
      {0, 0, 100, true, 0},  // position 0 moves to the first end
      {50, 0, 100, true, 50}, {100, 0, 100, true, 100},
      {25, 0, 50, true, 50},  {7, 7, 7, false, 0},  // a range of no length gives no point
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << " in " << c.min << ".." << c.max);
    SliceStepRequest r = Box({20, 30, 40});
    r.how = StepHow::ScrollTracking;
    r.amount = c.position;
    r.scrollMin = c.min;
    r.scrollMax = c.max;
    const auto p = ComputeSliceStep(r);
    ASSERT_EQ(p.has_value(), c.taken);
    if (c.taken) {
      EXPECT_NEAR((*p)[2], c.z, 1e-9);
      EXPECT_NEAR((*p)[0], 20, 1e-9);
      EXPECT_NEAR((*p)[1], 30, 1e-9);
    }
  }
}

TEST(SliceStep, ScrollAlongNegativeNormalStartsAtItsFirstHit) {
  SliceStepRequest r = Box();
  r.normal = {0, 0, -1};
  r.how = StepHow::ScrollEnded;
  r.amount = 0;
  r.scrollMax = 100;
  const auto p = ComputeSliceStep(r);
  ASSERT_TRUE(p);
  EXPECT_NEAR((*p)[2], 100, 1e-9);
}

TEST(SliceStep, ScrollWithTheCrossOutsideTheVolumeDoesNothing) {
  // The scroll bars skip a cross outside the volume; the step takes the same clip, so it
  // neither moves such a cross nor puts it at the origin.
  const Point3 crosses[] = {
      {150, 50, 50},  // beside the box: the line misses it
      {50, 50, 150},  // above it: the line crosses it, the cross is outside
      {50, 50, -0.5},
  };
  for (const Point3& cross : crosses) {
    SliceStepRequest r = Box(cross);
    for (StepHow how : {StepHow::ScrollTracking, StepHow::ScrollEnded}) {
      r.how = how;
      r.amount = 10;
      EXPECT_FALSE(ComputeSliceStep(r)) << cross[0] << ", " << cross[1] << ", " << cross[2];
    }
  }
}

TEST(SliceStep, ClipNeedsThePointInsideTheBounds) {
  const double bounds[6] = {0, 100, 0, 100, 0, 100};
  struct Case {
    Point3 point, direction;
    bool hit;
    double firstZ, secondZ;
  } cases[] = {
      {{50, 50, 50}, {0, 0, 1}, true, 0, 100},
      {{50, 50, 50}, {0, 0, -2}, true, 100, 0},
      {{50, 50, 100 + 1e-7}, {0, 0, 1}, true, 0, 100},  // within the 1e-6 tolerance
      {{50, 50, 100.1}, {0, 0, 1}, false, 0, 0},
      {{150, 50, 50}, {0, 0, 1}, false, 0, 0},
      {{50, 50, 50}, {0, 0, 0}, false, 0, 0},
  };
  for (const Case& c : cases) {
    Point3 first{}, second{};
    ASSERT_EQ(ClipLineToBounds(c.point, c.direction, bounds, first, second), c.hit)
        << c.point[2];
    if (!c.hit) continue;
    EXPECT_NEAR(first[2], c.firstZ, 1e-9);
    EXPECT_NEAR(second[2], c.secondZ, 1e-9);
  }
}

TEST(SliceStep, SignsAndAmounts) {
  EXPECT_DOUBLE_EQ(SliceStepOffset(-120, 0.5), 0.5);
  EXPECT_DOUBLE_EQ(SliceStepOffset(120, 0.5), -0.5);
  EXPECT_DOUBLE_EQ(RollDegreesPerNotch(-120), 3);
  EXPECT_DOUBLE_EQ(RollDegreesPerNotch(120), -3);
  EXPECT_EQ(StepAmount16(0xFF88), -120);
  EXPECT_EQ(StepAmount16(120), 120);
}

TEST(SliceStep, PanBase) {
  // Wheel: the handle moves by -offset, the origin by -offset along the direction.
  EXPECT_DOUBLE_EQ(PanHandleCentreY(10, -120, StepHow::Wheel, 2, 0, 0, 0), 8);
  EXPECT_DOUBLE_EQ(PanHandleCentreY(10, 120, StepHow::Wheel, 2, 0, 0, 0), 12);
  // Scroll: min + larger y bound - position.
  EXPECT_DOUBLE_EQ(PanHandleCentreY(10, 30, StepHow::ScrollTracking, 2, -50, 80, 20), 0);
  const Point3 d{0, 1, 0};
  const Point3 wheel = PanResliceOrigin({1, 5, 3}, {9, 9, 9}, d, -120, StepHow::Wheel, 2, 0);
  EXPECT_EQ(wheel, (Point3{1, 3, 3}));
  const Point3 scroll = PanResliceOrigin({1, 5, 3}, {4, 7, 6}, d, 0, StepHow::ScrollEnded, 2, 42);
  EXPECT_EQ(scroll, (Point3{4, 42, 6}));
}
