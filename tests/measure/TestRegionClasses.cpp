// Grey-level classes of a cut region and the cut itself: the class table, the even crop at the
// image's edges, the picture's orientation and colours, empty regions.
#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkPointData.h>
#include <vtkImageData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <array>
#include <cstdint>
#include <vector>

#include "measure/RegionClasses.h"
#include "measure/RegionCut.h"

namespace {

/// A width x height 16-bit image of -2000 with the rectangle [x0, x1] x [y0, y1] set to value.
vtkSmartPointer<vtkImageData> Region(int width, int height, int x0, int x1, int y0, int y1,
                                     int16_t value = 1000) {
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(width, height, 1);
  image->AllocateScalars(VTK_SHORT, 1);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      *static_cast<int16_t*>(image->GetScalarPointer(x, y, 0)) =
          x >= x0 && x <= x1 && y >= y0 && y <= y1 ? value : RegionClasses::kOutside;
  return image;
}

void Set(vtkImageData* image, int x, int y, int16_t value) {
  *static_cast<int16_t*>(image->GetScalarPointer(x, y, 0)) = value;
}

/// Blue, green, red, flag of picture pixel (x, y), top row 0.
std::array<int, 4> PixelAt(const RegionClasses& classes, int x, int y) {
  const uint8_t* p = &classes.Picture()[4 * (static_cast<size_t>(y) * classes.Width() + x)];
  return {p[0], p[1], p[2], p[3]};
}

TEST(RegionClassesTest, ClassTable) {
  struct {
    int value;
    int cls;
  } cases[] = {{350, RegionClasses::kClassCount},   {850, RegionClasses::kClassCount},
               {1250, RegionClasses::kClassCount},  {-2500, RegionClasses::kClassCount},
               {-2000, RegionClasses::kClassCount}, {-2499, RegionClasses::D4},
               {349, RegionClasses::D4},            {351, RegionClasses::D3},
               {849, RegionClasses::D3},            {851, RegionClasses::D2},
               {1249, RegionClasses::D2},           {1251, RegionClasses::D1},
               {32767, RegionClasses::D1}};
  for (const auto& c : cases) EXPECT_EQ(RegionClasses::ClassOf(c.value), c.cls) << c.value;
}

TEST(RegionClassesTest, CropIsEvenAndStaysInsideTheImage) {
  struct {
    const char* what;
    int x0, x1, y0, y1;
    int width, height;
  } cases[] = {
      {"inside", 3, 5, 2, 4, 4, 4},              // columns 3..6, rows 2..5
      {"inside, even span", 3, 4, 2, 3, 4, 4},   // one line before it joins
      {"first column", 0, 1, 2, 4, 3, 4},        // would start at -1: one narrower
      {"last column", 7, 9, 2, 4, 4, 4},         // reaches the end: columns 6..9
      {"last row", 3, 5, 6, 7, 4, 2},            // rows 6..7, not an inverted range
      {"whole image", 0, 9, 0, 7, 10, 8},
  };
  for (const auto& c : cases) {
    RegionClasses classes;
    ASSERT_TRUE(classes.Classify(Region(10, 8, c.x0, c.x1, c.y0, c.y1), RegionClasses::kStartColours))
        << c.what;
    EXPECT_EQ(classes.Width(), c.width) << c.what;
    EXPECT_EQ(classes.Height(), c.height) << c.what;
    EXPECT_EQ(classes.Counts()[RegionClasses::D2], (c.x1 - c.x0 + 1) * (c.y1 - c.y0 + 1)) << c.what;
    EXPECT_EQ(classes.PercentText(RegionClasses::D2), "D2:100.00%") << c.what;
  }
}

TEST(RegionClassesTest, PictureShowsTheRegionUprightInClassColours) {
  auto image = Region(10, 8, 2, 4, 2, 4, 1000);
  Set(image, 2, 4, 1300);  // top left of the region: D1
  Set(image, 4, 2, 100);   // bottom right: D4
  Set(image, 3, 3, 350);   // no class
  RegionClasses classes;
  ASSERT_TRUE(classes.Classify(image, RegionClasses::kStartColours));
  // Columns 2..5 and rows 2..5: picture (x, y) is image (2 + x, 5 - y).
  ASSERT_EQ(classes.Width(), 4);
  ASSERT_EQ(classes.Height(), 4);
  EXPECT_EQ(PixelAt(classes, 0, 1), (std::array<int, 4>{68, 36, 215, 1})) << "D1, top left";
  EXPECT_EQ(PixelAt(classes, 2, 3), (std::array<int, 4>{234, 64, 10, 1})) << "D4, bottom right";
  EXPECT_EQ(PixelAt(classes, 1, 2), (std::array<int, 4>{0, 0, 0, 0})) << "no class";
  EXPECT_EQ(PixelAt(classes, 3, 0), (std::array<int, 4>{0, 0, 0, 1})) << "outside";
  EXPECT_EQ(classes.Counts(), (std::array<int, 4>{1, 6, 0, 1}));
  EXPECT_EQ(classes.PercentText(RegionClasses::D1), "D1:12.50%");
  EXPECT_EQ(classes.PercentText(RegionClasses::D2), "D2:75.00%");

  RegionClasses::Colours colours = RegionClasses::kStartColours;
  colours[RegionClasses::D1] = 0x00030201;
  classes.Recolour(colours);
  EXPECT_EQ(PixelAt(classes, 0, 1), (std::array<int, 4>{3, 2, 1, 1}));
  EXPECT_EQ(classes.Counts(), (std::array<int, 4>{1, 6, 0, 1})) << "same counts";
}

TEST(RegionClassesTest, AnEmptyRegionIsABlackPictureAtZeroPercent) {
  RegionClasses classes;
  ASSERT_TRUE(classes.Classify(Region(6, 4, -1, -1, -1, -1), RegionClasses::kStartColours));
  EXPECT_EQ(classes.Width(), 6);
  EXPECT_EQ(classes.Height(), 4);
  for (int cls = 0; cls < RegionClasses::kClassCount; ++cls) EXPECT_EQ(classes.Percent(cls), 0);
  EXPECT_EQ(classes.PercentText(RegionClasses::D3), "D3:0.00%");
  EXPECT_EQ(PixelAt(classes, 5, 3), (std::array<int, 4>{0, 0, 0, 1}));
  EXPECT_FALSE(classes.Classify(nullptr, RegionClasses::kStartColours));
  EXPECT_EQ(classes.Width(), 6) << "kept";
}

vtkSmartPointer<vtkPolyData> Loop(std::vector<std::array<double, 2>> points) {
  auto data = vtkSmartPointer<vtkPolyData>::New();
  data->SetPoints(vtkSmartPointer<vtkPoints>::New());
  vtkNew<vtkCellArray> lines;
  lines->InsertNextCell(static_cast<int>(points.size()) + 1);
  for (size_t i = 0; i < points.size(); ++i) {
    data->GetPoints()->InsertNextPoint(points[i][0], points[i][1], 7.5);
    lines->InsertCellPoint(static_cast<vtkIdType>(i));
  }
  lines->InsertCellPoint(0);
  data->SetLines(lines);
  return data;
}

TEST(RegionCutTest, OutsideTheContourIsBackground) {
  auto image = Region(20, 20, 0, 19, 0, 19, 500);
  image->SetSpacing(0.5, 0.5, 1);
  image->SetOrigin(100, 100, 0);  // the actor's bounds place it, not its origin
  const double bounds[6] = {-5, 4.5, -5, 4.5, 0, 0};
  auto cut = CutRegion(image, Loop({{-3.1, -3.1}, {0.1, -3.1}, {0.1, 0.1}, {-3.1, 0.1}}), bounds);
  ASSERT_NE(cut, nullptr);
  int inside = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const int16_t v = *static_cast<int16_t*>(cut->GetScalarPointer(x, y, 0));
      const bool expected = x >= 4 && x <= 10 && y >= 4 && y <= 10;
      EXPECT_EQ(v, expected ? 500 : -2000) << x << ", " << y;
      inside += v == 500;
    }
  EXPECT_EQ(inside, 49);
  // A two-node loop encloses nothing.
  auto line = CutRegion(image, Loop({{-3, -3}, {2, 2}}), bounds);
  RegionClasses classes;
  ASSERT_TRUE(classes.Classify(line, RegionClasses::kStartColours));
  EXPECT_EQ(classes.Counts(), (std::array<int, 4>{0, 0, 0, 0}));
}

// CT series kept unsigned (no negative rescale), float images: the region is classified by
// the grey values the image holds, and an outside pixel is never taken for a grey value.
TEST(RegionCutTest, ImagesOfEveryScalarTypeAreClassifiedByTheirGreyValues) {
  struct {
    int type;
    double inside;  // the value of the region's pixels
    int cls;
  } cases[] = {{VTK_UNSIGNED_SHORT, 0, RegionClasses::D4},
               {VTK_UNSIGNED_SHORT, 1000, RegionClasses::D2},
               {VTK_UNSIGNED_SHORT, 40000, RegionClasses::D1},
               {VTK_UNSIGNED_CHAR, 200, RegionClasses::D4},
               {VTK_FLOAT, 600.5, RegionClasses::D3},
               {VTK_SHORT, 1300, RegionClasses::D1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(20, 20, 1);
    image->AllocateScalars(c.type, 1);
    for (vtkIdType i = 0; i < 400; ++i) image->GetPointData()->GetScalars()->SetTuple1(i, c.inside);
    const double bounds[6] = {0, 19, 0, 19, 0, 0};
    auto cut = CutRegion(image, Loop({{3.5, 3.5}, {9.5, 3.5}, {9.5, 9.5}, {3.5, 9.5}}), bounds);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->GetScalarComponentAsDouble(0, 0, 0, 0), RegionClasses::kOutside);
    RegionClasses classes;
    ASSERT_TRUE(classes.Classify(cut, RegionClasses::kStartColours));
    EXPECT_EQ(classes.Counts()[c.cls], 36) << "the 6 x 6 pixels inside, no outside one";
    EXPECT_EQ(classes.Percent(c.cls), 100);
  }
}

}  // namespace
