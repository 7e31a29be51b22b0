#include <gtest/gtest.h>

#include <vtkImageData.h>
#include <vtkNew.h>

#include "print/FilmCompose.h"

namespace {
/// columns x rows shorts, value = column + 100 x row, at the spacing.
vtkSmartPointer<vtkImageData> Ramp(int columns, int rows, double sx, double sy) {
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(columns, rows, 1);
  image->SetSpacing(sx, sy, 1);
  image->AllocateScalars(VTK_SHORT, 1);
  auto* p = static_cast<short*>(image->GetScalarPointer());
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) p[y * columns + x] = static_cast<short>(x + 100 * y);
  return image;
}
}  // namespace

TEST(FilmCompose, CropKeepsExactlyWhatTheViewShows) {
  auto image = Ramp(100, 80, 0.5, 0.5);
  // Centred: world x -24.75..24.75. A zoomed and panned view: columns 29..69, rows 29..49.
  const double lowerLeft[2] = {-10, -5}, upperRight[2] = {10, 5};
  const FilmViewCrop crop = CropImageToView(image, lowerLeft, upperRight, true, false);
  ASSERT_TRUE(crop.visible);
  EXPECT_EQ(crop.columns, 41);
  EXPECT_EQ(crop.rows, 21);
  int extent[6];
  crop.image->GetExtent(extent);
  EXPECT_EQ(crop.image->GetScalarComponentAsDouble(extent[0], extent[2], 0, 0), 29 + 2900);
  EXPECT_EQ(crop.image->GetScalarComponentAsDouble(extent[1], extent[3], 0, 0), 69 + 4900);

  // The 2D view mirrors its rows about the centre (hy = 39): rows 29..55 become 23..49.
  const double higher[2] = {10, 8};
  const FilmViewCrop mirrored = CropImageToView(image, lowerLeft, higher, true, true);
  mirrored.image->GetExtent(extent);
  EXPECT_EQ(extent[2], 23);
  EXPECT_EQ(extent[3], 49);

  const double farLow[2] = {100, 100}, farHigh[2] = {120, 120};
  EXPECT_FALSE(CropImageToView(image, farLow, farHigh, true, false).visible);
}

TEST(FilmCompose, RowsBecomeSquarePixels) {
  auto image = Ramp(40, 80, 0.5, 0.25);
  const double lowerLeft[2] = {-100, -100}, upperRight[2] = {100, 100};
  const FilmViewCrop crop = CropImageToView(image, lowerLeft, upperRight, true, false);
  ASSERT_TRUE(crop.visible);
  double spacing[3];
  crop.image->GetSpacing(spacing);
  EXPECT_DOUBLE_EQ(spacing[1], spacing[0]);
  EXPECT_EQ(crop.columns, 40);
  EXPECT_NEAR(crop.rows, 40, 1);
}

TEST(FilmCompose, PixelsTopFirstWithTheirGreyColours) {
  auto image = Ramp(2, 2, 1, 1);  // bottom row 0, 1; top row 100, 101
  const FilmViewPixels film = FilmPixelsOfImage(image, 400, 100, false);
  ASSERT_EQ(film.pixels.size(), 4u);
  EXPECT_EQ(film.pixels[0], 100);
  EXPECT_EQ(film.pixels[3], 1);
  EXPECT_EQ(film.colours.columns, 2);
  EXPECT_EQ(film.colours.pixels[0], 128);   // the centre
  EXPECT_EQ(film.colours.pixels[8], 64);    // 0 is a quarter window below
  EXPECT_EQ(film.colours.pixels[3], 0);     // the fourth byte stays 0
  const FilmViewPixels stored = FilmPixelsOfImage(image, 4000, 1000, true);
  EXPECT_EQ(stored.pixels[0], 0);
  EXPECT_EQ(stored.colours.pixels[0], 0);
  EXPECT_TRUE(FilmPixelsOfImage(nullptr, 1, 0, false).pixels.empty());
}
