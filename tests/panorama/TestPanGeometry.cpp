// The point and polyline operations: the edge cases as tables.
#include <gtest/gtest.h>

#include <vtkImageReslice.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPolyData.h>

#include <cmath>

#include "PanTestTools.h"
#include "panorama/PanGeometry.h"

namespace {

// Checks the point and polyline operations that the panorama is built on, mostly by running small
// tables of inputs through one function and comparing the resulting points within a tolerance. The
// functions write into output arguments, so many cases preset those with marker values to show
// whether a rejected input leaves them alone. Bad input such as null lists, zero steps or
// coincident points is expected to give a defined result and never NaN.
void ExpectPoint(const double* actual, double x, double y, double z, double tol = 1e-9) {
  EXPECT_NEAR(actual[0], x, tol);
  EXPECT_NEAR(actual[1], y, tol);
  EXPECT_NEAR(actual[2], z, tol);
}

// Points are set at whole steps from the start, and a remainder is dropped: 10 mm in steps of 3
// gives 0, 3, 6 and 9. The end is kept only when a step falls on it, as with 2.5. A step of zero
// or less, or a line without length, gives just the first point.
TEST(PanGeometry, ResamplePolylineSteps) {
  struct {
    double length, step;
    int points;
  } cases[] = {{10, 3, 4}, {10, 2.5, 5}, {10, 20, 1}, {0, 1, 1}, {10, 0, 1}, {10, -1, 1}};
  for (const auto& c : cases) {
    auto in = MakePoints({{1, 2, 3}, {1 + c.length, 2, 3}});
    vtkNew<vtkPoints> out;
    ResamplePolyline(in, out, c.step);
    ASSERT_EQ(out->GetNumberOfPoints(), c.points) << c.length << " / " << c.step;
    for (vtkIdType i = 0; i < out->GetNumberOfPoints(); ++i)
      ExpectPoint(out->GetPoint(i), 1 + i * c.step, 2, 3, 1e-6);
  }
  // In place; missing lists change nothing.
  auto line = MakePoints({{0, 0}, {0, 10}});
  // Input and output are the same list here, so the source points must not be overwritten before
  // they have been read.
  ResamplePolyline(line, line, 3);
  EXPECT_EQ(line->GetNumberOfPoints(), 4);
  ExpectPoint(line->GetPoint(3), 0, 9, 0, 1e-6);
  // A repeated point (a double click) neither bends the curve nor makes NaN.
  auto repeated = MakePoints({{0, 0}, {5, 0}, {5, 0}, {10, 0}});
  ResamplePolyline(repeated, repeated, 2.5);
  ASSERT_EQ(repeated->GetNumberOfPoints(), 5);
  for (vtkIdType i = 0; i < 5; ++i) ExpectPoint(repeated->GetPoint(i), 2.5 * i, 0, 0, 1e-6);
  ResamplePolyline(nullptr, line, 1);
  ResamplePolyline(line, nullptr, 1);
  EXPECT_EQ(line->GetNumberOfPoints(), 4);
}

TEST(PanGeometry, SegmentLengths) {
  EXPECT_EQ(MeanSegmentLength(MakePoints({{0, 0}})), 0);
  EXPECT_EQ(MeanSegmentLength(MakePoints({})), 0);
  EXPECT_EQ(MeanSegmentLength(nullptr), 0);
  EXPECT_EQ(PolylineLength(MakePoints({{5, 5}})), 0);
  auto curve = MakePoints({{0, 0}, {3, 4}, {3, 5}});
  // The segments are 5 and 1 long, so the sum is 6 and the mean is 3.
  EXPECT_DOUBLE_EQ(PolylineLength(curve), 6);
  EXPECT_DOUBLE_EQ(MeanSegmentLength(curve), 3);
  // Each length is held in single precision.
  auto odd = MakePoints({{0, 0}, {0.1, 0}});
  // Compared exactly: 0.1 rounded to float differs from the double 0.1, so a switch to double
  // precision would fail here.
  EXPECT_EQ(MeanSegmentLength(odd), static_cast<double>(0.1f));
}

TEST(PanGeometry, PerpendicularSegments) {
  const double n[3] = {0, 0, 1};
  const double a[3] = {0, 0, 0}, b[3] = {2, 0, 0};
  double p1[3], p2[3];
  // The line passes through the midpoint (1, 0, 0), and the last argument is the reach to each
  // side, not the whole length.
  PerpendicularSegment(a, b, p1, p2, n, 3);
  ExpectPoint(p1, 1, -3, 0);  // right of a->b
  ExpectPoint(p2, 1, 3, 0);
  PerpendicularSegment(a, a, p1, p2, n, 3);  // coincident: no NaN
  ExpectPoint(p1, 0, 0, 0);
  ExpectPoint(p2, 0, 0, 0);

  // The 2D form passes through the first point instead of the midpoint. Nearly horizontal and
  // vertical segments have fixed sides whichever way they run; only slanting ones swap sides with
  // the direction. At 45 degrees a reach of 2 splits into 2 / sqrt(2) = sqrt(2) on each axis.
  struct {
    double bx, by;
    double p1x, p1y, p2x, p2y;
  } cases[] = {
      {5, 0, 0, -2, 0, 2},
      {-5, 0.00005, 0, -2, 0, 2},  // nearly horizontal, whatever the direction
      {0, 7, -2, 0, 2, 0},         // vertical
      {0, -7, -2, 0, 2, 0},
      {1, 1, std::sqrt(2.0), -std::sqrt(2.0), -std::sqrt(2.0), std::sqrt(2.0)},
      {-1, -1, -std::sqrt(2.0), std::sqrt(2.0), std::sqrt(2.0), -std::sqrt(2.0)},
  };
  for (const auto& c : cases) {
    const double b2[3] = {c.bx, c.by, 9};
    // The heights 4 and 9 have to be ignored; both results lie at z = 0.
    const double a2[3] = {0, 0, 4};
    PerpendicularSegment2D(a2, b2, p1, p2, 2);
    ExpectPoint(p1, c.p1x, c.p1y, 0);
    ExpectPoint(p2, c.p2x, c.p2y, 0);
  }
}

// The component of largest size decides and is made positive by flipping the whole vector. On a
// tie the later axis wins: in (-0.5, 0.5, 0.2) y decides over x, so nothing changes.
TEST(PanGeometry, NormalizeDirectionSign) {
  struct {
    double in[3], out[3];
  } cases[] = {
      {{0, 0, -1}, {0, 0, 1}},
      {{-0.5, 0.5, 0.2}, {-0.5, 0.5, 0.2}},
      {{-0.6, 0.5, 0.2}, {0.6, -0.5, -0.2}},
      {{0.3, -0.3, -0.3}, {-0.3, 0.3, 0.3}},  // all tie: z decides
      {{0.1, -0.9, 0.9}, {0.1, -0.9, 0.9}},
  };
  // Each case is copied, because the function changes the vector in place.
  for (auto c : cases) {
    NormalizeDirectionSign(c.in);
    ExpectPoint(c.in, c.out[0], c.out[1], c.out[2]);
  }
}

TEST(PanGeometry, MapPanPointToWorld) {
  const double n[3] = {0, 0, 1};
  double w[3];
  auto odd = StraightCurve(101, -50, 1, 2, 7);
  // Position 0 is the middle of the panorama, here point 50 of 101. The curve's own height of 7 is
  // dropped and replaced by the given 3. The result is 1 on the curve and 0 beyond its ends, where
  // the position is still extrapolated.
  EXPECT_EQ(MapPanPointToWorld(0, 3, n, odd, w), 1);
  ExpectPoint(w, 0, 2, 3);  // point 50, on the plane through the origin, 3 up
  EXPECT_EQ(MapPanPointToWorld(-60, 0, n, odd, w), 0);
  ExpectPoint(w, -60, 2, 0);  // 10 steps before point 0
  auto even = StraightCurve(100, 0, 1);
  EXPECT_EQ(MapPanPointToWorld(49.5, 0, n, even, w), 1);
  ExpectPoint(w, 99, 0, 0);
  EXPECT_EQ(MapPanPointToWorld(50, 0, n, even, w), 0);
  ExpectPoint(w, 100, 0, 0);  // extrapolated from point 99
  EXPECT_EQ(MapPanPointToWorld(5, 0, n, MakePoints({}), w), 0);
  // With a single point there is nothing to step along, so the position 5 lands on that point,
  // again with its height replaced.
  EXPECT_EQ(MapPanPointToWorld(5, 1, n, MakePoints({{4, 4, 4}}), w), 1);
  ExpectPoint(w, 4, 4, 1);
}

TEST(PanGeometry, ClipLineToBox) {
  const double box[6] = {0, 10, 0, 20, 0, 30};
  // The ends come in the order of the direction, so reversing it swaps them, while its length has
  // no effect. A start 1e-7 outside a face still counts as on it.
  struct {
    double p[3], d[3];
    bool hit;
    double e1[3], e2[3];
  } cases[] = {
      {{5, 5, 5}, {1, 0, 0}, true, {0, 5, 5}, {10, 5, 5}},
      {{5, 5, 5}, {-1, 0, 0}, true, {10, 5, 5}, {0, 5, 5}},
      {{5, 5, 5}, {0, 0, 2}, true, {5, 5, 0}, {5, 5, 30}},
      {{0, 0, 5}, {1, -1, 0}, true, {0, 0, 5}, {0, 0, 5}},  // along an edge only: counted twice
      {{10 + 1e-7, 5, 5}, {0, 1, 0}, true, {10 + 1e-7, 0, 5}, {10 + 1e-7, 20, 5}},
  };
  for (const auto& c : cases) {
    // Preset to values no hit can produce, so an end that is never written fails the comparison.
    double e1[3] = {-7, -7, -7}, e2[3] = {-7, -7, -7};
    ASSERT_EQ(ClipLineToBox(c.p, c.d, box, e1, e2), c.hit);
    ExpectPoint(e1, c.e1[0], c.e1[1], c.e1[2], 1e-6);
    ExpectPoint(e2, c.e2[0], c.e2[1], c.e2[2], 1e-6);
  }
  // The start has to be in the box. This line would run through it, but it begins 1 mm outside, so
  // it is refused and both outputs stay as they were.
  const double outside[3] = {-1, 5, 5}, d[3] = {1, 0, 0};
  double e1[3] = {-7, -7, -7}, e2[3] = {-8, -8, -8};
  EXPECT_FALSE(ClipLineToBox(outside, d, box, e1, e2));
  ExpectPoint(e1, -7, -7, -7);
  ExpectPoint(e2, -8, -8, -8);
}

TEST(PanGeometry, CrossSectionFrame) {
  // Curve along +x at height 5, seen along +z: x axis = n x t = +y, y axis = n, z axis = t.
  auto curve = StraightCurve(4, 0, 2, 0, 5);
  const double n[3] = {0, 0, 1};
  double w[3];
  // Each component goes to a different world axis, so swapped axes would show: 1 goes to y, 2 to z
  // and 3 to x.
  const double q[3] = {1, 2, 3};
  TransformCrossSectionPoint(q, 1, n, curve, w);
  ExpectPoint(w, 3 + 3, 1, 2);  // midpoint (3, 0) on the plane z = 0
  // An index on the last point takes the last segment.
  TransformCrossSectionPoint(q, 3, n, curve, w);
  ExpectPoint(w, 5 + 3, 1, 2);
}

TEST(PanGeometry, SampleLinePoints) {
  // The count is length / step, rounded: 10 / 4 = 2.5 becomes 3, which puts the last point at 12,
  // past the end of the line. The first point lies one step from the start, not on it.
  struct {
    double length, step;
    int n;
  } cases[] = {{10, 1, 10}, {10, 3, 3}, {10, 4, 3}, {1, 3, 0}, {10, 0, 0}, {0, 1, 0}};
  for (const auto& c : cases) {
    const double a[3] = {1, 1, 1}, b[3] = {1, 1 + c.length, 1};
    vtkNew<vtkPoints> out;
    // A point left over from earlier use has to be cleared, not kept in front of the samples.
    out->InsertNextPoint(9, 9, 9);
    SampleLinePoints(a, b, out, c.step);
    ASSERT_EQ(out->GetNumberOfPoints(), c.n) << c.length << " / " << c.step;
    for (int k = 0; k < c.n; ++k) ExpectPoint(out->GetPoint(k), 1, 1 + (k + 1) * c.step, 1);
  }
}

TEST(PanGeometry, CurveSegmentStatsUseStepsBetweenPoints) {
  // A 3 x 4 grid, columns 2 mm apart, rows 0.5 mm apart.
  vtkNew<vtkPoints> grid;
  // Columns vary fastest, the order in which the function expects the grid.
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 3; ++col) grid->InsertNextPoint(2 * col, 0, 0.5 * row);
  float s = -1, t = -1;
  CurveSegmentStats(grid, 3, 4, s, t);
  // Three columns have two steps between them. Dividing the 4 mm by the three points would give
  // 1.33 instead of 2.
  EXPECT_FLOAT_EQ(s, 2);
  EXPECT_FLOAT_EQ(t, 0.5);
  s = t = -1;
  CurveSegmentStats(grid, 0, 4, s, t);
  CurveSegmentStats(grid, 3, 0, s, t);
  CurveSegmentStats(nullptr, 3, 4, s, t);
  // 4 x 4 asks for 16 points where the grid has 12. Like the null and zero cases it leaves both
  // outputs at -1.
  CurveSegmentStats(grid, 4, 4, s, t);  // more than the points hold
  EXPECT_EQ(s, -1);
  EXPECT_EQ(t, -1);
}

TEST(PanGeometry, ResliceNormalAndProjection) {
  vtkNew<vtkImageReslice> reslice;
  // Axes: x -> world y, y -> world z, normal -> world x, origin (7, 0, 0).
  const double axes[16] = {0, 0, 1, 7, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
  vtkNew<vtkMatrix4x4> m;
  m->DeepCopy(axes);
  reslice->SetResliceAxes(m);
  double n[3];
  // The normal is the third column of the axes, not the third row.
  GetResliceNormal(reslice, n);
  ExpectPoint(n, 1, 0, 0);
  auto in = MakePoints({{1, 2}, {3, 4}});
  vtkNew<vtkPoints> out;
  // Both offsets of 1 are subtracted before the axes are applied: (1, 2) becomes (0, 1), which
  // lands at y = 0 and z = 1 on the plane x = 7.
  ProjectCurveToPlane(in, out, reslice, 1, 1);
  ASSERT_EQ(out->GetNumberOfPoints(), 2);
  ExpectPoint(out->GetPoint(0), 7, 0, 1);
  ExpectPoint(out->GetPoint(1), 7, 2, 3);
}

TEST(PanGeometry, TranslatePolyData) {
  vtkNew<vtkPolyData> poly;
  poly->SetPoints(MakePoints({{1, 2, 3}}));
  const double v[3] = {1, 1, -3};
  // The data is moved in place and the same object comes back, so no second copy exists to be
  // released.
  EXPECT_EQ(TranslatePolyData(poly, v), poly.Get());
  ExpectPoint(poly->GetPoint(0), 2, 3, 0);
}

}  // namespace
