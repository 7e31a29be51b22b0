// The CT page's tool geometry without a window: pick to world, measurement planes, the axes
// from a stored matrix, the measurement blink and the oblique slice tool's planes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <vtkCellArray.h>
#include <vtkHandleWidget.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkActor.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>
#include <vtkPointHandleRepresentation3D.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include "panorama/PanGeometry.h"
#include "widgets/vtkZeMeasuredWidget.h"
#include "workspaces/ct/CtToolGeometry.h"
#include "workspaces/ct/MeasurementBlink.h"
#include "workspaces/ct/ObliqueGeometry.h"

using namespace ctslices;

namespace {

void ExpectVector(const double* actual, std::initializer_list<double> expected, double tol = 1e-9,
                  const char* what = "") {
  int i = 0;
  for (double e : expected) EXPECT_NEAR(actual[i++], e, tol) << what << " component " << i - 1;
}

void AxesMatrix(const SliceAxes& a, const double origin[3], double m[16]) {
  ResliceAxesMatrix(a, origin, m);
}

/// The axial view's reslice axes turned by degrees about its own x axis.
void TurnedAxial(double degrees, double m[16]) {
  vtkNew<vtkTransform> turn;
  turn->RotateX(degrees);
  SliceAxes a = DefaultSliceAxes(0);
  turn->TransformVector(a.y, a.y);
  turn->TransformVector(a.normal, a.normal);
  const double origin[3] = {0, 0, 0};
  AxesMatrix(a, origin, m);
}

}  // namespace

TEST(CtToolGeometry, SlicePickIsTheOffsetFromTheCrossAlongTheViewAxes) {
  // Sagittal axes with the cross at (2, -3, 5) shown at (1.5, 0.5) in the view.
  const double cross[3] = {2, -3, 5};
  double axes[16];
  AxesMatrix(DefaultSliceAxes(1), cross, axes);
  const double centre[3] = {1.5, 0.5, 0.0001};
  const double p[3] = {4.5, -1.5, 0};
  double world[3];
  SlicePickToWorld(axes, centre, p, world);
  // 3 along the sagittal x (world y), -2 along its y (world z).
  ExpectVector(world, {2, 0, 3});
}

TEST(CtToolGeometry, MeasurementShowsOnlyOnItsOwnPlane) {
  double stored[16];
  const double origin[3] = {0, 0, 2};
  AxesMatrix(DefaultSliceAxes(0), origin, stored);
  struct Case {
    const char* name;
    double degrees;
    double shift;
    bool shown;
  };
  // 1 - cos reaches 0.00001 at about 0.256 degrees.
  const Case cases[] = {{"same plane", 0, 0, true},
                        {"one step along the normal", 0, 1, false},
                        {"shift below the tolerance", 0, 0.000005, true},
                        {"turn of 0.2 degrees", 0.2, 0, true},
                        {"turn of 0.3 degrees", 0.3, 0, false}};
  for (const Case& c : cases) {
    double shown[16];
    TurnedAxial(c.degrees, shown);
    shown[11] = 2 + c.shift;
    EXPECT_EQ(SamePlane(stored, shown), c.shown) << c.name;
  }
}

TEST(CtToolGeometry, AxesFromTheDefaultMatrixOfEachViewAreTheDefaults) {
  const double cross[3] = {1, 2, 3};
  for (int viewId : {kViewIdAxial, kViewIdSagittal, kViewIdCoronal}) {
    double m[16];
    AxesMatrix(DefaultSliceAxes(SliceOfViewId(viewId)), cross, m);
    SliceState state;
    SetViewAxesFromMatrix(m, viewId, state);
    ExpectVector(state.cross, {1, 2, 3});
    for (int slice = 0; slice < 3; ++slice) {
      const SliceAxes d = DefaultSliceAxes(slice);
      ExpectVector(state.axes[slice].x, {d.x[0], d.x[1], d.x[2]}, 1e-12, "x");
      ExpectVector(state.axes[slice].y, {d.y[0], d.y[1], d.y[2]}, 1e-12, "y");
      ExpectVector(state.axes[slice].normal, {d.normal[0], d.normal[1], d.normal[2]}, 1e-12, "n");
    }
  }
  // Any other view moves CrossPoint only.
  double m[16];
  AxesMatrix(DefaultSliceAxes(1), cross, m);
  SliceState state = DefaultSliceState();
  state.axes[0].x[0] = 7;
  SetViewAxesFromMatrix(m, 3059, state);
  ExpectVector(state.cross, {1, 2, 3});
  EXPECT_EQ(state.axes[0].x[0], 7);
}

TEST(CtToolGeometry, AxesFromATurnedMatrixStayOrthonormalAndShowItsPlane) {
  vtkNew<vtkTransform> turn;
  turn->RotateWXYZ(37, 1, 2, 3);
  const double cross[3] = {-4, 5, 6};
  for (int viewId : {kViewIdAxial, kViewIdSagittal, kViewIdCoronal}) {
    SliceAxes a = DefaultSliceAxes(SliceOfViewId(viewId));
    turn->TransformVector(a.x, a.x);
    turn->TransformVector(a.y, a.y);
    turn->TransformVector(a.normal, a.normal);
    double m[16];
    AxesMatrix(a, cross, m);
    SliceState state;
    SetViewAxesFromMatrix(m, viewId, state);
    for (int slice = 0; slice < 3; ++slice) {
      const SliceAxes& s = state.axes[slice];
      EXPECT_NEAR(vtkMath::Norm(s.x), 1, 1e-12);
      EXPECT_NEAR(vtkMath::Dot(s.x, s.y), 0, 1e-12);
      EXPECT_NEAR(vtkMath::Dot(s.x, s.normal), 0, 1e-12);
      double cross3[3];
      vtkMath::Cross(s.x, s.y, cross3);
      EXPECT_NEAR(vtkMath::Dot(cross3, s.normal), 1, 1e-12) << "right-handed, view " << viewId;
    }
    // The matrix's own view shows exactly its plane.
    double shown[16];
    ResliceAxesMatrix(state.axes[SliceOfViewId(viewId)], state.cross, shown);
    EXPECT_TRUE(SamePlane(m, shown)) << viewId;
  }
}

namespace {

using MeasuredHandle = vtkZeMeasuredWidget<vtkHandleWidget>;

/// Whether the handle's representation shows its highlight (its actor has the selected
/// property).
bool Highlighted(vtkAbstractWidget* widget) {
  auto* rep = vtkPointHandleRepresentation3D::SafeDownCast(widget->GetRepresentation());
  vtkNew<vtkPropCollection> props;
  rep->GetActors(props);
  props->InitTraversal();
  auto* actor = vtkActor::SafeDownCast(props->GetNextProp());
  return actor && actor->GetProperty() == rep->GetSelectedProperty();
}

MeasurementNode MakeNode(int typeCode) {
  auto widget = vtkSmartPointer<MeasuredHandle>::New();
  widget->MeasurementTypeCode = typeCode;
  widget->ViewId = kViewIdAxial;
  vtkNew<vtkPointHandleRepresentation3D> rep;
  widget->SetRepresentation(rep);
  return {widget, nullptr};
}

/// Ticks the page's timers as the page would until the blink stops; the highlight after
/// each tick.
std::vector<int> RunBlink(MeasurementBlink& blink, vtkAbstractWidget* widget) {
  std::vector<int> states;
  unsigned timer = MeasurementBlink::kOnTimer;
  while (timer && states.size() < 100) {
    const MeasurementBlink::Step step = blink.Tick(timer);
    EXPECT_TRUE(step.kill);
    timer = step.start;
    states.push_back(Highlighted(widget) ? 1 : 0);
  }
  return states;
}

}  // namespace

TEST(MeasurementBlink, ElevenHighlightedPhasesThenTheCounterIsZero) {
  MeasurementBlink blink;
  EXPECT_FALSE(blink.Tick(MeasurementBlink::kOnTimer).kill) << "nothing to blink";
  MeasurementNode node = MakeNode(3);
  blink.Start(node);
  // 11 on and 11 off phases, then the tick that ends it.
  std::vector<int> expected;
  for (int i = 0; i < 11; ++i) expected.insert(expected.end(), {1, 0});
  expected.push_back(0);
  EXPECT_EQ(RunBlink(blink, node.widget), expected);
  EXPECT_EQ(blink.Counter(), 0);
  EXPECT_FALSE(blink.Running());
  // A second blink blinks 11 times again.
  blink.Start(node);
  EXPECT_EQ(RunBlink(blink, node.widget), expected);
}

TEST(MeasurementBlink, ANewBlinkSwitchesTheRunningOneOffAndStartsAtZero) {
  MeasurementBlink blink;
  MeasurementNode first = MakeNode(0);
  MeasurementNode second = MakeNode(10);
  blink.Start(first);
  for (int i = 0; i < 3; ++i) blink.Tick(MeasurementBlink::kOnTimer);  // on, counted
  ASSERT_EQ(blink.Counter(), 3);
  ASSERT_TRUE(Highlighted(first.widget));
  blink.Start(second);
  EXPECT_FALSE(Highlighted(first.widget)) << "the old measurement is left unhighlighted";
  EXPECT_EQ(blink.Counter(), 0);
  const std::vector<int> states = RunBlink(blink, second.widget);
  EXPECT_EQ(std::count(states.begin(), states.end(), 1), 11);
}

TEST(MeasurementBlink, HoldsItsWidgetUntilTheBlinkEndsAndSkipsOtherKinds) {
  MeasurementBlink blink;
  vtkAbstractWidget* widget = nullptr;
  {
    MeasurementNode node = MakeNode(11);  // not a measurement kind: no highlight
    widget = node.widget;
    blink.Start(node);
  }
  // The list dropped its node: the blink's copy keeps the widget alive.
  EXPECT_EQ(blink.Target(), widget);
  EXPECT_EQ(widget->GetReferenceCount(), 1);
  widget->Register(nullptr);  // to look at it after the blink lets it go
  const std::vector<int> states = RunBlink(blink, widget);
  EXPECT_EQ(std::count(states.begin(), states.end(), 1), 0);
  EXPECT_EQ(blink.Target(), nullptr);
  EXPECT_EQ(widget->GetReferenceCount(), 1);
  widget->UnRegister(nullptr);
}

TEST(ObliqueGeometry, HandleIsADiscWithTwoLinesEndingInTheOuterPoints) {
  vtkSmartPointer<vtkPolyData> handle = MakeObliqueHandleGeometry();
  ASSERT_EQ(handle->GetNumberOfPoints(), 34);
  EXPECT_EQ(handle->GetNumberOfPolys(), 1);
  EXPECT_EQ(handle->GetNumberOfLines(), 2);
  double p[3];
  handle->GetPoint(0, p);
  ExpectVector(p, {1, 0, 0}, 1e-6);
  handle->GetPoint(32, p);
  ExpectVector(p, {-100, 0, 0});
  handle->GetPoint(33, p);
  ExpectVector(p, {100, 0, 0});
  vtkNew<vtkIdList> ids;
  handle->GetLines()->InitTraversal();
  handle->GetLines()->GetNextCell(ids);
  EXPECT_EQ(ids->GetId(0), 32);
  EXPECT_EQ(ids->GetId(1), 30);
}

namespace {

struct ObliqueFixture {
  double first[16];
  double second[16];
  double normal[3];
  double ends[2][3] = {{-100, 0, 0}, {100, 0, 0}};
  explicit ObliqueFixture(int clickedSlice) {
    const double origin[3] = {0, 0, 0};
    SliceAxes clicked = DefaultSliceAxes(clickedSlice);
    ResliceAxesMatrix(clicked, origin, first);
    ResliceAxesMatrix(DefaultSliceAxes(1), origin, second);
    for (int i = 0; i < 3; ++i) normal[i] = clicked.normal[i];
    NormalizeDirectionSign(normal);
  }
  ObliquePlanes At(double x, double y, double degrees) const {
    const double centre[3] = {x, y, 0};
    return ComputeObliquePlanes(first, second, centre, degrees, ends, normal);
  }
};

}  // namespace

TEST(ObliqueGeometry, AxialClickGivesTheVerticalPlaneThroughTheLine) {
  const ObliqueFixture axial(0);
  ExpectVector(axial.normal, {0, 0, 1});
  const ObliquePlanes at0 = axial.At(3, 4, 0);
  // (d, n, d x n): along the line, up, across.
  ExpectVector(at0.thirdAxes, {1, 0, 0, 0, 0, 1, 0, -1, 0});
  ExpectVector(at0.thirdOrigin, {3, -4, 0});
  // The second plane is sagittal through m.
  ExpectVector(at0.secondOrigin, {3, 0, 0});
  // The marker is where the third plane meets it: the world z line through m, seen from the
  // sagittal view as its y axis.
  ExpectVector(at0.markerCentre, {-4, 0, 0});
  EXPECT_NEAR(std::abs(at0.markerDirection[1]), 1, 1e-9);
  double ends[4][3];
  MarkerLineEnds(at0.markerCentre, at0.markerDirection, ends);
  EXPECT_NEAR(std::sqrt(vtkMath::Distance2BetweenPoints(ends[1], ends[3])), 600, 1e-9);
  EXPECT_NEAR(std::sqrt(vtkMath::Distance2BetweenPoints(ends[0], ends[2])), 2, 1e-9);

  // 90 degrees: the third plane turns by 90 degrees about n through the handle's centre.
  const ObliquePlanes at90 = axial.At(3, 4, 90);
  ExpectVector(at90.thirdAxes, {0, -1, 0, 0, 0, 1, -1, 0, 0});
  ExpectVector(at90.thirdOrigin, {3, -4, 0});
  EXPECT_NEAR(vtkMath::Dot(at0.thirdAxes + 6, at90.thirdAxes + 6), 0, 1e-9);
}

TEST(ObliqueGeometry, DragAlongTheLineKeepsTheThirdOrientation) {
  const ObliqueFixture axial(0);
  const ObliquePlanes before = axial.At(3, 4, 30);
  const double along[2] = {std::cos(vtkMath::RadiansFromDegrees(30.0)),
                           std::sin(vtkMath::RadiansFromDegrees(30.0))};
  const ObliquePlanes after = axial.At(3 + 10 * along[0], 4 + 10 * along[1], 30);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(after.thirdAxes[i], before.thirdAxes[i], 1e-9) << i;
  double moved[3];
  vtkMath::Subtract(after.thirdOrigin, before.thirdOrigin, moved);
  EXPECT_NEAR(vtkMath::Norm(moved), 10, 1e-9);
  EXPECT_NEAR(vtkMath::Dot(moved, after.thirdAxes + 6), 0, 1e-9) << "the plane itself stays";
}

TEST(ObliqueGeometry, SagittalClickTakesTheInPlaneBranch) {
  const ObliqueFixture sagittal(1);
  const ObliquePlanes planes = sagittal.At(2, 5, 0);
  ExpectVector(planes.thirdOrigin, {0, 2, 5});
  // The handle's line lies in the second plane: the marker follows the handle itself.
  ExpectVector(planes.markerCentre, {2, 5, 0});
  ExpectVector(planes.markerDirection, {-1, 0, 0});
}
