// The CT page's tools with the ramp under Xvfb: picks to world, nerve points, the right click
// that ends a nerve on its last point's handle, a nerve handle on the panorama's level line,
// measurement visibility and the jump to a measurement, saved positions and the oblique tool.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkHandleWidget.h>
#include <vtkImageData.h>
#include <vtkImageReslice.h>
#include <vtkInteractorObserver.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPointHandleRepresentation3D.h>
#include <vtkPolyData.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>
#include <vtkTransform.h>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "ports/ImplantAnchor.h"
#include "ports/PostedRecordCopy.h"
#include "panorama/NerveManager.h"
#include "panorama/PanCurveModel.h"
#include "panorama/PanGeometry.h"
#include "data/CurrentVolume.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/Window.h"
#include "tests/support/VtkEventWindow.h"
#include "tests/workspaces/ct/CtPageFixture.h"
#include "tests/workspaces/ct/PageNerveViews.h"
#include "tests/workspaces/ct/RampVolume.h"
#include "views/PaneLayout.h"
#include "views/ViewIds.h"
#include "views/ViewPickInfo.h"
#include "views/ui/ChildWnd.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/vtkZeCrossRepresentation.h"
#include "widgets/vtkZeDistanceWidget.h"
#include "widgets/vtkZeMeasuredWidget.h"
#include "widgets/vtkZePanAcrossLineRepresentation.h"
#include "widgets/vtkZePolygonalHandleRepresentation3D.h"
#include "widgets/vtkZeSectionHandleWidget.h"
#include "implant/ImplantTestScene.h"
#include "workspaces/ct/CtToolGeometry.h"
#include "workspaces/ct/SliceGeometry.h"
#include "workspaces/ct/ui/C3DDialog.h"
#include "workspaces/ct/ui/View3DWindow.h"

namespace {

using ctslicestest::MakeRampVolume;

// Stands in for the implant port and records only the world point of each call. The anchor
// argument is dropped, so tests that depend on it use a real ImplantManager instead. The number of
// entries shows how many clicks got through to the port.
struct FakeImplants : ImplantPlacer {
  std::vector<std::array<double, 3>> placed;
  void AddImplant(const double world[3], ImplantAnchor) override {
    placed.push_back({world[0], world[1], world[2]});
  }
};

// Keeps what the page passes on for each nerve point: the world point in points, and the handle's
// view position with its ids in handles. NerveCount is fixed at 2, and the coronal test expects
// that same 2 back as the nerve number of the new handle.
struct FakeNerves : NervePointSink {
  std::vector<std::array<double, 3>> points;
  struct Handle {
    double p[3];
    int viewId, nerve, index;
    bool inSliceView;
  };
  std::vector<Handle> handles;
  void AddDrawingPoint(const double w[3]) override { points.push_back({w[0], w[1], w[2]}); }
  int GetDrawingPointCount() const override { return static_cast<int>(points.size()); }
  int NerveCount() const override { return 2; }
  void AddPointHandle(const double p[3], int viewId, HWND, int nerve, int index,
                      bool inSliceView) override {
    handles.push_back({{p[0], p[1], p[2]}, viewId, nerve, index, inSliceView});
  }
};

// Returns its nodes by value, but each node holds smart pointers, so the page enables and disables
// the very widgets the test looks at. reads is mutable because Measurements is const; it lets a
// test count how often the page asked for the list.
struct FakeList : MeasurementListSource {
  std::vector<MeasurementNode> nodes;
  mutable int reads = 0;
  std::vector<MeasurementNode> Measurements() const override {
    ++reads;
    return nodes;
  }
};

using MeasuredHandle = vtkZeMeasuredWidget<vtkHandleWidget>;

// Compares the first three components only, so a homogeneous four-component result can be passed
// as it is. A tolerance of 0 demands exact equality.
void ExpectNear3(const double* a, const double* b, double tol, const char* what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << what << " component " << i;
}

// Runs the tool tests on a page whose volume the base fixture loads, with small recording fakes
// behind the page's tool ports. The page receives plain pointers to list_, implants_ and nerves_,
// so a test changes what the page sees by editing those members. Helpers move the cross, build
// picks and draw a panoramic curve. Page messages come in two kinds: sent ones are handled before
// the call returns, while posted ones need a wait on some visible result.
class CtPageToolsTest : public ctpagetest::CtPageFixture {
 protected:
  // These settings live in the global StudyInfo, so they are written again for each test rather
  // than relied on from an earlier one.
  void BeforePageOpens() override {
    StudyInfo.Settings.SLICE_LENGTH = 30;
    StudyInfo.Settings.SLICE_SPACEBETWEEN = 4;
    StudyInfo.Settings.PAN_PROCESSED = false;
    StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = 1.0;
  }
  void MapMainMessages(plat::Window& main) override {
    // The nerve point is posted and handled later; this counter is what its test waits on before
    // it reads the fakes.
    main.MapMessage(UM_IMPLANTS_CHANGED, [this](WPARAM, LPARAM) {
      ++implantsChanged_;
      return 0;
    });
  }
  // Adds the first oblique view to the fixture's setup condition, because the oblique tests show
  // this window and send events to its interactor.
  bool ExtraViewsSetUp() const override {
    return page_->GetViewWindow(IDC_VIEW_OBLIQUE1)->IsSetupDone();
  }
  // The addresses of fixture members are handed over, so filling list_.nodes later in a test is
  // enough for the page to see the new measurements.
  void BeforeLoad() override { page_->SetToolPorts(&list_, &implants_, &nerves_); }
  /// CrossPoint := cross and the three views re-sliced through it on this thread.
  void MoveCross(const double cross[3]) {
    // The cross has to be set before the refreshes, since each refresh reslices through the cross
    // point the page holds at that moment. The messages are sent, not posted, so the three slices
    // have been remade when this helper returns.
    page_->SetCrossPoint({cross[0], cross[1], cross[2]});
    for (int viewId : {IDC_VIEW_AXIAL, IDC_VIEW_SAGITTAL, IDC_VIEW_CORONAL})
      plat::SendMessage(page_->GetSafeHwnd(), UM_VIEW_REFRESH, viewId, 0);
  }
  // Shown axes are a row-major 4x4 matrix, so the slice's origin sits at elements 3, 7 and 11.
  // Returns false when the wait times out, which the caller has to assert.
  bool WaitShownAt(int slice, const double cross[3]) {
    return plat::test::WaitUntil([&] {
      const double* axes = page_->Slices().ShownAxes(slice);
      return std::abs(axes[3] - cross[0]) < 1e-9 && std::abs(axes[7] - cross[1]) < 1e-9 &&
             std::abs(axes[11] - cross[2]) < 1e-9;
    });
  }
  /// The value text a hover at (x, y) of a view leaves there, once the page handled it.
  std::string HoverTextAt(int viewId, double x, double y) {
    vtkMFCWindowZE* view = page_->GetViewWindow(viewId);
    // The previous text has to go first; otherwise the wait below would end at once on the answer
    // to an earlier hover.
    view->SetValueText(L"");
    if (!PostRecordCopy(page_->GetSafeHwnd(), UM_VIEW_PICK_HOVER, Pick(viewId, x, y), 0))
      return "";
    // An empty text hides the actor; the page's answer shows it again.
    vtkTextActor* actor = view->GetValueTextActor();
    // An empty result means that the post failed or no answer came in time. It differs from "N",
    // the page's answer for a point without a value, so a comparison with "N" cannot pass by a
    // timeout.
    if (!plat::test::WaitUntil([actor] { return actor->GetVisibility() != 0; })) return "";
    const char* text = actor->GetInput();
    return std::string(text ? text : "");
  }
  // worldX and worldY are coordinates in the view's own display plane, not in the volume.
  // PickToWorld turns them into a volume point through the axes of that view.
  ViewPickInfo Pick(int viewId, double x, double y) const {
    ViewPickInfo pick;
    pick.viewId = viewId;
    pick.worldX = x;
    pick.worldY = y;
    pick.window = page_->GetViewWindow(viewId)->GetSafeHwnd();
    return pick;
  }
  /// A measurement in the axial view, made on the plane the view shows now.
  MeasurementNode AxialMeasurement() {
    auto widget = vtkSmartPointer<MeasuredHandle>::New();
    widget->ViewId = IDC_VIEW_AXIAL;
    widget->MeasurementTypeCode = 0;
    // The interactor has to be set before SetEnabled, because a VTK widget without one cannot be
    // enabled.
    widget->SetInteractor(page_->GetViewWindow(IDC_VIEW_AXIAL)->GetInteractor());
    widget->CreateDefaultRepresentation();
    widget->SetEnabled(1);
    auto matrix = vtkSmartPointer<vtkMatrix4x4>::New();
    // A copy is needed: the node must keep the plane on which it was made, while the view's shown
    // axes change with each later reslice. The page compares the two to decide whether the
    // measurement is visible.
    matrix->DeepCopy(page_->Slices().ShownAxes(ctslices::kAxial));
    return {widget, matrix};
  }

  /// A panoramic curve drawn on the axial view as the curve tool makes it; the page then
  /// shows the panorama layout.
  void DrawCurve() {
    // Five points of an arch, symmetric about x = 0 and with its top at (0, 5). All lie inside the
    // ramp volume, which reaches 10 mm to each side of the origin.
    const double arch[5][2] = {{-7, -4}, {-4, 3}, {0, 5}, {4, 3}, {7, -4}};
    vtkMFCWindowZE* axial = page_->GetViewWindow(IDC_VIEW_AXIAL);
    // Turns a point of the axial display plane (z = 0) into the nearest whole pixel, since the
    // interactor takes integer positions. The curve's points can therefore differ from the arch by
    // a fraction of a pixel.
    const auto mouse = [&](unsigned long event, const double* p) {
      double d[4];
      vtkInteractorObserver::ComputeWorldToDisplay(axial->GetRenderer(), p[0], p[1], 0, d);
      testsupport::SendMouse(axial->GetInteractor(), event, static_cast<int>(std::lround(d[0])),
                             static_cast<int>(std::lround(d[1])));
    };
    plat::SendMessage(page_->GetSafeHwnd(), UM_PAN_DRAW_START, 0, 0);
    for (const auto& p : arch) {
      // The move comes before the press so that the pointer is already at the new point when the
      // button goes down, as with a real mouse.
      mouse(vtkCommand::MouseMoveEvent, p);
      mouse(vtkCommand::LeftButtonPressEvent, p);
      mouse(vtkCommand::LeftButtonReleaseEvent, p);
    }
    // A right click on the last point ends the curve; it adds no new place to the arch.
    mouse(vtkCommand::RightButtonPressEvent, arch[4]);
    mouse(vtkCommand::RightButtonReleaseEvent, arch[4]);
    // The stop message may go out only after the curve tool has finished, and the panorama layout
    // follows from that message, hence two waits in this order. A failed ASSERT here returns from
    // this helper only, not from the calling test.
    ASSERT_TRUE(plat::test::WaitUntil([&] { return !page_->IsDrawingCurve(); }));
    plat::SendMessage(page_->GetSafeHwnd(), UM_PAN_DRAW_STOP, 0, 0);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return page_->IsPanoramaLayoutShown(); }));
  }

  int implantsChanged_ = 0;
  FakeImplants implants_;
  FakeNerves nerves_;
  FakeList list_;
};

// Checks the pick mapping in two independent ways: against the frame the view draws with, and
// against the cross point plus the in-plane offset along the view's axes. The cross lies off the
// origin in all three directions, so mixed-up axes or a lost plane depth would show.
TEST_F(CtPageToolsTest, PickMapsToTheWorldPointTheViewShowsThere) {
  const double cross[3] = {2, -3, 4};
  MoveCross(cross);
  for (int slice = 0; slice < 3; ++slice) ASSERT_TRUE(WaitShownAt(slice, cross));
  for (int slice = 0; slice < 3; ++slice) {
    const int viewId = ctslices::ViewIdOfSlice(slice);
    double centre[3];
    page_->GetCrossRepresentation(slice)->GetHandleCenter(centre);
    // The handle centre corresponds to the cross point, so a pick 1.5 right of it and 2 below must
    // map to cross + 1.5 * x - 2 * y. For axes that match the world's x and y, (2, -3, 4) would
    // become (3.5, -5, 4).
    const ViewPickInfo pick = Pick(viewId, centre[0] + 1.5, centre[1] - 2);
    double world[3];
    ASSERT_TRUE(page_->PickToWorld(pick, world));
    // The same point through the frame the view draws with.
    const double p[3] = {pick.worldX, pick.worldY, 0};
    double drawn[3];
    ctslices::DisplayToWorld(page_->Slices().Frame(slice), p, drawn);
    ExpectNear3(world, drawn, 1e-3, "pick");
    const SliceAxes& a = page_->GetViewAxes(slice);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(world[i], cross[i] + 1.5 * a.x[i] - 2 * a.y[i], 1e-3) << slice;
  }
  double world[3];
  // A pick in an oblique view has no mapping and is reported by the return value; world is not
  // read afterwards.
  EXPECT_FALSE(page_->PickToWorld(Pick(IDC_VIEW_OBLIQUE2, 0, 0), world));

  // The implant tool gets that point; a click elsewhere is dropped.
  ASSERT_TRUE(
      PostRecordCopy(page_->GetSafeHwnd(), UM_IMPLANT_PLACE_AT, Pick(IDC_VIEW_AXIAL, 0, 0), 0));
  ASSERT_TRUE(
      PostRecordCopy(page_->GetSafeHwnd(), UM_IMPLANT_PLACE_AT, Pick(IDC_VIEW_OBLIQUE1, 0, 0), 0));
  // A dropped click leaves nothing to wait for, so the loop runs for a fixed time. The size check
  // then proves both that the axial click arrived and that the oblique one did not.
  plat::test::PumpEventsFor(30);
  ASSERT_EQ(implants_.placed.size(), 1u);
}

// Uses a real implant manager, because the fake port ignores the anchor. The same pick is posted
// twice with different anchors and must give two implants at different heights.
TEST_F(CtPageToolsTest, ImplantClicksPlantThroughTheMainWindowsManager) {
  ImplantSettingsScope settings;
  RecordingImplantHost host;
  ImplantManager implants(host);
  Choose(implants, LibraryRow(10), 4);
  page_->SetImplantManager(&implants);
  const double cross[3] = {1, 2, 3};
  MoveCross(cross);
  ASSERT_TRUE(WaitShownAt(0, cross));
  double centre[3];
  page_->GetCrossRepresentation(0)->GetHandleCenter(centre);
  const ViewPickInfo pick = Pick(IDC_VIEW_AXIAL, centre[0], centre[1]);
  double world[3];
  ASSERT_TRUE(page_->PickToWorld(pick, world));
  // The 10 mm implant's centre above the clicked point by what the message's anchor asks.
  const struct {
    // rise is how far the centre lies above the clicked point along world z. With a length of 10
    // mm and the lower end on the point it is 10 / 2 = 5, so a click at about (1, 2, 3) gives a
    // centre at about (1, 2, 8); with the middle on the point it stays at z = 3.
    const char* name;
    LPARAM anchor;
    double rise;
  } cases[] = {{"a click: the lower end on the point", 0, 5},
               {"the middle on the point", ImplantAnchorParam(ImplantAnchor::Middle), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The count before the click is also the index of the node the click adds, so it serves both
    // the wait and the lookup.
    const int before = implants.Count;
    ASSERT_TRUE(PostRecordCopy(page_->GetSafeHwnd(), UM_IMPLANT_PLACE_AT, pick, c.anchor));
    ASSERT_TRUE(plat::test::WaitUntil([&] { return implants.Count == before + 1; }));
    const double expected[3] = {world[0], world[1], world[2] + c.rise};
    ExpectNear3(implants.GetNode(before)->record.Center, expected, 1e-9, "implant centre");
  }
  // With a manager set, the clicks go to it and the fake port stays empty; an implant must not be
  // placed twice.
  EXPECT_TRUE(implants_.placed.empty());
  // The manager is a local and ends with the test body, while the page lives on until the fixture
  // tears it down, so the page has to let go of the pointer here.
  page_->SetImplantManager(nullptr);
}

TEST_F(CtPageToolsTest, NervePointInTheCoronalViewMovesTheCrossAndReslicesAllViews) {
  double centre[3];
  page_->GetCrossRepresentation(ctslices::kCoronal)->GetHandleCenter(centre);
  const ViewPickInfo pick = Pick(IDC_VIEW_CORONAL, centre[0] + 3, centre[1] + 2);
  double expected[3];
  // The world point is computed before the message goes out, since handling the message moves the
  // cross and remakes the slices that the mapping depends on.
  ASSERT_TRUE(page_->PickToWorld(pick, expected));
  ASSERT_TRUE(PostRecordCopy(page_->GetSafeHwnd(), UM_NERVE_POINT_ADD, pick, 0));
  ASSERT_TRUE(plat::test::WaitUntil([&] { return implantsChanged_ > 0; }));
  ASSERT_EQ(nerves_.points.size(), 1u);
  ExpectNear3(nerves_.points[0].data(), expected, 1e-9, "drawing point");
  ASSERT_EQ(nerves_.handles.size(), 1u);
  EXPECT_EQ(nerves_.handles[0].viewId, IDC_VIEW_CORONAL);
  EXPECT_EQ(nerves_.handles[0].nerve, 2);
  EXPECT_EQ(nerves_.handles[0].index, 0);
  EXPECT_TRUE(nerves_.handles[0].inSliceView);
  // The handle gets the position in view coordinates, unlike the drawing point, which is checked
  // in world coordinates above.
  EXPECT_DOUBLE_EQ(nerves_.handles[0].p[0], pick.worldX);
  const Point3 cross = page_->GetCrossPoint();
  ExpectNear3(cross.data(), expected, 1e-9, "CrossPoint");
  // The clicked coronal view is included: its own shown origin also moves to the new cross point,
  // though its plane keeps its depth.
  for (int slice = 0; slice < 3; ++slice) EXPECT_TRUE(WaitShownAt(slice, expected)) << slice;
}

// A measurement is shown only while its stored matrix and the view's shown axes describe the same
// plane. The test steps the axial view 1 mm off and back, then hides the measurement again and
// lets ShowMeasurement bring the views to it.
TEST_F(CtPageToolsTest, AxialMeasurementShowsOnlyOnItsPlaneAndTheJumpBringsItBack) {
  MeasurementNode node = AxialMeasurement();
  MeasurementNode noMatrix = AxialMeasurement();
  // The matrix is cleared before the node is copied into the list; clearing it afterwards would
  // leave the list's copy with its matrix.
  noMatrix.matrix = nullptr;
  list_.nodes = {node, noMatrix};
  page_->UpdateViewMeasurements(IDC_VIEW_AXIAL);
  EXPECT_EQ(node.widget->GetEnabled(), 1);

  // One step along the axial normal: hidden; the node without its matrix is left alone.
  const double stepped[3] = {0, 0, 1};
  // The refresh that reslices the view also updates its measurements.
  MoveCross(stepped);
  ASSERT_TRUE(WaitShownAt(ctslices::kAxial, stepped));
  EXPECT_EQ(node.widget->GetEnabled(), 0);
  EXPECT_EQ(noMatrix.widget->GetEnabled(), 1);
  const double origin[3] = {0, 0, 0};
  // The count starts afresh because the refreshes above have already read the list.
  list_.reads = 0;
  plat::SendMessage(page_->GetSafeHwnd(), UM_VIEW_REFRESH, IDC_VIEW_AXIAL, 0);
  EXPECT_EQ(list_.reads, 1) << "one re-projection per refresh";
  MoveCross(origin);
  EXPECT_EQ(node.widget->GetEnabled(), 1);
  MoveCross(stepped);
  EXPECT_EQ(node.widget->GetEnabled(), 0);

  // A null node gives 1 and starts no blinking; a node that could be handled gives 0.
  EXPECT_EQ(page_->ShowMeasurement(nullptr), 1);
  EXPECT_FALSE(page_->Blink().Running());
  EXPECT_EQ(page_->ShowMeasurement(&node), 0);
  EXPECT_TRUE(page_->Blink().Running());
  // The views went back to the measurement's plane: it shows again.
  EXPECT_TRUE(
      ctslices::SamePlane(node.matrix->GetData(), page_->Slices().ShownAxes(ctslices::kAxial)));
  EXPECT_EQ(node.widget->GetEnabled(), 1);
  // The measurement was made at the origin, so the jump takes the cross from (0, 0, 1) back there
  // and the other two views are resliced as well.
  for (int slice = 0; slice < 3; ++slice) EXPECT_TRUE(WaitShownAt(slice, origin)) << slice;
  // 11 phases of 200 ms, then the counter is 0 again (each phase renders: slow under load).
  EXPECT_TRUE(plat::test::WaitUntil([&] { return !page_->Blink().Running(); }));
  EXPECT_EQ(page_->Blink().Counter(), 0);
}

// Saves a position, changes axes, cross, marker and 3D cursor to something clearly different, and
// restores. Each part is disturbed on purpose: a part left at its saved value would pass even if
// the restore skipped it.
TEST_F(CtPageToolsTest, RestoredPositionPutsViewsCrossCursorAndMarkersBack) {
  const double cross[3] = {1, 2, -3};
  MoveCross(cross);
  for (int slice = 0; slice < 3; ++slice) ASSERT_TRUE(WaitShownAt(slice, cross));
  // A turned axial marker.
  vtkNew<vtkTransform> turn;
  turn->RotateZ(25);
  page_->GetCrossRepresentation(0)->GetHandleTransformMatrix()->DeepCopy(turn->GetMatrix());
  const SPosData saved = page_->CurrentPosition("first");
  page_->AppendPosition(saved);

  // Move and turn everything.
  vtkNew<vtkTransform> tilt;
  tilt->RotateWXYZ(20, 1, 1, 0);
  // With PostMultiply the translation is applied after the rotation, so the matrix's last column
  // is exactly (4, -2, 3). In VTK's default order the translation would be rotated by the 20
  // degrees too.
  tilt->PostMultiply();
  tilt->Translate(4, -2, 3);
  page_->SetViewAxesFromMatrix(tilt->GetMatrix(), IDC_VIEW_SAGITTAL);
  for (int viewId : {IDC_VIEW_AXIAL, IDC_VIEW_SAGITTAL, IDC_VIEW_CORONAL})
    plat::SendMessage(page_->GetSafeHwnd(), UM_VIEW_REFRESH, viewId, 0);
  // Undoes the 25 degree turn, so the restore has to bring it back from the record.
  page_->GetCrossRepresentation(0)->GetHandleTransformMatrix()->Identity();
  page_->Move3DCursor({9, 9, 9});

  page_->RestorePosition(0);
  const SPosData now = page_->CurrentPosition("first");
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(now.AxialAxes[i], saved.AxialAxes[i], 1e-12) << i;
    EXPECT_NEAR(now.SagittalAxes[i], saved.SagittalAxes[i], 1e-12) << i;
    EXPECT_NEAR(now.CoronalAxes[i], saved.CoronalAxes[i], 1e-12) << i;
  }
  ExpectNear3(now.CrossPoint, cross, 1e-12, "CrossPoint");
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(now.AxialMarkerMatrix[i], saved.AxialMarkerMatrix[i], 1e-9) << i;
    EXPECT_NEAR(now.SagittalMarkerMatrix[i], saved.SagittalMarkerMatrix[i], 1e-9) << i;
  }
  ExpectNear3(page_->Get3DCursorActor()->GetPosition(), cross, 1e-12, "3D cursor");
  for (int slice = 0; slice < 3; ++slice) {
    const double* shown = page_->Slices().ShownAxes(slice);
    double expected[16];
    // The expected matrix is built from the restored axes and cross and compared with what the
    // view shows. There is no wait here: the slices must already be remade when RestorePosition
    // returns.
    ctslices::ResliceAxesMatrix(page_->GetViewAxes(slice), cross, expected);
    EXPECT_TRUE(ctslices::SamePlane(expected, shown)) << slice;
    EXPECT_NEAR(shown[3], cross[0], 1e-9);
  }
}

TEST_F(CtPageToolsTest, DeleteShiftsLaterRecordsAndOutOfRangeIndicesDoNothing) {
  for (const char* remark : {"a", "b", "c"}) page_->AppendPosition(page_->CurrentPosition(remark));
  // With three records the valid indices are 0 to 2, so 3 is the first one past the end and -1
  // lies before the start.
  page_->DeletePosition(3);
  page_->DeletePosition(-1);
  ASSERT_EQ(page_->PositionRecords().size(), 3u);
  page_->DeletePosition(0);
  const std::vector<SPosData> left = page_->PositionRecords();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].Remark, "b");
  EXPECT_EQ(left[1].Remark, "c");
  // Restoring past the end leaves the views where they are.
  const double cross[3] = {3, 0, 0};
  MoveCross(cross);
  // Two records are left, so index 2 is just past the end. The zero tolerance below demands that
  // the cross was not written at all.
  page_->RestorePosition(2);
  ExpectNear3(page_->GetCrossPoint().data(), cross, 0, "CrossPoint");
}

// Follows the oblique tool from the click to the way back: the layout switch, the axes of the
// three planes, the handle's place, a turn by dragging and the return to the slice views. The
// planes are read as row-major matrices whose columns 0, 1 and 2 are x, y and normal, and whose
// column 3 is the origin.
TEST_F(CtPageToolsTest, AxialObliqueClickShowsTheClickedPlaneWithTheHandleAtTheClick) {
  // The tool panel releases the oblique tool's button only while the axial view shows.
  EXPECT_TRUE(page_->IsAxialViewVisible());
  double centre[3];
  page_->GetCrossRepresentation(ctslices::kAxial)->GetHandleCenter(centre);
  const ViewPickInfo pick = Pick(IDC_VIEW_AXIAL, centre[0] + 3, centre[1] + 4);
  // The clicked world point is taken while the axial view is still shown, as the reference for the
  // handle's position after the layout switch.
  double clickWorld[3];
  ASSERT_TRUE(page_->PickToWorld(pick, clickWorld));
  ASSERT_TRUE(PostRecordCopy(page_->GetSafeHwnd(), UM_OBLIQUE_SLICE_POINT, pick, 0));
  ASSERT_TRUE(plat::test::WaitUntil([&] { return page_->InObliqueLayout(); }));
  EXPECT_TRUE(page_->GetViewWindow(IDC_VIEW_OBLIQUE1)->isVisible());
  EXPECT_FALSE(page_->GetViewWindow(IDC_VIEW_AXIAL)->isVisible());
  EXPECT_FALSE(page_->IsAxialViewVisible());

  ctslices::ObliquePipelines& chains = page_->ObliqueChains();
  double first[16], second[16], third[16];
  chains.Axes(0, first);
  chains.Axes(1, second);
  chains.Axes(2, third);
  const double* axial = page_->Slices().ShownAxes(ctslices::kAxial);
  // Only the rotation part is compared; the origin of the first plane need not equal that of the
  // axial slice.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(first[4 * r + c], axial[4 * r + c], 1e-12);
  // The handle sits at the click.
  ctslices::ObliqueReslice& tool = page_->ObliqueTool();
  EXPECT_TRUE(tool.Widget()->GetEnabled());
  EXPECT_EQ(tool.Widget()->OwnerViewId, IDC_VIEW_OBLIQUE1);
  // HandleCenter is in the first view's display coordinates, so it has to go through that view's
  // axes to become the volume point m.
  const double* h = tool.Representation()->HandleCenter;
  double m[3];
  for (int r = 0; r < 3; ++r)
    m[r] =
        first[4 * r] * h[0] + first[4 * r + 1] * h[1] + first[4 * r + 2] * h[2] + first[4 * r + 3];
  ExpectNear3(m, clickWorld, 1e-6, "handle");
  // Third: (d, n, d x n) through m; second: the sagittal orientation through m.
  const double thirdOrigin[3] = {third[3], third[7], third[11]};
  ExpectNear3(thirdOrigin, m, 1e-9, "third origin");
  EXPECT_NEAR(third[0], 1, 1e-9);
  EXPECT_NEAR(third[9], 1, 1e-9) << "y along the positive axial normal (world z)";
  const double n2[3] = {second[2], second[6], second[10]};
  const double o2[3] = {second[3], second[7], second[11]};
  // Projects m and the plane's origin on the normal. Equal depths mean that m lies in the second
  // plane, wherever in that plane its origin was put.
  EXPECT_NEAR(vtkMath::Dot(n2, m) - vtkMath::Dot(n2, o2), 0, 1e-9);
  ASSERT_NE(page_->ObliqueRenderer(1), nullptr);
  EXPECT_TRUE(page_->ObliqueRenderer(1)->HasViewProp(tool.MarkerActor()));

  // A right drag on the disc along a quarter circle turns the handle and the third plane.
  vtkRenderer* renderer = page_->ObliqueRenderer(0);
  vtkRenderWindowInteractor* interactor = tool.Widget()->GetInteractor();
  ASSERT_NE(interactor, nullptr);
  renderer->SetWorldPoint(h[0], h[1], h[2], 1);
  renderer->WorldToDisplay();
  const double* disc = renderer->GetDisplayPoint();
  const int cx = static_cast<int>(std::lround(disc[0]));
  const int cy = static_cast<int>(std::lround(disc[1]));
  const double before = tool.Representation()->RotationAngle;
  interactor->SetEventInformation(cx, cy);
  interactor->InvokeEvent(vtkCommand::RightButtonPressEvent);
  // The pointer leaves the centre along a straight line, at 4, 12 and so on up to 60 pixels, and
  // thus reaches the circle at angle 0. Close to the centre one pixel would already mean a large
  // angle.
  for (int r = 4; r <= 60; r += 8) {
    interactor->SetEventInformation(cx + r, cy);
    interactor->InvokeEvent(vtkCommand::MouseMoveEvent);
  }
  // Steps of 5 degrees on a radius of 60 pixels are about 5 pixels long, so rounding to whole
  // pixels changes each angle little. The check below still allows 3 degrees for it.
  for (int degrees = 0; degrees <= 90; degrees += 5) {
    const double a = vtkMath::RadiansFromDegrees(static_cast<double>(degrees));
    interactor->SetEventInformation(cx + static_cast<int>(std::lround(60 * std::cos(a))),
                                    cy + static_cast<int>(std::lround(60 * std::sin(a))));
    interactor->InvokeEvent(vtkCommand::MouseMoveEvent);
  }
  interactor->InvokeEvent(vtkCommand::RightButtonReleaseEvent);
  EXPECT_NEAR(tool.Representation()->RotationAngle - before, 90, 3);
  chains.Axes(2, third);
  // Element 4 is the y component of the third plane's x axis. The absolute value is used because
  // the axis may point either way along world y.
  EXPECT_NEAR(std::abs(third[4]), 1, 0.01) << "the third plane's x now runs along world y";

  page_->LeaveObliqueLayout();
  EXPECT_FALSE(page_->InObliqueLayout());
  EXPECT_FALSE(tool.Widget()->GetEnabled());
  EXPECT_TRUE(page_->GetViewWindow(IDC_VIEW_AXIAL)->isVisible());
  EXPECT_FALSE(page_->GetViewWindow(IDC_VIEW_OBLIQUE1)->isVisible());
  EXPECT_TRUE(page_->IsAxialViewVisible());
}

TEST_F(CtPageToolsTest, ObliqueHandleTurnsWithARightDragOfQtEvents) {
  // As a real mouse: Qt events on the oblique view window, the event loop run between them.
  double centre[3];
  page_->GetCrossRepresentation(ctslices::kAxial)->GetHandleCenter(centre);
  ASSERT_TRUE(PostRecordCopy(page_->GetSafeHwnd(), UM_OBLIQUE_SLICE_POINT,
                             Pick(IDC_VIEW_AXIAL, centre[0] + 3, centre[1] + 4), 0));
  ASSERT_TRUE(plat::test::WaitUntil([&] { return page_->InObliqueLayout(); }));
  vtkMFCWindowZE* view = page_->GetViewWindow(IDC_VIEW_OBLIQUE1);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  QApplication::processEvents();

  ctslices::ObliqueReslice& tool = page_->ObliqueTool();
  const double* h = tool.Representation()->HandleCenter;
  vtkRenderer* renderer = page_->ObliqueRenderer(0);
  renderer->SetWorldPoint(h[0], h[1], h[2], 1);
  renderer->WorldToDisplay();
  const double* disc = renderer->GetDisplayPoint();
  // Widget pixels: y from the top.
  const QPoint c(static_cast<int>(std::lround(disc[0])),
                 view->height() - 1 - static_cast<int>(std::lround(disc[1])));
  const auto move = [view](QPoint at) {
    // A move names no changed button but reports the right one as held, which is how Qt describes
    // a drag.
    QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::NoButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
    QApplication::processEvents();
  };
  const double before = tool.Representation()->RotationAngle;
  // A synthetic move: QTest::mouseMove warps the X pointer shared by every test on the display,
  // and the windows of other tests under it then get real hover input.
  move(c);
  QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, c);
  QApplication::processEvents();
  for (int r = 4; r <= 60; r += 8) move(c + QPoint(r, 0));
  // Counter-clockwise on the screen: y up is Qt's y down.
  for (int degrees = 0; degrees <= 60; degrees += 5) {
    const double a = vtkMath::RadiansFromDegrees(static_cast<double>(degrees));
    move(c + QPoint(static_cast<int>(std::lround(60 * std::cos(a))),
                    -static_cast<int>(std::lround(60 * std::sin(a)))));
  }
  // The release is at the drag's last point: at 60 degrees that is 30 pixels right and 52 up. Any
  // other place would turn the handle further.
  QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier,
                      c + QPoint(30, -static_cast<int>(std::lround(60 * std::sin(M_PI / 3)))));
  QApplication::processEvents();
  EXPECT_NEAR(tool.Representation()->RotationAngle - before, 60, 3);
  page_->LeaveObliqueLayout();
}

// For each view, computes the grey value at the hovered point directly from the volume or the
// panorama image and compares it with the text the page shows.
TEST_F(CtPageToolsTest, HoverShowsTheGreyValueInThePanoramaAndObliqueViewsToo) {
  vtkImageData* volume = page_->Slices().Volume();
  const auto valueText = [](double value) {
    // Truncation goes towards zero, so 12.7 gives "12" and -3.7 gives "-3"; rounding down would
    // differ for negative values.
    return value == ctslices::kNoValue ? std::string("N")
                                       : std::to_string(static_cast<int>(std::trunc(value)));
  };
  const auto throughAxes = [&](const double axes[16], double x, double y) {
    double world[3];
    // A display point has z = 0, so the normal column drops out: world = x * column 0 + y * column
    // 1 + origin.
    for (int r = 0; r < 3; ++r) world[r] = axes[4 * r] * x + axes[4 * r + 1] * y + axes[4 * r + 3];
    return ctslices::VolumeValueAt(volume, world);
  };
  DrawCurve();
  PanCurveModel& model = *page_->GetPanCurveModel();
  ASSERT_EQ(model.currentIndex, 0);
  const double* panAxes = page_->GetPanSliceReslice()->GetResliceAxes()->GetData();
  const std::string panSlice = HoverTextAt(IDC_VIEW_PAN_SLICE, 1.5, -2);
  EXPECT_EQ(panSlice, valueText(throughAxes(panAxes, 1.5, -2)));
  EXPECT_EQ(HoverTextAt(IDC_VIEW_PAN_SLICE, 900, 0), "N");

  const double centre[3] = {0.2, 0.3, 0};
  const std::string panorama = HoverTextAt(IDC_VIEW_PANORAMA, centre[0], centre[1]);
  // Without this check the comparison below would also pass if both sides found no value.
  EXPECT_NE(panorama, "N");
  EXPECT_EQ(panorama, valueText(ctslices::PanoramaValueAt(model.PanImage(), centre)));
  EXPECT_EQ(HoverTextAt(IDC_VIEW_PANORAMA, 900, 0), "N");

  page_->SetLayout(0);
  page_->GetViewWindow(IDC_VIEW_AXIAL)->ShowWindow(SW_SHOW);
  ASSERT_TRUE(
      PostRecordCopy(page_->GetSafeHwnd(), UM_OBLIQUE_SLICE_POINT, Pick(IDC_VIEW_AXIAL, 1, 2), 0));
  ASSERT_TRUE(plat::test::WaitUntil([&] { return page_->InObliqueLayout(); }));
  for (int view = 0; view < 3; ++view) {
    double axes[16];
    page_->ObliqueChains().Axes(view, axes);
    // Relies on the three oblique view ids following each other, in the order of the chains 0 to
    // 2.
    const std::string shown = HoverTextAt(IDC_VIEW_OBLIQUE1 + view, 0.5, 0.5);
    EXPECT_NE(shown, "N") << view;
    EXPECT_EQ(shown, valueText(throughAxes(axes, 0.5, 0.5))) << view;
  }
  page_->LeaveObliqueLayout();
}

TEST_F(CtPageToolsTest, PanViewsMapThroughTheCurrentCurveOnly) {
  double world[3];
  for (int viewId : {IDC_VIEW_PAN_SLICE, IDC_VIEW_PANORAMA, IDC_VIEW_CROSS_CELL}) {
    ViewPickInfo pick;
    pick.viewId = viewId;
    EXPECT_FALSE(page_->PickToWorld(pick, world)) << "no curve yet, view " << viewId;
  }
  // A pan slice measurement of a curve that does not exist only blinks.
  auto widget = vtkSmartPointer<MeasuredHandle>::New();
  widget->ViewId = IDC_VIEW_PAN_SLICE;
  // No curve has been drawn at this point, so index 4 refers to nothing. The call still returns 0
  // and blinks, but the layout must stay 0.
  widget->PanIndex = 4;
  widget->MeasurementTypeCode = 1;
  const MeasurementNode orphan{widget, vtkSmartPointer<vtkMatrix4x4>::New()};
  EXPECT_EQ(page_->ShowMeasurement(&orphan), 0);
  EXPECT_TRUE(page_->Blink().Running());
  EXPECT_EQ(page_->GetLayoutMode(), 0);

  DrawCurve();
  PanCurveModel& model = *page_->GetPanCurveModel();
  ASSERT_EQ(model.currentIndex, 0);
  ViewPickInfo pick;
  pick.viewId = IDC_VIEW_PAN_SLICE;
  pick.worldX = 1.5;
  pick.worldY = -2;
  ASSERT_TRUE(page_->PickToWorld(pick, world));
  double expected[4];
  const double in[4] = {1.5, -2, 0, 1};
  page_->GetPanSliceReslice()->GetResliceAxes()->MultiplyPoint(in, expected);
  ExpectNear3(world, expected, 1e-12, "pan slice");
  // The panoramic view: on the curve, or ignored beyond its ends.
  pick.viewId = IDC_VIEW_PANORAMA;
  pick.worldX = 0;
  pick.worldY = 1;
  EXPECT_TRUE(page_->PickToWorld(pick, world));
  // Far beyond the curve's ends, the pick has no place on the curve and must be refused, not moved
  // to the nearest end.
  pick.worldX = 500;
  EXPECT_FALSE(page_->PickToWorld(pick, world));

  // The oblique tool used from here goes back to the panorama layout.
  page_->SetLayout(0);
  page_->GetViewWindow(IDC_VIEW_AXIAL)->ShowWindow(SW_SHOW);
  ASSERT_TRUE(
      PostRecordCopy(page_->GetSafeHwnd(), UM_OBLIQUE_SLICE_POINT, Pick(IDC_VIEW_AXIAL, 0, 0), 0));
  ASSERT_TRUE(plat::test::WaitUntil([&] { return page_->InObliqueLayout(); }));
  EXPECT_FALSE(page_->GetViewWindow(IDC_VIEW_PANORAMA)->isVisible());
  page_->LeaveObliqueLayout();
  // The oblique tool was opened with the axial view brought up by SetLayout(0), yet leaving it
  // ends in layout 1 with both pan views visible and the axial view hidden.
  EXPECT_EQ(page_->GetLayoutMode(), 1);
  EXPECT_TRUE(page_->GetViewWindow(IDC_VIEW_PANORAMA)->isVisible());
  EXPECT_TRUE(page_->GetViewWindow(IDC_VIEW_PAN_SLICE)->isVisible());
  EXPECT_FALSE(page_->GetViewWindow(IDC_VIEW_AXIAL)->isVisible());
  EXPECT_FALSE(page_->GetViewWindow(IDC_VIEW_OBLIQUE1)->isVisible());
}

}  // namespace

TEST_F(CtPageToolsTest, ASliceStepHidesADistanceOffItsPlaneAndTheStepBackShowsIt) {
  auto axes = vtkSmartPointer<vtkMatrix4x4>::New();
  ASSERT_TRUE(page_->GetViewResliceAxes(IDC_VIEW_AXIAL, axes));
  EXPECT_FALSE(page_->GetViewResliceAxes(IDC_VIEW_OBLIQUE1, axes));
  // Filled again after the refused call, so the measurement below is sure to get the axial axes
  // whatever that call left in the matrix.
  ASSERT_TRUE(page_->GetViewResliceAxes(IDC_VIEW_AXIAL, axes));
  auto distance = vtkSmartPointer<vtkZeDistanceWidget>::New();
  distance->ViewId = IDC_VIEW_AXIAL;
  distance->MeasurementTypeCode = 0;
  distance->CreateDefaultRepresentation();
  distance->SetInteractor(page_->GetViewWindow(IDC_VIEW_AXIAL)->GetInteractor());
  distance->SetEnabled(1);
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(-2, 0, 0);
  points->InsertNextPoint(2, 1, 0);
  vtkNew<vtkPolyData> data;
  data->SetPoints(points);
  // Sets both end points without mouse clicks, so the widget starts out as a finished distance.
  // The check of its state at the end shows that hiding and showing did not restart the placing.
  distance->InitializeFromPolyData(data);
  list_.nodes = {{distance, axes}};

  // The view's own refresh (a wheel step, a cross drag) re-projects its measurements.
  const double stepped[3] = {0, 0, 1};
  MoveCross(stepped);
  ASSERT_TRUE(WaitShownAt(ctslices::kAxial, stepped));
  EXPECT_EQ(distance->GetEnabled(), 0);
  const double back[3] = {0, 0, 0};
  MoveCross(back);
  ASSERT_TRUE(WaitShownAt(ctslices::kAxial, back));
  EXPECT_EQ(distance->GetEnabled(), 1);
  EXPECT_EQ(distance->GetWidgetState(), vtkZeDistanceWidget::Manipulate) << "points kept";
}

// The nerve tool with a nerve manager of the main window's kind: each point clicked gets a real
// handle widget under the pointer, and the main window hears the end of the drawing.
class CtPageNerveToolTest : public CtPageToolsTest {
 protected:
  void MapMainMessages(plat::Window& main) override {
    // The base mapping has to stay, since it counts the UM_IMPLANTS_CHANGED messages.
    CtPageToolsTest::MapMainMessages(main);
    main.MapMessage(UM_NERVE_DRAW_END, [this](WPARAM, LPARAM) {
      ++drawEnds_;
      return 0;
    });
  }
  void BeforeLoad() override {
    CtPageToolsTest::BeforeLoad();
    // The views adapter needs its page before the manager that uses it is given to the page.
    nerveViews_.page = page_.get();
    page_->SetNerveManager(&nerveManager_);
  }
  void TearDown() override {
    // CurrentTool is global, so a tool left on would change how the next test's clicks are
    // handled. The page also drops the manager before the base teardown; page_ may be null here if
    // the setup failed.
    CurrentTool.store(0);
    if (page_) page_->SetNerveManager(nullptr);
    CtPageToolsTest::TearDown();
  }
  /// A button pressed and let go at widget pixel at of view, as a mouse does it, the event
  /// loop turning in between; the pointer stays where it was.
  static void Click(QWidget* view, Qt::MouseButton button, QPoint at) {
    QTest::mousePress(view, button, Qt::NoModifier, at);
    // Runs the messages posted by the press before the release arrives, as happens with the pauses
    // of a real hand.
    QApplication::processEvents();
    QTest::mouseRelease(view, button, Qt::NoModifier, at);
    QApplication::processEvents();
  }
  /// The pointer moved to widget pixel at (a synthetic move: QTest::mouseMove would warp the X
  /// pointer that every test on the display shares).
  static void MoveTo(QWidget* view, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    QApplication::processEvents();
  }

  PageNerveViews nerveViews_;
  // The manager is built on nerveViews_, so it has to be declared after it: members are
  // constructed in this order and destroyed in reverse.
  NerveManager nerveManager_{nerveViews_};
  int drawEnds_ = 0;
};

TEST_F(CtPageNerveToolTest, ARightClickOnThePointJustPlacedEndsTheNerveEveryTime) {
  vtkMFCWindowZE* axial = page_->GetViewWindow(IDC_VIEW_AXIAL);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(axial));
  CurrentTool.store(kToolNervePoint);
  const QPoint centre(axial->width() / 2, axial->height() / 2);
  // Off the lines of the cross marker, which moves to each point placed.
  const QPoint offsets[] = {{-40, 25}, {30, -35}, {-15, -60}};
  // Each round places a point and right clicks on the same pixel, where the new handle now takes
  // the mouse. The drawing points are not cleared between rounds, so the count goes 1, 2, 3
  // together with the number of end messages.
  for (int i = 0; i < 3; ++i) {
    const QPoint at = centre + offsets[i];
    MoveTo(axial, at);
    Click(axial, Qt::LeftButton, at);
    ASSERT_TRUE(plat::test::WaitUntil([&] {
      return nerveManager_.GetDrawingPointCount() == i + 1 &&
             axial->GetWidgets()->GetNumberOfItems() > 0;
    })) << i;
    // The handle of that point lies under the pointer, which has not moved.
    vtkCollection* widgets = axial->GetWidgets();
    // The newest handle is taken as the last item of the view's widget collection.
    auto* handle = vtkZeSectionHandleWidget::SafeDownCast(
        widgets->GetItemAsObject(widgets->GetNumberOfItems() - 1));
    ASSERT_NE(handle, nullptr);
    const double* h =
        vtkZePolygonalHandleRepresentation3D::SafeDownCast(handle->GetRepresentation())
            ->HandleCenter;
    double shown[4];
    vtkInteractorObserver::ComputeWorldToDisplay(axial->GetRenderer(), h[0], h[1], h[2], shown);
    EXPECT_NEAR(shown[0], at.x(), 1.5) << i;
    // VTK counts display y from the bottom and Qt from the top, hence height - 1 - y. The 1.5
    // pixels leave room for rounding.
    EXPECT_NEAR(axial->height() - 1 - shown[1], at.y(), 1.5) << i;
    Click(axial, Qt::RightButton, at);
    EXPECT_TRUE(plat::test::WaitUntil([&] { return drawEnds_ == i + 1; }, 10000)) << "try " << i;
    // The tool stays switched on after the end of a nerve; the next round draws without choosing
    // it again.
    EXPECT_EQ(CurrentTool.load(), kToolNervePoint) << i;
  }
}

TEST_F(CtPageNerveToolTest, ANerveHandleOnThePanoramasLevelLineIsDraggedNotTheLine) {
  DrawCurve();
  vtkMFCWindowZE* panorama = page_->GetViewWindow(IDC_VIEW_PANORAMA);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(panorama));
  // A click on the panorama would make the grid seek its column.
  page_->GetPane(1)->GetButton(kPaneBtnQuick)->setChecked(true);
  const int gridBefore = page_->GetPane(2)->GetScrollBarPos();
  const auto lineHeight = [&] {
    double bounds[6];
    page_->GetPanAcrossRepresentation()->GetTransformedHandle()->GetBounds(bounds);
    // Elements 2 and 3 of the bounds are the lowest and highest y. Their middle is the height of
    // the line whatever its thickness.
    return (bounds[2] + bounds[3]) / 2;
  };
  const double line = lineHeight();

  // A nerve across the panorama whose middle point lies on the level line, 4 mm right of the
  // panorama's middle, where a seek would move the grid.
  PanCurveModel& model = *page_->GetPanCurveModel();
  NerveNode* nerve = nerveManager_.AddNerve();
  nerve->record.DiameterMm = 1;
  // The points lie at x = 1, 4 and 7 and at heights 2 below, on and 2 above the level line, so
  // only the middle handle competes with the line for the press.
  for (int k = -1; k <= 1; ++k) {
    double world[3];
    ASSERT_EQ(MapPanPointToWorld(4 + 3 * k, line + 2 * k, model.viewDirection, model.WorldCurve(),
                                 world),
              1);
    nerve->points->InsertNextPoint(world);
  }
  // The nerve is filled in by hand instead of by clicks, so the count and the current index are
  // set here before its tube and handles are made.
  nerveManager_.nerveCount = 1;
  nerveManager_.currentIndex = 0;
  nerveManager_.UpdateTube(0);
  double before[3];
  nerve->points->GetPoint(1, before);
  CurrentTool.store(kToolNerveEditing);
  OverlayView view;
  ASSERT_TRUE(page_->OverlayViewOf(IDC_VIEW_PANORAMA, view));
  nerveManager_.ShowHandlesOnPan(0, view, model.WorldCurve(), model.viewDirection);
  vtkZeSectionHandleWidget* handle = nullptr;
  vtkCollection* widgets = panorama->GetWidgets();
  for (int i = 0; i < widgets->GetNumberOfItems(); ++i) {
    auto* w = vtkZeSectionHandleWidget::SafeDownCast(widgets->GetItemAsObject(i));
    // OwnerIndex is the number of the point in the nerve; 1 is the middle one of 0, 1 and 2, the
    // one on the line.
    if (w && w->OwnerIndex == 1) handle = w;
  }
  ASSERT_NE(handle, nullptr);
  const double* h =
      vtkZePolygonalHandleRepresentation3D::SafeDownCast(handle->GetRepresentation())->HandleCenter;
  EXPECT_NEAR(h[1], line, 0.1);  // on the line
  double shown[4];
  vtkInteractorObserver::ComputeWorldToDisplay(panorama->GetRenderer(), h[0], h[1], h[2], shown);
  const QPoint at(static_cast<int>(std::lround(shown[0])),
                  panorama->height() - 1 - static_cast<int>(std::lround(shown[1])));

  // Grabbed at its middle and dragged 12 pixels up.
  MoveTo(panorama, at);
  QTest::mousePress(panorama, Qt::LeftButton, Qt::NoModifier, at);
  QApplication::processEvents();
  for (int dy = 3; dy <= 12; dy += 3) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at - QPoint(0, dy)),
                     QPointF(panorama->mapToGlobal(at - QPoint(0, dy))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panorama, &move);
    QApplication::processEvents();
  }
  QTest::mouseRelease(panorama, Qt::LeftButton, Qt::NoModifier, at - QPoint(0, 12));
  // Whatever the press posted is handled before a message posted now.
  bool drained = false;
  QMetaObject::invokeMethod(
      page_.get(), [&drained] { drained = true; }, Qt::QueuedConnection);
  ASSERT_TRUE(plat::test::WaitUntil([&] { return drained; }));

  double after[3];
  nerve->points->GetPoint(1, after);
  // The camera's parallel scale is half the visible height, so 2 * scale / viewport height is the
  // size of a pixel. For example, a scale of 20 on 400 pixels gives 0.1 mm per pixel and 1.2 mm
  // for the 12 pixel drag.
  const double dragMm = 12 * 2 * panorama->GetActiveCamera()->GetParallelScale() /
                        panorama->GetRenderer()->GetSize()[1];
  // Height in the panorama runs along viewDirection, so the drag is measured as the change of the
  // point's projection on it. A quarter of the distance is allowed as tolerance.
  EXPECT_NEAR(vtkMath::Dot(after, model.viewDirection) - vtkMath::Dot(before, model.viewDirection),
              dragMm, 0.25 * dragMm)
      << "the nerve point follows the drag";
  // If the line had taken the press it would have followed the drag; the unchanged scroll position
  // likewise shows that the press was not treated as a click that seeks a grid column.
  EXPECT_NEAR(lineHeight(), line, 1e-9) << "the level line stays";
  EXPECT_EQ(page_->GetPane(2)->GetScrollBarPos(), gridBefore) << "the grid stays";
  EXPECT_EQ(CurrentTool.load(), kToolNerveEditing);
}
