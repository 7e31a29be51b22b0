// The rotation handle: ring placement, the angle measured on screen from the grab point, the
// drag bindings of its widget, and the arrow placement shared with the translation handle.
#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkMath.h>
#include <vtkMapper.h>
#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRegularPolygonSource.h>
#include <vtkSphereSource.h>
#include <vtkTextMapper.h>

#include <cmath>
#include <cstdio>
#include <vector>
#include <string>

#include "HandleTestScene.h"
#include "widgets/vtkZeRotationRepresentation.h"
#include "widgets/vtkZeRotationWidget.h"

using handletest::Scene;
using testsupport::EventLog;

namespace {

// Drives a rotation handle with synthetic pointer events and checks what its representation then
// reports: angles, label, actors, cursor and position. RotationScene joins the two halves: the
// widget receives the scene's presses and moves, and the representation holds the state the tests
// read back, while an EventLog records which interaction events came out and in what order. Tests
// that need only geometry skip the scene and call the representation directly, so they also run
// without a display. The rest skip themselves before a scene is built. The last test covers the
// static arrow matrix, on which the ring placement relies for its orientation.
constexpr unsigned long kStart = vtkCommand::StartInteractionEvent;
constexpr unsigned long kMove = vtkCommand::InteractionEvent;
constexpr unsigned long kEnd = vtkCommand::EndInteractionEvent;

// The fourth coordinate of 1 makes the matrix's translation count. The resulting w is dropped
// without a division, so this suits affine matrices only, such as those that place the arrow.
void Apply(vtkMatrix4x4* m, double x, double y, double z, double out[3]) {
  double in[4] = {x, y, z, 1};
  double res[4];
  m->MultiplyPoint(in, res);
  for (int i = 0; i < 3; ++i) out[i] = res[i];
}

// A handle on a ring of radius 10 about the origin, normal +z (facing the viewer).
struct RotationScene : Scene {
  vtkNew<vtkZeRotationRepresentation> rep;
  vtkNew<vtkZeRotationWidget> widget;
  // With normalZ = -1 the ring looks the same on screen but its axis points away from the viewer,
  // so a pointer move to 30 degrees reads as -30. Enabling comes last because a VTK widget needs
  // its interactor by then and makes a default representation if it has none.
  explicit RotationScene(double normalZ = 1) {
    const double center[3] = {0, 0, 0};
    const double normal[3] = {0, 0, normalZ};
    const double handle[3] = {10, 0, 0};
    rep->SetRotationCircle(center, normal, handle);
    widget->SetInteractor(Interactor);
    widget->SetRepresentation(rep);
    widget->SetEnabled(1);
    Render();
  }
  // Display point at `degrees` on the ring, counter-clockwise on screen from the grab point.
  static int RingX(double degrees) {
    // The radius of 10 and the centre at the origin repeat the constructor's circle; change one
    // and the other must follow. The result is a whole pixel, so the angle it stands for is
    // slightly off the one asked for.
    return X(10 * std::cos(vtkMath::RadiansFromDegrees(degrees)));
  }
  static int RingY(double degrees) {
    return Y(10 * std::sin(vtkMath::RadiansFromDegrees(degrees)));
  }
  void MoveToAngle(double degrees) { Move(RingX(degrees), RingY(degrees)); }
  std::string Label() const { return rep->GetLabelMapper()->GetInput(); }
};

}  // namespace

// First in this file: the arrow is built once per process. A handle made while the start's
// thread still builds it waits for it and gets it whole: both heads, x from -1 to 1.
TEST(RotationHandle, AHandleMadeWhileTheSharedArrowIsBuiltGetsItWhole) {
  vtkZeRotationRepresentation::PrepareSharedArrow();
  vtkZeRotationRepresentation::PrepareSharedArrow();  // a second call starts nothing more
  vtkNew<vtkZeRotationRepresentation> rep;
  vtkPolyData* arrow = vtkPolyData::SafeDownCast(rep->GetArrowActor()->GetMapper()->GetInput());
  // Fatal, because the lines below go through the pointer, and SafeDownCast gives null for any
  // input that is not polygonal data.
  ASSERT_NE(arrow, nullptr);
  EXPECT_GT(arrow->GetNumberOfPolys(), 0);
  double bounds[6];
  arrow->GetBounds(bounds);
  EXPECT_DOUBLE_EQ(bounds[0], -1);
  EXPECT_DOUBLE_EQ(bounds[1], 1);
}

TEST(RotationHandle, RingSphereAndArrowPlacement) {
  struct Case {
    double radius;
    int sides;
  } cases[] = {{10, 32}, {2, 7}, {1, 4}};
  // The expected side counts equal pi times the radius, rounded up: 31.4 gives 32, 6.28 gives 7
  // and 3.14 gives 4. The centre lies off the origin, so a placement that forgot to add it would
  // fail too.
  for (const Case& c : cases) {
    vtkNew<vtkZeRotationRepresentation> rep;
    const double center[3] = {1, 2, 3};
    const double normal[3] = {0, 0, 1};
    const double handle[3] = {1 + c.radius, 2, 3};
    rep->SetRotationCircle(center, normal, handle);
    EXPECT_DOUBLE_EQ(rep->GetRingSource()->GetRadius(), c.radius);
    EXPECT_EQ(rep->GetRingSource()->GetNumberOfSides(), c.sides) << c.radius;
    // The sphere keeps its size whatever the radius of the ring.
    EXPECT_DOUBLE_EQ(rep->GetSphereSource()->GetRadius(), 1.5);
    const double* sphere = rep->GetSphereSource()->GetCenter();
    EXPECT_DOUBLE_EQ(sphere[0], handle[0]);
    EXPECT_DOUBLE_EQ(rep->GetWorldPosition()[0], handle[0]);
    const double* axis = rep->GetRotationAxis();
    EXPECT_DOUBLE_EQ(axis[2], 1);

    // The double arrow (x from -1 to 1) runs 4 units either way along the tangent (y here).
    double end1[3], end2[3];
    Apply(rep->GetArrowActor()->GetUserMatrix(), -1, 0, 0, end1);
    Apply(rep->GetArrowActor()->GetUserMatrix(), 1, 0, 0, end2);
    // Which end points up is left open, hence the absolute values. The 8 units between the ends
    // are needed beside the check of 4 units each, which two ends on the same side would also
    // pass.
    EXPECT_NEAR(std::fabs(end1[1] - end2[1]), 8, 1e-9);
    for (const double* end : {end1, end2}) {
      EXPECT_NEAR(end[0], handle[0], 1e-9);
      EXPECT_NEAR(std::fabs(end[1] - handle[1]), 4, 1e-9);
      EXPECT_NEAR(end[2], handle[2], 1e-9);
    }
  }
}

// Only the sphere counts: 10 - 1.5 = 8.5 and 10 + 1.5 = 11.5 for a, and -20 - 1.5 = -21.5 for b.
// The ring of a would have reached x = -10. Both pointers are fetched before either is read, so
// storage shared between handles would show b's numbers in a.
TEST(RotationHandle, BoundsBelongToEachHandle) {
  vtkNew<vtkZeRotationRepresentation> a, b;
  const double center[3] = {0, 0, 0};
  const double normal[3] = {0, 0, 1};
  const double pa[3] = {10, 0, 0};
  const double pb[3] = {0, -20, 0};
  a->SetRotationCircle(center, normal, pa);
  b->SetRotationCircle(center, normal, pb);
  const double* boundsA = a->GetBounds();
  const double* boundsB = b->GetBounds();
  EXPECT_DOUBLE_EQ(boundsA[0], 8.5);
  EXPECT_DOUBLE_EQ(boundsA[1], 11.5);
  EXPECT_DOUBLE_EQ(boundsB[2], -21.5);
  EXPECT_DOUBLE_EQ(boundsA[0], 8.5);  // b's call left a's bounds alone
}

TEST(RotationHandle, PressShowsLabelAndColoursReleaseRestores) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no display";
  RotationScene s;
  EventLog log(s.widget, {kStart, kMove, kEnd});
  // Fetched before the press, since the checks below compare property objects by address and not
  // by colour.
  vtkProperty* normal = s.rep->GetProperty();
  s.LeftPress(500, 300);
  EXPECT_EQ(s.widget->GetWidgetState(), 1);
  EXPECT_EQ(s.rep->GetInteractionState(), 3);
  EXPECT_EQ(s.Label(), "0.0");
  EXPECT_TRUE(s.rep->GetLabelActor()->GetVisibility());
  const double* labelAt = s.rep->GetLabelActor()->GetPosition();
  // The label sits 7 pixels right of and above the press at (500, 300).
  EXPECT_NEAR(labelAt[0], 507, 0.5);
  EXPECT_NEAR(labelAt[1], 307, 0.5);
  for (vtkActor* a : {s.rep->GetSphereActor(), s.rep->GetArrowActor(), s.rep->GetRingActor()})
    EXPECT_EQ(a->GetProperty(), s.rep->GetSelectedProperty());
  EXPECT_EQ(log.Events, std::vector<unsigned long>{kStart});

  s.LeftRelease(500, 300);
  EXPECT_EQ(s.widget->GetWidgetState(), 0);
  EXPECT_FALSE(s.rep->GetLabelActor()->GetVisibility());
  for (vtkActor* a : {s.rep->GetSphereActor(), s.rep->GetArrowActor(), s.rep->GetRingActor()})
    EXPECT_EQ(a->GetProperty(), normal);
  EXPECT_TRUE(s.rep->GetRingActor()->GetVisibility());  // released over the sphere
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments;
  // the single-element list above needs none.
  EXPECT_EQ(log.Events, (std::vector<unsigned long>{kStart, kEnd}));
  s.Render();
}

// Each case makes one drag from the grab point at 0 degrees and checks the three angles after
// every move, then the label and the sphere, which must agree with them.
TEST(RotationHandle, AngleFollowsThePointerAboutTheRing) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no display";
  struct Step {
    double pointerDegrees;
    // Expected values of GetRotationAngle(0), (1) and (2): the angle since the press, that angle
    // before this move, and the first minus the second. Moving from 30 to 45 gives 45, 30 and 15;
    // from 170 to 190 it gives -170, 170 and -340, which is 20 - 360.
    double angle, previous, increment;
  };
  struct Case {
    double normalZ;
    std::vector<Step> steps;
  } cases[] = {
      {1, {{30, 30, 0, 30}, {45, 45, 30, 15}}},
      {-1, {{30, -30, 0, -30}, {45, -45, -30, -15}}},
      // Past the point opposite the grab point the angle wraps: the increment is the small
      // turn minus a whole one.
      {1, {{90, 90, 0, 90}, {170, 170, 90, 80}, {190, -170, 170, -340}}},
  };
  for (const Case& c : cases) {
    RotationScene s(c.normalZ);
    EventLog log(s.widget, {kMove});
    s.LeftPress(500, 300);
    int moves = 0;
    for (const Step& step : c.steps) {
      s.MoveToAngle(step.pointerDegrees);
      ++moves;
      const double tolerance = 0.4;  // the pointer sits on whole pixels
      EXPECT_NEAR(s.rep->GetRotationAngle(0), step.angle, tolerance) << step.pointerDegrees;
      EXPECT_NEAR(s.rep->GetRotationAngle(1), step.previous, tolerance) << step.pointerDegrees;
      // The increment is the difference of two angles that may each be off by the tolerance, so it
      // is allowed twice as much.
      EXPECT_NEAR(s.rep->GetRotationAngle(2), step.increment, 2 * tolerance);
      char text[32];
      std::snprintf(text, sizeof text, "%1.1f", s.rep->GetRotationAngle(0));
      EXPECT_EQ(s.Label(), text);
      // The sphere follows the pointer round the ring.
      const double* p = s.rep->GetWorldPosition();
      // This heading is the sphere's angle on screen and does not depend on the normal: with the
      // axis reversed it still goes to +30 while the reported angle is -30. atan2 gives -170 for a
      // pointer at 190, and the remainder turns that difference of -360 into 0.
      const double heading = vtkMath::DegreesFromRadians(std::atan2(p[1], p[0]));
      EXPECT_NEAR(std::remainder(heading - step.pointerDegrees, 360), 0, tolerance);
    }
    EXPECT_EQ(log.Count(kMove), moves);
    s.LeftRelease(s.RingX(c.steps.back().pointerDegrees), s.RingY(c.steps.back().pointerDegrees));
    // The values stay until the next press, which resets them.
    EXPECT_NEAR(s.rep->GetRotationAngle(0), c.steps.back().angle, 0.4);
    s.Render();
  }
}

TEST(RotationHandle, MiddleDragRotatesInBothModesLeftDragMovesWithoutTranslationMode) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no display";
  // A new scene for each mode puts the handle back under (500, 300), where the middle press has to
  // hit it.
  for (int mode : {1, 0}) {
    RotationScene s;
    s.rep->SetTranslationMode(mode);
    s.MiddlePress(500, 300);
    EXPECT_EQ(s.rep->GetInteractionState(), 4);
    s.MoveToAngle(30);
    s.MiddleRelease(s.RingX(30), s.RingY(30));
    EXPECT_NEAR(s.rep->GetRotationAngle(0), 30, 0.4) << mode;
  }
  RotationScene s;
  s.rep->TranslationModeOff();
  s.LeftPress(500, 300);
  s.Move(510, 320);
  s.Move(520, 340);
  s.LeftRelease(520, 340);
  const double* p = s.rep->GetWorldPosition();
  // The end point (11, 2, 0) is about 11.2 from the origin, so this drag is not held to the ring
  // of radius 10, and the angle stays 0.
  EXPECT_NEAR(p[0], 11, 1e-6);
  EXPECT_NEAR(p[1], 2, 1e-6);
  EXPECT_NEAR(p[2], 0, 1e-6);
  EXPECT_DOUBLE_EQ(s.rep->GetRotationAngle(0), 0);
}

TEST(RotationHandle, RightPressAndMissesStartNothing) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no display";
  RotationScene s;
  EventLog log(s.widget, {kStart, kMove, kEnd});
  s.RightPress(500, 300);
  s.Move(480, 340);
  s.RightRelease(480, 340);
  s.LeftPress(100, 100);  // beside the sphere
  s.Move(120, 140);
  s.LeftRelease(120, 140);
  // The log has been listening since before the right press, so this covers both failed drags. It
  // also lets the last check below expect a list with nothing in front of the start event.
  EXPECT_TRUE(log.Events.empty());
  EXPECT_EQ(s.widget->GetWidgetState(), 0);
  EXPECT_DOUBLE_EQ(s.rep->GetRotationAngle(0), 0);
  EXPECT_DOUBLE_EQ(s.rep->GetWorldPosition()[0], 10);

  // A right release ends a left drag.
  s.LeftPress(500, 300);
  s.RightRelease(500, 300);
  EXPECT_EQ(log.Events, (std::vector<unsigned long>{kStart, kEnd}));
}

// Hovering decides the ring's visibility outside a drag. During a drag it is left alone, and the
// release decides it again from where the pointer is then: over the sphere it stays, at (100, 100)
// it goes.
TEST(RotationHandle, RingShowsWhileThePointerIsOverTheSphere) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no display";
  RotationScene s;
  EXPECT_TRUE(s.rep->GetRingActor()->GetVisibility());  // visible from the start
  s.Move(500, 300);
  EXPECT_EQ(s.Window->GetCurrentCursor(), VTK_CURSOR_HAND);
  s.Move(100, 100);
  EXPECT_FALSE(s.rep->GetRingActor()->GetVisibility());
  EXPECT_EQ(s.Window->GetCurrentCursor(), VTK_CURSOR_DEFAULT);
  s.Move(500, 300);
  EXPECT_TRUE(s.rep->GetRingActor()->GetVisibility());
  s.LeftPress(500, 300);
  s.MoveToAngle(60);
  EXPECT_TRUE(s.rep->GetRingActor()->GetVisibility());  // unchanged during the drag
  s.LeftRelease(100, 100);                              // ends off the sphere
  EXPECT_FALSE(s.rep->GetRingActor()->GetVisibility());
}

TEST(RotationHandle, ShiftWaitsFourMovesBeforeTurning) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no display";
  RotationScene s;
  // A hot spot large enough that the press lies inside it, then the ring again.
  double bounds[6] = {-1e4, 1e4, -1e4, 1e4, -1e4, 1e4};
  // Placing comes first and the circle is set again after it, so that the ring and handle
  // positions used below are those of SetRotationCircle.
  s.rep->PlaceWidget(bounds);
  const double center[3] = {0, 0, 0};
  const double normal[3] = {0, 0, 1};
  const double handle[3] = {10, 0, 0};
  s.rep->SetRotationCircle(center, normal, handle);
  s.rep->ConstrainedOn();  // as left by an earlier Shift drag
  s.Render();
  testsupport::Modifiers shift;
  shift.shift = true;
  // Only the press is given the modifier; the moves that follow pass none.
  s.LeftPress(500, 300, shift);
  for (int i = 0; i < 4; ++i) {
    s.MoveToAngle(10 * (i + 1));
    EXPECT_DOUBLE_EQ(s.rep->GetRotationAngle(0), 0) << "move " << i + 1;
  }
  s.MoveToAngle(50);
  // The fifth move gives the whole 50 degrees from the grab point, not the 10 since the fourth, so
  // the waiting moves delay the turn without shortening it.
  EXPECT_NEAR(s.rep->GetRotationAngle(0), 50, 0.4);
  s.LeftRelease(s.RingX(50), s.RingY(50));
}

namespace {
// Opens the inherited ConstraintAxis and MoveFocus to the test, so that an axis can be forced
// without a drag.
class FocusProbe : public vtkZeRotationRepresentation {
 public:
  // vtkNew calls the New of the class it is given, so without this one it would get the base
  // class's object. InitializeObjectBase does what VTK's own New macros do after a plain new.
  static FocusProbe* New() {
    auto* probe = new FocusProbe;
    probe->InitializeObjectBase();
    return probe;
  }
  // The axis is stored before the move because the move is filtered by it.
  void MoveWithAxis(int axis, const double p1[3], const double p2[3]) {
    ConstraintAxis = axis;
    MoveFocus(p1, p2);
  }
};
}  // namespace

TEST(RotationHandle, FreeMotionMovesOneAxisOnlyForZeroToTwo) {
  struct Case {
    int axis;
    double expected[3];
  } cases[] = {{-1, {1, 2, 3}}, {0, {1, 0, 0}}, {2, {0, 0, 3}}, {7, {1, 2, 3}}, {1234, {1, 2, 3}}};
  // The focus moves by p2 - p1 = (1, 2, 3) from the origin. Axis 0 keeps just the 1 and axis 2
  // just the 3, while -1, 7 and 1234 name no axis and let the whole vector through.
  for (const Case& c : cases) {
    vtkNew<FocusProbe> probe;
    double origin[3] = {0, 0, 0};
    probe->SetWorldPosition(origin);
    const double p1[3] = {5, 5, 5};
    const double p2[3] = {6, 7, 8};
    probe->MoveWithAxis(c.axis, p1, p2);
    for (int i = 0; i < 3; ++i)
      EXPECT_DOUBLE_EQ(probe->GetWorldPosition()[i], c.expected[i]) << c.axis << " " << i;
  }
}

TEST(ArrowPlacement, DeterministicOrthonormalAndLeavesVtkRandomAlone) {
  const double position[3] = {1, 2, 3};
  const double directions[][3] = {{1, 0, 0}, {0, 0, 5}, {1, 1, 1}, {-2, 0.5, 0.1}, {0, -3, 0}};
  // The first number after this seed is noted and the seed is set again. If nothing in between
  // draws from the shared sequence, the draw after the ring placement returns that same number;
  // one stray draw would shift it.
  vtkMath::RandomSeed(4711);
  const double expectedRandom = vtkMath::Random();
  vtkMath::RandomSeed(4711);
  for (const auto& d : directions) {
    vtkNew<vtkMatrix4x4> a, b;
    ASSERT_TRUE(vtkZeAxisHandleRepresentation::ComputeArrowMatrix(position, d, 8, a));
    ASSERT_TRUE(vtkZeAxisHandleRepresentation::ComputeArrowMatrix(position, d, 8, b));
    double unit[3] = {d[0], d[1], d[2]};
    vtkMath::Normalize(unit);
    double tip[3];
    // The arrow's local tip lands 8 units from the position, whatever the length of the direction:
    // (0, 0, 5) puts it at (1, 2, 11).
    Apply(a, 1, 0, 0, tip);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(tip[i], position[i] + 8 * unit[i], 1e-12);
      for (int j = 0; j < 4; ++j) EXPECT_EQ(a->GetElement(i, j), b->GetElement(i, j));
    }
    double cols[3][3];
    // Dividing by the scale of 8 leaves the bare axes, which must have length 1 and be
    // perpendicular in the pairs 0-1, 1-2 and 2-0.
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) cols[c][r] = a->GetElement(r, c) / 8;
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(vtkMath::Norm(cols[c]), 1, 1e-12);
      EXPECT_NEAR(vtkMath::Dot(cols[c], cols[(c + 1) % 3]), 0, 1e-12);
    }
  }
  // Placing rings draws nothing from VTK's shared random sequence.
  vtkNew<vtkZeRotationRepresentation> rep;
  const double center[3] = {0, 0, 0};
  const double normal[3] = {0, 1, 0};
  const double handle[3] = {3, 0, 4};
  rep->SetRotationCircle(center, normal, handle);
  EXPECT_EQ(vtkMath::Random(), expectedRandom);

  // A zero direction has no perpendicular: nothing is written, and the call returns.
  vtkNew<vtkMatrix4x4> untouched;
  // A marker that an identity matrix does not hold, so any write to this element would show.
  untouched->SetElement(0, 3, 42);
  const double zero[3] = {0, 0, 0};
  EXPECT_FALSE(vtkZeAxisHandleRepresentation::ComputeArrowMatrix(position, zero, 4, untouched));
  EXPECT_EQ(untouched->GetElement(0, 3), 42);
  rep->SetRotationCircle(center, normal, center);  // handle on the axis: no tangent
  EXPECT_DOUBLE_EQ(rep->GetRingSource()->GetRadius(), 0);
}
