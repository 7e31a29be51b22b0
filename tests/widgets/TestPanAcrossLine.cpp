// The across line of the panoramic view driven by VTK's handle widget with real events: it
// slides across (y, z), never along x, and a right drag leaves it alone.
#include <gtest/gtest.h>

#include <vtkHandleWidget.h>
#include <vtkInteractorObserver.h>
#include <vtkLineSource.h>
#include <vtkNew.h>
#include <vtkPolyData.h>

#include <memory>
#include <sstream>

#include "tests/widgets/HandleTestScene.h"
#include "widgets/vtkZePanAcrossLineRepresentation.h"

namespace {

using handletest::Scene;

class PanAcrossLine : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no X display";
    // Made after the check: its window needs the display.
    scene = std::make_unique<Scene>();
    vtkNew<vtkLineSource> line;
    line->SetPoint1(200, 0, 0);
    line->SetPoint2(-200, 0, 0);
    line->Update();
    rep->SetHandle(line->GetOutput());
    rep->SetRenderer(scene->Renderer);
    widget->SetInteractor(scene->Interactor);
    widget->SetCurrentRenderer(scene->Renderer);
    widget->SetRepresentation(rep);
    widget->EnabledOn();
    scene->Render();
  }
  /// Centre of the placed line's bounds.
  void Centre(double c[3]) {
    double b[6];
    rep->GetTransformedHandle()->GetBounds(b);
    for (int i = 0; i < 3; ++i) c[i] = (b[2 * i] + b[2 * i + 1]) / 2;
  }
  /// Presses on the line at world x = 1, moves in `steps` equal steps by (dx, dy) world units,
  /// releases; button 0 left, 2 right.
  void Drag(double dx, double dy, int button, testsupport::Modifiers mods = {}, int steps = 6) {
    const int x0 = Scene::X(1);
    const int y0 = Scene::Y(0);
    scene->Move(x0, y0, mods);
    if (button == 0)
      scene->LeftPress(x0, y0, mods);
    else
      scene->RightPress(x0, y0, mods);
    for (int s = 1; s <= steps; ++s)
      scene->Move(Scene::X(1 + dx * s / steps), Scene::Y(dy * s / steps), mods);
    const int x1 = Scene::X(1 + dx);
    const int y1 = Scene::Y(dy);
    if (button == 0)
      scene->LeftRelease(x1, y1, mods);
    else
      scene->RightRelease(x1, y1, mods);
  }

  std::unique_ptr<Scene> scene;
  vtkNew<vtkHandleWidget> widget;
  vtkNew<vtkZePanAcrossLineRepresentation> rep;
};

TEST_F(PanAcrossLine, DragsMoveAcrossOnly) {
  struct Case {
    const char* name;
    double dx, dy;
    int button;
    bool shift;
    double expectY;
  } cases[] = {
      {"diagonal", 3, 2, 0, false, 2},
      {"horizontal", 4, 0, 0, false, 0},
      {"shift, mostly horizontal", 4, 0.5, 0, true, 0},
      // Constrained, the first three motions only choose the axis: half of six steps count.
      {"shift, mostly vertical", 0.5, 3, 0, true, 1.5},
      {"right drag", 2, 3, 2, false, 0},
  };
  for (const Case& c : cases) {
    double start[3] = {0, 0, 0};
    rep->SetWorldPosition(start);
    scene->Render();
    Drag(c.dx, c.dy, c.button, {c.shift, false, false});
    double centre[3];
    Centre(centre);
    EXPECT_NEAR(centre[0], 0, 1e-6) << c.name;
    EXPECT_NEAR(centre[1], c.expectY, 0.06) << c.name;
    EXPECT_NEAR(centre[2], 0, 1e-6) << c.name;
    double world[3];
    rep->GetWorldPosition(world);
    EXPECT_NEAR(world[0], 0, 1e-6) << c.name;
  }
}

TEST_F(PanAcrossLine, DragAlongAnObliqueViewMovesYAndZ) {
  // Seen from a tilted camera a screen drag has x, y and z parts; the line takes y and z.
  vtkCamera* camera = scene->Renderer->GetActiveCamera();
  camera->SetPosition(0, -60, 80);
  camera->SetViewUp(0, 0.8, 0.6);
  scene->Renderer->ResetCameraClippingRange();
  scene->Render();
  double before[3];
  Centre(before);
  double e0[2] = {300, 300};
  double display[3];
  vtkInteractorObserver::ComputeWorldToDisplay(scene->Renderer, 1, 0, 0, display);
  e0[0] = display[0];
  e0[1] = display[1];
  rep->StartWidgetInteraction(e0);
  ASSERT_EQ(rep->GetInteractionState(), vtkHandleRepresentation::Nearby);
  rep->SetInteractionState(vtkHandleRepresentation::Translating);
  double e1[2] = {e0[0] + 40, e0[1] + 40};
  rep->WidgetInteraction(e1);
  double after[3];
  Centre(after);
  EXPECT_NEAR(after[0], before[0], 1e-6);
  EXPECT_GT(std::abs(after[1] - before[1]), 0.1);
  EXPECT_GT(std::abs(after[2] - before[2]), 0.1);
}

TEST_F(PanAcrossLine, WorldPositionPlacesTheLine) {
  double p[3] = {0, 12, 0};
  rep->SetWorldPosition(p);
  double c[3];
  Centre(c);
  EXPECT_NEAR(c[0], 0, 1e-9);
  EXPECT_NEAR(c[1], 12, 1e-9);
  EXPECT_NEAR(c[2], 0, 1e-9);

  rep->SetOffset(0, 2, 0);
  rep->SetWorldPosition(p);
  Centre(c);
  EXPECT_NEAR(c[1], 10, 1e-9);
  double world[3];
  rep->GetWorldPosition(world);
  EXPECT_NEAR(world[1], 10, 1e-9);

  std::ostringstream text;
  rep->Print(text);
  EXPECT_NE(text.str().find("Offset: (0,2)\n"), std::string::npos);
}

}  // namespace
