// The histogram tool on a real view window: the finished contour becomes a spline through its
// nodes on the image's plane, the window samples the view's image along it (a cell's newest
// image after a move), nothing is listed, and another measurement ends the tool.
#include <gtest/gtest.h>

#include <vtkCamera.h>
#include <vtkContourWidget.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkImageMapper3D.h>
#include <vtkPolyData.h>
#include <vtkProbeFilter.h>
#include <vtkRenderer.h>
#include <vtkSplineWidget.h>

#include <cstdint>

#include "tests/measure/ManagerTestScene.h"
#include "workspaces/slab/HistogramStatistics.h"

namespace {

using measuretest::FieldsOf;
using contourtest::PixelWorldWindow;

/// 101 x 101 pixels of 1 mm; once centred as the views show it, each pixel's value is its
/// world x.
vtkSmartPointer<vtkImageData> RampInX(int offset = 0) {
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(101, 101, 1);
  image->AllocateScalars(VTK_SHORT, 1);
  // VTK stores the scalars row by row with x running fastest, which gives the index y * 101 + x in
  // the loop below.
  auto* v = static_cast<int16_t*>(image->GetScalarPointer());
  // Column 30 gets -20 and column 70 gets 20, the minimum and maximum expected for a contour drawn
  // from -20 to 20. An offset of 100 shifts the range to 50 to 150.
  for (int y = 0; y < 101; ++y)
    for (int x = 0; x < 101; ++x) v[y * 101 + x] = static_cast<int16_t>(x - 50 + offset);
  return image;
}

class HistogramToolTest : public measuretest::ManagerScene {
 protected:
  // A skip in the base SetUp leaves only that function, so it has to be asked for here. Without
  // the check the next lines would use a window that was not created.
  void SetUp() override {
    ManagerScene::SetUp();
    if (IsSkipped()) return;
    image_ = RampInX();
    actor_->GetMapper()->SetInputData(image_);
    // The fake owner hands this out when asked about the test window's renderer or interactor. The
    // last value is the cell; -1 stands for a view that is not a cell.
    owner_.regionView = {window_->Interactor, window_->Renderer, image_, actor_, 3048, -1};
  }
  /// Contour nodes at (-20, 0), (0, 0) and, with the right button, the last at (20, 0).
  void DrawContour() {
    CurrentTool = 1033;
    // A failed assertion here leaves only this helper, so the callers check Spline() themselves
    // before they use it.
    ASSERT_TRUE(manager_->CreateForTool(1033, ClickAt(-20, 0)));
    Click(0, 0);
    window_->RightPress(PixelWorldWindow::X(20), PixelWorldWindow::Y(0));
    window_->RightRelease(PixelWorldWindow::X(20), PixelWorldWindow::Y(0));
  }
  // Null until a contour has been finished on a view with an image, and null again once the tool
  // has ended.
  vtkSplineWidget* Spline() const { return manager_->Histogram().Spline(); }

  vtkSmartPointer<vtkImageData> image_;
  vtkNew<vtkImageActor> actor_;
};

TEST_F(HistogramToolTest, FinishedContourBecomesASplineSampledOnTheViewImage) {
  // Done step by step instead of through DrawContour, so that the state between the first click
  // and the last can be checked.
  CurrentTool = 1033;
  ASSERT_TRUE(manager_->CreateForTool(1033, ClickAt(-20, 0)));
  EXPECT_EQ(CurrentTool.load(), 0) << "the next clicks go to the contour";
  vtkContourWidget* contour = manager_->Histogram().Contour();
  ASSERT_NE(contour, nullptr);
  EXPECT_TRUE(contour->GetEnabled());
  EXPECT_EQ(manager_->Drawing(), nullptr) << "no measurement being drawn";
  EXPECT_EQ(FieldsOf(contour).GetName(), "ZFT");
  EXPECT_EQ(FieldsOf(contour).GetType(), "ZFT");
  EXPECT_EQ(FieldsOf(contour).GetRemark(), "This is a ZFT");
  EXPECT_EQ(FieldsOf(contour).ViewId, 3048);
  EXPECT_EQ(FieldsOf(contour).ViewMatrix, axes_.GetPointer());

  Click(0, 0);
  window_->RightPress(PixelWorldWindow::X(20), PixelWorldWindow::Y(0));
  window_->RightRelease(PixelWorldWindow::X(20), PixelWorldWindow::Y(0));
  // The finished contour is switched off but not removed, which is why the pointer taken earlier
  // can still be asked.
  EXPECT_FALSE(contour->GetEnabled());
  vtkSplineWidget* spline = Spline();
  ASSERT_NE(spline, nullptr);
  EXPECT_TRUE(spline->GetEnabled());
  ASSERT_NE(MeasurementFieldsOf(spline), nullptr);
  EXPECT_EQ(MeasurementFieldsOf(spline)->ViewId, 3048);
  EXPECT_EQ(spline->GetNumberOfHandles(), 3) << "one handle per contour node";
  EXPECT_DOUBLE_EQ(spline->GetHandleSize(), 0.0035);
  EXPECT_FLOAT_EQ(spline->GetPriority(), 0.6f);
  EXPECT_DOUBLE_EQ(spline->GetPlaceFactor(), 0.5);
  EXPECT_EQ(spline->GetProjectionNormal(), 2);
  EXPECT_TRUE(spline->GetProjectToPlane());

  ASSERT_EQ(owner_.histogramShows, 1);
  EXPECT_EQ(owner_.histogramImage, image_.GetPointer());
  vtkPolyData* curve = owner_.histogramCurve;
  ASSERT_NE(curve, nullptr);
  // A spline of resolution R is drawn as R segments and so has R + 1 points.
  ASSERT_EQ(curve->GetNumberOfPoints(), spline->GetResolution() + 1) << "the spline's line";
  double first[3], last[3];
  curve->GetPoint(0, first);
  curve->GetPoint(curve->GetNumberOfPoints() - 1, last);
  // The tolerance is one image pixel: the nodes come from clicks on whole screen pixels, and the
  // ends of the line follow them.
  EXPECT_NEAR(first[0], -20, 1.0);
  EXPECT_NEAR(last[0], 20, 1.0);
  for (vtkIdType i = 0; i < curve->GetNumberOfPoints(); i += 50) {
    double p[3];
    curve->GetPoint(i, p);
    EXPECT_NEAR(p[1], 0, 1.0) << i;
    // Compared exactly, unlike the other coordinates, because the curve is to be put on the plane
    // and not merely near it.
    EXPECT_EQ(p[2], 0) << "on the view's plane";
  }
  // What the window shows of it: the ramp's values along the line.
  vtkNew<vtkProbeFilter> probe;
  // Since each pixel's value is its x, the statistics read the position back: the ends give -20
  // and 20, and the symmetry around 0 gives the mean. A count equal to the number of points means
  // that no sample was lost.
  const HistogramStatistics stats = ProbeCurveStatistics(probe, curve, image_);
  EXPECT_EQ(stats.count, curve->GetNumberOfPoints());
  EXPECT_NEAR(stats.minimum, -20, 1.0);
  EXPECT_NEAR(stats.maximum, 20, 1.0);
  EXPECT_NEAR(stats.mean, 0, 1.0);

  EXPECT_EQ(manager_->Count(), 0) << "not listed";
  // With nothing listed the undo has nothing to take, so the spline must survive it.
  manager_->Undo();
  EXPECT_TRUE(manager_->Undone().empty()) << "not undone";
  EXPECT_TRUE(spline->GetEnabled());
  EXPECT_EQ(manager_->MeasurementCount(), 0) << "not stored";
}

// The views place a click at their camera's focal plane, which need not be the image's plane
// to the last bit: the window samples the image's plane whatever the depth of the clicks.
TEST_F(HistogramToolTest, TheCurveLiesOnTheImagePlaneWhateverTheDepthOfTheClicks) {
  // The case of 1e-13 is the reason for the exact comparison with 0 below: any usual tolerance
  // would pass it without testing anything.
  const struct {
    const char* where;
    double depth;
  } cases[] = {{"a rounding off the plane", 1e-13}, {"in front of the image", 0.3},
               {"behind it", -2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    vtkCamera* camera = window_->Renderer->GetActiveCamera();
    // The focal point and the camera move together and stay 100 apart. The clicks land on the same
    // x and y, and just their depth changes.
    camera->SetFocalPoint(0, 0, c.depth);
    camera->SetPosition(0, 0, 100 + c.depth);
    DrawContour();
    ASSERT_NE(Spline(), nullptr);
    vtkPolyData* curve = owner_.histogramCurve;
    ASSERT_NE(curve, nullptr);
    // Looks at each sample, not a selection, and stops at the first one off the plane.
    for (vtkIdType i = 0; i < curve->GetNumberOfPoints(); ++i)
      ASSERT_EQ(curve->GetPoint(i)[2], 0) << "sample " << i;
    vtkNew<vtkProbeFilter> probe;
    const HistogramStatistics stats = ProbeCurveStatistics(probe, curve, image_);
    EXPECT_NEAR(stats.minimum, -20, 1.0);
    EXPECT_NEAR(stats.maximum, 20, 1.0);
    EXPECT_NEAR(stats.mean, 0, 1.0);
  }
}

TEST_F(HistogramToolTest, AMoveSamplesAgainACellTakingItsNewestImage) {
  // A slice view keeps the image it was drawn on. A cell is asked again at each move, because it
  // may have scrolled since.
  struct {
    const char* where;
    int cell;
    bool newImage;
  } cases[] = {{"slice view", -1, false}, {"cross-section cell", 0, true}};
  for (const auto& c : cases) {
    // Set before drawing, so that the tool starts in the kind of view this case is about.
    owner_.regionView.cell = c.cell;
    // Puts the plain ramp back, as the previous case left its scrolled image here.
    owner_.regionView.image = image_;
    DrawContour();
    ASSERT_NE(Spline(), nullptr) << c.where;
    // The cell scrolled to another section meanwhile.
    vtkSmartPointer<vtkImageData> scrolled = RampInX(100);
    owner_.regionView.image = scrolled;
    const int updates = owner_.histogramUpdates;
    // Stands for dragging a handle: the event is raised directly and the update must have happened
    // when the call returns.
    Spline()->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    EXPECT_EQ(owner_.histogramUpdates, updates + 1) << c.where;
    // The identity of the image object is compared, not its values.
    EXPECT_EQ(owner_.histogramImage, c.newImage ? scrolled.GetPointer() : image_.GetPointer())
        << c.where;
    EXPECT_EQ(owner_.histogramCurve->GetNumberOfPoints(), Spline()->GetResolution() + 1);
  }
}

TEST_F(HistogramToolTest, AnotherMeasurementEndsTheTool) {
  DrawContour();
  // These references keep both widgets alive after the tool has let go of them, so that they can
  // still be asked whether they are enabled.
  vtkSmartPointer<vtkSplineWidget> spline = Spline();
  vtkSmartPointer<vtkContourWidget> contour = manager_->Histogram().Contour();
  ASSERT_NE(spline, nullptr);
  // Counts are taken before the new measurement and compared with "greater than": that the window
  // closes and the views redraw matters here, not how often.
  const int closes = owner_.histogramCloses;
  const int renders = owner_.renders;
  Distance(-50, 30);
  EXPECT_EQ(Spline(), nullptr);
  EXPECT_EQ(manager_->Histogram().Contour(), nullptr);
  EXPECT_FALSE(spline->GetEnabled());
  EXPECT_FALSE(contour->GetEnabled());
  EXPECT_GT(owner_.histogramCloses, closes) << "the window goes";
  EXPECT_GT(owner_.renders, renders);
  EXPECT_EQ(manager_->Count(), 1) << "only the distance";
}

TEST_F(HistogramToolTest, ANewClickReplacesTheContourAndOtherViewsSampleNothing) {
  CurrentTool = 1033;
  ASSERT_TRUE(manager_->CreateForTool(1033, ClickAt(-20, 0)));
  // Holding the first contour also keeps its address in use. Otherwise the second could be
  // allocated in the same place and the comparison of pointers would fail for no reason.
  vtkSmartPointer<vtkContourWidget> first = manager_->Histogram().Contour();
  ASSERT_TRUE(manager_->CreateForTool(1033, ClickAt(-30, 0)));
  EXPECT_NE(manager_->Histogram().Contour(), first.GetPointer());
  EXPECT_FALSE(first->GetEnabled());

  // An empty view matches no renderer, so the owner answers without an image. The contour can
  // still be finished and is switched off, but no spline is made and no histogram shown.
  owner_.regionView = {};  // drawn in a view without a region image (3D, X-ray)
  DrawContour();
  EXPECT_FALSE(manager_->Histogram().Contour()->GetEnabled());
  EXPECT_EQ(Spline(), nullptr);
  EXPECT_EQ(owner_.histogramShows, 0);
}

}  // namespace
