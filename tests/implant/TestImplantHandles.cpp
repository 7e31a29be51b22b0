// Selecting planted implants in a 3D window and dragging their handles with the mouse.
#include <gtest/gtest.h>

#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>

#include <cmath>

#include "ImplantTestScene.h"
#include "HandleClicks.h"
#include "widgets/HandleTestScene.h"
#include "widgets/vtkZeImpToothRepresentation3D.h"
#include "widgets/vtkZeImplant3DHandleWidget.h"

using handletest::Scene;

namespace {

// Two implants 3 mm long, 5 mm wide, seen from above: the first at (-4, 6), the second at
// (-4, -8), clear of each other's handles.
struct PlantedScene : Scene {
  ImplantSettingsScope settings;
  RecordingImplantHost host;
  ImplantManager manager{host};
  ImplantNode* first = nullptr;
  ImplantNode* second = nullptr;

  PlantedScene() {
    host.interactor = Interactor;
    host.renderer = Renderer;
    Choose(manager, LibraryRow(3), 5);
    const double a[3] = {-4, 6, 0}, b[3] = {-4, -8, 0};
    manager.AddImplant(a);
    manager.AddImplant(b);
    first = manager.GetNode(0);
    second = manager.GetNode(1);
    Render();
  }
  /// A double click on a world point (x, y).
  void DoubleClick(double x, double y) { handletest::DoubleClick(*this, x, y); }
};

void ExpectNear(const double* actual, const double* expected, double tolerance, const char* what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], tolerance) << what << " " << k;
}

}  // namespace

TEST(ImplantHandles, DoubleClickingASecondCrownMovesTheHandlesToIt) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no display";
  PlantedScene s;
  s.DoubleClick(-4, 6);
  ASSERT_TRUE(s.first->CrownWidget->Selected);
  EXPECT_EQ(s.manager.SelectedIndex, 0);
  EXPECT_TRUE(s.manager.RotationWidget(2)->GetEnabled());
  EXPECT_TRUE(s.manager.TranslationWidget(0)->GetEnabled());
  EXPECT_EQ(s.manager.RotationRep(2)->Owner, s.first);

  s.DoubleClick(-4, -8);
  EXPECT_TRUE(s.second->CrownWidget->Selected);
  EXPECT_FALSE(s.first->CrownWidget->Selected);
  EXPECT_EQ(s.manager.SelectedIndex, 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.manager.RotationRep(i)->Owner, s.second);
    EXPECT_EQ(s.manager.TranslationRep(i)->Owner, s.second);
    EXPECT_TRUE(s.manager.RotationWidget(i)->GetEnabled());
  }
  // Arrow 2 points along the implant's x axis, 2 lengths from its centre.
  const double tip[3] = {-4 + 6, -8, 1.5};
  ExpectNear(s.manager.TranslationRep(2)->GetWorldPosition(), tip, 1e-6, "arrow tip");

  // Seen from above, the sphere of ring 1 lies over the crown's middle: click its corner.
  s.DoubleClick(-2, -6);  // deselects: the handles go
  EXPECT_FALSE(s.second->CrownWidget->Selected);
  EXPECT_FALSE(s.manager.RotationWidget(0)->GetEnabled());
  EXPECT_FALSE(s.manager.TranslationWidget(2)->GetEnabled());
}

TEST(ImplantHandles, RingDragTurnsFrameAndCrownByOneAngle) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no display";
  PlantedScene s;
  s.DoubleClick(-4, 6);
  ASSERT_TRUE(s.first->CrownWidget->Selected);
  // Ring 2 turns about the long axis (z, towards the viewer); its sphere sits 6 mm from the
  // centre against the x axis. Drag it 30 degrees round, clockwise on screen.
  const double radius = 6;
  auto ringPoint = [&](double degrees, int& x, int& y) {
    const double a = vtkMath::RadiansFromDegrees(degrees);
    x = Scene::X(-4 + radius * std::cos(a));
    y = Scene::Y(6 + radius * std::sin(a));
  };
  int x = 0, y = 0;
  ringPoint(180, x, y);
  s.Move(x, y);
  s.LeftPress(x, y);
  for (double degrees : {175.0, 170.0, 160.0, 150.0}) {
    ringPoint(degrees, x, y);
    s.Move(x, y);
  }
  const int posts = s.host.posts;
  s.LeftRelease(x, y);
  EXPECT_EQ(s.host.posts, posts + 1);

  const SImplantData& r = s.first->record;
  const double turned = vtkMath::DegreesFromRadians(std::atan2(r.AxisX[1], r.AxisX[0]));
  EXPECT_NEAR(turned, -30, 2.0);
  const double z[3] = {0, 0, 1};
  ExpectNear(r.AxisZ, z, 1e-9, "long axis about itself");
  // The crown's matrix carries the same turn as the frame.
  vtkMatrix4x4* m = s.first->CrownRep->GetHandleMatrix();
  const double x1[3] = {1, 0, 0}, y1[3] = {0, 1, 0};
  ExpectNear(Turned(m, x1).data(), r.AxisX, 1e-9, "crown x");
  ExpectNear(Turned(m, y1).data(), r.AxisY, 1e-9, "crown y");
  ExpectNear(Turned(m, y1).data(), r.AxisY, 1e-9, "crown y");
  // The ring's sphere went back where the turned frame puts it.
  double grip[3];
  for (int k = 0; k < 3; ++k) grip[k] = r.Center[k] - radius * r.AxisX[k];
  ExpectNear(s.manager.RotationRep(2)->GetWorldPosition(), grip, 1e-6, "ring sphere");
}

TEST(ImplantHandles, ArrowDragMovesCrownSurfaceAndHandles) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no display";
  PlantedScene s;
  s.DoubleClick(-4, 6);
  ASSERT_TRUE(s.first->CrownWidget->Selected);
  // Arrow 2 runs along x from (2, 6) to (10, 6); slide it 3 mm along x.
  s.Move(Scene::X(4), Scene::Y(6));
  s.LeftPress(Scene::X(4), Scene::Y(6));
  for (double dx : {1.0, 2.0, 3.0}) s.Move(Scene::X(4 + dx), Scene::Y(6));
  s.LeftRelease(Scene::X(7), Scene::Y(6));

  const double centre[3] = {-1, 6, 1.5};
  ExpectNear(s.first->record.Center, centre, 0.06, "centre");
  ExpectNear(s.first->CrownRep->GetWorldPosition(), s.first->record.Center, 1e-9, "crown");
  double b[6];
  s.first->Surface->GetBounds(b);
  const double middle[3] = {(b[0] + b[1]) / 2, (b[2] + b[3]) / 2, (b[4] + b[5]) / 2};
  ExpectNear(middle, s.first->record.Center, 1e-5, "surface");
  double tip[3] = {s.first->record.Center[0] + 6, 6, 1.5};
  ExpectNear(s.manager.TranslationRep(2)->GetWorldPosition(), tip, 1e-6, "arrow placed again");
  EXPECT_EQ(s.host.collisionBoxes, 0);
}

// The implant whose handles show, removed: its crown and the handles leave the 3D view, and a
// double click where it stood selects nothing; the other implant stays as it was.
TEST(ImplantHandles, ARemovedImplantLeavesTheViewWithItsHandles) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no display";
  PlantedScene s;
  s.DoubleClick(-4, -8);
  ASSERT_EQ(s.manager.HandledIndex(), 1);
  const vtkSmartPointer<vtkZeImplant3DHandleWidget> crown = s.second->CrownWidget;
  const vtkSmartPointer<vtkZeImpToothRepresentation3D> rep = s.second->CrownRep;
  ASSERT_TRUE(s.Renderer->HasViewProp(rep));

  ASSERT_TRUE(s.manager.RemoveImplant(s.manager.HandledIndex()));
  s.Render();
  EXPECT_FALSE(crown->GetEnabled());
  EXPECT_FALSE(s.Renderer->HasViewProp(rep));
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(s.manager.RotationWidget(i)->GetEnabled()) << i;
    EXPECT_FALSE(s.manager.TranslationWidget(i)->GetEnabled()) << i;
  }
  s.DoubleClick(-4, -8);
  EXPECT_EQ(s.manager.HandledIndex(), -1);
  EXPECT_EQ(s.manager.ListLength(), 1);
  EXPECT_TRUE(s.first->CrownWidget->GetEnabled());
  s.DoubleClick(-4, 6);
  EXPECT_EQ(s.manager.HandledIndex(), 0);
}
