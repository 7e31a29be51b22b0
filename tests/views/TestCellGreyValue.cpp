#include <gtest/gtest.h>

#include <vtkImageData.h>
#include <vtkNew.h>

#include "views/CellGreyValue.h"

TEST(CellGreyValue, BorderInteriorAndNoValue) {
  // 5 x 4 image, spacing 1, origin 0 as stored; the cell shows it centred, so a world point
  // is taken in the stored image and shifted by the half extents (2, 1).
  vtkNew<vtkImageData> image;
  image->SetDimensions(5, 4, 1);
  image->AllocateScalars(VTK_SHORT, 1);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 5; ++i) image->SetScalarComponentFromDouble(i, j, 0, 0, 100 * j + i);
  image->SetScalarComponentFromDouble(1, 1, 0, 0, -10000);
  struct Case {
    double x, y, value;
  } cases[] = {
      {0.2, 0.2, 102},             // structured (0, 0) + half extents (2, 1) = voxel (2, 1)
      {1.5, 1.5, 203},             // voxel (3, 2)
      {-1.5, -0.5, kNoGreyValue},  // voxel (0, 0): border
      {2.5, 0.5, kNoGreyValue},    // voxel (4, 1): last column
      {0.5, 2.0, kNoGreyValue},    // voxel (2, 3): last row
      {-0.5, 0.2, kNoGreyValue},   // voxel (1, 1) holds -10000, which reads as no value
      {500, 0, kNoGreyValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_DOUBLE_EQ(CellGreyValue(image, c.x, c.y), c.value);
  }
  EXPECT_DOUBLE_EQ(CellGreyValue(nullptr, 0, 0), kNoGreyValue);
}
