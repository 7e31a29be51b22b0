// Geometry, clamps and print-out of the cross marker's source.
#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPolyData.h>

#include <cmath>
#include <sstream>

#include "widgets/vtkZeCrossSource.h"

namespace {

// The two end points of line cell `cell` of the source's output.
void CellEnds(vtkPolyData* out, vtkIdType cell, double first[3], double second[3]) {
  vtkIdType count = 0;
  const vtkIdType* ids = nullptr;
  out->GetLines()->GetCellAtId(cell, count, ids);
  ASSERT_EQ(count, 2);
  out->GetPoint(ids[0], first);
  out->GetPoint(ids[1], second);
}

}  // namespace

TEST(CrossSource, TwelveSegmentsInThreeRingsAroundTheCentre) {
  vtkNew<vtkZeCrossSource> source;
  source->SetCenter(3, 4, 7);
  source->Update();
  vtkPolyData* out = source->GetOutput();
  ASSERT_EQ(out->GetNumberOfPoints(), 24);
  ASSERT_EQ(out->GetNumberOfLines(), 12);
  EXPECT_EQ(out->GetNumberOfPolys(), 0);

  struct {
    int cell;
    double first[2], second[2];
  } cases[] = {
      {0, {3 + 2, 4}, {3 + 15, 4}},     // inner ring, +x
      {5, {3 - 15, 4}, {3 - 40, 4}},    // middle ring, -x
      {11, {3, 4 - 40}, {3, 4 - 200}},  // outer ring, -y
      {2, {3, 4 + 2}, {3, 4 + 15}},     // inner ring, +y
  };
  for (const auto& c : cases) {
    double a[3], b[3];
    CellEnds(out, c.cell, a, b);
    EXPECT_NEAR(a[0], c.first[0], 1e-5) << c.cell;
    EXPECT_NEAR(a[1], c.first[1], 1e-5) << c.cell;
    EXPECT_NEAR(b[0], c.second[0], 1e-5) << c.cell;
    EXPECT_NEAR(b[1], c.second[1], 1e-5) << c.cell;
  }
  // Every point sits just in front of the slice, whatever the centre's z; none near the centre.
  for (vtkIdType i = 0; i < out->GetNumberOfPoints(); ++i) {
    double p[3];
    out->GetPoint(i, p);
    EXPECT_NEAR(p[2], 0.0001, 1e-9) << i;
    EXPECT_GE(std::hypot(p[0] - 3, p[1] - 4), 2.0 - 1e-6) << i;
  }
}

TEST(CrossSource, ClampsAndDefaults) {
  vtkNew<vtkZeCrossSource> source;
  EXPECT_EQ(source->GetResolution(), 30);
  EXPECT_DOUBLE_EQ(source->GetRadius(), 5.0);
  struct {
    int resolution;
    int stored;
  } resolutions[] = {{1, 2}, {2, 2}, {512, 512}, {1000, 512}, {-7, 2}};
  for (const auto& c : resolutions) {
    source->SetResolution(c.resolution);
    EXPECT_EQ(source->GetResolution(), c.stored) << c.resolution;
  }
  source->SetRadius(-1);
  EXPECT_DOUBLE_EQ(source->GetRadius(), 0.0);
  source->SetRadius(1e300);
  EXPECT_DOUBLE_EQ(source->GetRadius(), 1e299);

  // Neither value shapes the cross.
  source->Update();
  double a[3], b[3];
  CellEnds(source->GetOutput(), 8, a, b);
  EXPECT_NEAR(a[0], 40, 1e-5);
  EXPECT_NEAR(b[0], 200, 1e-5);
}

TEST(CrossSource, PrintSelfNamesItsFields) {
  vtkNew<vtkZeCrossSource> source;
  source->SetCenter(1.5, -2, 3);
  source->SetResolution(40);
  source->SetRadius(2.5);
  std::ostringstream os;
  source->Print(os);
  const std::string text = os.str();
  EXPECT_NE(text.find("Resolution: 40\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Radius: 2.5\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Center: (1.5, -2, 3)"), std::string::npos) << text;
}
