// The turning polygonal handle: steps of a turn, the wrap at the atan2 jump, no scaling, and
// geometry that follows SetWorldPosition before any render.
#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <cmath>

#include "tests/widgets/SliceViewFixture.h"
#include "widgets/vtkZeCrossRepresentation.h"
#include "widgets/vtkZeRotatePolygonalHandleRepresentation3D.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A bar along +x from 5 to 30 units, in the handle's own coordinates.
vtkNew<vtkPolyData> MakeBar() {
  vtkNew<vtkPolyData> bar;
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(5, 0, 0);
  points->InsertNextPoint(30, 0, 0);
  vtkNew<vtkCellArray> lines;
  const vtkIdType ids[2] = {0, 1};
  lines->InsertNextCell(2, ids);
  bar->SetPoints(points);
  bar->SetLines(lines);
  return bar;
}

// Display position of the point at `degrees` and `radius` around world (cx, cy).
void Around(double cx, double cy, double radius, double degrees, double out[2]) {
  const double a = degrees * kPi / 180.0;
  out[0] = 200 + widgettests::SliceWindow::PixelsPerUnit * (cx + radius * std::cos(a));
  out[1] = 150 + widgettests::SliceWindow::PixelsPerUnit * (cy + radius * std::sin(a));
}

double Determinant3(vtkMatrix4x4* m) {
  double a[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) a[r][c] = m->GetElement(r, c);
  return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
         a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
         a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

class RotatingHandle : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no X display";
    window = std::make_unique<widgettests::SliceWindow>();
    rep->SetHandle(bar);
    rep->SetRenderer(window->Renderer);
    double position[3] = {10, 5, 0};
    rep->SetWorldPosition(position);
    window->Renderer->AddViewProp(rep);
    window->Render();
  }
  /// Presses on the bar (world (30, 5)) and switches to turning.
  void StartTurn() {
    double press[2];
    Around(10, 5, 20, 0, press);
    rep->StartWidgetInteraction(press);
    ASSERT_EQ(rep->GetInteractionState(), vtkHandleRepresentation::Nearby);
    rep->SetInteractionState(vtkHandleRepresentation::Scaling);
  }

  std::unique_ptr<widgettests::SliceWindow> window;
  vtkNew<vtkPolyData> bar = MakeBar();
  vtkNew<vtkZeRotatePolygonalHandleRepresentation3D> rep;
};

}  // namespace

TEST_F(RotatingHandle, HalfATurnInTenDegreeStepsSumsTo180AndKeepsThePosition) {
  StartTurn();
  EXPECT_NEAR(rep->LastAngle, 0.0, 1e-9);
  EXPECT_NEAR(rep->StartCenter[0], 10 + 17.5, 1e-4);  // centre of the bar at (15..40, 5)
  double sum = 0;
  for (int degrees = 10; degrees <= 180; degrees += 10) {
    double e[2];
    Around(10, 5, 20, degrees, e);
    rep->WidgetInteraction(e);
    EXPECT_NEAR(rep->GetdAngle(), 10.0, 1e-6) << degrees;  // each step, not the total
    sum += rep->GetdAngle();
  }
  EXPECT_NEAR(sum, 180.0, 1e-6);
  vtkMatrix4x4* m = rep->GetHandleTransformMatrix();
  EXPECT_NEAR(m->GetElement(0, 0), -1.0, 1e-6);
  EXPECT_NEAR(m->GetElement(0, 3), 10.0, 1e-9);
  EXPECT_NEAR(m->GetElement(1, 3), 5.0, 1e-9);
  double position[3];
  rep->GetWorldPosition(position);
  EXPECT_NEAR(position[0], 10.0, 1e-9);
  EXPECT_NEAR(position[1], 5.0, 1e-9);
  // The bar now points along -x from the handle position.
  EXPECT_NEAR(rep->CurrentCenter[0], 10 - 17.5, 1e-4);
  EXPECT_NEAR(rep->CurrentCenter[1], 5.0, 1e-4);
}

TEST_F(RotatingHandle, CrossingTheAtanJumpGivesASmallStep) {
  StartTurn();
  rep->LastAngle = 179.0 * kPi / 180.0;
  double e[2];
  Around(10, 5, 20, -179, e);
  rep->WidgetInteraction(e);
  // The wrap subtracts 2 pi in single precision: 1e-5 degrees off, by design.
  EXPECT_NEAR(rep->GetdAngle(), 2.0, 1e-4);
  Around(10, 5, 20, 179, e);
  rep->WidgetInteraction(e);
  EXPECT_NEAR(rep->GetdAngle(), -2.0, 1e-4);
}

TEST_F(RotatingHandle, TurningNeverScales) {
  StartTurn();
  // VTK's scaling follows vertical motion: move far up and down.
  for (double y : {290.0, 10.0, 250.0}) {
    double e[2] = {260, y};
    rep->WidgetInteraction(e);
    EXPECT_NEAR(Determinant3(rep->GetHandleTransformMatrix()), 1.0, 1e-9) << y;
  }
  // A step that does not turn leaves the matrix as it was.
  vtkNew<vtkMatrix4x4> before;
  before->DeepCopy(rep->GetHandleTransformMatrix());
  double same[2] = {260, 250};
  rep->WidgetInteraction(same);
  EXPECT_EQ(rep->GetdAngle(), 0.0);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(rep->GetHandleTransformMatrix()->GetData()[i], before->GetData()[i]) << i;
  }
}

TEST_F(RotatingHandle, AMissLeavesTheBookkeeping) {
  rep->LastAngle = 1.25;
  double miss[2] = {20, 20};
  rep->StartWidgetInteraction(miss);
  EXPECT_EQ(rep->GetInteractionState(), vtkHandleRepresentation::Outside);
  EXPECT_EQ(rep->LastAngle, 1.25);
  EXPECT_EQ(rep->StartCenter[0], 0.0);
}

TEST(RotatingHandleOffset, WorldPositionIsTheTranslationOfTheMatrix) {
  vtkNew<vtkZeRotatePolygonalHandleRepresentation3D> rep;
  vtkNew<vtkPolyData> bar = MakeBar();
  rep->SetHandle(bar);
  rep->SetOffset(1, 2, 0);
  double p[3] = {5, 5, 0};
  rep->SetWorldPosition(p);
  EXPECT_DOUBLE_EQ(rep->GetHandleTransformMatrix()->GetElement(0, 3), 4.0);
  EXPECT_DOUBLE_EQ(rep->GetHandleTransformMatrix()->GetElement(1, 3), 3.0);
  double world[3];
  rep->GetWorldPosition(world);
  EXPECT_DOUBLE_EQ(world[0], 4.0);
  EXPECT_DOUBLE_EQ(world[1], 3.0);
}

TEST(RotatingHandleGeometry, BoundsFollowSetWorldPositionWithoutARender) {
  vtkNew<vtkZeCrossRepresentation> cross;
  double p[3] = {50, -20, 0};
  cross->SetWorldPosition(p);
  double centre[3];
  cross->GetHandleCenter(centre);
  EXPECT_NEAR(centre[0], 50, 1e-4);
  EXPECT_NEAR(centre[1], -20, 1e-4);
  EXPECT_NEAR(centre[2], 0.0001, 1e-7);
  double q[3] = {-7, 3, 0};
  cross->SetWorldPosition(q);
  const double* again = cross->GetHandleCenter();
  EXPECT_NEAR(again[0], -7, 1e-4);
  EXPECT_NEAR(again[1], 3, 1e-4);
}
