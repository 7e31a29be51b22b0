/*
 * Checks how overlay geometry in world coordinates becomes a pixel mask, how that mask is burnt
 * into film pixels, and where labels are put. Draw builds the points, rasterizes them into a fresh
 * 10 x 10 mask and returns it, while Count and At read the result. The label functions are plain
 * arithmetic on pixel positions and are tested without a mask.
 */
#include <gtest/gtest.h>

#include <vtkNew.h>
#include <vtkPoints.h>

#include <initializer_list>
#include <utility>

#include "print/OverlayLabels.h"
#include "print/OverlayRaster.h"

namespace {
/// A 10 x 10 image over world 0..10 (pixel size 1).
constexpr int kSize = 10;

OverlayMask Draw(std::initializer_list<std::pair<double, double>> xy, int mode,
                 double xMax = 10) {
  vtkNew<vtkPoints> points;
  // The z of 7 lies off the image plane, yet the points are expected in the mask: x and y alone
  // decide the pixel.
  for (auto [x, y] : xy) points->InsertNextPoint(x, y, 7);
  OverlayMask mask(kSize * kSize, 0);
  RasterizeOverlayGeometry(points, 0, xMax, 0, 10, kSize, kSize, &mask, mode);
  return mask;
}
int Count(const OverlayMask& mask) {
  int n = 0;
  for (auto b : mask) n += b != 0;
  return n;
}
bool At(const OverlayMask& mask, int column, int row) { return mask[row * kSize + column] != 0; }
}  // namespace

TEST(OverlayRaster, SegmentsStepByThePixelWithoutTheirEnd) {
  // The segment covers columns 1 to 4 of row 2. Leaving out the end keeps a corner shared by two
  // polyline edges from being drawn twice.
  const OverlayMask line = Draw({{1, 2}, {5, 2}}, kOverlaySegment);
  EXPECT_EQ(Count(line), 4);
  EXPECT_TRUE(At(line, 1, 2) && At(line, 4, 2));
  EXPECT_FALSE(At(line, 5, 2));
  EXPECT_EQ(Count(Draw({{1, 2}, {1.6, 2}}, kOverlaySegment)), 0);  // shorter than a pixel
  EXPECT_EQ(Count(Draw({{1, 2}}, kOverlaySegment)), 0);
}

TEST(OverlayRaster, ModesPointsPolylinesAndBounds) {
  struct Case {
    const char* name;
    std::initializer_list<std::pair<double, double>> points;
    int mode;
    int drawn;
  } cases[] = {
      {"points, one outside", {{0, 0}, {9.6, 9.6}, {11, 3}}, kOverlayPoints, 1},
      {"open polyline", {{1, 1}, {4, 1}, {4, 4}}, kOverlayOpenPolyline, 6},
      {"closed polyline", {{1, 1}, {4, 1}, {4, 4}}, kOverlayClosedPolyline, 8},
      {"closed, one point", {{1, 1}}, kOverlayClosedPolyline, 0},
      {"unknown mode", {{1, 1}, {4, 1}}, 4, 0},
  };
  // The open polyline gives 3 + 3 = 6 pixels, its last point left out; the edge back to (1, 1)
  // brings the closed one to 8.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Count(Draw(c.points, c.mode)), c.drawn);
  }
  // (0, 0) is drawn; (9.6, 9.6) rounds to column 10, outside the mask.
  EXPECT_TRUE(At(Draw({{0, 0}}, kOverlayPoints), 0, 0));
  // A zero-width image draws nothing (and does not loop).
  EXPECT_EQ(Count(Draw({{0, 1}, {0, 5}}, kOverlaySegment, 0)), 0);
  // A mask of 3 entries doesn't match the 100 pixels, and point (1, 1) would be index 11, so
  // nothing may be written; null points must leave it alone too.
  OverlayMask wrongSize(3, 0);
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(1, 1, 0);
  RasterizeOverlayGeometry(points, 0, 10, 0, 10, kSize, kSize, &wrongSize, kOverlayPoints);
  RasterizeOverlayGeometry(nullptr, 0, 10, 0, 10, kSize, kSize, &wrongSize, kOverlayPoints);
  EXPECT_EQ(Count(wrongSize), 0);
}

TEST(OverlayRaster, BurnTurnsRowsAndTakesTheBurnValue) {
  const OverlayMask mask = Draw({{2, 0}}, kOverlayPoints);  // bottom row of the image
  std::vector<std::int16_t> pixels(kSize * kSize, 100);
  BurnOverlayMask(mask, kSize, kSize, 5000, pixels.data());
  // Mask row 0 is the bottom but film row 0 is the top, so the point lands at index 9 * 10 + 2 =
  // 92.
  EXPECT_EQ(pixels[(kSize - 1) * kSize + 2], 5000);  // the film's last row
  EXPECT_EQ(pixels[2], 100);
  // Low inputs are raised to 5000; higher ones lose their fraction.
  EXPECT_EQ(OverlayBurnValue(3000), 5000);
  EXPECT_EQ(OverlayBurnValue(12000.7), 12000);
}

TEST(OverlayLabels, DistanceNoteAndGridLabelPlaces) {
  struct Case {
    const char* name;
    int cA, rA, cB, rB;
    int x, y;
  } lines[] = {
      {"flat: right and below", 0, 0, 10, 4, 8, 5},
      {"45 degrees: right and above", 0, 0, 10, 10, 10, 0},
      {"steep", 0, 0, 2, 10, 6, 0},
      {"vertical: right and below", 5, 0, 5, 10, 8, 8},
  };
  // Places are offsets from the line's midpoint: the flat line's (5, 2) moves by (+3, +3) to (8,
  // 5), the 45 degree line's (5, 5) by (+5, -5) to (10, 0).
  for (const Case& c : lines) {
    SCOPED_TRACE(c.name);
    const OverlayLabelPoint at = DistanceLabelPoint(c.cA, c.rA, c.cB, c.rB);
    EXPECT_EQ(at.x, c.x);
    EXPECT_EQ(at.y, c.y);
  }
  // A note in the top 20 rows gets row 0; one beyond the image stays at its edge.
  EXPECT_EQ(NoteLabelPoint(7, 12, 100, 100).y, 0);
  EXPECT_EQ(NoteLabelPoint(-4, 50, 100, 100).x, 0);
  // The clamp stops at the width and height themselves, not one less.
  EXPECT_EQ(NoteLabelPoint(300, 500, 100, 80).x, 100);
  EXPECT_EQ(NoteLabelPoint(300, 500, 100, 80).y, 80);
  // Grid labels come back into their cell [100, 200) x [50, 100), never past its right edge.
  for (int x : {-3, 95, 150, 199, 260}) {
    // A label needs 10 columns, so x must end up between 100 and 190; even 199, inside the cell,
    // has to move left.
    const OverlayLabelPoint at = KeepLabelInCell(x, 70, 100, 200, 50, 100);
    EXPECT_GE(at.x, 100) << x;
    EXPECT_LE(at.x + 10, 200) << x;
  }
  const OverlayLabelPoint corner = KeepLabelInCell(100, 50, 100, 200, 50, 100);
  EXPECT_EQ(corner.y, 55);  // off the cell's top-left corner
}
