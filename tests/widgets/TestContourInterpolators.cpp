// The contour line interpolators on a real contour: Bezier subdivision depth and clamps,
// the node spans they re-interpolate, and the image-guided path.
#include <gtest/gtest.h>

#include <vtkCamera.h>
#include <vtkDijkstraImageGeodesicPath.h>
#include <vtkImageData.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

#include "widgets/vtkZeBezierContourLineInterpolator.h"
#include "widgets/vtkZeDijkstraImageContourLineInterpolator.h"
#include "widgets/vtkZeOrientedGlyphContourRepresentation.h"

namespace {

// A renderer sized by its window but never drawn: node bookkeeping needs display
// positions, not a display.
struct Scene {
  vtkNew<vtkRenderWindow> window;
  vtkNew<vtkRenderer> renderer;
  Scene() {
    window->SetSize(400, 300);
    window->AddRenderer(renderer);
    // GetActiveCamera creates the renderer's camera on its first call, so the settings follow it.
    vtkCamera* camera = renderer->GetActiveCamera();
    camera->ParallelProjectionOn();
    camera->SetPosition(0, 0, 100);
    // The parallel scale is half the view height in world units: 2 x 150 units over 300 pixels
    // make one world unit one pixel.
    camera->SetParallelScale(150);
  }
};

// The renderer and the interpolator go in before the nodes. A node cannot be placed without a
// renderer, and segments are interpolated as the nodes arrive, so the interpolator's limits must
// be set before this call too.
vtkSmartPointer<vtkZeOrientedGlyphContourRepresentation> MakeContour(
    Scene& scene, vtkZeContourLineInterpolator* interpolator,
    const std::vector<std::vector<double>>& nodes, bool closed = false) {
  auto rep = vtkSmartPointer<vtkZeOrientedGlyphContourRepresentation>::New();
  rep->SetRenderer(scene.renderer);
  rep->SetLineInterpolator(interpolator);
  // Copied node by node: AddNodeAtWorldPosition takes a non-const double pointer, which the const
  // vector cannot give.
  for (auto node : nodes) rep->AddNodeAtWorldPosition(node.data());
  // Closing waits for the last node, since it adds the segment from there back to node 0.
  if (closed) rep->ClosedLoopOn();
  return rep;
}

using Pairs = std::vector<std::pair<int, int>>;

// Returns the segments GetSpan names as (from, to) node pairs in its own order, so a comparison
// checks order as well as content. The interpolator need not be the one the contour was built
// with.
Pairs Span(vtkContourLineInterpolator* interpolator, vtkContourRepresentation* rep, int node) {
  vtkNew<vtkIntArray> indices;
  indices->InsertNextValue(42);  // the span starts empty whatever it held
  interpolator->GetSpan(node, indices, rep);
  EXPECT_EQ(indices->GetNumberOfComponents(), 2);
  Pairs pairs;
  for (vtkIdType i = 0; i < indices->GetNumberOfTuples(); ++i) {
    pairs.emplace_back(indices->GetComponent(i, 0), indices->GetComponent(i, 1));
  }
  return pairs;
}

}  // namespace

// Subdivision to depth k gives 3 * 2^k segments, hence 5, 11 or 23 points between the nodes. The
// segment limit is exclusive: 6 segments need a limit of 7, and 12 need 13. A limit of 100 would
// leave room for 48, yet the result stays at 24 segments, so there the curve error ends the
// subdivision.
TEST(BezierInterpolator, IntermediatePointsFollowTheSegmentLimit) {
  struct Case {
    int maximumSegments;
    int points;
  } cases[] = {{1, 0}, {6, 0}, {7, 5}, {12, 5}, {13, 11}, {24, 11}, {100, 23}};
  Scene scene;
  for (const Case& c : cases) {
    vtkNew<vtkZeBezierContourLineInterpolator> bezier;
    bezier->SetMaximumCurveLineSegments(c.maximumSegments);
    auto rep = MakeContour(scene, bezier, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    EXPECT_EQ(rep->GetNumberOfIntermediatePoints(0), c.points) << c.maximumSegments;
    // The points run from node 0 towards node 1 and stop short of it.
    double last[3];
    // Without intermediate points the segment is the straight line between its nodes, and index -1
    // must not be read.
    if (c.points > 0) {
      rep->GetIntermediatePointWorldPosition(0, c.points - 1, last);
      EXPECT_LT(last[0], 10.0) << c.maximumSegments;
    }
  }
}

// With no distance to cover, the curve is not subdivided although the default limit of 100
// segments would allow it. Depth 0 leaves 3 * 1 - 1 = 2 points.
TEST(BezierInterpolator, CoincidentNodesGetTheTwoInnerControlPoints) {
  Scene scene;
  vtkNew<vtkZeBezierContourLineInterpolator> bezier;
  auto rep = MakeContour(scene, bezier, {{5, 5, 0}, {5, 5, 0}});
  EXPECT_EQ(rep->GetNumberOfIntermediatePoints(0), 2);
}

TEST(BezierInterpolator, DefaultsClampsAndPrint) {
  vtkNew<vtkZeBezierContourLineInterpolator> bezier;
  EXPECT_STREQ(bezier->GetClassName(), "vtkZeBezierContourLineInterpolator");
  EXPECT_TRUE(bezier->IsA("vtkZeContourLineInterpolator"));
  EXPECT_TRUE(bezier->IsA("vtkContourLineInterpolator"));
  EXPECT_DOUBLE_EQ(bezier->GetMaximumCurveError(), 0.005);
  EXPECT_EQ(bezier->GetMaximumCurveLineSegments(), 100);
  EXPECT_DOUBLE_EQ(bezier->GetMaximumCurveErrorMaxValue(), 1e299);
  EXPECT_EQ(bezier->GetMaximumCurveLineSegmentsMaxValue(), 1000);

  // Setting a value already held must not raise the modification time, or whatever depends on it
  // would be updated for nothing.
  const vtkMTimeType before = bezier->GetMTime();
  bezier->SetMaximumCurveLineSegments(100);
  bezier->SetMaximumCurveError(0.005);
  EXPECT_EQ(bezier->GetMTime(), before);  // unchanged values leave the object unmodified

  struct {
    double in, out;
  } errors[] = {{-1, 0}, {0.5, 0.5}, {1e300, 1e299}};
  for (auto c : errors) {
    bezier->SetMaximumCurveError(c.in);
    EXPECT_DOUBLE_EQ(bezier->GetMaximumCurveError(), c.out) << c.in;
  }
  struct {
    int in, out;
  } segments[] = {{5000, 1000}, {0, 1}, {-3, 1}, {250, 250}};
  // 5000 comes down to the maximum, 0 and -3 come up to 1. The value within the range stands last
  // because the print check below expects the 250 it leaves behind.
  for (auto c : segments) {
    bezier->SetMaximumCurveLineSegments(c.in);
    EXPECT_EQ(bezier->GetMaximumCurveLineSegments(), c.out) << c.in;
  }

  // Replaces the 1e299 left by the last error case with a value that prints predictably.
  bezier->SetMaximumCurveError(0.5);
  std::ostringstream printed;
  bezier->Print(printed);
  EXPECT_NE(printed.str().find("Maximum Curve Error: 0.5"), std::string::npos);
  EXPECT_NE(printed.str().find("Maximum Curve Line Segments: 250"), std::string::npos);
}

TEST(ContourInterpolators, SpansOfOpenAndClosedContours) {
  Scene scene;
  vtkNew<vtkZeBezierContourLineInterpolator> bezier;
  vtkNew<vtkZeDijkstraImageContourLineInterpolator> straight;  // the base class's span

  auto open = MakeContour(scene, straight, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  // Node 0 of an open contour has nothing before it, so both interpolators name just the two
  // segments after it. The parentheses keep the commas inside the braces from splitting the
  // macro's arguments.
  EXPECT_EQ(Span(straight, open, 0), (Pairs{{0, 1}, {1, 2}}));
  EXPECT_EQ(Span(bezier, open, 0), (Pairs{{0, 1}, {1, 2}}));

  auto closed =
      MakeContour(scene, straight, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true);
  // In a closed contour the indices wrap: the segment before node 0 starts at node 3. The Bezier
  // span reaches one segment further back, to {2, 3}, because a moved node also bends the curve
  // beyond its neighbours.
  EXPECT_EQ(Span(straight, closed, 0), (Pairs{{3, 0}, {0, 1}, {1, 2}}));
  EXPECT_EQ(Span(bezier, closed, 0), (Pairs{{2, 3}, {3, 0}, {0, 1}, {1, 2}}));
}

TEST(DijkstraInterpolator, FollowsTheCheapGapThroughACostlyWall) {
  // 21 x 21 pixels of cost 1 with a wall of cost 1000 at x = 10, open only at y = 18: the
  // path from (0, 10) to (20, 10) goes round through the gap, not straight through the wall.
  vtkNew<vtkImageData> cost;
  // Origin and spacing stay at their defaults of 0 and 1, so pixel (x, y) lies at world (x, y, 0)
  // and path points can be compared with pixel numbers.
  cost->SetDimensions(21, 21, 1);
  cost->AllocateScalars(VTK_DOUBLE, 1);
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 21; ++x) {
      const bool wall = x == 10 && y != 18;
      cost->SetScalarComponentFromDouble(x, y, 0, 0, wall ? 1000.0 : 1.0);
    }
  }
  Scene scene;
  vtkNew<vtkZeDijkstraImageContourLineInterpolator> dijkstra;
  EXPECT_STREQ(dijkstra->GetClassName(), "vtkZeDijkstraImageContourLineInterpolator");
  EXPECT_EQ(dijkstra->GetCostImage(), nullptr);
  ASSERT_NE(dijkstra->GetDijkstraImageGeodesicPath(), nullptr);
  // The image is set before the contour is made, since the path is sought while the nodes are
  // added.
  dijkstra->SetCostImage(cost);
  EXPECT_EQ(dijkstra->GetCostImage(), cost.GetPointer());

  auto rep = MakeContour(scene, dijkstra, {{0, 10, 0}, {20, 10, 0}});
  const int count = rep->GetNumberOfIntermediatePoints(0);
  ASSERT_GT(count, 20);  // longer than the 21 pixels of the straight line would need
  // A path from x = 0 to x = 20 has to pass column 10, so 0 would mean a broken path and more than
  // 1 a path running along the wall. The exact comparison with 10.0 holds because path points lie
  // on pixels.
  int wallCrossings = 0;
  for (int i = 0; i < count; ++i) {
    double p[3];
    rep->GetIntermediatePointWorldPosition(0, i, p);
    if (p[0] == 10.0) {
      ++wallCrossings;
      EXPECT_DOUBLE_EQ(p[1], 18.0) << "the path crosses the wall off the gap";
    }
  }
  EXPECT_EQ(wallCrossings, 1);

  // A node off the image: no path, and the interpolator says so.
  auto off = MakeContour(scene, dijkstra, {{0, 10, 0}, {500, 500, 0}});
  // Called directly for its return value: 0 reports the failure, while the straight segment of the
  // next test returns 1.
  EXPECT_EQ(dijkstra->InterpolateLine(scene.renderer, off, 0, 1), 0);
  EXPECT_EQ(off->GetNumberOfIntermediatePoints(0), 0);

  std::ostringstream printed;
  dijkstra->Print(printed);
  EXPECT_NE(printed.str().find("DijkstraImageGeodesicPath: "), std::string::npos);
  EXPECT_NE(printed.str().find("CostImage: "), std::string::npos);
}

// Having no cost image is not a failure: the call returns 1 and adds no points, so the contour is
// the polyline of its nodes. The other contour tests use this interpolator without an image to get
// lengths and areas that can be worked out by hand.
TEST(DijkstraInterpolator, WithoutImageOrImagePlacerSegmentsStayStraight) {
  Scene scene;
  vtkNew<vtkZeDijkstraImageContourLineInterpolator> dijkstra;
  auto rep = MakeContour(scene, dijkstra, {{0, 0, 0}, {30, 40, 0}, {30, 0, 0}});
  EXPECT_EQ(dijkstra->InterpolateLine(scene.renderer, rep, 0, 1), 1);
  EXPECT_EQ(rep->GetNumberOfIntermediatePoints(0), 0);
  EXPECT_EQ(rep->GetNumberOfIntermediatePoints(1), 0);
  EXPECT_EQ(dijkstra->GetCostImage(), nullptr);
}
