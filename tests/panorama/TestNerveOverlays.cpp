// The nerve canals in the 2D views: handle spots, cuts and traces, the handles the manager makes
// in fake views and what a handle's drag does per view.
#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkCutter.h>
#include <vtkImageData.h>
#include <vtkMapper.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkStripper.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "PanTestTools.h"
#include "basics/AppGlobals.h"
#include "panorama/NerveManager.h"
#include "panorama/NerveOverlays.h"
#include "panorama/PanCurveModel.h"
#include "panorama/PanViewPorts.h"
#include "platform/core/PrivateMessages.h"
#include "widgets/vtkZePolygonalHandleRepresentation3D.h"
#include "widgets/vtkZeSectionHandleWidget.h"

namespace {

/// Axial reslice axes through (ox, oy, z).
std::vector<double> AxialAxes(double ox, double oy, double z) {
  return {1, 0, 0, ox, 0, 1, 0, oy, 0, 0, 1, z, 0, 0, 0, 1};
}

/// One fake 2D view: its own line actors (as many as asked) and widget collections.
struct FakeView {
  explicit FakeView(int viewId, int actors = 10, int cell = -1) {
    view.viewId = viewId;
    view.cell = cell;
    view.renderer = renderer;
    view.lineActors = lineActors;
    view.widgets = widgets;
    view.handleWidgets = handleWidgets;
    for (int i = 0; i < actors; ++i) {
      vtkNew<vtkActor> actor;
      actor->VisibilityOff();
      lineActors->AddItem(actor);
    }
  }
  vtkActor* Actor(int i) const { return vtkActor::SafeDownCast(lineActors->GetItemAsObject(i)); }
  vtkZeSectionHandleWidget* Widget(int i) const {
    return vtkZeSectionHandleWidget::SafeDownCast(widgets->GetItemAsObject(i));
  }
  vtkNew<vtkRenderer> renderer;
  vtkNew<vtkCollection> lineActors, widgets, handleWidgets;
  OverlayView view;
};

/// The page as the manager sees it: three slice views, the pan views, two cells, a curve.
struct FakePage : OverlayViewSource, NerveViewHost {
  FakePage() {
    axes[3048] = AxialAxes(5, 5, 0);
    axes[3059] = AxialAxes(0, 0, 0);
    model.currentIndex = 0;
    model.crossSectionSpacing = 2;
    model.WorldCurve()->DeepCopy(StraightCurve(9, -8, 2, 0, 0));  // x = -8 .. 8
    model.viewDirection[0] = 0;
    model.viewDirection[1] = 0;
    model.viewDirection[2] = 1;
  }
  FakeView* Find(int viewId) {
    for (FakeView* v : {&axial, &panSlice, &panorama})
      if (v->view.viewId == viewId) return v;
    return nullptr;
  }
  // OverlayViewSource
  bool OverlayViewOf(int viewId, OverlayView& view) const override {
    FakeView* v = const_cast<FakePage*>(this)->Find(viewId);
    if (!v) return false;
    view = v->view;
    return true;
  }
  int CrossCellCount() const override { return 2; }
  bool CrossCellView(int index, OverlayView& view) const override {
    if (index < 0 || index > 1) return false;
    view = (index == 0 ? cell0 : cell1).view;
    return true;
  }
  int CrossScrollPosition() const override { return scroll; }
  void PointFirstCellPickAt(int index) override { firstCellPicks.push_back(index); }
  bool ViewAxes(int viewId, double out[16]) const override {
    auto found = axes.find(viewId);
    if (found == axes.end()) return false;
    std::copy(found->second.begin(), found->second.end(), out);
    return true;
  }
  bool CrossCentre(int viewId, double centre[3]) const override {
    if (viewId != 3048) return false;
    std::copy(cross, cross + 3, centre);
    return true;
  }
  PanCurveModel* PanModel() const override { return const_cast<PanCurveModel*>(&model); }
  void RenderOverlayView(int) override {}
  // NerveViewHost
  void AddTo3DView(vtkProp*) override {}
  void RemoveFrom3DView(vtkProp*) override {}
  void ClearWidgets(int viewId) override {
    if (FakeView* v = Find(viewId)) v->widgets->RemoveAllItems();
  }
  void ClearCrossSectionNerves() override {
    cell0.widgets->RemoveAllItems();
    cell1.widgets->RemoveAllItems();
  }
  OverlayViewSource* OverlayViews() override { return this; }
  void PostToMainWindow(UINT message, WPARAM w, LPARAM l) override {
    posts.push_back({message, static_cast<int>(w), static_cast<int>(l)});
  }
  int CurrentToolValue() const override { return tool; }

  FakeView axial{3048}, panSlice{3059}, panorama{3060}, cell0{3083, 10, 0}, cell1{3083, 10, 1};
  std::map<int, std::vector<double>> axes;
  double cross[3] = {5, 5, 0};  // the axial marker's centre in view coordinates
  PanCurveModel model;
  int scroll = 0;
  int tool = 0;
  std::vector<int> firstCellPicks;
  struct Post {
    UINT message;
    int w, l;
  };
  std::vector<Post> posts;
};

/// A nerve along x at height z, y offset y.
void AddStraightNerve(NerveManager& nerves, double y, double z, int visible = 1) {
  NerveNode* nerve = nerves.AddNerve();
  nerve->record.DiameterMm = 2;
  nerve->record.Visible = visible;
  nerve->points->DeepCopy(MakePoints({{-6, y, z}, {0, y, z}, {6, y, z}}));
  nerve->actor->GetProperty()->SetColor(1, 0.5, 0);
  ++nerves.nerveCount;
  nerves.UpdateTube(nerves.ListLength() - 1);
}

/// Ends a drag of the widget's handle at view position `to` (started at its own centre).
void Drag(vtkZeSectionHandleWidget* widget, const double to[3]) {
  auto* rep = vtkZePolygonalHandleRepresentation3D::SafeDownCast(widget->GetRepresentation());
  std::copy(rep->HandleCenter, rep->HandleCenter + 3, rep->StartHandleCenter);
  std::copy(to, to + 3, rep->HandleCenter);
  widget->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
}

TEST(NerveOverlays, WhichNerveGetsHandles) {
  struct Case {
    int index, tool, expected;
  } cases[] = {{2, 0, 2}, {2, 2245, -1}, {2, -2245, -1}, {2, 2247, 2}, {-1, 0, -1}, {0, 2247, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(NerveForHandles(c.index, c.tool), c.expected) << c.index << " " << c.tool;
}

TEST(NerveOverlays, SliceHandlesOnlyBelowReach) {
  auto points = MakePoints({{1, 2, 0.79}, {1, 2, 0.8}, {3, 4, -0.79}, {0, 0, 5}});
  const std::vector<double> axes = AxialAxes(5, 5, 0);
  const std::vector<NerveHandleSpot> spots = HandleSpotsOnSlice(points, axes.data());
  ASSERT_EQ(spots.size(), 2u);
  EXPECT_EQ(spots[0].point, 0);
  EXPECT_EQ(spots[1].point, 2);
  // View coordinates: measured from the foot of the world origin, not from the reslice origin.
  EXPECT_NEAR(spots[0].position[0], 1, 1e-9);
  EXPECT_NEAR(spots[0].position[1], 2, 1e-9);
  EXPECT_NEAR(spots[0].position[2], 0.79, 1e-6);  // points are held in single precision
}

TEST(NerveOverlays, PanHandlesShiftToTheirColumn) {
  auto curve = StraightCurve(9, -8, 2);  // e = 2, n / 2 = 4
  const double n[3] = {0, 0, 1};
  // On the curve line (distance 0 across) at x = 4.5: nearest segment by the across distance
  // is the first one of equal distance (all are 0), h = 0.
  auto points = MakePoints({{4.5, 0.5, 3}, {0, 0.9, 0}});
  std::vector<NerveHandleSpot> spots = HandleSpotsOnPan(points, curve, n);
  ASSERT_EQ(spots.size(), 1u);  // the second is 0.9 across
  EXPECT_EQ(spots[0].point, 0);
  EXPECT_NEAR(spots[0].position[1], 3, 1e-9);  // height along n
  // At the image's column of the point, 6.25 steps along the curve whose middle column (4) is
  // at 0: from segment 0's midpoint x = 4.5 - (-7), then (0.5 - 4) * 2.
  EXPECT_NEAR(spots[0].position[0], (6.25 - 4) * 2, 1e-9);
  // A curve of one point has no segment: no handle.
  EXPECT_TRUE(HandleSpotsOnPan(points, StraightCurve(1, 0, 1), n).empty());
}

TEST(NerveOverlays, CrossSectionHandleGoesToTheLastCandidateCell) {
  auto curve = StraightCurve(9, -8, 2);
  const double n[3] = {0, 0, 1};
  // Cells of sections 0, 1, 2 with spacing 1: planes at x = -7, -5, -3 (normal x).
  auto points = MakePoints({{-6.3, 1, 2}, {-6.0, 1, 2}, {-4.4, 0, 0}, {20, 0, 0}});
  std::vector<NerveHandleSpot> spots = HandleSpotsOnCrossSections(points, curve, n, 1, 0, 3);
  ASSERT_EQ(spots.size(), 2u);
  EXPECT_EQ(spots[0].cell, 0);   // 0.7 from x = -7, 1.3 from x = -5
  EXPECT_EQ(spots[1].point, 2);  // the second point is 1.0 from both planes
  EXPECT_EQ(spots[1].cell, 1);
  // Frame: x = n x t = (0, 1, 0), y = n, z = t.
  EXPECT_NEAR(spots[0].position[0], 1, 1e-9);
  EXPECT_NEAR(spots[0].position[1], 2, 1e-9);
  EXPECT_NEAR(spots[0].position[2], 0, 1e-9);
  // Sections past the curve end read its last segment, never beyond: both cells show it and
  // the last one wins.
  std::vector<NerveHandleSpot> far =
      HandleSpotsOnCrossSections(MakePoints({{7, 0, 0}}), curve, n, 100, 1, 2);
  ASSERT_EQ(far.size(), 1u);
  EXPECT_EQ(far[0].cell, 1);
}

TEST(NerveOverlays, ADegenerateCrossSectionFrameIsRefusedSoItsCellCutsNothing) {
  // Point 2 repeats point 1; the last segment runs along the view direction.
  auto curve = MakePoints({{-4, 0, 0}, {-2, 0, 0}, {-2, 0, 0}, {0, 0, 0}, {0, 0, 3}});
  const double n[3] = {0, 0, 1};
  const struct {
    int k;
    bool frame;
  } cases[] = {{0, true}, {1, false}, {2, true}, {3, false}, {9, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.k);
    double frame[16];
    EXPECT_EQ(CrossSectionFrame(curve, c.k, n, frame), c.frame);
    if (!c.frame) continue;
    // A usable frame cuts across the curve: its normal (z column) is the segment's direction.
    EXPECT_NEAR(frame[2], 1, 1e-12);
    EXPECT_NEAR(frame[10], 0, 1e-12);
  }
}

TEST(NerveOverlays, CrossSectionHandlesPointTheFirstCellsPickAtTheirCell) {
  FakePage page;
  NerveManager nerves(page);
  NerveNode* nerve = nerves.AddNerve();
  nerve->points->DeepCopy(MakePoints({{-7.5, 1, 2}, {-3.2, 0, 1}, {1, 0, 0}}));
  nerves.nerveCount = 1;
  const double n[3] = {0, 0, 1};
  // Spacing 2: cell 0 cuts at x = -7, cell 1 at x = -3; the third point is near neither.
  nerves.ShowHandlesOnCrossSections(0, page.model.WorldCurve(), 2, n);
  EXPECT_EQ(page.firstCellPicks, (std::vector<int>{0, 1}));
  ASSERT_EQ(page.cell0.widgets->GetNumberOfItems(), 1);
  ASSERT_EQ(page.cell1.widgets->GetNumberOfItems(), 1);
  EXPECT_EQ(page.cell1.Widget(0)->OwnerIndex, 1);
  // No point near a shown cell: the record stays as it was.
  page.firstCellPicks.clear();
  page.scroll = 3;
  nerves.ShowHandlesOnCrossSections(0, page.model.WorldCurve(), 2, n);
  EXPECT_TRUE(page.firstCellPicks.empty());
  EXPECT_EQ(page.cell0.widgets->GetNumberOfItems(), 0);
}

TEST(NerveOverlays, TraceOnPanLandsAtItsColumn) {
  auto curve = StraightCurve(17, -16, 2);  // n = 17, e = 2
  const double n[3] = {0, 0, 1};
  vtkNew<vtkCutter> cutter;
  vtkNew<vtkStripper> stripper;
  // A tube along the curve is cut by every chunk plane it crosses: the trace spans its length.
  vtkSmartPointer<vtkPolyData> along = ProjectTubeOnPan(
      NerveTube(MakePoints({{-10, 0, 3}, {10, 0, 3}}), 2), curve, n, cutter, stripper);
  ASSERT_TRUE(along);
  double bounds[6];
  along->GetBounds(bounds);
  // Every chunk's plane is the curve's own surface here; each chunk moves its piece from its
  // middle to that place's column of the image: x for all four, where the image shows the tube.
  EXPECT_NEAR((bounds[2] + bounds[3]) / 2, 3, 0.01);  // at its height
  EXPECT_NEAR(bounds[0], -10, 0.01);
  EXPECT_NEAR(bounds[1], 10, 0.01);
  // A tube across the curve far from every chunk plane leaves no trace.
  EXPECT_FALSE(ProjectTubeOnPan(NerveTube(MakePoints({{0.5, -5, 3}, {0.5, -4, 3}}), 1), curve, n,
                                cutter, stripper));
}

TEST(NerveOverlays, CutsGoToTheFirstActorsOnlyAndSkipHiddenNerves) {
  FakePage page;
  NerveManager nerves(page);
  AddStraightNerve(nerves, 0, 0);
  AddStraightNerve(nerves, 3, 0, 0);  // hidden
  AddStraightNerve(nerves, -3, 0);
  FakeView twoActors(3059, 2);
  const std::vector<double> axes = AxialAxes(0, 0, 0.2);
  nerves.CutBySlice(twoActors.view, axes.data());
  EXPECT_TRUE(twoActors.Actor(0)->GetVisibility());
  EXPECT_FALSE(twoActors.Actor(1)->GetVisibility());  // hidden: no cut
  // Nerve 0 drawn in its own colour, in view coordinates (on the plane: z 0).
  double bounds[6];
  twoActors.Actor(0)->GetBounds(bounds);
  EXPECT_NEAR(bounds[4], 0, 1e-6);
  EXPECT_NEAR(bounds[5], 0, 1e-6);
  EXPECT_DOUBLE_EQ(twoActors.Actor(0)->GetProperty()->GetColor()[1], 0.5);
  // The hidden nerve's handles are still made when it is the current one.
  nerves.ShowHandlesOnSlice(1, page.axial.view, AxialAxes(5, 5, 0).data());
  EXPECT_EQ(page.axial.widgets->GetNumberOfItems(), 3);
}

// A view's actor past the last nerve shows nothing: the last nerve removed leaves no cut.
TEST(NerveOverlays, ARemovedNervesCutGoesFromTheView) {
  FakePage page;
  NerveManager nerves(page);
  AddStraightNerve(nerves, 0, 0);
  AddStraightNerve(nerves, -3, 0);
  const std::vector<double> axes = AxialAxes(0, 0, 0.2);
  nerves.CutBySlice(page.panSlice.view, axes.data());
  ASSERT_TRUE(page.panSlice.Actor(1)->GetVisibility());
  ASSERT_TRUE(nerves.RemoveNerve(1));
  nerves.CutBySlice(page.panSlice.view, axes.data());
  EXPECT_TRUE(page.panSlice.Actor(0)->GetVisibility());
  EXPECT_FALSE(page.panSlice.Actor(1)->GetVisibility());
  ASSERT_TRUE(nerves.RemoveNerve(0));
  nerves.CutBySlice(page.panSlice.view, axes.data());
  EXPECT_FALSE(page.panSlice.Actor(0)->GetVisibility());
}

TEST(NerveOverlays, SliceHandlesAreBlueOnesOfTheNearPoints) {
  FakePage page;
  NerveManager nerves(page);
  AddStraightNerve(nerves, 0, 0);
  const std::vector<double> axes = AxialAxes(5, 5, 0);
  nerves.ShowHandlesOnSlice(0, page.axial.view, axes.data());
  ASSERT_EQ(page.axial.widgets->GetNumberOfItems(), 3);
  vtkZeSectionHandleWidget* widget = page.axial.Widget(1);
  EXPECT_EQ(widget->OwnerIndex, 1);
  EXPECT_EQ(widget->OwnerViewId, 3048);
  EXPECT_EQ(widget->OwnerSubIndex, 0);
  auto* rep = vtkZePolygonalHandleRepresentation3D::SafeDownCast(widget->GetRepresentation());
  EXPECT_DOUBLE_EQ(rep->GetProperty()->GetColor()[0], 0);
  EXPECT_DOUBLE_EQ(rep->GetProperty()->GetColor()[2], 1);
  EXPECT_DOUBLE_EQ(rep->GetProperty()->GetAmbient(), 1);
}

TEST(NerveOverlays, DragMovesTheNerveAndAnnouncesInOrder) {
  FakePage page;
  NerveManager nerves(page);
  AddStraightNerve(nerves, 0, 0);
  nerves.ShowHandlesOnSlice(0, page.axial.view, AxialAxes(5, 5, 0).data());
  vtkZeSectionHandleWidget* middle = page.axial.Widget(1);
  const double to[3] = {0, 2, 0};  // from (0, 0, 0): 2 along y
  Drag(middle, to);
  double p[3];
  nerves.PointsOf(0)->GetPoint(1, p);
  EXPECT_NEAR(p[1], 2, 1e-9);
  ASSERT_EQ(page.posts.size(), 7u);
  EXPECT_EQ(page.posts[0].message, UM_NERVE_HANDLES_CHANGED);
  EXPECT_EQ(page.posts[0].l, 0);
  const int order[] = {3048, 3049, 3050, 3059, 3060, 3083};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(page.posts[i + 1].message, UM_NERVES_CHANGED);
    EXPECT_EQ(page.posts[i + 1].w, order[i]);
  }
  // A nerve no longer listed ends the drag with nothing.
  nerves.RemoveAllNerves();
  page.posts.clear();
  Drag(middle, to);
  EXPECT_TRUE(page.posts.empty());
}

TEST(NerveOverlays, DrawingHandlesMapPerView) {
  FakePage page;
  NerveManager nerves(page);
  const double first[3] = {0, 0, 0}, second[3] = {4, 0, 0};
  nerves.AddDrawingPoint(first);
  nerves.AddDrawingPoint(second);
  // Axial: from the cross marker's centre c, then the reslice axes (origin (5, 5, 0)).
  const double at[3] = {1, 1, 0};
  vtkZeSectionHandleWidget* axial = nerves.AddPointHandle(at, page.axial.view, -1, 0);
  const double toAxial[3] = {6, 7, 0};
  Drag(axial, toAxial);
  double p[3];
  nerves.PointsOf(-1)->GetPoint(0, p);
  EXPECT_NEAR(p[0], 6 - 5 + 5, 1e-9);
  EXPECT_NEAR(p[1], 7 - 5 + 5, 1e-9);
  // Panorama: beyond the curve's ends nothing changes.
  vtkZeSectionHandleWidget* pan = nerves.AddPointHandle(at, page.panorama.view, -1, 1);
  const double beyond[3] = {100, 0, 0};
  Drag(pan, beyond);
  nerves.PointsOf(-1)->GetPoint(1, p);
  EXPECT_NEAR(p[0], 4, 1e-9);
  const double inside[3] = {2, 3, 0};  // column 4 + 2 / 2 = 5: x = 2; height 3
  Drag(pan, inside);
  nerves.PointsOf(-1)->GetPoint(1, p);
  EXPECT_NEAR(p[0], 2, 1e-9);
  EXPECT_NEAR(p[2], 3, 1e-9);
  // Cross-section cell 1 (scroll 1, spacing 2: section 4, plane x = 1): (q.x, q.y) across.
  page.scroll = 1;
  vtkNew<vtkRenderWindowInteractor> cellInteractor;
  page.cell1.view.interactor = cellInteractor;
  OverlayView offline = page.cell1.view;  // made off, then given the cell's interactor
  offline.interactor = nullptr;
  vtkZeSectionHandleWidget* cell = nerves.AddPointHandle(at, offline, -1, 1);
  cell->SetInteractor(cellInteractor);
  const double inCell[3] = {1.5, 2, 0};
  Drag(cell, inCell);
  nerves.PointsOf(-1)->GetPoint(1, p);
  EXPECT_NEAR(p[0], 1, 1e-9);
  EXPECT_NEAR(p[1], 1.5, 1e-9);
  EXPECT_NEAR(p[2], 2, 1e-9);
  EXPECT_TRUE(page.posts.empty());  // drawing sends nothing
}

/// An arc of count points about 2 mm apart bending towards -y, its middle at the origin.
vtkSmartPointer<vtkPoints> ArcCurve(int count) {
  auto points = vtkSmartPointer<vtkPoints>::New();
  for (int i = 0; i < count; ++i) {
    const double angle = (i - (count - 1) / 2.0) * 0.1;
    points->InsertNextPoint(20 * std::sin(angle), 20 * std::cos(angle) - 20, 0);
  }
  return points;
}

/// The panorama handle of the nerve's point `point`; null when none is shown.
vtkZeSectionHandleWidget* PanHandleOf(FakePage& page, int point) {
  for (int i = 0; i < page.panorama.widgets->GetNumberOfItems(); ++i)
    if (vtkZeSectionHandleWidget* widget = page.panorama.Widget(i);
        widget && widget->OwnerIndex == point)
      return widget;
  return nullptr;
}

// A handle on the panorama dragged up and down again and again, its handles made anew after
// each drag as the program does: its point comes back to where it was, on curves of an odd and
// an even number of points, straight or bent; it does not creep a column along at each drag.
TEST(NerveOverlays, APanHandleDraggedAwayAndBackKeepsItsPoint) {
  const double n[3] = {0, 0, 1};
  for (int count : {9, 10}) {
    for (bool bent : {false, true}) {
      SCOPED_TRACE(std::to_string(count) + (bent ? " points, bent" : " points, straight"));
      FakePage page;
      page.model.WorldCurve()->DeepCopy(bent ? ArcCurve(count) : StraightCurve(count, -8, 2));
      vtkPoints* curve = page.model.WorldCurve();
      NerveManager nerves(page);
      NerveNode* nerve = nerves.AddNerve();
      nerve->record.DiameterMm = 1;
      for (vtkIdType at : {vtkIdType(count / 2 + 1), vtkIdType(1)}) {
        double p[3];
        curve->GetPoint(at, p);
        nerve->points->InsertNextPoint(p[0], p[1], 3);  // on the curve, 3 mm up
      }
      nerves.nerveCount = 1;
      nerves.currentIndex = 0;
      nerves.UpdateTube(0);
      double before[3];
      nerve->points->GetPoint(0, before);
      for (int drag = 0; drag < 8; ++drag) {
        nerves.ShowHandlesOnPan(0, page.panorama.view, curve, n);
        vtkZeSectionHandleWidget* handle = PanHandleOf(page, 0);
        ASSERT_NE(handle, nullptr) << "drag " << drag;
        auto* rep = vtkZePolygonalHandleRepresentation3D::SafeDownCast(handle->GetRepresentation());
        const double* c = rep->HandleCenter;
        const double to[3] = {c[0], c[1] + (drag % 2 == 0 ? 5 : -5), c[2]};
        Drag(handle, to);
      }
      double after[3];
      nerve->points->GetPoint(0, after);
      EXPECT_NEAR(after[0], before[0], 1e-4);
      EXPECT_NEAR(after[1], before[1], 1e-4);
      EXPECT_NEAR(after[2], before[2], 1e-4);
    }
  }
}

// A cross-section cell draws the cut of a nerve only over its image: a nerve beside the curve
// beyond the image's edge leaves no dot in the black beside it, one across the edge is drawn
// up to the edge.
TEST(NerveOverlays, CrossSectionCutsStayOnTheCellsImage) {
  FakePage page;
  // Cell 1 shows section 2 (plane x = -3): its x is world y, its y the height. The image is
  // 7 x 9 pixels of 1 mm, shown centred: x within 3 mm, y within 4 mm of the middle.
  vtkNew<vtkImageData> image;
  image->SetDimensions(7, 9, 1);
  image->AllocateScalars(VTK_SHORT, 1);
  page.cell1.view.image = image;
  NerveManager nerves(page);
  AddStraightNerve(nerves, 0, 0);   // through the image's middle
  AddStraightNerve(nerves, 10, 0);  // beside the right edge
  AddStraightNerve(nerves, 3, 0);   // across the right edge
  AddStraightNerve(nerves, 0, 7);   // above the top
  const double n[3] = {0, 0, 1};
  nerves.ProjectOnCrossSections(page.model.WorldCurve(), 2, 2, n);
  vtkActorCollection* actors = page.cell1.renderer->GetActors();
  ASSERT_EQ(actors->GetNumberOfItems(), 2) << "a cut beyond the image was drawn";
  for (int i = 0; i < actors->GetNumberOfItems(); ++i) {
    double bounds[6];
    vtkActor::SafeDownCast(actors->GetItemAsObject(i))->GetMapper()->GetInput()->GetBounds(bounds);
    EXPECT_LE(bounds[3], 3 + 1e-6) << "a cut reaches beyond the image's right edge";
    EXPECT_GE(bounds[2], -3 - 1e-6);
    EXPECT_LE(bounds[5], 4 + 1e-6);
  }
}

TEST(NerveOverlays, CrossSectionActorsDoNotPileUp) {
  FakePage page;
  NerveManager nerves(page);
  AddStraightNerve(nerves, 0, 0);
  AddStraightNerve(nerves, 2, 0);
  const double n[3] = {0, 0, 1};
  for (int round = 0; round < 3; ++round)
    nerves.ProjectOnCrossSections(page.model.WorldCurve(), 2, 2, n);
  // Cells at x = -7 (no nerve there) and x = -3: two nerve actors beside the ten.
  EXPECT_EQ(page.cell0.lineActors->GetNumberOfItems(), 10);
  EXPECT_EQ(page.cell1.lineActors->GetNumberOfItems(), 12);
  EXPECT_EQ(page.cell1.renderer->GetActors()->GetNumberOfItems(), 2);
}

}  // namespace
