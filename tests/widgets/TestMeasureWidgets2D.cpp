// The distance and angle widgets of the slice views under synthetic mouse events: what they
// report, what they measure and show, which presses they take, and restoring.
#include <gtest/gtest.h>

#include <vtkCallbackCommand.h>
#include <vtkCoordinate.h>
#include <vtkHandleRepresentation.h>
#include <vtkHandleWidget.h>
#include <vtkLeaderActor2D.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkProperty2D.h>
#include <vtkRenderer.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/widgets/ContourTestScene.h"
#include "widgets/vtkZeAngleRepresentation2D.h"
#include "widgets/vtkZeAngleWidget.h"
#include "widgets/vtkZeDistanceRepresentation2D.h"
#include "widgets/vtkZeDistanceWidget.h"
#include "widgets/vtkZeWidgetEvents.h"

namespace {

using contourtest::PixelWorldWindow;
using testsupport::EventLog;
using vtkZeWidgetEvents::MeasureCompletedEvent;

// The tests state positions in world units and send them as display pixels. One world unit is one
// pixel in this window, so pixel limits such as the 5 of the arc test can be written as world
// lengths.
int X(double world) { return PixelWorldWindow::X(world); }
int Y(double world) { return PixelWorldWindow::Y(world); }

// Builds the stored form of a measurement: bare points without cells, in the order the widget
// reads them. Each entry needs at least two values; a missing third means z = 0. The result is
// held by a smart pointer, so a temporary passed to InitializeFromPolyData lives until that call
// returns.
vtkSmartPointer<vtkPolyData> PointsOf(std::vector<std::vector<double>> points) {
  vtkNew<vtkPoints> p;
  for (const auto& q : points) p->InsertNextPoint(q[0], q[1], q.size() > 2 ? q[2] : 0);
  auto data = vtkSmartPointer<vtkPolyData>::New();
  data->SetPoints(p);
  return data;
}

// Counts the left presses that reach an observer behind the widgets.
class PressesBehind {
 public:
  // The callback receives this object's address as client data, so the object must stay where it
  // was built and must not outlive the interactor.
  explicit PressesBehind(vtkRenderWindowInteractor* interactor) : Interactor(interactor) {
    Callback->SetClientData(this);
    Callback->SetCallback(
        [](vtkObject*, unsigned long, void* client, void*) { ++static_cast<PressesBehind*>(client)->Count; });
    // VTK calls observers from the highest priority down, so -1 comes after those at the default
    // of 0 or above. A widget that takes a press aborts the event, and Count then stays as it was.
    Tag = interactor->AddObserver(vtkCommand::LeftButtonPressEvent, Callback, -1.0f);
  }
  // Without this the interactor would keep calling back into a destroyed object.
  ~PressesBehind() { Interactor->RemoveObserver(Tag); }
  int Count = 0;

 private:
  vtkRenderWindowInteractor* Interactor;
  vtkNew<vtkCallbackCommand> Callback;
  unsigned long Tag = 0;
};

class MeasureWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::HaveDisplay()) GTEST_SKIP() << "needs a display";
    window_ = std::make_unique<PixelWorldWindow>();
    window_->Render();
  }
  // The move comes first because a point being defined follows the pointer; the press then fixes
  // it there.
  void Click(double x, double y) {
    window_->Move(X(x), Y(y));
    window_->LeftPress(X(x), Y(y));
    window_->LeftRelease(X(x), Y(y));
  }
  template <class Widget>
  void Attach(Widget* widget) {
    // The representation and the interactor must both be in place before the widget is enabled.
    widget->CreateDefaultRepresentation();
    widget->SetInteractor(window_->Interactor);
    widget->SetEnabled(1);
  }
  // Held by the base class, so it is destroyed after the derived fixture's widget_, which still
  // refers to its interactor. It stays null when the test is skipped.
  std::unique_ptr<PixelWorldWindow> window_;
};

// ---------------------------------------------------------------- distance

class DistanceWidgetTest : public MeasureWidgetTest {
 protected:
  void SetUp() override {
    MeasureWidgetTest::SetUp();
    // GTEST_SKIP in the base only returns from the base's SetUp. Without this check the rest would
    // run and Attach would use a null window_.
    if (IsSkipped()) return;
    Attach(widget_.GetPointer());
    rep_ = vtkZeDistanceRepresentation2D::SafeDownCast(widget_->GetDistanceRepresentation());
    ASSERT_NE(rep_, nullptr);
  }
  // Sets the first point without a mouse event, so a single Click afterwards completes the line.
  void Start(double x, double y) {
    const int at[2] = {X(x), Y(y)};
    widget_->StartAtDisplayPosition(at);
  }
  vtkNew<vtkZeDistanceWidget> widget_;
  // Borrowed from widget_, which keeps the representation alive.
  vtkZeDistanceRepresentation2D* rep_ = nullptr;
};

TEST_F(DistanceWidgetTest, TwoClicksMeasureAndCompleteOnce) {
  struct {
    double x1, y1, x2, y2;
    const char* label;
  } cases[] = {{-50, 0, 50, 0, "100.00"}, {10, 10, 10, 10, "0.00"}, {0, 0, 30, 40, "50.00"}};
  for (const auto& c : cases) {
    // A measurement completes once, so each row needs a widget that has not been used.
    vtkNew<vtkZeDistanceWidget> widget;
    Attach(widget.GetPointer());
    // The log is attached before the first point is set, as that already raises the start event
    // and the first place event.
    EventLog log(widget, {vtkCommand::StartInteractionEvent, vtkCommand::PlacePointEvent,
                          vtkCommand::EndInteractionEvent, MeasureCompletedEvent});
    const int at[2] = {X(c.x1), Y(c.y1)};
    widget->StartAtDisplayPosition(at);
    Click(c.x2, c.y2);
    auto* rep = vtkZeDistanceRepresentation2D::SafeDownCast(widget->GetDistanceRepresentation());
    EXPECT_STREQ(rep->GetLabelText(), c.label);
    // The whole sequence is compared, so an extra event or another order fails too: completion is
    // told last, after the interaction has ended. Two clicks on the same spot also complete, with
    // length 0.00.
    EXPECT_EQ(log.Events, (std::vector<unsigned long>{
                              vtkCommand::StartInteractionEvent, vtkCommand::PlacePointEvent,
                              vtkCommand::PlacePointEvent, vtkCommand::EndInteractionEvent,
                              MeasureCompletedEvent}))
        << c.label;
    // Clicks after completion make no second measurement.
    Click(c.x2 + 60, c.y2 + 60);
    // The log has run on since the start, so a second completion would make this 2.
    EXPECT_EQ(log.Count(MeasureCompletedEvent), 1) << c.label;
  }
}

TEST_F(DistanceWidgetTest, NoLabelWhileDefiningThenAtTheMiddle) {
  Start(-40, -20);
  window_->Move(X(0), Y(0));
  window_->Move(X(40), Y(20));
  EXPECT_FALSE(widget_->GetLabelWidget()->GetEnabled()) << "no label while the point follows";
  Click(40, 20);
  EXPECT_TRUE(widget_->GetLabelWidget()->GetEnabled());
  double label[3];
  rep_->GetTextRepresentation()->GetDisplayPosition(label);
  // The middle of (-40, -20) and (40, 20) is the origin. The label's place is read in display
  // pixels, hence the comparison with X() and Y().
  EXPECT_NEAR(label[0], X(0), 1.0);
  EXPECT_NEAR(label[1], Y(0), 1.0);
}

TEST_F(DistanceWidgetTest, PressAwayFromBothPointsIsLeftToTheView) {
  Start(-50, 0);
  Click(50, 0);
  // Created after the line is drawn, so the presses that placed its points are not counted.
  PressesBehind behind(window_->Interactor);
  // 60 pixels above the line's middle, far from either end point.
  window_->LeftPress(X(0), Y(60));
  window_->LeftRelease(X(0), Y(60));
  EXPECT_EQ(behind.Count, 1) << "not consumed";
  // -1 means that no point is held; 0 is point 1 and 1 is point 2.
  EXPECT_EQ(widget_->GetCurrentHandle(), -1);
  // Three pixels above point 2, near enough to take hold of it.
  window_->LeftPress(X(50), Y(3));
  EXPECT_EQ(behind.Count, 1) << "a press on a point is the widget's";
  EXPECT_EQ(widget_->GetCurrentHandle(), 1);
  window_->LeftRelease(X(50), Y(3));
}

TEST_F(DistanceWidgetTest, PointOneWinsATieAndMovesAlone) {
  Start(0, 0);
  Click(4, 0);
  // (2, 0) is within 5 pixels of both points.
  window_->Move(X(2), Y(0));
  window_->LeftPress(X(2), Y(0));
  // Both points are 2 pixels away, and point 1 (handle 0) is taken.
  EXPECT_EQ(widget_->GetCurrentHandle(), 0);
  window_->Move(X(2), Y(20));
  window_->Move(X(2), Y(40));
  window_->LeftRelease(X(2), Y(40));
  double p1[3], p2[3];
  rep_->GetPoint1WorldPosition(p1);
  rep_->GetPoint2WorldPosition(p2);
  EXPECT_GT(p1[1], 30) << "point 1 was dragged";
  // The limit is tight because the other point must not move at all, while point 1 is only checked
  // roughly, for having followed the 40-unit drag.
  EXPECT_NEAR(p2[0], 4, 1e-6) << "point 2 stayed";
  EXPECT_NEAR(p2[1], 0, 1e-6) << "point 2 stayed";
}

TEST_F(DistanceWidgetTest, DraggingThePointChangesTheLength) {
  Start(-50, 0);
  Click(50, 0);
  window_->LeftDrag(X(50), Y(0), X(100), Y(0), 5);
  EXPECT_NEAR(rep_->GetDistance(), 150, 1.0);
  // From x = -50 to 100. The text must have followed the drag as well as the length.
  EXPECT_STREQ(rep_->GetLabelText(), "150.00");
}

TEST_F(DistanceWidgetTest, RestoreIsSilentWithTheLabelAtTheMiddle) {
  // Attached before the restore, so that any event it raised would be caught.
  EventLog log(widget_, {MeasureCompletedEvent, vtkCommand::EndInteractionEvent});
  widget_->InitializeFromPolyData(PointsOf({{-30, 10}, {30, 90}}));
  EXPECT_EQ(log.Events.size(), 0u);
  // Restoring goes straight to the state that two clicks would reach, so the points can be dragged
  // at once.
  EXPECT_EQ(widget_->GetWidgetState(), vtkZeDistanceWidget::Manipulate);
  // The points differ by 60 and 80, which gives 100; their middle is (0, 50).
  EXPECT_NEAR(rep_->GetDistance(), 100, 1e-6);
  double label[3];
  rep_->GetTextRepresentation()->GetDisplayPosition(label);
  EXPECT_NEAR(label[0], X(0), 1.0);
  EXPECT_NEAR(label[1], Y(50), 1.0);
}

// Restored into a view not yet on screen (its renderer covers no pixel), the label stands at
// the line's middle from the view's first frame with a size.
TEST_F(DistanceWidgetTest, RestoredWithoutAScreenTheLabelTakesTheMiddleAtTheFirstFrame) {
  // An empty viewport stands in for a view without a size; display positions worked out now would
  // be of no use.
  window_->Renderer->SetViewport(0, 0, 0, 0);
  widget_->InitializeFromPolyData(PointsOf({{-130, -100}, {-70, -60}}));
  window_->Renderer->SetViewport(0, 0, 1, 1);
  // This frame is the first with a size and must place the label again; the test makes no other
  // call to update it.
  window_->Render();
  double label[3];
  rep_->GetTextRepresentation()->GetDisplayPosition(label);
  // The middle of (-130, -100) and (-70, -60). The length is the root of 60 * 60 + 40 * 40 = 5200,
  // or 72.11.
  EXPECT_NEAR(label[0], X(-100), 1.0);
  EXPECT_NEAR(label[1], Y(-80), 1.0);
  EXPECT_STREQ(rep_->GetLabelText(), "72.11");
}

TEST_F(DistanceWidgetTest, RestoreFromTooFewPointsChangesNothing) {
  widget_->InitializeFromPolyData(PointsOf({{5, 5}}));
  widget_->InitializeFromPolyData(nullptr);
  // One point is too few for a line, and null is accepted too; the widget still waits for its
  // first point.
  EXPECT_EQ(widget_->GetWidgetState(), vtkZeDistanceWidget::Start);
}

TEST_F(DistanceWidgetTest, SwitchedOffAndOnKeepsItsPoints) {
  Start(-20, 0);
  Click(20, 0);
  widget_->SetEnabled(0);
  // The handle widgets follow the switch, otherwise the points could still be dragged while the
  // measurement is off.
  EXPECT_FALSE(widget_->GetPoint1Widget()->GetEnabled());
  widget_->SetEnabled(1);
  // Switching on again must not fall back to Start, which would ask for the points anew.
  EXPECT_EQ(widget_->GetWidgetState(), vtkZeDistanceWidget::Manipulate);
  EXPECT_TRUE(widget_->GetPoint1Widget()->GetEnabled());
  EXPECT_NEAR(rep_->GetDistance(), 40, 1e-6);
}

// ---------------------------------------------------------------- angle

class AngleWidgetTest : public MeasureWidgetTest {
 protected:
  void SetUp() override {
    MeasureWidgetTest::SetUp();
    if (IsSkipped()) return;
    Attach(widget_.GetPointer());
    rep_ = vtkZeAngleRepresentation2D::SafeDownCast(widget_->GetAngleRepresentation());
    ASSERT_NE(rep_, nullptr);
  }
  // The order is point 1, vertex, point 2; the first is set directly and the other two by clicks.
  void Draw(double x1, double y1, double cx, double cy, double x2, double y2) {
    const int at[2] = {X(x1), Y(y1)};
    widget_->StartAtDisplayPosition(at);
    Click(cx, cy);
    Click(x2, y2);
  }
  vtkNew<vtkZeAngleWidget> widget_;
  vtkZeAngleRepresentation2D* rep_ = nullptr;
};

TEST_F(AngleWidgetTest, ThreeClicksMeasureAndCompleteOnce) {
  struct {
    double x1, y1, cx, cy, x2, y2;
    const char* label;
  } cases[] = {{100, 0, 0, 0, 0, 100, "90.00"},
               {-100, 0, 0, 0, 100, 0, "180.00"},
               {100, 0, 0, 0, 100, 100, "45.00"}};
  for (const auto& c : cases) {
    vtkNew<vtkZeAngleWidget> widget;
    Attach(widget.GetPointer());
    EventLog log(widget, {vtkCommand::PlacePointEvent, MeasureCompletedEvent});
    const int at[2] = {X(c.x1), Y(c.y1)};
    widget->StartAtDisplayPosition(at);
    Click(c.cx, c.cy);
    Click(c.x2, c.y2);
    auto* rep = vtkZeAngleRepresentation2D::SafeDownCast(widget->GetAngleRepresentation());
    // Brings the arc and its label up to date with the last point before they are read.
    rep->BuildRepresentation();
    EXPECT_STREQ(rep->GetArc()->GetLabel(), c.label);
    char value[32];
    // The 2D representation gives its angle in degrees, so it can be compared with the label's
    // text directly.
    std::snprintf(value, sizeof value, "%.2f", rep->GetAngle());
    EXPECT_STREQ(value, c.label);
    // Three, because the point set by StartAtDisplayPosition is reported like the clicked ones.
    EXPECT_EQ(log.Count(vtkCommand::PlacePointEvent), 3) << c.label;
    EXPECT_EQ(log.Count(MeasureCompletedEvent), 1) << c.label;
  }
}

TEST_F(AngleWidgetTest, ArcHiddenWhileARayIsFivePixelsOrShorter) {
  struct {
    double ray1, ray2;
    bool arc;
  } cases[] = {{5, 50, false}, {6, 50, true}, {50, 5, false}, {50, 6, true}, {50, 50, true}};
  // One widget serves all rows, since every restore replaces the three points. Either ray alone
  // can hide the arc: 5 hides it and 6 shows it, whichever ray is the short one.
  for (const auto& c : cases) {
    widget_->InitializeFromPolyData(PointsOf({{c.ray1, 0}, {0, 0}, {0, c.ray2}}));
    rep_->BuildRepresentation();
    EXPECT_EQ(rep_->GetArcVisibility() != 0, c.arc) << c.ray1 << " " << c.ray2;
  }
}

TEST_F(AngleWidgetTest, ArcAtTheShorterRaysFractionOnBothRays) {
  widget_->InitializeFromPolyData(PointsOf({{20, 0}, {0, 0}, {0, 100}}));
  rep_->BuildRepresentation();
  double* a1 = rep_->GetArc()->GetPositionCoordinate()->GetValue();
  double* a2 = rep_->GetArc()->GetPosition2Coordinate()->GetValue();
  // Both arc ends lie 0.382 * 20 = 7.64 from the vertex, also on the ray that is 100 long, so the
  // arc never reaches past the shorter ray.
  EXPECT_NEAR(a1[0], 0.382 * 20, 0.05);
  EXPECT_NEAR(a1[1], 0, 0.05);
  EXPECT_NEAR(a2[0], 0, 0.05);
  EXPECT_NEAR(a2[1], 0.382 * 20, 0.05);
  // Copied as a number before the next restore changes the arc.
  const double counterClockwise = rep_->GetArc()->GetRadius();
  // The same two rays in the opposite order: the opening is equal but the turn is clockwise, so
  // only the radius's sign changes.
  widget_->InitializeFromPolyData(PointsOf({{0, 100}, {0, 0}, {20, 0}}));
  rep_->BuildRepresentation();
  EXPECT_DOUBLE_EQ(rep_->GetArc()->GetRadius(), -counterClockwise) << "the turn gives the sign";
}

TEST_F(AngleWidgetTest, RestoreIsSilentAndRestoresTheAngle) {
  EventLog log(widget_, {MeasureCompletedEvent, vtkCommand::EndInteractionEvent});
  widget_->InitializeFromPolyData(PointsOf({{10, 0}, {0, 0}, {0, 10}}));
  EXPECT_EQ(log.Events.size(), 0u);
  EXPECT_EQ(widget_->GetWidgetState(), vtkZeAngleWidget::Manipulate);
  EXPECT_NEAR(rep_->GetAngle(), 90, 1e-9);
  // An angle needs three points; with two the earlier measurement must stay whole rather than be
  // replaced in part.
  widget_->InitializeFromPolyData(PointsOf({{1, 1}, {2, 2}}));
  EXPECT_NEAR(rep_->GetAngle(), 90, 1e-9) << "two points change nothing";
}

// Points between pixels (stored at another zoom) stay where they are, depth included.
TEST_F(AngleWidgetTest, RestoreKeepsPointsBetweenPixels) {
  // The fractions are multiples of 1/8, which single precision, the default of vtkPoints, holds
  // exactly; the comparison below can therefore be exact. A restore that went through whole pixels
  // would lose them.
  const std::vector<std::vector<double>> points = {
      {-40.75, 20.625, 0.375}, {14.25, 20.625, 0.375}, {-13.25, 48.125, 0.375}};
  widget_->InitializeFromPolyData(PointsOf(points));
  double back[3][3];
  rep_->GetPoint1WorldPosition(back[0]);
  rep_->GetCenterWorldPosition(back[1]);
  rep_->GetPoint2WorldPosition(back[2]);
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(back[i][k], points[i][k]) << i << " " << k;
  // From the vertex the rays are (-55, 0) and (-27.5, 27.5), which is 45 degrees.
  EXPECT_NEAR(rep_->GetAngle(), 45, 1e-9);
}

TEST_F(AngleWidgetTest, DraggingTheVertexChangesTheAngle) {
  Draw(100, 0, 0, 0, 0, 100);
  // The drag starts exactly on the vertex, so the vertex moves and the two ray ends stay.
  window_->LeftDrag(X(0), Y(0), X(100), Y(100), 5);
  rep_->BuildRepresentation();
  // Vertex at (100, 100): the rays to (100, 0) and (0, 100) are perpendicular again.
  EXPECT_NEAR(rep_->GetAngle(), 90, 1.0);
  // Vertex at (-100, 0): rays (200, 0) and (100, 100).
  window_->LeftDrag(X(100), Y(100), X(-100), Y(0), 5);
  rep_->BuildRepresentation();
  EXPECT_NEAR(rep_->GetAngle(), 45, 1.0);
}

// Needs no display, as nothing is rendered. Highlight must cope with a renderer whose render
// window is null and still change the colours.
TEST(MeasureRepresentations, HighlightWithoutARenderWindowOnlyRecolours) {
  vtkNew<vtkRenderer> loose;  // in no window
  vtkNew<vtkZeDistanceRepresentation2D> distance;
  distance->SetRenderer(loose);
  distance->Highlight(1);
  vtkNew<vtkZeAngleRepresentation2D> angle;
  angle->SetRenderer(loose);
  angle->Highlight(1);
  double colour[3];
  distance->GetLineActor()->GetProperty()->GetColor(colour);
  EXPECT_EQ(colour[0], 1);
  angle->GetRay1()->GetProperty()->GetColor(colour);
  EXPECT_EQ(colour[1], 0);
}

}  // namespace
