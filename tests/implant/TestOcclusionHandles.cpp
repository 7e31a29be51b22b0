// The occlusion jaw's handles in a real view under Xvfb: a double click on the lower jaw gives
// it rings and arrows, and dragging a ring turns the jaw and its axes by one angle about that
// ring's axis.
#include <gtest/gtest.h>

#include <vtkMath.h>
#include <vtkMatrix4x4.h>

#include <array>
#include <cmath>
#include <memory>

#include "HandleClicks.h"
#include "ImplantTestScene.h"
#include "OcclusionTestVolumes.h"
#include "implant/OcclusionScene.h"
#include "widgets/HandleTestScene.h"
#include "widgets/vtkZeImpToothRepresentation3D.h"
#include "widgets/vtkZeImplant3DHandleWidget.h"
#include "widgets/vtkZeRotationRepresentation.h"
#include "widgets/vtkZeRotationWidget.h"

namespace {

using handletest::Scene;

struct ViewHost : OcclusionViewHost {
  vtkRenderWindowInteractor* interactor = nullptr;
  vtkRenderer* renderer = nullptr;
  vtkRenderWindowInteractor* Interactor3D() override { return interactor; }
  vtkRenderer* Renderer3D() override { return renderer; }
  void Render3D() override {}
  int RenderMode3D() override { return 2; }
};

/// The two-jaw phantom split, seen from above (the upper jaw is not shown): the lower jaw, 20
/// mm square, centred under the view's middle.
struct JawScene : Scene {
  ViewHost host;
  std::unique_ptr<OcclusionScene> scene;

  JawScene() {
    host.interactor = Interactor;
    host.renderer = Renderer;
    scene = std::make_unique<OcclusionScene>(host);
    scene->BuildSurfaceModel(occlusiontest::Phantom(48, 48, 32, occlusiontest::TwoJaws), 500, 200);
    const double upper[3] = {0, 0, 6}, lower[3] = {0, 0, -6};
    scene->SplitJaws(upper, lower);
    Render();
  }
  ~JawScene() { scene.reset(); }
  /// A double click on a world point (x, y).
  void DoubleClick(double x, double y) { handletest::DoubleClick(*this, x, y); }
};

}  // namespace

TEST(OcclusionHandles, RingDragTurnsTheJawAndItsAxesAlike) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no display";
  JawScene s;
  OcclusionScene& scene = *s.scene;
  ASSERT_TRUE(scene.JawsSplit);
  s.DoubleClick(3, 3);
  ASSERT_TRUE(scene.JawWidget->Selected);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(scene.JawHandles.RotationWidgets[i]->GetEnabled()) << i;

  // Ring 2 turns about z (towards the viewer); its sphere sits one jaw radius from the centre
  // against x. Drag it 30 degrees round, clockwise on screen.
  const double* c = scene.JawCenter;
  const double radius = scene.JawRadius;
  ASSERT_GT(radius, 5);
  int x = 0, y = 0;
  auto ringPoint = [&](double degrees) {
    const double a = vtkMath::RadiansFromDegrees(degrees);
    x = Scene::X(c[0] + radius * std::cos(a));
    y = Scene::Y(c[1] + radius * std::sin(a));
  };
  ringPoint(180);
  s.Move(x, y);
  s.LeftPress(x, y);
  for (double degrees : {175.0, 170.0, 160.0, 150.0}) {
    ringPoint(degrees);
    s.Move(x, y);
  }
  s.LeftRelease(x, y);

  const double* ax = scene.JawAxes[0];
  EXPECT_NEAR(vtkMath::DegreesFromRadians(std::atan2(ax[1], ax[0])), -30, 2.0);
  const double z[3] = {0, 0, 1};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(scene.JawAxes[2][k], z[k], 1e-9) << k;
  // The jaw carries the same turn as its axes, about its own centre.
  vtkMatrix4x4* m = scene.JawRep->GetHandleMatrix();
  const double x1[3] = {1, 0, 0}, y1[3] = {0, 1, 0};
  const std::array<double, 3> turnedX = Turned(m, x1), turnedY = Turned(m, y1);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(turnedX[k], scene.JawAxes[0][k], 1e-9) << k;
    EXPECT_NEAR(turnedY[k], scene.JawAxes[1][k], 1e-9) << k;
  }
  double placed[6];
  scene.JawRep->GetTransformedHandle()->GetBounds(placed);
  for (int k = 0; k < 2; ++k) EXPECT_NEAR((placed[2 * k] + placed[2 * k + 1]) / 2, c[k], 0.2);
  // The ring's sphere went back where the turned axes put it.
  double grip[3];
  for (int k = 0; k < 3; ++k) grip[k] = c[k] - radius * scene.JawAxes[0][k];
  const double* sphere = scene.JawHandles.RotationReps[2]->GetWorldPosition();
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(sphere[k], grip[k], 1e-6) << k;
}
