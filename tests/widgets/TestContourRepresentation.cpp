// The measurement contour: its measure label in length and area mode, node export,
// highlight colours and the label during a drag.
#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkDataArray.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointPlacer.h>
#include <vtkPolyData.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>
#include <vtkSmartPointer.h>
#include <vtkTextActor3D.h>
#include <vtkTextProperty.h>
#include <vtkUnsignedCharArray.h>
#include <vtkCamera.h>
#include <vtkRenderWindow.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/widgets/ContourTestScene.h"
#include "widgets/vtkZeBezierContourLineInterpolator.h"
#include "widgets/vtkZeDijkstraImageContourLineInterpolator.h"
#include "widgets/vtkZeOrientedGlyphContourRepresentation.h"

namespace {

using Nodes = std::vector<std::vector<double>>;
using contourtest::PixelWorldWindow;

class ContourRepresentation : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and gtest then leaves out the test body, so no test meets the
    // scene pointer while it is still null.
    if (!testsupport::HaveDisplay()) GTEST_SKIP() << "needs an X display";
    scene = std::make_unique<PixelWorldWindow>();
    scene->Render();
  }

  // Area or length contour whose segments stay straight, so its lines are its nodes.
  vtkSmartPointer<vtkZeOrientedGlyphContourRepresentation> Contour(const Nodes& nodes,
                                                                   int areaMode) {
    auto rep = vtkSmartPointer<vtkZeOrientedGlyphContourRepresentation>::New();
    rep->SetRenderer(scene->Renderer);
    // Left without a cost image, this interpolator adds no intermediate points. The representation
    // keeps its own reference, so the interpolator outlives this local.
    vtkNew<vtkZeDijkstraImageContourLineInterpolator> straight;
    rep->SetLineInterpolator(straight);
    // A plain field: setting it computes nothing. The tests call UpdateMeasureLabel themselves
    // once the nodes are in.
    rep->AreaMode = areaMode;
    for (auto node : nodes) rep->AddNodeAtWorldPosition(node.data());
    return rep;
  }

  static std::string Label(vtkZeContourRepresentation* rep) {
    // The input is null until a first measure is written, as Defaults checks, and a std::string
    // must not be built from a null pointer.
    const char* text = rep->GetLabelActor()->GetInput();
    return text ? text : "";
  }

  std::unique_ptr<PixelWorldWindow> scene;
};

}  // namespace

TEST_F(ContourRepresentation, Defaults) {
  vtkNew<vtkZeOrientedGlyphContourRepresentation> rep;
  EXPECT_STREQ(rep->GetClassName(), "vtkZeOrientedGlyphContourRepresentation");
  EXPECT_TRUE(rep->IsA("vtkZeContourRepresentation"));
  EXPECT_TRUE(rep->IsA("vtkOrientedGlyphContourRepresentation"));
  EXPECT_EQ(rep->AreaMode, 0);
  EXPECT_EQ(rep->GetMeasureValue(), 0.0);
  // The default is the curved interpolator, which is why Contour() replaces it wherever a test
  // expects straight sides.
  EXPECT_TRUE(rep->GetLineInterpolator()->IsA("vtkZeBezierContourLineInterpolator"));
  EXPECT_TRUE(rep->GetPointPlacer()->IsA("vtkFocalPlanePointPlacer"));
  // This tolerance decides how near a click must come to a node to count as on it. The widget
  // tests rest on it: 6 pixels from the first node closes the loop, 7 does not.
  EXPECT_EQ(rep->GetPixelTolerance(), 7);

  vtkTextActor3D* label = rep->GetLabelActor();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetInput(), nullptr);
  EXPECT_DOUBLE_EQ(label->GetScale()[0], 0.4);
  EXPECT_DOUBLE_EQ(label->GetScale()[2], 0.4);
  EXPECT_STREQ(label->GetTextProperty()->GetFontFamilyAsString(), "Times");
  EXPECT_EQ(label->GetTextProperty()->GetFontSize(), 12);
  EXPECT_TRUE(label->GetTextProperty()->GetItalic());
  EXPECT_TRUE(label->GetTextProperty()->GetBold());

  // The label is one of the representation's props and renders with it.
  vtkNew<vtkPropCollection> props;
  rep->GetActors(props);
  EXPECT_GE(props->GetNumberOfItems(), 3);
}

// The two orders give the shoelace sum opposite signs, and the measure has to be 100 for both.
// They also end on different nodes, (0, 10) and (0, 0), so the position checks show that the label
// follows the last node and not a fixed corner.
TEST_F(ContourRepresentation, AreaOfASquareInBothOrdersAtItsLastNode) {
  const Nodes counterClockwise = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  const Nodes clockwise = {{0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}};
  for (const Nodes& nodes : {counterClockwise, clockwise}) {
    auto rep = Contour(nodes, 1);
    ASSERT_EQ(rep->GetNumberOfNodes(), 4);
    // The contour is still open here. In area mode the update closes the loop itself, which the
    // GetClosedLoop check below relies on.
    rep->UpdateMeasureLabel();
    EXPECT_EQ(Label(rep), "A:100.00");
    EXPECT_DOUBLE_EQ(rep->GetMeasureValue(), 100.0);
    EXPECT_TRUE(rep->GetClosedLoop());
    const double* position = rep->GetLabelActor()->GetPosition();
    EXPECT_DOUBLE_EQ(position[0], nodes.back()[0]);
    EXPECT_DOUBLE_EQ(position[1], nodes.back()[1]);
  }
}

// Two nodes enclose nothing, so the area is 0, but the loop is closed all the same. The open
// polyline adds 5 for the 3-4-5 step and 12 along z, which shows that depth counts. The closed
// square adds the side from its last node back to the first: 4 x 10 = 40.
TEST_F(ContourRepresentation, MeasuresOfFewNodesAndStraightLines) {
  struct Case {
    const char* what;
    Nodes nodes;
    int areaMode;
    bool closeFirst;
    const char* label;
    double value;
    bool closedAfter;
  } cases[] = {
      {"two nodes, area", {{0, 0, 0}, {10, 5, 0}}, 1, false, "A:0.00", 0, true},
      {"one node, length", {{3, 4, 0}}, 0, false, "D:0.00", 0, false},
      {"open polyline", {{0, 0, 0}, {3, 4, 0}, {3, 4, 12}}, 0, false, "D:17.00", 17, false},
      {"closed square, length",
       {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
       0,
       true,
       "D:40.00",
       40,
       true},
  };
  for (const Case& c : cases) {
    auto rep = Contour(c.nodes, c.areaMode);
    // Length mode leaves the loop flag as it finds it, so a closed length has to be closed by hand
    // before the update.
    if (c.closeFirst) rep->ClosedLoopOn();
    rep->UpdateMeasureLabel();
    EXPECT_EQ(Label(rep), c.label) << c.what;
    EXPECT_DOUBLE_EQ(rep->GetMeasureValue(), c.value) << c.what;
    EXPECT_EQ(rep->GetClosedLoop() != 0, c.closedAfter) << c.what;
    const double* position = rep->GetLabelActor()->GetPosition();
    EXPECT_DOUBLE_EQ(position[0], c.nodes.back()[0]) << c.what;
    EXPECT_DOUBLE_EQ(position[2], c.nodes.back()[2]) << c.what;
  }
}

TEST_F(ContourRepresentation, NoNodesZeroesTheValueAndKeepsTheLabel) {
  auto rep = Contour({{0, 0, 0}, {6, 8, 0}}, 0);
  rep->UpdateMeasureLabel();
  ASSERT_EQ(Label(rep), "D:10.00");
  rep->ClearAllNodes();
  // With no nodes there is no last node to place a label at. The value goes to 0, while the text
  // and position of the previous measure stay, so after clearing the label must not be read as the
  // current value.
  rep->UpdateMeasureLabel();
  EXPECT_EQ(rep->GetMeasureValue(), 0.0);
  EXPECT_EQ(Label(rep), "D:10.00");
  EXPECT_DOUBLE_EQ(rep->GetLabelActor()->GetPosition()[0], 6.0);
}

TEST_F(ContourRepresentation, MeasureIsKeptInSinglePrecision) {
  auto rep = Contour({{0, 0, 0}, {0.1, 0, 0}}, 0);
  rep->UpdateMeasureLabel();
  // Compared exactly: 0.1f widened to double is about 0.1000000015, which differs from the double
  // 0.1. A measure kept in double would fail here.
  EXPECT_EQ(rep->GetMeasureValue(), static_cast<double>(0.1f));
  EXPECT_NE(rep->GetMeasureValue(), 0.1);
}

TEST_F(ContourRepresentation, CurvedLengthFollowsTheInterpolatedLines) {
  // Built by hand because Contour() would install the straight interpolator, and this test needs
  // the default Bezier one.
  auto rep = vtkSmartPointer<vtkZeOrientedGlyphContourRepresentation>::New();
  rep->SetRenderer(scene->Renderer);
  const Nodes nodes = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
  for (auto node : nodes) rep->AddNodeAtWorldPosition(node.data());
  rep->UpdateMeasureLabel();
  // The length runs along the curve's intermediate points, not along the two chords.
  EXPECT_GT(rep->GetNumberOfIntermediatePoints(0), 0);
  // The chords alone add up to 10 + 10 = 20. The margin of 0.01 keeps rounding from passing for a
  // curve, and the upper bound catches a curve that swings out too far.
  EXPECT_GT(rep->GetMeasureValue(), 20.01);
  EXPECT_LT(rep->GetMeasureValue(), 25.0);
}

// A curved area measures the curve it draws: the closed Bezier loop through a square's corners
// bulges out past each side and encloses about 1.5 times the square (1,132.96 for 754.77).
TEST_F(ContourRepresentation, CurvedAreaIsTheAreaInsideItsDrawnCurve) {
  const double side = 27.473;  // a square of 754.77
  const Nodes counterClockwise = {{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0}};
  const Nodes clockwise = {{0, side, 0}, {side, side, 0}, {side, 0, 0}, {0, 0, 0}};
  for (const Nodes& nodes : {counterClockwise, clockwise}) {
    auto rep = vtkSmartPointer<vtkZeOrientedGlyphContourRepresentation>::New();
    rep->SetRenderer(scene->Renderer);
    rep->AreaMode = 1;
    for (auto node : nodes) rep->AddNodeAtWorldPosition(node.data());
    // Has to come before the drawn line is read: the update closes the loop, and without the
    // closing segment the line would not enclose the area.
    rep->UpdateMeasureLabel();
    ASSERT_TRUE(rep->GetClosedLoop());
    const double drawn =
        contourtest::AreaInsideFirstLine(rep->GetContourRepresentationAsPolyData());
    // The tolerance is relative, about 0.11 for an area near 1,133. That leaves ample room for the
    // single-precision measure, whose rounding there is below 0.001.
    EXPECT_NEAR(rep->GetMeasureValue(), drawn, 1e-4 * drawn);
    EXPECT_GT(rep->GetMeasureValue() / (side * side), 1.49);
    EXPECT_LT(rep->GetMeasureValue() / (side * side), 1.51);
    char text[32];
    // The expected text is formatted from the kept value itself, so label and value cannot drift
    // apart unnoticed.
    std::snprintf(text, sizeof text, "A:%.2f", rep->GetMeasureValue());
    EXPECT_EQ(Label(rep), text);
  }
}

// The label shows the value kept in single precision, which the measure list and the film
// show: a value just past a rounding edge in double lies just before it in single precision.
TEST_F(ContourRepresentation, TheLabelShowsTheValueKept) {
  const double edge = 1.0050000001;  // 1.01 in double, 1.00 in single precision
  // Makes sure that the conversion really changes the value. If it did not, the cases below could
  // not tell the two precisions apart.
  ASSERT_NE(static_cast<double>(static_cast<float>(edge)), edge);
  struct Case {
    const char* what;
    Nodes nodes;
    int areaMode;
    const char* label;
  } cases[] = {
      {"area", {{0, 0, 0}, {1, 0, 0}, {1, edge, 0}, {0, edge, 0}}, 1, "A:1.00"},
      {"length", {{0, 0, 0}, {edge, 0, 0}}, 0, "D:1.00"},
  };
  // Both cases measure exactly the edge, as a 1 by edge rectangle and as a segment of that length.
  // In single precision it becomes about 1.004999995, which prints as 1.00.
  for (const Case& c : cases) {
    auto rep = Contour(c.nodes, c.areaMode);
    rep->UpdateMeasureLabel();
    EXPECT_EQ(rep->GetMeasureValue(), static_cast<double>(static_cast<float>(edge))) << c.what;
    EXPECT_EQ(Label(rep), c.label) << c.what;
  }
}

TEST_F(ContourRepresentation, NodePolyDataOpenAndClosed) {
  auto rep = Contour({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 0);
  vtkNew<vtkPolyData> nodes;
  rep->GetNodePolyData(nodes);
  ASSERT_EQ(nodes->GetNumberOfPoints(), 3);
  ASSERT_EQ(nodes->GetNumberOfLines(), 1);
  vtkNew<vtkIdList> ids;
  nodes->GetLines()->GetCellAtId(0, ids);
  EXPECT_EQ(ids->GetNumberOfIds(), 3);

  rep->ClosedLoopOn();
  // The same output object is filled again, so old cells have to give way. A closed contour keeps
  // its 3 points and repeats id 0 at the end of the line (0, 1, 2, 0); InitializeFromPolyData can
  // tell a closed contour by that.
  rep->GetNodePolyData(nodes);
  ASSERT_EQ(nodes->GetNumberOfPoints(), 3);
  nodes->GetLines()->GetCellAtId(0, ids);
  ASSERT_EQ(ids->GetNumberOfIds(), 4);
  EXPECT_EQ(ids->GetId(3), 0);

  rep->ClearAllNodes();
  // An empty contour must empty the reused output too, or the loop exported before would seem to
  // be still there.
  rep->GetNodePolyData(nodes);
  EXPECT_EQ(nodes->GetNumberOfPoints(), 0);
  EXPECT_EQ(nodes->GetNumberOfCells(), 0);
}

TEST_F(ContourRepresentation, HighlightRoundTrip) {
  struct Rgb {
    double c[3];
  };
  // Collects nodes, lines, label and active node in that order. The loops below stop at index 3
  // because highlighting leaves the active node alone.
  auto colours = [](vtkZeOrientedGlyphContourRepresentation* rep) {
    std::vector<Rgb> out(4);
    rep->GetProperty()->GetColor(out[0].c);
    rep->GetLinesProperty()->GetColor(out[1].c);
    rep->GetLabelActor()->GetTextProperty()->GetColor(out[2].c);
    rep->GetActiveProperty()->GetColor(out[3].c);
    return out;
  };
  auto expectColour = [](const Rgb& rgb, double r, double g, double b, const char* what) {
    EXPECT_DOUBLE_EQ(rgb.c[0], r) << what;
    EXPECT_DOUBLE_EQ(rgb.c[1], g) << what;
    EXPECT_DOUBLE_EQ(rgb.c[2], b) << what;
  };

  // Without a renderer: colours change, nothing renders, nothing fails.
  vtkNew<vtkZeOrientedGlyphContourRepresentation> loose;
  // Taken before the first highlight. UpdateColors is not called on this object, so the colours it
  // was built with are the ones Highlight(0) has to bring back.
  const auto built = colours(loose);
  loose->Highlight(1);
  expectColour(colours(loose)[0], 1, 0, 0, "nodes red");
  loose->Highlight(0);
  for (int i = 0; i < 3; ++i)
    expectColour(colours(loose)[i], built[i].c[0], built[i].c[1], built[i].c[2],
                 "construction colours back");

  // A tool's colours saved by UpdateColors come back exactly; the active node is untouched.
  auto rep = Contour({{0, 0, 0}, {10, 0, 0}}, 0);
  rep->GetProperty()->SetColor(0.2, 0.4, 0.6);
  rep->GetLinesProperty()->SetColor(0.1, 0.3, 0.5);
  rep->GetLabelActor()->GetTextProperty()->SetColor(0.7, 0.8, 0.9);
  // Stores the present colours as the ones to return to, so it has to follow the SetColor calls.
  // It must not run while the contour is highlighted, or red would be saved as the normal colour.
  rep->UpdateColors();
  const auto active = colours(rep)[3];
  // Created after the setup so that it counts just the renders of the two Highlight calls.
  testsupport::EventLog renders(scene->Window, {vtkCommand::EndEvent});
  rep->Highlight(1);
  const auto red = colours(rep);
  for (int i = 0; i < 3; ++i) expectColour(red[i], 1, 0, 0, "highlighted");
  expectColour(red[3], active.c[0], active.c[1], active.c[2], "active node untouched");
  rep->Highlight(0);
  const auto back = colours(rep);
  expectColour(back[0], 0.2, 0.4, 0.6, "nodes");
  expectColour(back[1], 0.1, 0.3, 0.5, "lines");
  expectColour(back[2], 0.7, 0.8, 0.9, "label");
  EXPECT_EQ(renders.Count(vtkCommand::EndEvent), 2);  // each switch shows at once
}

TEST_F(ContourRepresentation, AlwaysOnTopLiftsTheLabelTowardsTheCamera) {
  auto rep = Contour({{0, 0, 0}, {10, 0, 0}}, 0);
  rep->UpdateMeasureLabel();
  scene->Renderer->AddViewProp(rep);
  scene->Render();
  EXPECT_EQ(rep->GetLabelActor()->GetUserMatrix(), nullptr);

  rep->AlwaysOnTopOn();
  scene->Render();
  // The lift is a user matrix applied on top of the actor's position. Element (2, 3) is its shift
  // along z, towards the camera. The position therefore keeps naming the last node, and switching
  // the mode off has to take the matrix away again.
  vtkMatrix4x4* lift = rep->GetLabelActor()->GetUserMatrix();
  ASSERT_NE(lift, nullptr);
  EXPECT_GT(lift->GetElement(2, 3), 0.0);  // the camera looks down -z from +z
  EXPECT_DOUBLE_EQ(lift->GetElement(0, 3), 0.0);
  EXPECT_DOUBLE_EQ(rep->GetLabelActor()->GetPosition()[0], 10.0);  // the position stays

  rep->AlwaysOnTopOff();
  scene->Render();
  EXPECT_EQ(rep->GetLabelActor()->GetUserMatrix(), nullptr);
  scene->Renderer->RemoveViewProp(rep);
}

// The label reads on the slice image as the other labels do: white glyphs, neither striped
// nor darkened (drawn in the translucent pass it fought for the depth with itself).
TEST_F(ContourRepresentation, TheLabelReadsOnTheSliceImage) {
  vtkNew<vtkImageData> image;
  image->SetDimensions(400, 300, 1);
  // With a spacing of 1, this origin centres the 400 x 300 image on the world origin, so it fills
  // the zoomed view behind the label.
  image->SetOrigin(-200, -150, 0);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
  // Grey 90 lies between the two thresholds below, 60 and 200, so the bare image counts neither as
  // white nor as dark.
  image->GetPointData()->GetScalars()->Fill(90);
  vtkNew<vtkImageActor> slice;
  slice->SetInputData(image);
  slice->SetPosition(0, 0, -0.01);  // as the slice views place their image
  scene->Renderer->AddViewProp(slice);
  // Half the view height: 30 units over 300 pixels. World (-5, 3) therefore falls 50 pixels left
  // of the window's centre (200, 150) and 30 above it, at (150, 180), where the pixel block below
  // starts.
  scene->Renderer->GetActiveCamera()->SetParallelScale(15);  // 10 pixels a unit
  for (int areaMode : {1, 0}) {
    SCOPED_TRACE(areaMode);
    auto rep = Contour({{-10, -5, 0}, {0, -5, 0}, {-5, 3, 0}}, areaMode);
    rep->UpdateMeasureLabel();
    scene->Renderer->AddViewProp(rep);
    scene->Render();
    // The text starts at the last node, (-5, 3): pixels (150, 180) on, 70 high, 180 wide.
    vtkNew<vtkUnsignedCharArray> pixels;
    scene->Window->GetPixelData(150, 180, 329, 249, 0, pixels);
    int white = 0, dark = 0;
    for (vtkIdType k = 0; k < pixels->GetNumberOfTuples(); ++k) {
      const unsigned char* rgb = pixels->GetPointer(3 * k);
      const int grey = (rgb[0] + rgb[1] + rgb[2]) / 3;
      white += grey > 200;
      dark += grey < 60;
    }
    EXPECT_GT(white, 600) << "the glyphs are drawn white";
    // Dark pixels may reach a twentieth of the white ones, 30 for 600, which leaves room for a few
    // stray pixels but not for stripes across the glyphs.
    EXPECT_LT(dark, white / 20) << "no dark glyphs or stripes";
    // Taken out before the next mode, or two labels would be drawn on the same spot.
    scene->Renderer->RemoveViewProp(rep);
  }
  scene->Renderer->RemoveViewProp(slice);
}
