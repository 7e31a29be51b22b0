// The CT page's slice views with a nerve to cut (Xvfb, the page's own reslice workers): a
// worker's slice or cut that lands after its view has moved to another plane and back never
// stays; the view ends showing the slice and the cut of the plane it is in now. The late
// results are handed to the chain as a worker hands them, so each sequence runs the same way
// every time.
#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkCollection.h>
#include <vtkImageReslice.h>
#include <vtkMapper.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>

#include <cmath>

#include "panorama/NerveManager.h"
#include "platform/core/MessageBus.h"
#include "tests/workspaces/ct/CtPageFixture.h"
#include "tests/workspaces/ct/PageNerveViews.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "workspaces/ct/NerveSliceOverlays.h"
#include "workspaces/ct/SliceGeometry.h"
#include "workspaces/ct/SlicePipelines.h"

namespace {

using ctslices::kAxial;
using ctslices::kOverlayNerves;

class CtPageLatePlanesTest : public ctpagetest::CtPageFixture {
 protected:
  void BeforeLoad() override {
    views_.page = page_.get();
    page_->SetNerveManager(&nerves_);
  }
  void TearDown() override {
    if (page_) page_->SetNerveManager(nullptr);
    ctpagetest::CtPageFixture::TearDown();
  }
  ctslices::SlicePipelines& Slices() { return page_->Slices(); }

  /// A canal along z through (x, y), crossing every axial plane of the ramp's middle, cut into
  /// the views by their workers.
  void AddNerve(double x, double y) {
    NerveNode* nerve = nerves_.AddNerve();
    nerve->record.DiameterMm = 2;
    for (double z : {-8.0, 0.0, 8.0}) nerve->points->InsertNextPoint(x, y, z);
    nerve->actor->GetProperty()->SetColor(1, 1, 0);
    ++nerves_.nerveCount;
    nerves_.UpdateTube(nerves_.ListLength() - 1);
    page_->RefreshSliceNerves();
  }

  /// The state with the axial plane moved by dz along its normal.
  ctslices::SliceState AxialMovedBy(double dz) {
    ctslices::SliceState state = Slices().State();
    for (int k = 0; k < 3; ++k) state.cross[k] += dz * state.axes[kAxial].normal[k];
    return state;
  }
  void AxesOf(const ctslices::SliceState& state, double axes[16]) {
    ctslices::ResliceAxesMatrix(state.axes[kAxial], state.cross, axes);
  }

  /// Where the axial view draws the nerve: the centre of its drawn section (view coordinates);
  /// false when none is drawn.
  bool DrawnNerveCentre(double centre[2]) {
    vtkMFCWindowZE* axial = page_->GetViewWindow(IDC_VIEW_AXIAL);
    auto* line = vtkActor::SafeDownCast(axial->GetLineActors()->GetItemAsObject(0));
    if (!line || !line->GetVisibility() || !line->GetMapper() || !line->GetMapper()->GetInput())
      return false;
    double bounds[6];
    line->GetMapper()->GetInput()->GetBounds(bounds);
    centre[0] = (bounds[0] + bounds[1]) / 2;
    centre[1] = (bounds[2] + bounds[3]) / 2;
    return true;
  }
  /// The axial view's coordinates of the world point (x, y, 0).
  void InAxialView(double x, double y, double view[2]) {
    const SliceAxes& a = page_->GetViewAxes(kAxial);
    view[0] = x * a.x[0] + y * a.x[1];
    view[1] = x * a.y[0] + y * a.y[1];
  }
  /// True when the axial view shows the slice of its current plane with the nerve cut drawn
  /// about the world point (x, y).
  bool ShowsCurrentPlaneWithNerveAt(double x, double y) {
    double drawn[2], expected[2];
    if (!Slices().ShowsPlaneOfState(kAxial) || !Slices().OverlayOfShownPlane(kAxial, kOverlayNerves) ||
        !DrawnNerveCentre(drawn))
      return false;
    InAxialView(x, y, expected);
    return std::hypot(drawn[0] - expected[0], drawn[1] - expected[1]) < 0.05;
  }

  PageNerveViews views_;
  NerveManager nerves_{views_};
};

// The view moved to plane B and back to A; the worker's slice of B (with its cut) lands after
// the refresh of A found the view still in A: the view is resliced at A again.
TEST_F(CtPageLatePlanesTest, ASliceOfAPlaneLeftSinceIsFollowedByTheCurrentPlanes) {
  AddNerve(3, 2);
  plat::test::WaitFor([&] { return ShowsCurrentPlaneWithNerveAt(3, 2); },
                      "the axial view to show the nerve's cut");

  const ctslices::SliceSnapshot snapshot = Slices().Snapshot();
  const ctslices::SliceState planeB = AxialMovedBy(3);
  ctslices::SliceImage late;
  vtkNew<vtkImageReslice> reslice;
  late.image = ctslices::ResliceToImage(reslice, snapshot.volume, planeB, kAxial, late.axes);
  late.window = snapshot.window;
  late.level = snapshot.level;
  late.load = snapshot.load;
  late.volumeTime = snapshot.volumeTime;
  ctslices::NerveSliceCutter cutter;
  late.overlays[kOverlayNerves] = cutter.Cut(snapshot.OverlayOf(kOverlayNerves), kAxial, late.axes);
  late.overlayCut[kOverlayNerves] = true;
  late.overlayLayout[kOverlayNerves] = snapshot.OverlayOf(kOverlayNerves).layout;
  ASSERT_TRUE(late.image);
  plat::SendMessage(Slices().GetSafeHwnd(), UM_SLICE_UPDATED, IDC_VIEW_AXIAL,
                    reinterpret_cast<LPARAM>(&late));
  ASSERT_TRUE(ctslices::SameSlicePlane(Slices().ShownAxes(kAxial), late.axes));

  plat::test::WaitFor([&] { return ShowsCurrentPlaneWithNerveAt(3, 2); },
                      "the axial view to leave the slice of a plane it left");
}

// The nerve moved while the view's plane went to B and came back to A; the worker's cut of the
// moved nerve was made for B and dropped on arrival (the view showed A), with the refresh of the
// move still queued. That refresh finds the view in A and keeps its image: the moved nerve must
// be cut again for A all the same.
TEST_F(CtPageLatePlanesTest, ACutDroppedWhileThePlaneCameBackIsCutAgain) {
  AddNerve(3, 2);
  plat::test::WaitFor([&] { return ShowsCurrentPlaneWithNerveAt(3, 2); },
                      "the axial view to show the nerve's cut");
  const ctslices::SliceState planeA = Slices().State();

  // The nerve moved to (-3, -2): published as RefreshSliceNerves does; its workers' notices
  // are the late cut below.
  ctslices::OverlaySnapshot moved = *Slices().PublishedOverlay(kOverlayNerves);
  for (auto& path : moved.paths)
    for (auto& point : path.points) point[0] -= 6, point[1] -= 4;
  Slices().PublishOverlay(kOverlayNerves, moved);
  const ctslices::SliceSnapshot snapshot = Slices().Snapshot();

  // The plane goes to B: the view's refresh is queued; the worker cuts the moved nerve for B.
  const ctslices::SliceState planeB = AxialMovedBy(3);
  Slices().Publish(planeB);
  ASSERT_TRUE(Slices().PostRefresh(kAxial));
  ctslices::SliceOverlaySection section;
  section.kind = kOverlayNerves;
  section.load = snapshot.load;
  section.layout = snapshot.OverlayOf(kOverlayNerves).layout;
  AxesOf(planeB, section.axes);
  ctslices::NerveSliceCutter cutter;
  section.section = cutter.Cut(snapshot.OverlayOf(kOverlayNerves), kAxial, section.axes);
  // Back to A before the cut lands: it is dropped.
  Slices().Publish(planeA);
  EXPECT_EQ(plat::SendMessage(Slices().GetSafeHwnd(), UM_NERVES_CHANGED, IDC_VIEW_AXIAL,
                              reinterpret_cast<LPARAM>(&section)),
            0);

  plat::test::WaitFor([&] { return ShowsCurrentPlaneWithNerveAt(-3, -2); },
                      "the axial view to cut the moved nerve again");
}

}  // namespace
