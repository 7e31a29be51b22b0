/*
 * Checks the magnifier's grey mapping and region picture, and the statistics taken along a curve,
 * on small images whose pixel values are given by a formula. The region tests build an image, ask
 * for the picture around a cell, and compare single pixels with greys worked out by hand or by
 * MagnifierGrey. They rely on a 181 x 181 picture stored row by row from the top, so a pixel's
 * index is row * 181 + column. The statistics tests probe sample points through an image and
 * compare count, extremes and mean.
 */
#include "workspaces/slab/HistogramStatistics.h"
#include "workspaces/slab/MagnifierRegion.h"

#include <gtest/gtest.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProbeFilter.h>
#include <vtkSmartPointer.h>

namespace {

/// A 2D image with value(i, j) in every cell.
template <class F>
vtkSmartPointer<vtkImageData> MakeImage(int width, int height, F value, int type = VTK_SHORT) {
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(width, height, 1);
  image->AllocateScalars(type, 1);
  // The value goes through double into the scalar type asked for, so the same filler serves signed
  // and unsigned images.
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) image->SetScalarComponentFromDouble(i, j, 0, 0, value(i, j));
  return image;
}

// Reads the lowest byte alone; the uniform image test shows that the next two bytes repeat it.
int Grey(std::uint32_t pixel) { return static_cast<int>(pixel & 0xff); }

}  // namespace

TEST(MagnifierGrey, WindowTable) {
  struct {
    int window, level, value, grey;
  } cases[] = {{1000, 500, 0, 0},      {1000, 500, 500, 127}, {1000, 500, 1000, 255},
               {1000, 500, 1500, 255}, {1000, 500, -300, 0},  {10, 0, 1500, 255},
               {1, 100, 100, 0},       {1, 100, 101, 255},    {0, 100, 99, 0}};
  for (auto c : cases) {
    // Integer halving makes window 1 a zero-wide range: level 100 gives bounds 100 and 100, so 100
    // maps to 0 and 101 to 255. Window 1000 at level 500 gives 0 to 1000, and 500 * 255 / 1000
    // truncates to 127.
    const int half = c.window / 2;
    EXPECT_EQ(MagnifierGrey(c.value, c.level - half, c.level + half), c.grey)
        << c.window << "/" << c.level << " value " << c.value;
  }
}

TEST(MagnifierRegion, UniformImageGivesOneGreyAndOpaqueAlpha) {
  auto image = MakeImage(100, 80, [](int, int) { return 500; });
  MagnifierPicture picture;
  const int ij[2] = {50, 40};
  EXPECT_EQ(ComputeMagnifierRegion(image, ij, 500, 1000, picture), 181 * 181);
  EXPECT_EQ(picture.width, 181);
  EXPECT_EQ(picture.height, 181);
  for (std::uint32_t p : picture.pixels) {
    ASSERT_EQ(Grey(p), 127);
    ASSERT_EQ((p >> 8) & 0xff, 127u);
    ASSERT_EQ((p >> 16) & 0xff, 127u);
    // The top byte is 1, not 255, so code that reads it as ordinary 8-bit alpha would see
    // something almost transparent.
    ASSERT_EQ(p >> 24, 1u);
  }
}

TEST(MagnifierRegion, FirstCellSeesThePadBeforeIt) {
  auto image = MakeImage(100, 80, [](int, int) { return 1000; });
  MagnifierPicture picture;
  const int ij[2] = {0, 0};
  ASSERT_EQ(ComputeMagnifierRegion(image, ij, 0, 4000, picture), 181 * 181);
  // Rows are flipped: the rows before j = 0 are at the bottom, the columns before i = 0 left.
  const int padGrey = MagnifierGrey(-1024, -2000, 2000);
  // Level 0 with window 4000 spans -2000 to 2000, so the pad value -1024 lands near grey 62 and
  // the image's 1000 near 191, far enough apart to tell the corners.
  const int imageGrey = MagnifierGrey(1000, -2000, 2000);
  // Bottom left, top right, bottom right and top left in turn. Only the top right corner looks at
  // cells with both indices above zero.
  EXPECT_EQ(Grey(picture.pixels[180 * 181 + 0]), padGrey);
  EXPECT_EQ(Grey(picture.pixels[0 + 180]), imageGrey);
  EXPECT_EQ(Grey(picture.pixels[180 * 181 + 180]), padGrey);
  EXPECT_EQ(Grey(picture.pixels[0]), padGrey);
}

TEST(MagnifierRegion, RowsRunTopDownFromTheHighestRow) {
  auto image = MakeImage(200, 200, [](int, int j) { return 10 * j; });
  MagnifierPicture picture;
  const int ij[2] = {100, 100};
  ASSERT_EQ(ComputeMagnifierRegion(image, ij, 1000, 2000, picture), 181 * 181);
  // Top row: j = 130 (1300), bottom row: j = 70 (700); grey = v * 255 / 2000.
  EXPECT_EQ(Grey(picture.pixels[90]), 1300 * 255 / 2000);
  // The 60 rows from j = 70 to j = 130 spread over 180 pixel steps, three per cell. Here 700 * 255
  // / 2000 gives 89, against 165 for the top row.
  EXPECT_EQ(Grey(picture.pixels[180 * 181 + 90]), 700 * 255 / 2000);
  EXPECT_GT(Grey(picture.pixels[90]), Grey(picture.pixels[90 * 181 + 90]));
}

TEST(MagnifierRegion, UnsignedValuesAboveTheSignedRangeKeepTheirGrey) {
  // An unsigned volume's bright upper half: 40000 at the left, 60000 at the right.
  auto image = MakeImage(
      100, 100, [](int i, int) { return i < 50 ? 40000 : 60000; }, VTK_UNSIGNED_SHORT);
  MagnifierPicture picture;
  const int ij[2] = {50, 50};
  ASSERT_EQ(ComputeMagnifierRegion(image, ij, 50000, 30000, picture), 181 * 181);
  EXPECT_EQ(Grey(picture.pixels[90 * 181 + 0]), MagnifierGrey(40000, 35000, 65000));
  EXPECT_EQ(Grey(picture.pixels[90 * 181 + 180]), MagnifierGrey(60000, 35000, 65000));
  // Read as a signed short, 40000 would become -25536, fall below the lower bound of 35000 and
  // come out black.
  EXPECT_GT(Grey(picture.pixels[90 * 181 + 0]), 0);
}

TEST(MagnifierRegion, NarrowWindowDoesNotDivideByZero) {
  auto image = MakeImage(50, 50, [](int i, int) { return i; });
  MagnifierPicture picture;
  const int ij[2] = {25, 25};
  // With integer halving both windows leave equal bounds at 25, so a plain scale by the range
  // would divide by zero. Only the pixel count is checked, not the greys.
  EXPECT_EQ(ComputeMagnifierRegion(image, ij, 25, 1, picture), 181 * 181);
  EXPECT_EQ(ComputeMagnifierRegion(image, ij, 25, 0, picture), 181 * 181);
}

TEST(MagnifierRegion, FarOutsideGivesFewPixels) {
  auto image = MakeImage(50, 50, [](int, int) { return 0; });
  MagnifierPicture picture;
  const int ij[2] = {500, 500};
  // Cell 500 lies 450 cells past the last one, and the count must drop from 32761 to below 26.
  EXPECT_LT(ComputeMagnifierRegion(image, ij, 0, 100, picture), 26);
}

TEST(HistogramStatistics, ProbesTheCentredImage) {
  // 11 x 11 image centred on the origin: cell (i, j) sits at (i - 5, j - 5).
  auto image = MakeImage(11, 11, [](int i, int) { return 100 * i; });
  vtkNew<vtkPolyData> samples;
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(-5, 0, 0);  // 0
  points->InsertNextPoint(0, 0, 0);   // 500
  points->InsertNextPoint(5, 0, 0);   // 1000
  points->InsertNextPoint(50, 0, 0);  // outside: 0, still counted
  samples->SetPoints(points);
  vtkNew<vtkProbeFilter> probe;
  // The image still has its origin at 0, so the centring has to happen inside the call: uncentred,
  // the point at x = 5 would read 500, not 1000. The mean is (0 + 500 + 1000 + 0) / 4 = 375.
  const HistogramStatistics s = ProbeCurveStatistics(probe, samples, image);
  EXPECT_EQ(s.count, 4);
  EXPECT_DOUBLE_EQ(s.minimum, 0);
  EXPECT_DOUBLE_EQ(s.maximum, 1000);
  EXPECT_DOUBLE_EQ(s.mean, 375);
}

TEST(HistogramStatistics, NoPointsGiveZeros) {
  auto image = MakeImage(11, 11, [](int i, int) { return 100 * i; });
  vtkNew<vtkPolyData> samples;
  vtkNew<vtkProbeFilter> probe;
  // The samples have no vtkPoints set at all, and the mean must come back as 0 instead of a
  // division by a zero count.
  const HistogramStatistics s = ProbeCurveStatistics(probe, samples, image);
  EXPECT_EQ(s.count, 0);
  EXPECT_EQ(s.mean, 0);
  EXPECT_EQ(s.minimum, 0);
  EXPECT_EQ(s.maximum, 0);
}
