// Points, cell and clamps of the circle source.
#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "widgets/vtkRoundSource.h"

namespace {

// Updates a circle source with different settings and checks the geometry it puts out. The tests
// read points straight from the output and go through one helper for connectivity, which expects a
// single cell and returns a copy of its point ids. The copy lets ids from one update be compared
// with those of the next, after the output has changed. An Update must follow each change of
// settings before the output is read.
std::vector<vtkIdType> OnlyCellIds(vtkCellArray* cells) {
  EXPECT_EQ(cells->GetNumberOfCells(), 1);
  vtkIdType count = 0;
  const vtkIdType* ids = nullptr;
  cells->GetCellAtId(0, count, ids);
  return {ids, ids + count};
}

}  // namespace

TEST(RoundSource, ResolutionClampsAndTheClosedRing) {
  // Both limits are crossed and the upper one is also met exactly: 1 is raised to 2, 512 stays and
  // 1000 is cut to 512.
  struct {
    int requested;
    int points;
  } cases[] = {{1, 2}, {30, 30}, {512, 512}, {1000, 512}};
  for (const auto& c : cases) {
    vtkNew<vtkRoundSource> source;
    source->SetResolution(c.requested);
    EXPECT_EQ(source->GetResolution(), c.points) << c.requested;
    source->Update();
    vtkPolyData* out = source->GetOutput();
    ASSERT_EQ(out->GetNumberOfPoints(), c.points) << c.requested;
    const auto ids = OnlyCellIds(out->GetLines());
    // One id more than there are points, since the line returns to its start: 30 points give 0 to
    // 29 and then 0. It is fatal because the loop below indexes up to the point count.
    ASSERT_EQ(static_cast<int>(ids.size()), c.points + 1) << c.requested;
    for (int i = 0; i < c.points; ++i) EXPECT_EQ(ids[i], i);
    EXPECT_EQ(ids.back(), 0);
    EXPECT_EQ(out->GetNumberOfPolys(), 0);
  }
}

TEST(RoundSource, PointsRunCounterClockwiseFromPlusX) {
  vtkNew<vtkRoundSource> source;
  source->SetCenter(10, -5, 2);
  source->SetRadius(3);
  source->SetResolution(4);
  source->Update();
  vtkPolyData* out = source->GetOutput();
  // Quarter turns of radius 3 about (10, -5): +x first, then +y, -x and -y, all at the centre's z
  // of 2.
  const double expected[4][3] = {{13, -5, 2}, {10, -2, 2}, {7, -5, 2}, {10, -8, 2}};
  for (int i = 0; i < 4; ++i) {
    double p[3];
    out->GetPoint(i, p);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], expected[i][k], 1e-5) << i << "," << k;
  }
  // The "Normals" are the point coordinates themselves.
  vtkDataArray* normals = out->GetPointData()->GetNormals();
  ASSERT_NE(normals, nullptr);
  EXPECT_STREQ(normals->GetName(), "Normals");
  double n[3];
  // Tuple 1 therefore repeats point 1, (10, -2, 2), and is not a unit vector.
  normals->GetTuple(1, n);
  EXPECT_NEAR(n[0], 10, 1e-5);
  EXPECT_NEAR(n[1], -2, 1e-5);
  EXPECT_NEAR(n[2], 2, 1e-5);
}

TEST(RoundSource, NegativeRadiusCollapsesOntoTheCentre) {
  vtkNew<vtkRoundSource> source;
  source->SetCenter(1, 2, 3);
  source->SetRadius(-1);
  EXPECT_DOUBLE_EQ(source->GetRadius(), 0.0);
  source->Update();
  double bounds[6];
  source->GetOutput()->GetBounds(bounds);
  EXPECT_NEAR(bounds[0], 1, 1e-6);
  EXPECT_NEAR(bounds[1], 1, 1e-6);
  EXPECT_NEAR(bounds[2], 2, 1e-6);
  EXPECT_NEAR(bounds[3], 2, 1e-6);
}

TEST(RoundSource, PolyingGivesOnePolygonWithTheSameIds) {
  vtkNew<vtkRoundSource> source;
  source->SetResolution(6);
  source->Update();
  // Taken before the switch to a polygon, which empties the lines. The polygon repeats the first
  // id at its end as the line does, so six points give seven ids in both.
  const auto lineIds = OnlyCellIds(source->GetOutput()->GetLines());
  source->PolyingOn();
  source->Update();
  vtkPolyData* out = source->GetOutput();
  EXPECT_EQ(out->GetNumberOfLines(), 0);
  EXPECT_EQ(OnlyCellIds(out->GetPolys()), lineIds);
}

TEST(RoundSource, PrintSelf) {
  vtkNew<vtkRoundSource> source;
  source->SetCenter(1, 2, 3);
  source->PolyingOn();
  std::ostringstream os;
  source->Print(os);
  const std::string text = os.str();
  EXPECT_NE(text.find("Resolution: 30\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Radius: 0.5\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Center: (1, 2, 3 )\n"), std::string::npos) << text;
  // The Polying flag is printed under the name "Capping". Resolution and radius were not set here,
  // so the values above are the defaults.
  EXPECT_NE(text.find("Capping: On\n"), std::string::npos) << text;
}
