/*
 * Checks the X-ray view's display helpers on plain numbers, without a window: the camera scale
 * that fits an image, the window width floor, the side letters and the pseudo-colour nodes.
 */
#include <gtest/gtest.h>
#include <vtkColorTransferFunction.h>

#include "workspaces/XrayDisplay.h"

using namespace zect::ws;

TEST(XrayDisplay, CameraScale) {
  struct {
    double bounds[6];
    double aspect, factor, scale;
  } cases[] = {
      {{0, 100, 0, 400, 0, 0}, 2.0, 1.0, 200},    // tall image, wide view: half the height
      {{0, 400, 0, 100, 0, 0}, 0.5, 1.0, 400},    // wide image, tall view: half width / aspect
      {{0, 100, 0, 400, 0, 0}, 2.0, 0.5, 400},    // factor 0.5 shows it half as large
      {{-50, 350, 0, 100, 0, 0}, 2.0, 1.0, 100},  // width / aspect 200 > height 100
  };
  // The scale is the larger of half the height and half the width / aspect, divided by the factor:
  // in the last case 400 / 2 / 2 = 100 beats 50.
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(XrayCameraParallelScale(c.bounds, c.aspect, c.factor), c.scale);
}

TEST(XrayDisplay, WindowClampAndLabels) {
  // Zero and negative widths are raised to the same small positive floor.
  EXPECT_DOUBLE_EQ(ClampWindowWidth(0), 1e-5);
  EXPECT_DOUBLE_EQ(ClampWindowWidth(1e-6), 1e-5);
  EXPECT_DOUBLE_EQ(ClampWindowWidth(-3), 1e-5);
  EXPECT_DOUBLE_EQ(ClampWindowWidth(4000), 4000);
  EXPECT_EQ(XraySideLabels(1).left, "R");
  EXPECT_EQ(XraySideLabels(1).right, "L");
  EXPECT_EQ(XraySideLabels(2).left, "P");
  EXPECT_EQ(XraySideLabels(2).right, "A");
  EXPECT_TRUE(XraySideLabels(0).left.empty());
  EXPECT_TRUE(XraySideLabels(0).right.empty());
}

TEST(XrayDisplay, PseudoColorPoints) {
  auto colors = BuildPseudoColor(1000, 500);
  ASSERT_EQ(colors->GetSize(), 6);
  // For 1000 and 500 the nodes start at 500 - 1000 / 2 = 0, and the last sits at 7/8 of the width,
  // not at its end.
  const double xs[6] = {0, 250, 500, 625, 750, 875};
  const double rgb[6][3] = {{0, 0, 0},       {0, 0.6, 0.6}, {0.3, 0.2, 0.8},
                            {0.8, 0.2, 0.8}, {1, 0.6, 0},   {1, 1, 1}};
  for (int k = 0; k < 6; ++k) {
    double node[6];
    colors->GetNodeValue(k, node);
    EXPECT_DOUBLE_EQ(node[0], xs[k]);
    for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(node[1 + c], rgb[k][c]) << k;
    EXPECT_DOUBLE_EQ(node[4], 0.5);  // mid-point
    EXPECT_DOUBLE_EQ(node[5], 0.0);  // sharpness
  }
}
