// The press router with a half-drawn distance under a view mode, and with an implant's crown
// over a finished distance's point. A mode's drag reaches the view (a stand-in for its style,
// listening to the interactor last) though the distance grabbed the view's focus at its first
// click, and the distance goes on after the mode. A press on the crown is the crown's: the
// point below it takes none of a double click, while the view still gets the first press.
#include <gtest/gtest.h>

#include <vtkCubeSource.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <array>
#include <optional>

#include "basics/AppGlobals.h"
#include "widgets/HandleTestScene.h"
#include "widgets/PressRouter.h"
#include "widgets/vtkZeDistanceRepresentation.h"
#include "widgets/vtkZeDistanceWidget.h"
#include "widgets/vtkZeImpToothRepresentation3D.h"
#include "widgets/vtkZeImplant3DHandleWidget.h"
#include "widgets/vtkZeWidgetEvents.h"

namespace {

using handletest::Scene;
using testsupport::EventLog;

constexpr unsigned long kPress = vtkCommand::LeftButtonPressEvent;
constexpr unsigned long kMove = vtkCommand::MouseMoveEvent;
constexpr unsigned long kRelease = vtkCommand::LeftButtonReleaseEvent;

// A distance widget in the scene, its presses its own as a measurement being drawn.
struct DistanceScene : Scene {
  vtkNew<vtkZeDistanceWidget> distance;
  DistanceScene() {
    CurrentTool = 0;
    distance->SetInteractor(Interactor);
    distance->SetCurrentRenderer(Renderer);
    distance->SetEnabled(1);
    Render();
  }
  std::array<double, 3> Point2() {
    std::array<double, 3> p;
    distance->GetDistanceRepresentation()->GetPoint2DisplayPosition(p.data());
    return p;
  }
};

}  // namespace

TEST(PressRouterModes, AModesDragReachesTheViewPastAHalfDrawnDistance) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no display";
  DistanceScene s;
  pressrouter::PressClaim drawing(static_cast<vtkInteractorObserver*>(s.distance.Get()));
  s.LeftPress(200, 200);
  s.LeftRelease(200, 200);
  s.Move(260, 230);
  const std::array<double, 3> drawn = s.Point2();
  ASSERT_NEAR(drawn[0], 260, 0.5) << "the half-drawn distance follows the pointer";

  const int modeOwner = 0;
  {
    pressrouter::PressClaim mode(&modeOwner, nullptr, pressrouter::ClaimKind::Suspending);
    EventLog view(s.Interactor, {kPress, kMove, kRelease});
    s.LeftDrag(300, 300, 400, 380);
    EXPECT_EQ(view.Count(kPress), 1) << "the mode's press did not reach the view";
    EXPECT_EQ(view.Count(kMove), 5) << "the mode's moves did not reach the view";
    EXPECT_EQ(view.Count(kRelease), 1);
    EXPECT_EQ(s.Point2(), drawn) << "the held distance followed the mode's drag";
  }

  EventLog finished(s.distance, {vtkZeWidgetEvents::MeasureCompletedEvent});
  s.Move(320, 250);
  s.LeftPress(320, 250);
  s.LeftRelease(320, 250);
  EXPECT_EQ(finished.Count(vtkZeWidgetEvents::MeasureCompletedEvent), 1)
      << "the distance was not finished after the mode";
  EXPECT_NEAR(s.Point2()[0], 320, 0.5);
}

TEST(PressRouterModes, ACrownKeepsItsDoubleClickFromAPointBelowIt) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no display";
  DistanceScene s;
  // A finished distance from the crown's top to beside it.
  vtkNew<vtkPoints> ends;
  ends->InsertNextPoint(0, 0, 2);
  ends->InsertNextPoint(8, 0, 2);
  vtkNew<vtkPolyData> line;
  line->SetPoints(ends);
  s.distance->InitializeFromPolyData(line);
  // A 4-unit crown at the origin.
  vtkNew<vtkCubeSource> cube;
  cube->SetXLength(4);
  cube->SetYLength(4);
  cube->SetZLength(4);
  cube->Update();
  vtkNew<vtkZeImpToothRepresentation3D> crownRep;
  crownRep->SetHandle(cube->GetOutput());
  vtkNew<vtkZeImplant3DHandleWidget> crown;
  crown->SetInteractor(s.Interactor);
  crown->SetRepresentation(crownRep);
  crown->SetEnabled(1);
  s.Render();

  EventLog grabbed(s.distance, {vtkCommand::StartInteractionEvent});
  EventLog view(s.Interactor, {kPress});
  // On the distance's end, within its reach; each press watched, as the views watch them.
  for (int repeat = 0; repeat < 2; ++repeat) {
    pressrouter::PressWatch watch(s.Interactor);
    s.LeftPress(Scene::X(0) + 2, Scene::Y(0) + 2, {}, repeat);
    s.LeftRelease(Scene::X(0) + 2, Scene::Y(0) + 2);
  }
  EXPECT_TRUE(crown->Selected) << "the double click did not select the crown";
  EXPECT_EQ(grabbed.Count(vtkCommand::StartInteractionEvent), 0)
      << "the distance's end took a press on the crown";
  EXPECT_EQ(view.Count(kPress), 1) << "the first press did not reach the view";

  // Beside the crown the end is the distance's again.
  crown->SetEnabled(0);
  {
    pressrouter::PressWatch watch(s.Interactor);
    s.LeftPress(Scene::X(0) + 2, Scene::Y(0) + 2);
    s.LeftRelease(Scene::X(0) + 2, Scene::Y(0) + 2);
  }
  EXPECT_EQ(grabbed.Count(vtkCommand::StartInteractionEvent), 1);
}
