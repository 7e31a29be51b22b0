// Implant sections in fake 2D views: outlines per view kind, the panorama's column, the drags
// of a section handle and the oblique views aligned with the selected implant.
#include <gtest/gtest.h>

#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>

#include <array>
#include <map>
#include <vector>

#include "ImplantTestScene.h"
#include "implant/ImplantManager.h"
#include "panorama/PanCurveModel.h"
#include "panorama/PanViewPorts.h"
#include "platform/core/PrivateMessages.h"
#include "widgets/vtkZeImpToothRepresentation3D.h"
#include "widgets/vtkZePolygonalHandleRepresentation3D.h"
#include "widgets/vtkZeSectionHandleWidget.h"

namespace {

/// Row-major reslice axes with columns x, y, normal and origin o.
std::array<double, 16> Axes(const double x[3], const double y[3], const double z[3],
                            const double o[3]) {
  std::array<double, 16> m{};
  for (int r = 0; r < 3; ++r) {
    m[4 * r] = x[r];
    m[4 * r + 1] = y[r];
    m[4 * r + 2] = z[r];
    m[4 * r + 3] = o[r];
  }
  m[15] = 1;
  return m;
}

struct FakeView {
  explicit FakeView(int id, int cell = -1) {
    view.viewId = id;
    view.cell = cell;
    view.renderer = renderer;
    view.handleWidgets = handles;
  }
  vtkZeSectionHandleWidget* Widget(int i) const {
    return vtkZeSectionHandleWidget::SafeDownCast(handles->GetItemAsObject(i));
  }
  vtkNew<vtkRenderer> renderer;
  vtkNew<vtkCollection> handles;
  OverlayView view;
};

struct SectionHost : RecordingImplantHost, OverlayViewSource {
  SectionHost() {
    const double o[3] = {0, 0, 0};
    const double ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1};
    axes[3048] = Axes(ex, ey, ez, o);
    axes[3049] = Axes(ey, ez, ex, o);
    model.currentIndex = 0;
    model.crossSectionSpacing = 1;
    model.WorldCurve()->DeepCopy(StraightCurve(0));
  }
  /// A curve along x at height y, points every 1 mm from -10 to 10.
  static vtkSmartPointer<vtkPoints> StraightCurve(double y) {
    auto points = vtkSmartPointer<vtkPoints>::New();
    for (int i = 0; i <= 20; ++i) points->InsertNextPoint(i - 10.0, y, 0);
    return points;
  }
  // ImplantViewHost
  OverlayViewSource* OverlayViews() override { return this; }
  void PostToCtPage(UINT message, WPARAM w, LPARAM l) override {
    pagePosts.push_back({message, static_cast<int>(w), static_cast<int>(l)});
  }
  // OverlayViewSource
  bool OverlayViewOf(int, OverlayView&) const override { return false; }
  int CrossCellCount() const override { return 2; }
  bool CrossCellView(int index, OverlayView& view) const override {
    if (index < 0 || index > 1) return false;
    view = cells[index]->view;
    return true;
  }
  int CrossScrollPosition() const override { return 0; }
  bool ViewAxes(int viewId, double out[16]) const override {
    auto found = axes.find(viewId);
    if (found == axes.end()) return false;
    std::copy(found->second.begin(), found->second.end(), out);
    return true;
  }
  bool CrossCentre(int, double[3]) const override { return false; }
  PanCurveModel* PanModel() const override { return const_cast<PanCurveModel*>(&model); }
  void RenderOverlayView(int) override {}
  bool ShowAlignedPlane(int view, const double cosines[9], const double origin[3]) override {
    Plane plane;
    std::copy(cosines, cosines + 9, plane.cosines.begin());
    std::copy(origin, origin + 3, plane.origin.begin());
    aligned[view] = plane;
    if (view == 0) axes[3052] = Axes(cosines, cosines + 3, cosines + 6, origin);
    return true;
  }

  struct Post {
    UINT message;
    int w, l;
  };
  struct Plane {
    std::array<double, 9> cosines{};
    std::array<double, 3> origin{};
  };
  std::vector<Post> pagePosts;
  std::map<int, std::array<double, 16>> axes;
  std::map<int, Plane> aligned;
  PanCurveModel model;
  FakeView cell0{3083, 0}, cell1{3083, 1};
  FakeView* cells[2] = {&cell0, &cell1};
};

struct SectionsTest : ::testing::Test {
  SectionsTest() {
    manager.ModelPolyData = CylinderModel(2, 10);
    ImplantManager::AddAxisLine(manager.ModelPolyData);
    manager.CurrentImplant = LibraryRow(10);
  }
  /// Plants an implant centred on (x, y, z) (its lower end on z - 5).
  void Plant(double x, double y, double z) {
    const double lower[3] = {x, y, z - 5};
    manager.AddImplant(lower);
  }
  double Bounds(vtkZeSectionHandleWidget* widget, int i) {
    auto* rep = vtkZePolygonalHandleRepresentation3D::SafeDownCast(widget->GetRepresentation());
    return rep->GetHandle()->GetBounds()[i];
  }
  /// Ends a drag of a section handle: from its centre by `by`, turned by `degrees` when set.
  void Drag(vtkZeSectionHandleWidget* widget, const double by[3], double degrees = 0) {
    auto* rep = vtkZePolygonalHandleRepresentation3D::SafeDownCast(widget->GetRepresentation());
    std::copy(rep->HandleCenter, rep->HandleCenter + 3, rep->StartHandleCenter);
    for (int k = 0; k < 3; ++k) rep->HandleCenter[k] += by[k];
    widget->RotateMode = degrees != 0;
    widget->RotationAngleChange = degrees;
    widget->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
  }
  ImplantSettingsScope settings{kDataKindCT, 3};
  SectionHost host;
  ImplantManager manager{host};
};

TEST_F(SectionsTest, OutlinePerPlane) {
  Plant(0, 0, 0);
  FakeView axial(3048), sagittal(3049);
  manager.ShowSectionsInSliceView(axial.view, host.axes[3048].data());
  ASSERT_EQ(axial.handles->GetNumberOfItems(), 1);
  // A circle of radius 2 about the axis (its projected axis line is a point there).
  EXPECT_NEAR(Bounds(axial.Widget(0), 0), -2, 0.01);
  EXPECT_NEAR(Bounds(axial.Widget(0), 1), 2, 0.01);
  EXPECT_NEAR(Bounds(axial.Widget(0), 3), 2, 0.01);
  EXPECT_EQ(axial.Widget(0)->OwnerIndex, 0);
  EXPECT_EQ(axial.Widget(0)->OwnerViewId, 3048);

  manager.ShowSectionsInSliceView(sagittal.view, host.axes[3049].data());
  ASSERT_EQ(sagittal.handles->GetNumberOfItems(), 1);
  // The rectangle across (view x = world y) and along (view y = world z), and the axis line
  // L / 2 + IMPLANT_LINE_LENGTH beyond the centre both ways.
  EXPECT_NEAR(Bounds(sagittal.Widget(0), 0), -2, 0.01);
  EXPECT_NEAR(Bounds(sagittal.Widget(0), 1), 2, 0.01);
  EXPECT_NEAR(Bounds(sagittal.Widget(0), 2), -8, 0.01);
  EXPECT_NEAR(Bounds(sagittal.Widget(0), 3), 8, 0.01);

  // A plane that misses the implant: no outline (and the old ones go).
  const double ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1}, above[3] = {0, 0, 7};
  const std::array<double, 16> off = Axes(ex, ey, ez, above);
  manager.ShowSectionsInSliceView(axial.view, off.data());
  EXPECT_EQ(axial.handles->GetNumberOfItems(), 0);
}

TEST_F(SectionsTest, HiddenImplantOnlyInTheAlignedViews) {
  Plant(0, 0, 0);
  manager.GetNode(0)->record.Visible = 0;
  FakeView axial(3048), along(3053);
  manager.ShowSectionsInSliceView(axial.view, host.axes[3048].data());
  EXPECT_EQ(axial.handles->GetNumberOfItems(), 0);
  manager.RefreshSectionsInSliceView(along.view, host.axes[3049].data());
  EXPECT_EQ(along.handles->GetNumberOfItems(), 1);
}

TEST_F(SectionsTest, PanoramaOutlineAtItsColumnOrAMessage) {
  Plant(2, 0, 0);
  FakeView panorama(3060);
  const double n[3] = {0, 0, 1};
  manager.ShowSectionsInPanorama(panorama.view, host.model.WorldCurve(), n);
  ASSERT_EQ(panorama.handles->GetNumberOfItems(), 1);
  // Point j = 12 (x = 2): x shifted by m (21 div 2 - 12 + 1) = -1 from the frame's 0.
  const double middle = (Bounds(panorama.Widget(0), 0) + Bounds(panorama.Widget(0), 1)) / 2;
  EXPECT_NEAR(middle, 1, 0.01);
  EXPECT_TRUE(host.pagePosts.empty());

  // A curve that passes beside the implant holds no point within its bounds.
  host.model.WorldCurve()->DeepCopy(SectionHost::StraightCurve(30));
  manager.ShowSectionsInPanorama(panorama.view, host.model.WorldCurve(), n);
  EXPECT_EQ(panorama.handles->GetNumberOfItems(), 0);
  ASSERT_EQ(host.pagePosts.size(), 1u);
  EXPECT_EQ(host.pagePosts[0].message, UM_SLICE_UPDATED);
  EXPECT_EQ(host.pagePosts[0].w, 3060);
  EXPECT_EQ(host.pagePosts[0].l, 0);
}

TEST_F(SectionsTest, GridSectionsLiveInTheFirstCellAndTurnTheOtherWay) {
  Plant(0.5, 0, 0);  // on the plane of section 10 (x 0 .. 1)
  host.model.crossSectionSpacing = 10;
  const double n[3] = {0, 0, 1};
  manager.ShowSectionsInCrossSections(host.model.WorldCurve(), 2, 10, n, false);
  ASSERT_EQ(host.cell0.handles->GetNumberOfItems(), 1);
  EXPECT_EQ(host.cell1.handles->GetNumberOfItems(), 0);
  vtkZeSectionHandleWidget* widget = host.cell0.Widget(0);
  EXPECT_EQ(widget->OwnerSubIndex, 1);  // made in cell 1
  const double still[3] = {0, 0, 0};
  Drag(widget, still, 30);
  // About u = q10 - q11 = -x by -30 degrees: a turn of +30 about +x.
  const double* axisZ = manager.GetNode(0)->record.AxisZ;
  EXPECT_NEAR(axisZ[1], -std::sin(vtkMath::RadiansFromDegrees(30.0)), 1e-9);
  EXPECT_NEAR(axisZ[2], std::cos(vtkMath::RadiansFromDegrees(30.0)), 1e-9);
  EXPECT_EQ(host.posts, 2);  // the planting and the turn
}

TEST_F(SectionsTest, AMoveIntoAnotherWarnsThenMoves) {
  Plant(0, 0, 0);
  Plant(6, 0, 0);
  FakeView axial(3048);
  manager.ShowSectionsInSliceView(axial.view, host.axes[3048].data());
  ASSERT_EQ(axial.handles->GetNumberOfItems(), 2);
  const double by[3] = {5, 0, 0};
  Drag(axial.Widget(0), by);
  EXPECT_EQ(host.collisionBoxes, 1);
  EXPECT_NEAR(manager.GetNode(0)->record.Center[0], 5, 1e-9);
  EXPECT_EQ(manager.SelectedIndex, 0);
  // A section of an implant no longer listed moves nothing.
  manager.Reset();
  Drag(axial.Widget(1), by);
  EXPECT_EQ(host.collisionBoxes, 1);
}

TEST_F(SectionsTest, AlignedViewsFollowTheSelectedImplant) {
  Plant(1, 2, 3);
  manager.UpdateAlignedReslices(1);
  ASSERT_EQ(host.aligned.size(), 3u);
  const SImplantData& r = manager.GetNode(0)->record;
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(host.aligned[0].cosines[6 + k], r.AxisZ[k], 1e-9);
    EXPECT_NEAR(host.aligned[1].cosines[k], r.AxisY[k], 1e-9);
    EXPECT_NEAR(host.aligned[1].cosines[6 + k], r.AxisX[k], 1e-9);
    EXPECT_NEAR(host.aligned[2].cosines[3 + k], r.AxisZ[k], 1e-9);
    EXPECT_NEAR(host.aligned[2].cosines[6 + k], -r.AxisY[k], 1e-9);
  }
  EXPECT_NEAR(host.aligned[1].origin[0], 1, 0.01);
  EXPECT_NEAR(host.aligned[1].origin[2], 3, 0.01);
  // Nothing selected: nothing set.
  host.aligned.clear();
  manager.SelectedIndex = -1;
  manager.UpdateAlignedReslices(1);
  EXPECT_TRUE(host.aligned.empty());
}

TEST_F(SectionsTest, DragsInTheFirstAlignedView) {
  Plant(0, 0, 0);
  manager.UpdateAlignedReslices(1);
  vtkZeSectionHandleWidget* handle = manager.SectionWidget;
  vtkZePolygonalHandleRepresentation3D* rep = manager.SectionRep;
  // A turn turns the two views along the implant about its axis, not the implant.
  handle->RotateMode = true;
  rep->DeltaAngle = 90;
  handle->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
  const SImplantData& r = manager.GetNode(0)->record;
  EXPECT_NEAR(r.AxisX[1], 1, 1e-9);
  EXPECT_NEAR(r.AxisZ[2], 1, 1e-9);
  EXPECT_NEAR(host.aligned[1].cosines[0], r.AxisY[0], 1e-9);
  // A move: the view's axes applied to the handle's motion; no news, no collision check.
  handle->RotateMode = false;
  std::copy(rep->HandleCenter, rep->HandleCenter + 3, rep->StartHandleCenter);
  rep->HandleCenter[0] += 2;  // view x = CrossViewX = world x
  handle->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
  EXPECT_NEAR(manager.GetNode(0)->record.Center[0], 2, 1e-9);
  EXPECT_EQ(host.posts, 1);  // only the planting
}

}  // namespace
