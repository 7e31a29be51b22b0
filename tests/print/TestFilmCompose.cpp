#include <gtest/gtest.h>

#include <vtkImageChangeInformation.h>
#include <vtkImageClip.h>
#include <vtkImageData.h>
#include <vtkImageResample.h>
#include <vtkNew.h>

#include <cmath>
#include <string>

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

TEST(FilmCompose, UnsignedValuesAboveTheSignedRangeNeitherWrapNorLoseTheirGrey) {
  // One row of an unsigned volume's upper half: none may turn into a negative film pixel.
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(4, 1, 1);
  image->AllocateScalars(VTK_UNSIGNED_SHORT, 1);
  const int values[4] = {1000, 32767, 40000, 65535};
  for (int c = 0; c < 4; ++c) image->SetScalarComponentFromDouble(c, 0, 0, 0, values[c]);
  for (const bool asStored : {false, true}) {
    SCOPED_TRACE(asStored ? "as stored" : "grey");
    const FilmViewPixels film = FilmPixelsOfImage(image, 20000, 40000, asStored);
    ASSERT_EQ(film.pixels.size(), 4u);
    EXPECT_EQ(film.valueShift, 1);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(film.pixels[c], values[c] >> 1) << values[c];
  }
  // Greys from the values the image holds: 1000 black, 40000 the window's centre, 65535 white.
  const FilmViewPixels film = FilmPixelsOfImage(image, 20000, 40000, false);
  EXPECT_EQ(film.colours.pixels[0], 0);
  EXPECT_EQ(film.colours.pixels[8], 128);
  EXPECT_EQ(film.colours.pixels[12], 255);

  // A scalar type the film has no typed copy for saturates; NaN is 0.
  auto floats = vtkSmartPointer<vtkImageData>::New();
  floats->SetDimensions(3, 1, 1);
  floats->AllocateScalars(VTK_FLOAT, 1);
  const double floatValues[3] = {1e6, -1e6, std::nan("")};
  for (int c = 0; c < 3; ++c) floats->SetScalarComponentFromDouble(c, 0, 0, 0, floatValues[c]);
  const FilmViewPixels saturated = FilmPixelsOfImage(floats, 0, 0, true);
  ASSERT_EQ(saturated.pixels.size(), 3u);
  EXPECT_EQ(saturated.pixels[0], 32767);
  EXPECT_EQ(saturated.pixels[1], -32768);
  EXPECT_EQ(saturated.pixels[2], 0);
}

// The crop must equal the plain chain: the image centred, the visible extent clipped with its
// data cut, the rows resampled to the columns' spacing.
TEST(FilmCompose, CropEqualsClippedAndResampledImage) {
  struct Case {
    double sx, sy;
    double lowerLeft[2], upperRight[2];
    bool mirrorRows;
  } cases[] = {
      {0.5, 0.5, {-10, -5}, {10, 5}, false},        // inside
      {0.5, 0.5, {-40, -3}, {3, 40}, false},        // beyond the left and top edges
      {0.5, 0.5, {-100, -100}, {100, 100}, false},  // the whole image and more
      {0.5, 0.5, {-10, -5}, {10, 8}, true},         // the 2D view's mirrored rows
      {0.5, 0.25, {-10, -5}, {10, 5}, false},       // rows resampled
      {0.5, 0.25, {-100, -7}, {4, 100}, false},     // rows resampled at the cut edges
      {0.3, 0.4, {-7, -9}, {6, 3}, true},
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.sx) + " x " + std::to_string(c.sy) + " at " +
                             std::to_string(c.lowerLeft[0]) + ", " + std::to_string(c.lowerLeft[1]);
    // Values that change along both axes and between them, so a blend with any other pixel
    // shows.
    auto image = Ramp(100, 80, c.sx, c.sy);
    auto* p = static_cast<short*>(image->GetScalarPointer());
    for (int i = 0; i < 100 * 80; ++i) p[i] = static_cast<short>(p[i] * 7 % 3001 - 1000);
    const FilmViewCrop crop = CropImageToView(image, c.lowerLeft, c.upperRight, true, c.mirrorRows);
    ASSERT_TRUE(crop.visible) << name;

    vtkNew<vtkImageChangeInformation> centred;
    centred->SetInputData(image);
    centred->CenterImageOn();
    centred->Update();
    const double spacing[2] = {c.sx, c.sy};
    int visible[6];
    ASSERT_TRUE(VisibleExtentOfView(centred->GetOutput(), spacing, c.lowerLeft, c.upperRight,
                                    c.mirrorRows, visible));
    vtkNew<vtkImageClip> clip;
    clip->SetInputConnection(centred->GetOutputPort());
    clip->ClipDataOn();
    clip->SetOutputWholeExtent(visible);
    vtkNew<vtkImageResample> resample;
    resample->SetInputConnection(clip->GetOutputPort());
    resample->SetAxisOutputSpacing(1, c.sx);
    resample->Update();
    vtkImageData* expected = resample->GetOutput();

    int extent[6], expectedExtent[6];
    crop.image->GetExtent(extent);
    expected->GetExtent(expectedExtent);
    for (int k = 0; k < 6; ++k) ASSERT_EQ(extent[k], expectedExtent[k]) << name << " extent " << k;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(crop.image->GetOrigin()[k], expected->GetOrigin()[k]) << name;
      EXPECT_EQ(crop.image->GetSpacing()[k], expected->GetSpacing()[k]) << name;
    }
    int differing = 0;
    for (int y = extent[2]; y <= extent[3]; ++y)
      for (int x = extent[0]; x <= extent[1]; ++x)
        differing += crop.image->GetScalarComponentAsDouble(x, y, 0, 0) !=
                     expected->GetScalarComponentAsDouble(x, y, 0, 0);
    EXPECT_EQ(differing, 0) << name;
  }
}

TEST(FilmCompose, GreyColoursFollowTheWindow) {
  // Window 400 at 100: 256 greys over -100..300, clamped outside.
  struct {
    short value;
    int grey;
  } cases[] = {{-32768, 0}, {-1000, 0}, {-101, 0}, {-100, 0}, {-99, 1}, {-98, 2}, {0, 64}, {100, 128},
               {101, 128}, {102, 129}, {299, 255}, {300, 255}, {32767, 255}};
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(static_cast<int>(std::size(cases)), 1, 1);
  image->AllocateScalars(VTK_SHORT, 1);
  auto* p = static_cast<short*>(image->GetScalarPointer());
  for (std::size_t i = 0; i < std::size(cases); ++i) p[i] = cases[i].value;
  const FilmViewPixels film = FilmPixelsOfImage(image, 400, 100, false);
  ASSERT_EQ(film.colours.pixels.size(), std::size(cases) * 4);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::uint8_t* colour = &film.colours.pixels[i * 4];
    EXPECT_EQ(colour[0], cases[i].grey) << cases[i].value;
    EXPECT_EQ(colour[1], cases[i].grey) << cases[i].value;
    EXPECT_EQ(colour[2], cases[i].grey) << cases[i].value;
    EXPECT_EQ(colour[3], 0) << cases[i].value;
  }
}
