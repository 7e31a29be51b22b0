// The arrow and circle notes: their geometry, their clamps, and drawing and moving them with
// the mouse.
#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>

#include <cmath>
#include <memory>

#include "tests/widgets/ContourTestScene.h"
#include "widgets/vtkZeNoteShapeArrowRepresentation.h"
#include "widgets/vtkZeNoteShapeCircleRepresentation.h"
#include "widgets/vtkZeNoteShapeWidget.h"
#include "widgets/vtkZeWidgetEvents.h"

namespace {

using contourtest::PixelWorldWindow;
using testsupport::EventLog;
using vtkZeWidgetEvents::MeasureCompletedEvent;

// Notes here lie in the plane z = 0, so z is checked against 0. The difference may equal the
// tolerance, so a tolerance of 0 asks for an exact match.
void ExpectPoint(vtkPoints* points, int i, double x, double y, double tolerance = 1e-9) {
  double p[3];
  points->GetPoint(i, p);
  EXPECT_NEAR(p[0], x, tolerance) << "point " << i;
  EXPECT_NEAR(p[1], y, tolerance) << "point " << i;
  EXPECT_NEAR(p[2], 0, tolerance) << "point " << i;
}

TEST(ArrowNote, DefaultArrowAlongX) {
  vtkNew<vtkZeNoteShapeArrowRepresentation> arrow;
  const double tail[3] = {0, 0, 0};
  const double tip[3] = {10, 0, 0};
  arrow->SetEnds(tail, tip);
  // Point 0 is the tip, 1 and 6 the head's corners, 2 and 5 where the shaft meets the head, 3 and
  // 4 the tail's corners. For length 10 the head starts at 7 and reaches 3 to either side, the
  // shaft 1.5.
  const double expected[7][2] = {{10, 0}, {7, 3},  {7, 1.5}, {0, 1.5},
                                 {0, -1.5}, {7, -1.5}, {7, -3}};
  // An ASSERT, because the loop below reads indices 0 to 6 and must not run on a shorter list.
  ASSERT_EQ(arrow->GetShapePoints()->GetNumberOfPoints(), 7);
  for (int i = 0; i < 7; ++i) ExpectPoint(arrow->GetShapePoints(), i, expected[i][0], expected[i][1], 1e-6);
}

// Tail and tip share their x, so a slope taken as dy/dx would divide by zero and spread NaN or
// infinity into the points.
TEST(ArrowNote, VerticalArrowStaysFiniteWithAPerpendicularHead) {
  vtkNew<vtkZeNoteShapeArrowRepresentation> arrow;
  const double tail[3] = {0, 0, 0};
  const double tip[3] = {0, 10, 0};
  arrow->SetEnds(tail, tip);
  double points[7][3];
  for (int i = 0; i < 7; ++i) {
    arrow->GetShapePoints()->GetPoint(i, points[i]);
    for (double c : points[i]) EXPECT_TRUE(std::isfinite(c)) << "point " << i;
  }
  // Head base at (0, 7): the side points lie on the horizontal through it, 3 to either side.
  EXPECT_NEAR(std::abs(points[1][0]), 3, 1e-6);
  EXPECT_NEAR(points[1][1], 7, 1e-6);
  // The check on point 1 accepts either side of the shaft; this one puts point 6 on the opposite
  // side.
  EXPECT_NEAR(points[6][0], -points[1][0], 1e-6);
}

TEST(ArrowNote, AngleBecomesWholeDegreesModulo180AtTheNextBuild) {
  struct {
    double set;
    // The fraction is dropped toward zero and the remainder by 180 keeps its sign: 90.7 gives 90,
    // 200 gives 20, and -200 gives -20, not 160.
    double built;
  } cases[] = {{200, 20}, {90.7, 90}, {180, 0}, {-200, -20}, {45, 45}};
  for (const auto& c : cases) {
    vtkNew<vtkZeNoteShapeArrowRepresentation> arrow;
    arrow->SetArrowAngle(c.set);
    // The setter stores the angle as given and BuildArrow reduces it, so a caller reading in
    // between still sees 200.
    EXPECT_EQ(arrow->GetArrowAngle(), c.set) << "not before the build";
    arrow->BuildArrow();
    EXPECT_EQ(arrow->GetArrowAngle(), c.built) << c.set;
  }
}

TEST(ArrowNote, RadiosAreClampedToZeroToOne) {
  struct {
    double set;
    // Unlike the angle, these are limited in the setter itself: no build comes between setting and
    // reading.
    double stored;
  } cases[] = {{1.5, 1}, {-1, 0}, {0.25, 0.25}};
  for (const auto& c : cases) {
    vtkNew<vtkZeNoteShapeArrowRepresentation> arrow;
    arrow->SetArrowHeadRadio(c.set);
    arrow->SetArrowBodyRadio(c.set);
    EXPECT_EQ(arrow->GetArrowHeadRadio(), c.stored) << c.set;
    EXPECT_EQ(arrow->GetArrowBodyRadio(), c.stored) << c.set;
  }
}

TEST(CircleNote, CircleAroundTheStartThroughTheEnd) {
  vtkNew<vtkZeNoteShapeCircleRepresentation> circle;
  const double centre[3] = {5, 5, 0};
  const double through[3] = {8, 9, 0};
  // The offset from the centre is (3, 4), so the radius is 5.
  circle->SetEnds(centre, through);
  vtkPoints* points = circle->GetShapePoints();
  // One point per degree from +x towards +y, and a last one at 360 degrees that closes the
  // outline.
  ASSERT_EQ(points->GetNumberOfPoints(), 361);
  ExpectPoint(points, 0, 10, 5);
  ExpectPoint(points, 90, 5, 10);
  ExpectPoint(points, 180, 0, 5);
  // Tolerance 0: the closing point has to be exactly (10, 5), with no rounding left from the full
  // turn.
  ExpectPoint(points, 360, 10, 5, 0);
}

TEST(CircleNote, RestoredCircleFindsItsCentreFromPoints0And180) {
  vtkNew<vtkZeNoteShapeCircleRepresentation> drawn;
  const double centre[3] = {-3, 7, 0};
  const double through[3] = {1, 10, 0};
  drawn->SetEnds(centre, through);
  vtkNew<vtkPolyData> saved;
  vtkNew<vtkPoints> copy;
  // A deep copy gives the saved data its own points, independent of the circle they came from.
  copy->DeepCopy(drawn->GetShapePoints());
  saved->SetPoints(copy);

  vtkNew<vtkZeNoteShapeCircleRepresentation> restored;
  restored->SetShapePoints(saved);
  // The radius is again 5, so points 0 and 180 are (2, 7) and (-8, 7), and their midpoint is the
  // centre (-3, 7).
  EXPECT_NEAR(restored->GetStartPoint()[0], -3, 1e-9);
  EXPECT_NEAR(restored->GetStartPoint()[1], 7, 1e-9);
  ExpectPoint(restored->GetShapePoints(), 90, -3, 12);
}

TEST(NoteShapes, HighlightWithoutARenderWindowOnlyRecolours) {
  vtkNew<vtkZeNoteShapeArrowRepresentation> arrow;
  vtkNew<vtkRenderer> loose;  // in no window
  arrow->SetRenderer(loose);
  // GetRenderWindow() of such a renderer is null, so the highlight has to set its red without
  // asking for a redraw.
  arrow->Highlight(1);
  double colour[3];
  arrow->GetActor()->GetProperty()->GetColor(colour);
  EXPECT_EQ(colour[0], 1);
  EXPECT_EQ(colour[1], 0);
}

class NoteWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip leaves SetUp here and the test body does not run, so nothing uses the window_ that
    // is still null.
    if (!testsupport::HaveDisplay()) GTEST_SKIP() << "needs a display";
    window_ = std::make_unique<PixelWorldWindow>();
    // The slice views' style leaves the left button to the tools; VTK's default one would
    // take the focus on the press and keep the drag from the note.
    window_->Interactor->SetInteractorStyle(nullptr);
    window_->Render();
  }

  template <class Rep>
  void Make(vtkNew<Rep>& rep) {
    widget_->SetRepresentation(rep);
    widget_->SetInteractor(window_->Interactor);
    // Enabling comes last because a VTK widget needs its interactor by then and uses the
    // representation it already has.
    widget_->SetEnabled(1);
  }

  // Members are destroyed in reverse order, so the widget goes before the window it works in.
  std::unique_ptr<PixelWorldWindow> window_;
  vtkNew<vtkZeNoteShapeWidget> widget_;
};

TEST_F(NoteWidgetTest, DragDrawsTheArrowAndCompletesOnce) {
  vtkNew<vtkZeNoteShapeArrowRepresentation> arrow;
  Make(arrow);
  EventLog log(widget_, {MeasureCompletedEvent});
  window_->LeftDrag(PixelWorldWindow::X(0), PixelWorldWindow::Y(0), PixelWorldWindow::X(100),
                    PixelWorldWindow::Y(0));
  EXPECT_EQ(log.Count(MeasureCompletedEvent), 1);
  EXPECT_EQ(widget_->GetWidgetState(), vtkZeNoteShapeWidget::Manipulate);
  ExpectPoint(arrow->GetShapePoints(), 0, 100, 0, 1e-6);
  // The shaft's half width grows with the length: 1.5 for an arrow of 10, 15 for this one of 100.
  ExpectPoint(arrow->GetShapePoints(), 3, 0, 15, 1e-6);
}

// The tool's click starts the note at its press; its release is where the drawing started,
// so the note follows the cursor and a second click ends it.
TEST_F(NoteWidgetTest, TwoClicksDrawTheCircleThroughTheSecondClick) {
  vtkNew<vtkZeNoteShapeCircleRepresentation> circle;
  Make(circle);
  EventLog log(widget_, {MeasureCompletedEvent});
  widget_->StartAtDisplayPosition(PixelWorldWindow::X(0), PixelWorldWindow::Y(0));
  // One pixel away from the start still counts as the starting click's release; it must not
  // complete a circle of radius 1.
  window_->LeftRelease(PixelWorldWindow::X(0) + 1, PixelWorldWindow::Y(0));
  EXPECT_EQ(log.Count(MeasureCompletedEvent), 0);
  EXPECT_EQ(widget_->GetWidgetState(), vtkZeNoteShapeWidget::Define);
  window_->Move(PixelWorldWindow::X(20), PixelWorldWindow::Y(0));
  ExpectPoint(circle->GetShapePoints(), 90, 0, 20, 1e-6);  // it follows the cursor
  window_->Move(PixelWorldWindow::X(0), PixelWorldWindow::Y(40));
  window_->LeftPress(PixelWorldWindow::X(0), PixelWorldWindow::Y(40));
  window_->LeftRelease(PixelWorldWindow::X(0), PixelWorldWindow::Y(40));
  EXPECT_EQ(log.Count(MeasureCompletedEvent), 1);
  EXPECT_EQ(widget_->GetWidgetState(), vtkZeNoteShapeWidget::Manipulate);
  // The click was at (0, 40), yet point 0 is at (40, 0): the cursor sets the radius, while the
  // numbering still starts at +x.
  ExpectPoint(circle->GetShapePoints(), 0, 40, 0, 1e-6);
  ExpectPoint(circle->GetShapePoints(), 180, -40, 0, 1e-6);
}

TEST_F(NoteWidgetTest, DraggingADrawnArrowMovesItAllRedWhileDragged) {
  vtkNew<vtkZeNoteShapeArrowRepresentation> arrow;
  Make(arrow);
  window_->LeftDrag(PixelWorldWindow::X(0), PixelWorldWindow::Y(0), PixelWorldWindow::X(100),
                    PixelWorldWindow::Y(0));
  // Logging starts after the drawing, so its completion is not counted and the move itself must
  // add none.
  EventLog log(widget_, {MeasureCompletedEvent});
  double before[7][3];
  for (int i = 0; i < 7; ++i) arrow->GetShapePoints()->GetPoint(i, before[i]);

  // A press on the shaft, a drag by (20, 30), then the release.
  const int x = PixelWorldWindow::X(50);
  const int y = PixelWorldWindow::Y(0);
  window_->Move(x, y);
  window_->LeftPress(x, y);
  double colour[3];
  arrow->GetActor()->GetProperty()->GetColor(colour);
  EXPECT_EQ(colour[0], 1) << "red while dragged";
  // Two motions show whether offsets pile up: adding the whole offset from the press each time
  // would end at (30, 45), not (20, 30).
  window_->Move(x + 10, y + 15);
  window_->Move(x + 20, y + 30);
  window_->LeftRelease(x + 20, y + 30);

  for (int i = 0; i < 7; ++i)
    ExpectPoint(arrow->GetShapePoints(), i, before[i][0] + 20, before[i][1] + 30, 1e-6);
  // The ends must move along with the outline: the start's x goes from 0 to 20, the end's y from 0
  // to 30.
  EXPECT_NEAR(arrow->GetStartPoint()[0], 20, 1e-6);
  EXPECT_NEAR(arrow->GetEndPoint()[1], 30, 1e-6);
  arrow->GetActor()->GetProperty()->GetColor(colour);
  EXPECT_NEAR(colour[0], 0.23, 1e-9) << "back to its colour";
  EXPECT_EQ(log.Count(MeasureCompletedEvent), 0);
}

TEST_F(NoteWidgetTest, PressOutsideADrawnCircleDoesNothing) {
  vtkNew<vtkZeNoteShapeCircleRepresentation> circle;
  Make(circle);
  window_->LeftDrag(PixelWorldWindow::X(0), PixelWorldWindow::Y(0), PixelWorldWindow::X(30),
                    PixelWorldWindow::Y(0));
  const double* centre = circle->GetStartPoint();
  // The values are copied because GetStartPoint returns a pointer; comparing through it later
  // could compare the centre with itself.
  const double start[2] = {centre[0], centre[1]};
  // (80, 80) is about 113 from the centre, well beyond the radius of 30.
  window_->LeftDrag(PixelWorldWindow::X(80), PixelWorldWindow::Y(80), PixelWorldWindow::X(120),
                    PixelWorldWindow::Y(100));
  EXPECT_EQ(widget_->GetWidgetState(), vtkZeNoteShapeWidget::Manipulate);
  EXPECT_NEAR(circle->GetStartPoint()[0], start[0], 1e-9);
  EXPECT_NEAR(circle->GetStartPoint()[1], start[1], 1e-9);

  // Within the radius the drag moves it.
  window_->LeftDrag(PixelWorldWindow::X(10), PixelWorldWindow::Y(0), PixelWorldWindow::X(20),
                    PixelWorldWindow::Y(0));
  // The press at (10, 0) is inside the circle, and the centre moves by the drag's 10 units rather
  // than jumping to the cursor at 20.
  EXPECT_NEAR(circle->GetStartPoint()[0], start[0] + 10, 1e-6);
}

}  // namespace
