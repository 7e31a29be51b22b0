// The 3D view's distance and angle widgets: points snap to the picked surface point (as the
// picked actor is placed), a miss keeps the handle's own placement, the label sits at the
// middle (of the line, of the arc) and reads over the bone.
#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkAngleRepresentation3D.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkSphereSource.h>
#include <vtkUnsignedCharArray.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPlaneSource.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <vector>

#include "tests/widgets/ContourTestScene.h"
#include "widgets/vtkZeAngleRepresentation3D.h"
#include "widgets/vtkZeAngleWidget3D.h"
#include "widgets/vtkZeDistanceRepresentation3D.h"
#include "widgets/vtkZeDistanceWidget3D.h"
#include "widgets/vtkZeWidgetEvents.h"

namespace {

using contourtest::PixelWorldWindow;
using testsupport::EventLog;
using vtkZeWidgetEvents::MeasureCompletedEvent;

int X(double world) { return PixelWorldWindow::X(world); }
int Y(double world) { return PixelWorldWindow::Y(world); }

// A 100 x 100 plane at z = 0 around the origin with a point every 20 units.
class SurfaceScene : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::HaveDisplay()) GTEST_SKIP() << "needs a display";
    window_ = std::make_unique<PixelWorldWindow>();
    plane_->SetOrigin(-50, -50, 0);
    plane_->SetPoint1(50, -50, 0);
    plane_->SetPoint2(-50, 50, 0);
    plane_->SetResolution(5, 5);
    mapper_->SetInputConnection(plane_->GetOutputPort());
    actor_->SetMapper(mapper_);
    window_->Renderer->AddActor(actor_);
    window_->Render();
  }
  void Click(double x, double y) {
    window_->Move(X(x), Y(y));
    window_->LeftPress(X(x), Y(y));
    window_->LeftRelease(X(x), Y(y));
  }
  template <class Widget>
  void Attach(Widget* widget) {
    widget->CreateDefaultRepresentation();
    widget->SetInteractor(window_->Interactor);
    widget->SetEnabled(1);
  }
  static void ExpectAt(const double p[3], double x, double y, double z, double tolerance) {
    EXPECT_NEAR(p[0], x, tolerance);
    EXPECT_NEAR(p[1], y, tolerance);
    EXPECT_NEAR(p[2], z, tolerance);
  }
  /// A bright sphere standing in for the bone, in front of the plane where it covers it.
  void AddBone(double x, double y, double radius) {
    bone_->SetCenter(x, y, 5);
    bone_->SetRadius(radius);
    bone_->SetThetaResolution(32);
    bone_->SetPhiResolution(32);
    boneMapper_->SetInputConnection(bone_->GetOutputPort());
    boneActor_->SetMapper(boneMapper_);
    boneActor_->GetProperty()->SetColor(1, 1, 0.9);
    window_->Renderer->AddActor(boneActor_);
  }
  /// Rendered pixels of the box (x0, y0)-(x1, y1) whose colour passes.
  int CountPixels(int x0, int y0, int x1, int y1, bool (*passes)(const unsigned char* rgb)) {
    window_->Render();
    vtkNew<vtkUnsignedCharArray> pixels;
    window_->Window->GetPixelData(x0, y0, x1, y1, 0, pixels);
    int count = 0;
    for (vtkIdType k = 0; k < pixels->GetNumberOfTuples(); ++k)
      count += passes(pixels->GetPointer(3 * k));
    return count;
  }

  std::unique_ptr<PixelWorldWindow> window_;
  vtkNew<vtkPlaneSource> plane_;
  vtkNew<vtkPolyDataMapper> mapper_;
  vtkNew<vtkActor> actor_;
  vtkNew<vtkSphereSource> bone_;
  vtkNew<vtkPolyDataMapper> boneMapper_;
  vtkNew<vtkActor> boneActor_;
};

TEST_F(SurfaceScene, DistanceSnapsToSurfacePointsAndCompletesOnce) {
  vtkNew<vtkZeDistanceWidget3D> widget;
  Attach(widget.GetPointer());
  EventLog log(widget, {MeasureCompletedEvent});
  Click(-29, 9);   // nearest grid point (-30, 10)
  Click(31, -2);
  auto* rep = vtkZeDistanceRepresentation3D::SafeDownCast(widget->GetDistanceRepresentation());
  double p1[3], p2[3];
  rep->GetPoint1WorldPosition(p1);
  rep->GetPoint2WorldPosition(p2);
  // Grid points are at -50, -30, ..., 50 on both axes.
  for (const double* p : {p1, p2}) {
    for (int i = 0; i < 2; ++i)
      EXPECT_NEAR(std::fmod(std::abs(p[i]) + 10, 20), 0, 1e-9) << "on a grid point";
    EXPECT_EQ(p[2], 0);
  }
  EXPECT_NEAR(p1[0], -30, 1e-9);
  EXPECT_NEAR(p2[0], 30, 1e-9);
  EXPECT_EQ(log.Count(MeasureCompletedEvent), 1);
  EXPECT_NEAR(rep->GetDistance(), std::sqrt(vtkMath::Distance2BetweenPoints(p1, p2)), 1e-9);
  const double* label = rep->GetLabelPosition();
  ExpectAt(label, (p1[0] + p2[0]) / 2, (p1[1] + p2[1]) / 2, 0, 1e-9);
  char length[32];
  std::snprintf(length, sizeof length, "%.2f", rep->GetDistance());
  EXPECT_STREQ(rep->GetLabelText(), length);
}

// The label reads as the views' other labels: screen-sized, in its own green, over the bone
// even where the middle of the line lies behind or inside it.
TEST_F(SurfaceScene, TheDistanceLabelIsReadableOverTheBone) {
  vtkNew<vtkZeDistanceWidget3D> widget;
  Attach(widget.GetPointer());
  Click(-29, 9);
  Click(31, 9);
  AddBone(0, 10, 25);
  // Around the middle of the line, (0, 10): pixels (200, 160).
  const int green = CountPixels(150, 150, 249, 199, [](const unsigned char* rgb) {
    return rgb[1] > 200 && rgb[0] < 120 && rgb[2] < 120;
  });
  EXPECT_GT(green, 80) << "the length is seen in green over the bone";
}

// The angle's value reads as the distance's length: a screen text in the angle's red at the
// middle of the arc, over the bone that hides the arc and the rays.
TEST_F(SurfaceScene, TheAngleLabelIsReadableOverTheBone) {
  vtkNew<vtkZeAngleWidget3D> widget;
  Attach(widget.GetPointer());
  Click(-49, 29);   // point 1 -> (-50, 30)
  Click(-11, -11);  // vertex -> (-10, -10)
  Click(29, 31);    // point 2 -> (30, 30): a right angle opening upwards
  vtkAngleRepresentation* rep = widget->GetAngleRepresentation();
  rep->BuildRepresentation();
  ASSERT_NEAR(vtkMath::DegreesFromRadians(rep->GetAngle()), 90, 1e-9);
  AddBone(-10, 20, 25);
  // The arc's middle is at (-10, 18.3), inside the bone; the text stands above it, between
  // the rays.
  const int red = CountPixels(160, 172, 220, 194, [](const unsigned char* rgb) {
    return rgb[0] > 200 && rgb[1] < 100 && rgb[2] < 100;
  });
  EXPECT_GT(red, 60) << "the angle is seen in red over the bone";
  auto* ours = vtkZeAngleRepresentation3D::SafeDownCast(rep);
  ASSERT_NE(ours, nullptr);
  EXPECT_NEAR(std::atof(ours->GetLabelText()), 90, 0.05) << "degrees, as VTK's label wrote them";
}

// The value reads as the measurement list and the 2D angle write it: degrees with two
// decimals, whatever its digits before the point.
TEST_F(SurfaceScene, TheAngleLabelHasTheListsTwoDecimals) {
  const struct {
    double point2[2];  // on a grid point; point 1 (30, -10), vertex (-10, -10)
  } cases[] = {{{10, 30}}, {{-30, 30}}, {{30, 10}}};
  for (const auto& c : cases) {
    vtkNew<vtkZeAngleWidget3D> widget;
    Attach(widget.GetPointer());
    Click(29, -9);
    Click(-11, -11);
    Click(c.point2[0] - 1, c.point2[1] + 1);
    auto* rep = vtkZeAngleRepresentation3D::SafeDownCast(widget->GetAngleRepresentation());
    ASSERT_NE(rep, nullptr);
    rep->BuildRepresentation();
    const double degrees = vtkMath::DegreesFromRadians(rep->GetAngle());
    const double wanted =
        vtkMath::DegreesFromRadians(std::atan2(c.point2[1] + 10, c.point2[0] + 10));
    ASSERT_NEAR(degrees, wanted, 1e-9);
    char listed[32];
    std::snprintf(listed, sizeof listed, "%.2f", degrees);
    EXPECT_STREQ(rep->GetLabelText(), listed);
    widget->SetEnabled(0);
  }
}

TEST_F(SurfaceScene, AMissKeepsTheHandlesPlacement) {
  vtkNew<vtkZeDistanceWidget3D> widget;
  Attach(widget.GetPointer());
  Click(-31, 9);
  Click(120, 100);  // beside the plane
  auto* rep = widget->GetDistanceRepresentation();
  double p2[3];
  rep->GetPoint2WorldPosition(p2);
  ExpectAt(p2, 120, 100, 0, 0.5);
}

TEST_F(SurfaceScene, SnapFollowsAMovedActor) {
  actor_->SetPosition(5, 0, 0);
  window_->Render();
  vtkNew<vtkZeDistanceWidget3D> widget;
  Attach(widget.GetPointer());
  Click(-24, 9);  // over the moved grid point (-30 + 5, 10)
  Click(36, 11);
  double p1[3], p2[3];
  widget->GetDistanceRepresentation()->GetPoint1WorldPosition(p1);
  widget->GetDistanceRepresentation()->GetPoint2WorldPosition(p2);
  ExpectAt(p1, -25, 10, 0, 1e-9);
  ExpectAt(p2, 35, 10, 0, 1e-9);
}

TEST_F(SurfaceScene, DroppedHandleSnapsOverTheSurfaceNotBeside) {
  vtkNew<vtkZeDistanceWidget3D> widget;
  Attach(widget.GetPointer());
  Click(-31, 9);
  Click(29, 11);
  // Drag point 2 to near (10, -10): it snaps to that grid point.
  window_->LeftDrag(X(30), Y(10), X(11), Y(-9), 4);
  double p2[3];
  widget->GetDistanceRepresentation()->GetPoint2WorldPosition(p2);
  ExpectAt(p2, 10, -10, 0, 1e-9);
  // Dropped beside the surface it stays where it was dragged.
  window_->LeftDrag(X(10), Y(-10), X(100), Y(-100), 4);
  widget->GetDistanceRepresentation()->GetPoint2WorldPosition(p2);
  ExpectAt(p2, 100, -100, 0, 1.0);
}

TEST_F(SurfaceScene, AngleSnapsAndMeasuresInRadians) {
  vtkNew<vtkZeAngleWidget3D> widget;
  Attach(widget.GetPointer());
  EventLog log(widget, {MeasureCompletedEvent, vtkCommand::PlacePointEvent});
  Click(29, -9);    // point 1 -> (30, -10)
  Click(-11, -11);  // vertex -> (-10, -10)
  Click(29, 31);    // point 2 -> (30, 30)
  auto* rep = vtkAngleRepresentation3D::SafeDownCast(widget->GetAngleRepresentation());
  ASSERT_NE(rep, nullptr);
  double c[3];
  rep->GetCenterWorldPosition(c);
  ExpectAt(c, -10, -10, 0, 1e-9);
  rep->GetPoint1WorldPosition(c);
  ExpectAt(c, 30, -10, 0, 1e-9);
  rep->GetPoint2WorldPosition(c);
  ExpectAt(c, 30, 30, 0, 1e-9);
  rep->BuildRepresentation();
  EXPECT_NEAR(rep->GetAngle(), vtkMath::Pi() / 4, 1e-9);
  EXPECT_EQ(log.Count(MeasureCompletedEvent), 1);
  EXPECT_EQ(log.Count(vtkCommand::PlacePointEvent), 3);
}

TEST_F(SurfaceScene, RestoredMeasurementsAreSilent) {
  vtkNew<vtkZeDistanceWidget3D> distance;
  Attach(distance.GetPointer());
  vtkNew<vtkZeAngleWidget3D> angle;
  Attach(angle.GetPointer());
  EventLog distanceLog(distance, {MeasureCompletedEvent});
  EventLog angleLog(angle, {MeasureCompletedEvent});
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(0, 0, 0);
  points->InsertNextPoint(3, 4, 0);
  points->InsertNextPoint(3, 0, 0);
  vtkNew<vtkPolyData> data;
  data->SetPoints(points);
  distance->InitializeFromPolyData(data);
  angle->InitializeFromPolyData(data);
  EXPECT_NEAR(distance->GetDistanceRepresentation()->GetDistance(), 5, 1e-9);
  EXPECT_EQ(distance->GetWidgetState(), vtkZeDistanceWidget3D::Manipulate);
  EXPECT_EQ(angle->GetWidgetState(), vtkZeAngleWidget3D::Manipulate);
  EXPECT_EQ(distanceLog.Count(MeasureCompletedEvent) + angleLog.Count(MeasureCompletedEvent), 0);
}

}  // namespace
