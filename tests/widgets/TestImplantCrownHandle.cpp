// The implant crown handle: selection by a double click as the window system tells it (the
// second press's repeat count, whenever it is handled), no drag, and the planner's operations
// on the handle matrix.
#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkCubeSource.h>
#include <vtkFollower.h>
#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>
#include <vtkPoints.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>
#include <vtkVectorText.h>

#include <cmath>
#include <vector>

#include "HandleTestScene.h"
#include "widgets/vtkZeImpToothRepresentation3D.h"
#include "widgets/vtkZeImplant3DHandleWidget.h"

using handletest::Scene;
using testsupport::EventLog;

namespace {

constexpr unsigned long kStart = vtkCommand::StartInteractionEvent;
constexpr unsigned long kEnd = vtkCommand::EndInteractionEvent;

// Picks the handle's actor as the first prop the representation adds in GetActors, so
// Highlighted() depends on that order. The collection ends with this function, so the returned
// pointer is borrowed from the representation and must not outlive it. It is null if the first
// prop is no vtkActor.
vtkActor* HandleActor(vtkZeImpToothRepresentation3D* rep) {
  vtkNew<vtkPropCollection> props;
  rep->GetActors(props);
  return vtkActor::SafeDownCast(props->GetItemAsObject(0));
}

// A 4-unit crown at the origin.
struct CrownScene : Scene {
  vtkNew<vtkCubeSource> crown;
  vtkNew<vtkZeImpToothRepresentation3D> rep;
  vtkNew<vtkZeImplant3DHandleWidget> widget;
  CrownScene() {
    crown->SetXLength(4);
    crown->SetYLength(4);
    crown->SetZLength(4);
    // SetHandle gets the data itself, not a pipeline connection, so the cube must be generated
    // first; before Update the output would hold no points.
    crown->Update();
    rep->SetHandle(crown->GetOutput());
    // A VTK widget can only be enabled once it has an interactor, so SetEnabled comes last.
    widget->SetInteractor(Interactor);
    widget->SetRepresentation(rep);
    widget->SetEnabled(1);
    Render();
  }
  /// A click; double: the second click of a double click.
  void ClickAt(bool doubleClick, int x = 300, int y = 300) {
    // The last argument is the press's repeat count, 0 for a first press and 1 for the second of a
    // double click. No test here waits or measures time; this number alone makes a click double.
    LeftPress(x, y, {}, doubleClick ? 1 : 0);
    LeftRelease(x, y);
  }
  // Compares the property objects by address, not by colour, so it holds only while the actor
  // carries the representation's own selected property.
  bool Highlighted() { return HandleActor(rep)->GetProperty() == rep->GetSelectedProperty(); }
};

}  // namespace

TEST(ImplantCrownHandle, DoubleClickTogglesSelection) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no display";
  CrownScene s;
  bool selectedAtEnd = false;
  vtkNew<vtkCallbackCommand> onEnd;
  onEnd->SetClientData(&selectedAtEnd);
  // Reads Selected while the end event is still being delivered: an observer of that event must
  // already find the new state. The lambda captures nothing, as VTK takes a plain function
  // pointer, so the result leaves through the client data.
  onEnd->SetCallback([](vtkObject* caller, unsigned long, void* client, void*) {
    *static_cast<bool*>(client) = static_cast<vtkZeImplant3DHandleWidget*>(caller)->Selected;
  });
  s.widget->AddObserver(kEnd, onEnd);
  EventLog log(s.widget, {kStart, kEnd});

  s.ClickAt(false);
  EXPECT_TRUE(log.Events.empty());
  s.ClickAt(true);
  EXPECT_EQ(log.Events, (std::vector<unsigned long>{kStart, kEnd}));
  EXPECT_TRUE(selectedAtEnd);
  EXPECT_TRUE(s.widget->Selected);
  EXPECT_TRUE(s.Highlighted());

  // The log still holds the first selection's events, hence two end events after this second pair.
  // The same double click that selected now deselects.
  s.ClickAt(false);
  s.ClickAt(true);
  EXPECT_EQ(log.Count(kEnd), 2);
  EXPECT_FALSE(s.widget->Selected);
  EXPECT_FALSE(s.Highlighted());
}

// Two clicks the window system tells apart (too far apart in their own times) stay two, however
// soon they are handled; the second press of a double click selects, however late.
TEST(ImplantCrownHandle, DoubleClickTable) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no display";
  struct Click {
    bool doubleClick;
    bool onHandle;
  };
  // A row ends selected when a double press hits the handle and an earlier press had hit it too.
  // In the fourth row the click beside does not cancel that earlier hit; in the fifth there was
  // none, so the double press alone selects nothing.
  struct Case {
    const char* name;
    std::vector<Click> clicks;
    bool selected;
  } cases[] = {
      {"a double click", {{false, true}, {true, true}}, true},
      {"two single clicks", {{false, true}, {false, true}}, false},
      {"two single clicks, then a double", {{false, true}, {false, true}, {true, true}}, true},
      {"a click beside in between", {{false, true}, {false, false}, {true, true}}, true},
      {"its first click beside", {{false, false}, {true, true}}, false},
      {"beside only", {{false, false}, {true, false}}, false},
  };
  for (const Case& c : cases) {
    // A new scene for each row, so neither the selection nor a remembered press carries over from
    // the row before.
    CrownScene s;
    // At x = 300 the click meets the crown, at x = 50 it passes beside it at the same height.
    for (const Click& click : c.clicks)
      s.ClickAt(click.doubleClick, click.onHandle ? 300 : 50, 300);
    EXPECT_EQ(s.widget->Selected, c.selected) << c.name;
  }
}

TEST(ImplantCrownHandle, DragsNeverMoveTheCrown) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no display";
  CrownScene s;
  const double t[3] = {0, 0, 0};
  s.rep->SetHandleTranslation(t);
  s.LeftDrag(300, 300, 400, 380);
  s.MiddlePress(300, 300);
  s.Move(350, 350);
  s.MiddleRelease(350, 350);
  s.RightPress(300, 300);
  s.Move(350, 250);
  s.RightRelease(350, 250);
  // A drag inside a double click.
  s.LeftPress(300, 300, {}, 1);
  s.Move(380, 300);
  s.LeftRelease(380, 300);
  // The only earlier left press on the handle is the one that began the first drag, so a press
  // that went on into a drag still counts as the first click.
  EXPECT_TRUE(s.widget->Selected);
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(s.rep->GetWorldPosition()[i], 0);
    // Column 3 of the matrix holds the translation, set to zero above; any drag that moved the
    // crown would show here.
    EXPECT_DOUBLE_EQ(s.rep->GetHandleMatrix()->GetElement(i, 3), 0);
  }

  // Resetting drops the selection and the highlight together, without a click.
  s.widget->ResetWidgetState();
  EXPECT_FALSE(s.widget->Selected);
  EXPECT_FALSE(s.Highlighted());
}

TEST(ImplantCrownHandle, PlannerOperationsOnTheHandleMatrix) {
  vtkNew<vtkZeImpToothRepresentation3D> rep;
  vtkNew<vtkPolyData> point;
  vtkNew<vtkPoints> points;
  // Two points are enough: the one at the local origin shows where the handle stands, the one a
  // unit along x shows how it is turned.
  points->InsertNextPoint(0, 0, 0);
  points->InsertNextPoint(1, 0, 0);
  point->SetPoints(points);
  rep->SetHandle(point);

  // Defaults: label shown, empty, white.
  EXPECT_EQ(rep->GetLabelVisibility(), 1);
  EXPECT_STREQ(rep->GetLabelText(), "");
  const double* labelColour = rep->GetLabelFollower()->GetProperty()->GetColor();
  EXPECT_DOUBLE_EQ(labelColour[0] + labelColour[1] + labelColour[2], 3);

  double w[3] = {4, 5, 6};
  rep->SetWorldPosition(w);
  const double t[3] = {10, 20, 30};
  rep->SetHandleTranslation(t);
  double moved[3] = {9, 5, 6};
  rep->SetWorldPosition(moved);
  // SetWorldPosition moves the matrix by the step from the last world position, and
  // SetHandleTranslation leaves that position alone: x goes from 4 to 9, so the translation goes
  // from 10 to 10 + 5 = 15, while y and z do not change.
  const double expectT[3] = {15, 20, 30};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(rep->GetHandleMatrix()->GetElement(i, 3), expectT[i]);
    EXPECT_DOUBLE_EQ(rep->GetWorldPosition()[i], moved[i]);
  }

  // Local (1, 0, 0) about the translation point: a quarter turn about z, then another.
  const double z[3] = {0, 0, 1};
  struct Turn {
    double x, y;
  } turns[] = {{0, 1}, {-1, 0}};
  // The turns add up: the tip's offset goes from (1, 0) to (0, 1), then to (-1, 0).
  for (const Turn& turn : turns) {
    rep->RotateHandle(90, z);
    vtkPolyData* placed = rep->GetTransformedHandle();
    double origin[3], tip[3];
    placed->GetPoint(0, origin);
    placed->GetPoint(1, tip);
    // The handle's origin must stay put. A quarter turn about the world origin would instead carry
    // (15, 20) to (-20, 15).
    EXPECT_NEAR(origin[0], 15, 1e-9);
    EXPECT_NEAR(origin[1], 20, 1e-9);
    EXPECT_NEAR(tip[0], 15 + turn.x, 1e-9);
    EXPECT_NEAR(tip[1], 20 + turn.y, 1e-9);
    EXPECT_NEAR(tip[2], 30, 1e-9);
  }
  vtkNew<vtkPolyData> copy;
  rep->CopyTransformedHandle(copy);
  ASSERT_EQ(copy->GetNumberOfPoints(), 2);
  // After both turns the tip is at 15 - 1 = 14, so the copy holds placed points, not local ones.
  EXPECT_NEAR(copy->GetPoint(1)[0], 14, 1e-9);

  rep->ResetHandleTransform();
  vtkPolyData* placed = rep->GetTransformedHandle();
  // The tip is back at its local (1, 0), and the world position and offset are cleared with the
  // matrix; otherwise the next SetWorldPosition would start its step from an old place.
  EXPECT_DOUBLE_EQ(placed->GetPoint(1)[0], 1);
  EXPECT_DOUBLE_EQ(placed->GetPoint(1)[1], 0);
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(rep->GetWorldPosition()[i], 0);
  EXPECT_DOUBLE_EQ(rep->GetOffset()[0], 0);
}

TEST(ImplantCrownHandle, LabelBesideTheHandleScaledToTheCrown) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no display";
  CrownScene s;
  double w[3] = {1, 2, 3};
  s.rep->SetWorldPosition(w);
  // The label is read only after a frame, so that it has been placed for the new position.
  s.Render();
  const double* at = s.rep->GetLabelFollower()->GetPosition();
  // World x of 1 plus 2, half the crown's length of 4; y and z are the handle's own.
  EXPECT_DOUBLE_EQ(at[0], 3);
  EXPECT_DOUBLE_EQ(at[1], 2);
  EXPECT_DOUBLE_EQ(at[2], 3);
  // The space diagonal of the 4-unit cube, about 6.93, which makes the expected label scale about
  // 0.693.
  const double diagonal = std::sqrt(3.0) * 4;
  EXPECT_NEAR(s.rep->GetLabelFollower()->GetScale()[0], diagonal / 10, 1e-9);
  // The handle is drawn even with its visibility flag off.
  s.rep->HandleVisibilityOff();
  s.Render();
}
