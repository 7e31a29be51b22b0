// The registration point handles: the current handle, placement on the nearest mesh vertex of
// a surface (also a moved one), dragging over surfaces, and what is ignored.
#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkFollower.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>
#include <vtkVectorText.h>

#include <cmath>
#include <string>
#include <vector>

#include "HandleTestScene.h"
#include "widgets/vtkZeAlignHandleRepresentation.h"
#include "widgets/vtkZeAlignHandleWidget.h"

using handletest::Scene;
using testsupport::EventLog;

namespace {

constexpr unsigned long kPlace = vtkCommand::PlacePointEvent;
constexpr unsigned long kStart = vtkCommand::StartInteractionEvent;
constexpr unsigned long kMove = vtkCommand::InteractionEvent;
constexpr unsigned long kEnd = vtkCommand::EndInteractionEvent;

// A surface model: a sphere of radius 5 whose north pole (a vertex) faces the camera.
struct AlignScene : Scene {
  vtkNew<vtkSphereSource> surface;
  vtkNew<vtkActor> surfaceActor;
  vtkNew<vtkZeAlignHandleRepresentation> rep;
  vtkNew<vtkZeAlignHandleWidget> widget;
  explicit AlignScene(double shiftX = 0) {
    surface->SetRadius(5);
    surface->SetThetaResolution(16);
    surface->SetPhiResolution(16);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(surface->GetOutputPort());
    surfaceActor->SetMapper(mapper);
    surfaceActor->SetPosition(shiftX, 0, 0);
    Renderer->AddActor(surfaceActor);
    widget->SetInteractor(Interactor);
    widget->SetRepresentation(rep);
    widget->SetEnabled(1);
    Render();
  }
  std::string LabelText(int i) {
    auto* text =
        vtkVectorText::SafeDownCast(rep->GetLabelActor(i)->GetMapper()->GetInputAlgorithm());
    return text ? text->GetText() : "";
  }
};

void ExpectPoint(const double* p, double x, double y, double z, double tolerance = 1e-9) {
  EXPECT_NEAR(p[0], x, tolerance);
  EXPECT_NEAR(p[1], y, tolerance);
  EXPECT_NEAR(p[2], z, tolerance);
}

}  // namespace

TEST(AlignHandle, CurrentHandleChoiceAndNoHandle) {
  vtkNew<vtkZeAlignHandleRepresentation> rep;
  EXPECT_EQ(rep->GetCurrentHandle(), -1);
  EXPECT_EQ(rep->GetBounds(), nullptr);
  double p[3] = {1, 2, 3};
  rep->SetWorldPosition(p);
  EXPECT_EQ(rep->PlaceHandle(p), 0);
  rep->Highlight(1);
  ExpectPoint(rep->GetWorldPosition(), 0, 0, 0);  // the base's position, untouched
  for (int i = 0; i < vtkZeAlignHandleRepresentation::kHandleCount; ++i)
    EXPECT_FALSE(rep->IsHandlePlaced(i));

  struct Case {
    int index;
    bool accepted;
    int current;
  } cases[] = {{6, false, -1}, {-1, false, -1}, {5, true, 5}, {-1, false, 5}, {0, true, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(rep->SetCurrentHandle(c.index), c.accepted) << c.index;
    EXPECT_EQ(rep->GetCurrentHandle(), c.current) << c.index;
  }
  rep->SetInteractionState(9);
  EXPECT_EQ(rep->GetInteractionState(), 6);
}

TEST(AlignHandle, FirstClickPlacesOnTheNearestVertexThenDragsOverTheSurface) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no display";
  for (double shiftX : {0.0, 10.0}) {
    AlignScene s(shiftX);
    EventLog log(s.widget, {kPlace, kStart, kMove, kEnd});
    ASSERT_TRUE(s.rep->SetCurrentHandle(2));
    const int x = Scene::X(shiftX + 0.3);  // just beside the pole
    const int y = Scene::Y(0.2);
    s.LeftPress(x, y);
    // The pole of the surface, in world coordinates also when its actor moved it.
    ExpectPoint(s.rep->GetWorldPosition(), shiftX, 0, 5, 1e-6);
    EXPECT_TRUE(s.rep->IsHandlePlaced(2));
    EXPECT_TRUE(s.rep->GetHandleActor(2)->GetVisibility());
    EXPECT_DOUBLE_EQ(s.rep->GetSphereSource(2)->GetRadius(), 1.0);
    EXPECT_EQ(s.widget->GetWidgetState(), 1);
    EXPECT_EQ(log.Events, (std::vector<unsigned long>{kPlace, kStart}));

    s.Move(Scene::X(shiftX + 2), Scene::Y(1));
    const double* p = s.rep->GetWorldPosition();
    EXPECT_NEAR(p[0], shiftX + 2, 1e-6);
    EXPECT_NEAR(p[1], 1, 1e-6);
    const double r = std::sqrt((p[0] - shiftX) * (p[0] - shiftX) + p[1] * p[1] + p[2] * p[2]);
    EXPECT_GT(r, 4.8);  // on the faceted surface, not on a vertex
    EXPECT_LE(r, 5 + 1e-9);
    const double onSurface[3] = {p[0], p[1], p[2]};

    s.Move(Scene::X(shiftX + 12), Scene::Y(12));  // empty background
    ExpectPoint(s.rep->GetWorldPosition(), onSurface[0], onSurface[1], onSurface[2]);
    s.LeftRelease(Scene::X(shiftX + 12), Scene::Y(12));
    EXPECT_EQ(log.Events, (std::vector<unsigned long>{kPlace, kStart, kMove, kEnd}));
    EXPECT_EQ(s.widget->GetWidgetState(), 0);
    s.Render();
  }
}

TEST(AlignHandle, IgnoredPresses) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no display";
  AlignScene s;
  EventLog log(s.widget, {kPlace, kStart, kMove, kEnd});
  // No current handle: the hand cursor shows everywhere, and presses do nothing.
  s.Move(20, 20);
  EXPECT_EQ(s.rep->GetInteractionState(), 2);
  EXPECT_EQ(s.Window->GetCurrentCursor(), VTK_CURSOR_HAND);
  s.LeftPress(300, 300);
  s.LeftRelease(300, 300);
  EXPECT_TRUE(log.Events.empty());

  // Background for an unplaced handle places nothing.
  s.rep->SetCurrentHandle(0);
  s.LeftPress(20, 20);
  s.LeftRelease(20, 20);
  EXPECT_TRUE(log.Events.empty());
  EXPECT_FALSE(s.rep->IsHandlePlaced(0));

  // Middle and right presses do nothing.
  s.MiddlePress(300, 300);
  s.MiddleRelease(300, 300);
  s.RightPress(300, 300);
  s.RightRelease(300, 300);
  EXPECT_TRUE(log.Events.empty());
  EXPECT_FALSE(s.rep->IsHandlePlaced(0));

  // Place handle 0, then choose handle 1 and click on handle 0's sphere: handle 0 stays.
  s.LeftPress(300, 300);
  s.LeftRelease(300, 300);
  ASSERT_TRUE(s.rep->IsHandlePlaced(0));
  double first[3];
  s.rep->GetWorldPosition(first);
  s.rep->SetCurrentHandle(1);
  s.LeftPress(300, 300);
  s.Move(Scene::X(1), Scene::Y(-1));
  s.LeftRelease(Scene::X(1), Scene::Y(-1));
  ExpectPoint(s.rep->GetSphereSource(0)->GetCenter(), first[0], first[1], first[2]);
  EXPECT_TRUE(s.rep->IsHandlePlaced(1));

  // A press beside the placed current handle is ignored.
  log.Events.clear();
  s.LeftPress(Scene::X(-3), Scene::Y(-3));
  s.LeftRelease(Scene::X(-3), Scene::Y(-3));
  EXPECT_TRUE(log.Events.empty());
}

TEST(AlignHandle, PairLabelsAndColours) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no display";
  AlignScene s;
  const char* labels[] = {"1", "1", "2", "2", "3", "3"};
  const double colours[][3] = {{1, 0.1, 0}, {1, 0.1, 0}, {0, 0.6, 1},
                               {0, 0.6, 1}, {1, 1, 0.1}, {1, 1, 0.1}};
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(s.rep->SetCurrentHandle(i));
    const int x = Scene::X(-3 + i);
    s.LeftPress(x, 300);
    EXPECT_EQ(s.rep->GetHandleActor(i)->GetProperty(), s.rep->GetSelectedProperty());
    s.LeftRelease(x, 300);
  }
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(s.LabelText(i), labels[i]) << i;
    EXPECT_TRUE(s.rep->GetLabelActor(i)->GetVisibility());
    EXPECT_DOUBLE_EQ(s.rep->GetLabelActor(i)->GetScale()[0], 3);
    for (vtkProperty* property :
         {s.rep->GetHandleActor(i)->GetProperty(), s.rep->GetLabelActor(i)->GetProperty()}) {
      const double* c = property->GetColor();
      for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(c[k], colours[i][k]) << i;
    }
  }
  // With a current handle the bounds sit about the camera's focal point.
  const double* bounds = s.rep->GetBounds();
  ASSERT_NE(bounds, nullptr);
  EXPECT_DOUBLE_EQ(bounds[0], -1);
  EXPECT_DOUBLE_EQ(bounds[5], 1);
}
