// Numbers of the click tools: the magnifier's place beside the cursor per view, the pointed
// cell of a centred image, the airway seed through the default slice axes, its grey value.
#include <gtest/gtest.h>

#include <vtkImageData.h>
#include <vtkNew.h>

#include "views/ViewIds.h"
#include "workspaces/ct/SliceGeometry.h"
#include "workspaces/slab/ViewToolGeometry.h"

TEST(MagnifierOffset, TableOfViews) {
  struct {
    int viewId, x, y;
  } cases[] = {{IDC_VIEW_AXIAL, 15, 15},      {IDC_VIEW_SAGITTAL, -217, 15},
               {IDC_VIEW_CORONAL, 15, -217},  {IDC_VIEW_PAN_SLICE, 15, 15},
               {IDC_VIEW_PANORAMA, -217, 15}, {IDC_VIEW_CROSS_CELL, 15, -217},
               {IDC_VIEW_3D, 15, 15},         {0, 15, 15}};
  for (auto c : cases) {
    const MagnifierOffset offset = MagnifierOffsetForView(c.viewId);
    EXPECT_EQ(offset.x, c.x) << c.viewId;
    EXPECT_EQ(offset.y, c.y) << c.viewId;
  }
}

TEST(MagnifierCell, CellsOfACentredImageInsideAndOutside) {
  vtkNew<vtkImageData> image;  // 11 x 21 cells of 0.5 mm, origin anywhere: centring moves it
  image->SetDimensions(11, 21, 1);
  image->SetSpacing(0.5, 0.5, 1);
  image->SetOrigin(100, -40, 7);
  image->AllocateScalars(VTK_SHORT, 1);
  struct {
    double world[3];
    int i, j;
  } cases[] = {{{0, 0, 0}, 5, 10},
               {{-2.5, -5, 0}, 0, 0},
               {{2.4, 4.9, 0}, 9, 19},
               {{-2.6, 0, 0}, -1, 10},
               {{30, 30, 0}, 65, 70}};
  for (auto& c : cases) {
    int ijk[3];
    ASSERT_TRUE(MagnifierCell(image, c.world, ijk));
    EXPECT_EQ(ijk[0], c.i) << c.world[0];
    EXPECT_EQ(ijk[1], c.j) << c.world[1];
  }
  int ijk[3];
  EXPECT_FALSE(MagnifierCell(nullptr, cases[0].world, ijk));
}

TEST(AirwaySeed, DefaultAxesOfTheThreeViewsWithAnOffCentreHandle) {
  const ctslices::SliceState state = ctslices::DefaultSliceState();
  const double cross[3] = {4, -3, 2};
  const double handle[3] = {1.5, -2, 0.0001};
  const double pick[3] = {6.5, 3, 0};
  for (int slice = 0; slice < 3; ++slice) {
    double axes[16];
    ctslices::ResliceAxesMatrix(state.axes[slice], cross, axes);
    double seed[3];
    AirwaySeed(pick, handle, axes, seed);
    // (5, 5, 0) along the view's x and y axes from the cross point.
    const SliceAxes& a = state.axes[slice];
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(seed[i], cross[i] + 5 * a.x[i] + 5 * a.y[i], 1e-12) << slice << " " << i;
  }
}

TEST(AirwayDisplayValue, QuarterFromVr3ToVr4As16BitIntegers) {
  EXPECT_EQ(AirwayDisplayValue(200, 1200), 450);
  EXPECT_EQ(AirwayDisplayValue(200.9, 1200.9), 450);  // each truncated first
  EXPECT_EQ(AirwayDisplayValue(-1000, -200), -800);
  EXPECT_EQ(AirwayDisplayValue(0, 3), 0);  // 0.75 truncated toward zero
}
