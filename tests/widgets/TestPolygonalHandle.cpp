// The 2D polygonal handle representation: its rotation bookkeeping, free and constrained
// drags, the label's viewport position (after a camera move too), SetHandle and ResetActor.
#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCoordinate.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>

#include <cmath>
#include <memory>

#include "tests/widgets/SliceViewFixture.h"
#include "widgets/vtkRoundSource.h"
#include "widgets/vtkZePolygonalHandleRepresentation3D.h"

namespace {

using widgettests::SliceWindow;
constexpr double kPi = 3.14159265358979323846;

vtkSmartPointer<vtkPolyData> Disc(double cx, double cy, double radius) {
  vtkNew<vtkRoundSource> source;
  source->SetCenter(cx, cy, 0);
  source->SetRadius(radius);
  source->PolyingOn();
  source->Update();
  return source->GetOutput();
}

class PolygonalHandle : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no X display";
    window = std::make_unique<SliceWindow>();
    rep->SetHandle(Disc(10, 5, 5));
    rep->SetRenderer(window->Renderer);
    window->Renderer->AddViewProp(rep);
    window->Render();
  }
  /// Display position at `degrees` on a circle of `radius` units around world (10, 5).
  static void Around(double degrees, double radius, double out[2]) {
    const double a = degrees * kPi / 180.0;
    out[0] = SliceWindow::DisplayX(10) + SliceWindow::PixelsPerUnit * radius * std::cos(a);
    out[1] = SliceWindow::DisplayY(5) + SliceWindow::PixelsPerUnit * radius * std::sin(a);
  }
  void Press(int state, double x = SliceWindow::DisplayX(10), double y = SliceWindow::DisplayY(5)) {
    double e[2] = {x, y};
    rep->StartWidgetInteraction(e);
    ASSERT_EQ(rep->GetInteractionState(), vtkZeHandleRepresentation::Nearby);
    rep->SetInteractionState(state);
  }
  void Step(double x, double y) {
    double e[2] = {x, y};
    rep->WidgetInteraction(e);
  }

  std::unique_ptr<SliceWindow> window;
  vtkNew<vtkZePolygonalHandleRepresentation3D> rep;
};

}  // namespace

TEST_F(PolygonalHandle, SetHandleCentresOnlyOnce) {
  EXPECT_NEAR(rep->HandleCenter[0], 10, 1e-5);
  EXPECT_NEAR(rep->HandleCenter[1], 5, 1e-5);
  EXPECT_NEAR(rep->Actor->GetOrigin()[0], 10, 1e-5);
  rep->SetHandle(Disc(-20, 30, 2));
  EXPECT_NEAR(rep->HandleCenter[0], 10, 1e-5);
  EXPECT_NEAR(rep->HandleCenter[1], 5, 1e-5);
  EXPECT_NEAR(rep->Actor->GetOrigin()[0], 10, 1e-5);
  double bounds[6];
  rep->GetHandle()->GetBounds(bounds);
  EXPECT_NEAR(bounds[0], -22, 1e-5);  // the drawn geometry did change
}

TEST_F(PolygonalHandle, RotationArmsThenStepsAndWraps) {
  Press(vtkZeHandleRepresentation::Scaling);
  double e[2];
  Around(0, 20, e);
  Step(e[0], e[1]);  // the first step only arms
  EXPECT_EQ(rep->DeltaAngle, 0.0);
  EXPECT_EQ(rep->RotationAngle, 0.0);
  Around(30, 20, e);
  Step(e[0], e[1]);
  EXPECT_NEAR(rep->DeltaAngle, 30, 1e-6);
  EXPECT_NEAR(rep->RotationAngle, 30, 1e-6);
  EXPECT_NEAR(rep->Actor->GetOrientation()[2], 30, 1e-4);

  Around(179, 20, e);
  Step(e[0], e[1]);
  Around(-179, 20, e);
  Step(e[0], e[1]);
  // Across the atan2 jump: +2, not -358 (the wrap's single-precision 2 pi is 1e-5 degrees off).
  EXPECT_NEAR(rep->DeltaAngle, 2.0, 1e-4);

  Around(0, 20, e);
  Step(e[0], e[1]);
  rep->RotationAngle = 170;
  Around(20, 20, e);
  Step(e[0], e[1]);
  EXPECT_NEAR(rep->DeltaAngle, 20, 1e-6);
  EXPECT_NEAR(rep->RotationAngle, -170, 1e-6);
}

TEST_F(PolygonalHandle, StepsFromOrToTheCentreTurnNothing) {
  // The pointer in the disc's middle gives no direction: steps into or out of it turn nothing.
  Press(vtkZeHandleRepresentation::Scaling);
  Step(SliceWindow::DisplayX(10) + 1, SliceWindow::DisplayY(5));  // not even the arming
  EXPECT_EQ(rep->RotationAngle, 0.0);
  double e[2];
  Around(10, 20, e);
  Step(e[0], e[1]);  // arms
  Around(-100, 20, e);
  Step(e[0], e[1]);
  EXPECT_NEAR(rep->RotationAngle, -110, 1e-6);
  Step(SliceWindow::DisplayX(10) + 1, SliceWindow::DisplayY(5));  // into the middle
  EXPECT_EQ(rep->DeltaAngle, 0.0);
  Around(135, 20, e);
  Step(e[0], e[1]);  // and out again on the other side
  EXPECT_EQ(rep->DeltaAngle, 0.0);
  EXPECT_NEAR(rep->RotationAngle, -110, 1e-6);
  Around(150, 20, e);
  Step(e[0], e[1]);
  EXPECT_NEAR(rep->RotationAngle, -95, 1e-6);
}

TEST_F(PolygonalHandle, FreeDragMovesActorAndCentre) {
  Press(vtkZeHandleRepresentation::Selecting);
  EXPECT_NEAR(rep->StartHandleCenter[0], 10, 1e-5);
  Step(SliceWindow::DisplayX(12), SliceWindow::DisplayY(4));
  Step(SliceWindow::DisplayX(16), SliceWindow::DisplayY(8));
  EXPECT_NEAR(rep->HandleCenter[0], 16, 1e-6);
  EXPECT_NEAR(rep->HandleCenter[1], 8, 1e-6);
  EXPECT_NEAR(rep->Actor->GetPosition()[0], 6, 1e-6);
  EXPECT_NEAR(rep->Actor->GetPosition()[1], 3, 1e-6);
  EXPECT_NEAR(rep->StartHandleCenter[0], 10, 1e-5);  // the owner's translation is the difference
}

TEST_F(PolygonalHandle, ConstrainedDragMovesOnlyTheWorldPosition) {
  rep->LabelVisibilityOff();
  double origin[3] = {10, 5, 0};
  rep->SetWorldPosition(origin);
  rep->ConstrainedOn();
  Press(vtkZeHandleRepresentation::Selecting);
  // The first three moves only wait; then the larger x motion picks the axis.
  const int xs[] = {33, 36, 39, 42};
  for (int i = 0; i < 4; ++i) {
    Step(SliceWindow::DisplayX(10) + xs[i] - 30, SliceWindow::DisplayY(5) + i + 1);
    double w[3];
    rep->GetWorldPosition(w);
    if (i < 3) EXPECT_NEAR(w[0], 10, 1e-9) << i;
  }
  double w[3];
  rep->GetWorldPosition(w);
  EXPECT_NEAR(w[0], 11, 1e-6);  // the fourth step, 3 pixels along x
  EXPECT_NEAR(w[1], 5, 1e-9);   // its y part dropped
  EXPECT_NEAR(rep->HandleCenter[0], 10, 1e-9);
  EXPECT_EQ(rep->Actor->GetPosition()[0], 0.0);

  // With the label shown, the next build puts the world position back on the centre.
  rep->LabelVisibilityOn();
  window->Render();
  rep->GetWorldPosition(w);
  EXPECT_NEAR(w[0], 10, 1e-6);  // the centre of the disc's float points
  EXPECT_NEAR(w[1], 5, 1e-6);
}

TEST_F(PolygonalHandle, AMissAtTheStartStillTakesTheCentre) {
  rep->HandleCenter[0] = 42;
  double far[2] = {20, 20};
  rep->StartWidgetInteraction(far);
  EXPECT_EQ(rep->GetInteractionState(), vtkZeHandleRepresentation::Outside);
  EXPECT_EQ(rep->StartHandleCenter[0], 42);
}

TEST_F(PolygonalHandle, ResetActorStartsAfresh) {
  Press(vtkZeHandleRepresentation::Scaling);
  double e[2];
  Around(0, 20, e);
  Step(e[0], e[1]);
  Around(45, 20, e);
  Step(e[0], e[1]);
  ASSERT_NEAR(rep->RotationAngle, 45, 1e-6);
  vtkActor* old = rep->Actor;
  rep->ResetActor();
  EXPECT_NE(rep->Actor.Get(), old);
  EXPECT_EQ(rep->Actor->GetOrientation()[2], 0.0);
  EXPECT_EQ(rep->Actor->GetOrigin()[0], 0.0);
  EXPECT_EQ(rep->RotationAngle, 0.0);
  EXPECT_NEAR(rep->DeltaAngle, 45, 1e-6);  // kept
  // The new actor is the one that is picked, and the next turn arms again.
  Press(vtkZeHandleRepresentation::Scaling);
  Around(90, 20, e);
  Step(e[0], e[1]);
  EXPECT_EQ(rep->DeltaAngle, 0.0);
}

// The label sits where the handle's centre shows after the camera alone moved (a pan, the
// restore button), not where it showed before.
TEST_F(PolygonalHandle, TheLabelFollowsItsHandleWhenOnlyTheCameraMoves) {
  rep->SetLabelText("1");
  window->Render();
  vtkCamera* camera = window->Renderer->GetActiveCamera();
  double focal[3], position[3];
  camera->GetFocalPoint(focal);
  camera->GetPosition(position);
  camera->SetFocalPoint(focal[0] + 20, focal[1] - 10, focal[2]);
  camera->SetPosition(position[0] + 20, position[1] - 10, position[2]);
  window->Render();
  vtkNew<vtkCoordinate> centre;
  centre->SetCoordinateSystemToWorld();
  centre->SetValue(rep->HandleCenter);
  const int* shown = centre->GetComputedDisplayValue(window->Renderer);
  const double* label = rep->GetLabelTextActor()->GetPosition();
  EXPECT_NEAR(label[0], shown[0], 1);
  EXPECT_NEAR(label[1], shown[1], 1);
}

TEST(PolygonalHandleLabel, DisplayToViewportLocal) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no X display";
  vtkNew<vtkRenderWindow> window;
  window->SetSize(800, 600);
  struct {
    double viewport[4];
    double in[2], out[2];
  } cases[] = {
      {{0.5, 0.5, 1, 1}, {600, 450}, {200, 150}},
      {{0, 0, 1, 1}, {600, 450}, {600, 450}},
      {{0, 0.5, 0.5, 1}, {100, 400}, {100, 100}},
      {{0.5, 0, 1, 0.5}, {700, 50}, {300, 50}},
  };
  for (const auto& c : cases) {
    vtkNew<vtkRenderer> renderer;
    renderer->SetViewport(const_cast<double*>(c.viewport));
    window->AddRenderer(renderer);
    vtkNew<vtkZePolygonalHandleRepresentation3D> rep;
    rep->SetRenderer(renderer);
    double out[2] = {-1, -1};
    rep->DisplayToViewportLocal(c.in, out);
    EXPECT_EQ(out[0], c.out[0]) << c.viewport[0] << "," << c.viewport[1];
    EXPECT_EQ(out[1], c.out[1]) << c.viewport[0] << "," << c.viewport[1];
    rep->DisplayToViewportLocal(nullptr, out);  // nothing to convert: nothing happens
    EXPECT_EQ(out[0], c.out[0]);
    window->RemoveRenderer(renderer);
  }
}
