// The translation handle: axis placement, the slide measured along the axis from the grab
// point, its displacement per move, and its absence from the visible bounds.
#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkCubeSource.h>
#include <vtkLineSource.h>
#include <vtkMatrix4x4.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkTextMapper.h>

#include <string>

#include "HandleTestScene.h"
#include "widgets/vtkZeTranslationRepresentation.h"
#include "widgets/vtkZeTranslationWidget.h"

using handletest::Scene;
using testsupport::EventLog;

namespace {

// Sets w to 1 so the matrix's translation counts, and drops the resulting w without dividing by
// it, which is right for affine matrices only.
void Apply(vtkMatrix4x4* m, double x, double y, double z, double out[3]) {
  double in[4] = {x, y, z, 1};
  double res[4];
  m->MultiplyPoint(in, res);
  for (int i = 0; i < 3; ++i) out[i] = res[i];
}

// The tight default tolerance suits coordinates that are set directly; points that come back from
// a pointer position or through the actor's matrix are checked with 1e-6 instead.
void ExpectPoint(const double* p, double x, double y, double z, double tolerance = 1e-9) {
  EXPECT_NEAR(p[0], x, tolerance);
  EXPECT_NEAR(p[1], y, tolerance);
  EXPECT_NEAR(p[2], z, tolerance);
}

// Arrow start and tip in world coordinates.
void ExpectArrow(vtkZeTranslationRepresentation* rep, double from, double to) {
  double start[3], tip[3];
  // The arrow is taken as running from 0 to 1 on its own x axis, so the images of those two ends
  // give both its position and its drawn length.
  Apply(rep->GetArrowActor()->GetUserMatrix(), 0, 0, 0, start);
  Apply(rep->GetArrowActor()->GetUserMatrix(), 1, 0, 0, tip);
  ExpectPoint(start, from, 0, 0, 1e-6);
  ExpectPoint(tip, to, 0, 0, 1e-6);
}

// Axis from the origin to (2, 0, 0): the arrow runs from x = 2 to x = 10.
struct TranslationScene : Scene {
  vtkNew<vtkZeTranslationRepresentation> rep;
  vtkNew<vtkZeTranslationWidget> widget;
  TranslationScene() {
    const double start[3] = {0, 0, 0};
    const double end[3] = {2, 0, 0};
    rep->SetTranslationAxis(start, end);
    widget->SetInteractor(Interactor);
    widget->SetRepresentation(rep);
    widget->SetEnabled(1);
    Render();
  }
  std::string Label() const { return rep->GetLabelMapper()->GetInput(); }
};

}  // namespace

// Needs no window or interactor, so it runs without a display as well.
TEST(TranslationHandle, AxisPlacement) {
  vtkNew<vtkZeTranslationRepresentation> rep;
  EXPECT_FALSE(rep->GetLineActor()->GetVisibility());
  const double start[3] = {0, 0, 0};
  const double end[3] = {2, 0, 0};
  rep->SetTranslationAxis(start, end);
  // The guide line reaches 25 units to each side of the axis start, while the arrow begins at the
  // axis end: start 0 and end 2 give a line from 25 to -25 and an arrow from 2 to 10, 8 units
  // long.
  ExpectPoint(rep->GetLineSource()->GetPoint1(), 25, 0, 0);
  ExpectPoint(rep->GetLineSource()->GetPoint2(), -25, 0, 0);
  ExpectArrow(rep, 2, 10);
  ExpectPoint(rep->GetWorldPosition(), 2, 0, 0);
  // A renderer leaves props with null bounds out when it adds up its visible bounds, which
  // ResetCameraIgnoresTheHandle relies on.
  EXPECT_EQ(rep->GetBounds(), nullptr);
}

TEST(TranslationHandle, DragSlidesAlongTheAxis) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no display";
  TranslationScene s;
  EventLog log(s.widget, {vtkCommand::StartInteractionEvent, vtkCommand::InteractionEvent,
                          vtkCommand::EndInteractionEvent});
  // The grab lies 3 units past the arrow's base at x = 2. The slide counts from the grab point, so
  // pressing must not make the base jump to the pointer.
  const int grabX = Scene::X(5);
  const int grabY = Scene::Y(0);
  s.Move(grabX, grabY);
  EXPECT_TRUE(s.rep->GetLineActor()->GetVisibility());  // shown over the arrow
  s.LeftPress(grabX, grabY);
  ASSERT_EQ(s.widget->GetWidgetState(), 1);
  EXPECT_EQ(s.Label(), "0.0");
  EXPECT_EQ(s.rep->GetArrowActor()->GetProperty(), s.rep->GetSelectedProperty());

  // The label shows the whole slide since the grab, Displacement only the part since the previous
  // move. Slides of 3, 5 and -1.5 therefore give displacements of 3, 5 - 3 = 2 and -1.5 - 5 =
  // -6.5, and put the base at 2 + 3 = 5, 2 + 5 = 7 and 2 - 1.5 = 0.5. The dy values must have no
  // effect, as the axis runs along x.
  struct Step {
    double dx, dy;  // pointer motion from the grab point, world units
    const char* label;
    double displacement;
    double arrowFrom;
  } steps[] = {{3, 4, "3.0", 3, 5}, {5, 1, "5.0", 2, 7}, {-1.5, 0, "-1.5", -6.5, 0.5}};
  for (const Step& step : steps) {
    s.Move(Scene::X(5 + step.dx), Scene::Y(step.dy));
    EXPECT_EQ(s.Label(), step.label);
    ExpectPoint(s.rep->Displacement, step.displacement, 0, 0, 1e-6);
    ExpectArrow(s.rep, step.arrowFrom, step.arrowFrom + 8);
    ExpectPoint(s.rep->GetWorldPosition(), step.arrowFrom, 0, 0, 1e-6);
  }
  // The axis line stays where the owner put it.
  ExpectPoint(s.rep->GetLineSource()->GetPoint1(), 25, 0, 0);
  s.LeftRelease(Scene::X(100), Scene::Y(100));
  EXPECT_FALSE(s.rep->GetLabelActor()->GetVisibility());
  EXPECT_FALSE(s.rep->GetLineActor()->GetVisibility());  // released off the arrow
  // One event for each of the three drag moves; the hover before the press and the release add
  // none.
  EXPECT_EQ(log.Count(vtkCommand::InteractionEvent), 3);
  EXPECT_EQ(log.Events.front(), vtkCommand::StartInteractionEvent);
  EXPECT_EQ(log.Events.back(), vtkCommand::EndInteractionEvent);
  s.Render();
}

// With translation mode off the motion is not projected on the axis: going from (5, 0) to (6, 2)
// adds (1, 2) to the position (2, 0, 0), while the arrow's matrix stays as it was.
TEST(TranslationHandle, FreeMotionMovesThePositionNotTheDrawnArrow) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no display";
  TranslationScene s;
  s.rep->TranslationModeOff();
  s.LeftPress(Scene::X(5), Scene::Y(0));
  s.Move(Scene::X(6), Scene::Y(2));
  s.LeftRelease(Scene::X(6), Scene::Y(2));
  ExpectPoint(s.rep->GetWorldPosition(), 3, 2, 0, 1e-6);
  ExpectArrow(s.rep, 2, 10);
}

TEST(TranslationHandle, ResetCameraIgnoresTheHandle) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no display";
  TranslationScene s;
  vtkNew<vtkCubeSource> cube;
  cube->SetCenter(-5, 0, 0);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(cube->GetOutputPort());
  vtkNew<vtkActor> actor;
  actor->SetMapper(mapper);
  s.Renderer->AddActor(actor);
  // The cube spans x from -5.5 to -4.5. If the arrow, which ends at 10, were counted too, the
  // centre would move to (-5.5 + 10) / 2 = 2.25 instead of staying at -5.
  s.Renderer->ResetCamera();
  const double* focal = s.Renderer->GetActiveCamera()->GetFocalPoint();
  ExpectPoint(focal, -5, 0, 0, 1e-9);
}
